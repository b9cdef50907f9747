// The parameter table and the mapping between normalized and plain values.

#include "params/value_mapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "params/options.h"
#include "params/parameter_table.h"

namespace riser {
namespace {

// NaN and the infinities are treated differently by direction: plainToNormalized clamps an
// infinity to the nearer end of the range but turns NaN into 0, while normalizedToPlain counts
// both as 0 before mapping.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The array position of a row is its parameter id, so moving a row changes which parameter it
// checks. Flags add up: 9 is automatable plus a list of texts, 65537 is bypass plus automatable. A
// step count of 0 marks a continuous row; otherwise the range holds stepCount + 1 whole values, as
// -24 to 24 holds 49 values in 48 steps.
struct ExpectedRow {
  const char* name;
  const char* units;
  double minValue;
  double maxValue;
  double defaultValue;
  double defaultNormalized;  // to six decimals
  bool logarithmic;
  int stepCount;
  int flags;  // 1 automatable, 2 read-only, 8 a list of texts, 16 hidden, 65536 bypass
};

// The published parameter list, written out independently of the table in the source.
// clang-format off
const ExpectedRow kExpected[kParamCount] = {
  {"Timing",          "",    0,    1,     0,     0,        false, 1,  9},
  {"Duration",        "",    0,    7,     4,     0.571429, false, 7,  9},
  {"Free duration",   "s",   0.25, 60,    8,     0.632360, true,  0,  1},
  {"Motion curve",    "x",   0.25, 4,     1.5,   0.646241, true,  0,  1},
  {"Low level",       "dB",  -60,  0,     -42,   0.3,      false, 0,  1},
  {"MIDI mode",       "",    0,    1,     0,     0,        false, 1,  9},
  {"Ending",          "",    0,    1,     0,     0,        false, 1,  9},
  {"Release",         "s",   0.02, 8,     0.6,   0.567674, true,  0,  1},
  {"Noise type",      "",    0,    2,     0,     0,        false, 2,  9},
  {"Noise level",     "%",   0,    100,   75,    0.75,     false, 0,  1},
  {"Tone type",       "",    0,    4,     2,     0.5,      false, 4,  9},
  {"Tone level",      "%",   0,    100,   30,    0.3,      false, 0,  1},
  {"Chord",           "",    0,    5,     0,     0,        false, 5,  9},
  {"FX type",         "",    0,    3,     0,     0,        false, 3,  9},
  {"FX level",        "%",   0,    100,   0,     0,        false, 0,  1},
  {"Transpose",       "st",  -24,  24,    0,     0.5,      false, 48, 1},
  {"Pitch range",     "st",  0,    48,    12,    0.25,     false, 0,  1},
  {"Filter start",    "Hz",  30,   18000, 250,   0.331450, true,  0,  1},
  {"Filter end",      "Hz",  30,   18000, 16000, 0.981588, true,  0,  1},
  {"Resonance",       "%",   0,    90,    15,    0.166667, false, 0,  1},
  {"Gate depth",      "%",   0,    100,   0,     0,        false, 0,  1},
  {"Gate start",      "",    0,    4,     0,     0,        false, 4,  9},
  {"Gate end",        "",    0,    4,     3,     0.75,     false, 4,  9},
  {"Drive",           "dB",  0,    24,    0,     0,        false, 0,  1},
  {"Stereo width",    "%",   0,    150,   100,   0.666667, false, 0,  1},
  {"Echo mix",        "%",   0,    70,    12,    0.171429, false, 0,  1},
  {"Reverb mix",      "%",   0,    70,    18,    0.257143, false, 0,  1},
  {"Output",          "dB",  -36,  0,     -9,    0.75,     false, 0,  1},
  {"Fallback tempo",  "BPM", 40,   240,   138,   0.49,     false, 0,  1},
  {"Trigger",         "",    0,    1,     0,     0,        false, 1,  1},
  {"Stop all",        "",    0,    1,     0,     0,        false, 1,  16},
  {"Bypass",          "",    0,    1,     0,     0,        false, 1,  65537},
  {"Phrase position", "%",   0,    100,   0,     0,        false, 0,  2},
  {"Direction",       "",    0,    1,     0,     0,        false, 1,  9},
};
// clang-format on

std::uint32_t idOf(int i) { return static_cast<std::uint32_t>(i); }

TEST(ParameterTable, RowsMatchThePublishedList) {
  for (int i = 0; i < kParamCount; ++i) {
    SCOPED_TRACE(kExpected[i].name);
    const ParameterSpec& spec = kParameterSpecs[static_cast<std::size_t>(i)];
    EXPECT_STREQ(spec.name, kExpected[i].name);
    // A row without units holds an empty string, not a null pointer. ASSERT ends the test here if
    // that rule is broken.
    ASSERT_NE(spec.units, nullptr);
    EXPECT_STREQ(spec.units, kExpected[i].units);
    EXPECT_EQ(spec.minValue, kExpected[i].minValue);
    EXPECT_EQ(spec.maxValue, kExpected[i].maxValue);
    EXPECT_EQ(spec.defaultValue, kExpected[i].defaultValue);
    EXPECT_EQ(spec.logarithmic, kExpected[i].logarithmic);
    EXPECT_EQ(spec.stepCount, kExpected[i].stepCount);
    EXPECT_EQ(spec.flags, kExpected[i].flags);
    // The logarithmic mapping divides by the minimum, as in ln(value / min) / ln(max / min), so a
    // minimum of zero or below would leave it undefined.
    if (spec.logarithmic) {
      EXPECT_GT(spec.minValue, 0.0);
    }
  }
}

// The order of the options carries meaning: the rounded plain value is the index, so Duration's
// default of 4 must find "4 BARS" in fifth place.
TEST(ParameterTable, OptionListsInIndexOrder) {
  const std::vector<std::string> gateRates{"1/4", "1/8", "1/16", "1/32", "1/64"};
  const struct {
    ParamId id;
    std::vector<std::string> options;
  } lists[] = {
      {kTiming, {"TEMPO SYNC", "SECONDS"}},
      {kDuration,
       {"1/4 BAR", "1/2 BAR", "1 BAR", "2 BARS", "4 BARS", "8 BARS", "16 BARS", "32 BARS"}},
      {kMidiMode, {"ONE SHOT", "NOTE GATE"}},
      {kEnding, {"CUT", "TAIL"}},
      {kNoiseType, {"WHITE", "PINK", "AIR"}},
      {kToneType, {"SINE", "SAW", "SUPERSAW", "SQUARE", "ORGAN"}},
      {kChord, {"SINGLE", "MINOR", "MAJOR", "FIFTH", "OCTAVES", "SUS 2"}},
      {kFxType, {"SIREN", "FM LASER", "SHIMMER", "METALLIC"}},
      {kGateStart, gateRates},
      {kGateEnd, gateRates},
  };
  int listed = 0;
  for (const auto& list : lists) {
    SCOPED_TRACE(kParameterSpecs[list.id].name);
    const auto& options = kParameterSpecs[list.id].options;
    // ASSERT rather than EXPECT, because the loop below indexes both lists by the size of one of
    // them.
    ASSERT_EQ(options.size(), list.options.size());
    // One entry per step: every rounded plain value names an option.
    EXPECT_EQ(options.size(), static_cast<std::size_t>(kParameterSpecs[list.id].stepCount) + 1);
    for (std::size_t i = 0; i < options.size(); ++i) EXPECT_EQ(options[i], list.options[i]);
    ++listed;
  }
  // Every other parameter has no option array.
  int withOptions = 0;
  // Counting over the whole table catches an option array on a row that is not listed above. Steps
  // alone do not imply one: Transpose has 48 steps and Direction carries the list flag, yet both
  // must be empty here.
  for (const ParameterSpec& spec : kParameterSpecs) withOptions += spec.options.empty() ? 0 : 1;
  EXPECT_EQ(withOptions, listed);
  // The two gate rows share one list, which the editor's menus read as well.
  EXPECT_EQ(kParameterSpecs[kGateStart].options.data(), kGateRateOptions.data());
  // Comparing data pointers tests identity, not content: a second array with the same five texts
  // would fail.
  EXPECT_EQ(kParameterSpecs[kGateEnd].options.data(), kGateRateOptions.data());
}

TEST(DefaultNormalized, MatchesTheListToSixPlaces) {
  for (int i = 0; i < kParamCount; ++i) {
    SCOPED_TRACE(kExpected[i].name);
    // The tolerance is half a unit in the sixth decimal, the most that rounding the listed figure
    // can add. Duration gives 4/7 = 0.5714286 against the listed 0.571429, about 4.3e-7 apart.
    EXPECT_NEAR(defaultNormalized(idOf(i)), kExpected[i].defaultNormalized, 5e-7);
  }
}

// The expected values are ln(default / min) / ln(max / min) with the quotients worked out by hand:
// Free duration has 8 / 0.25 = 32 and 60 / 0.25 = 240. The last two rows are linear, (default -
// min) / (max - min). Being exact formulas, they allow a far tighter tolerance than the
// six-decimal list.
TEST(DefaultNormalized, LogarithmicRowsFollowTheirClosedForms) {
  const struct {
    ParamId id;
    double expected;
  } cases[] = {
      {kFreeDuration, std::log(32.0) / std::log(240.0)},
      {kMotionCurve, std::log(6.0) / std::log(16.0)},
      {kRelease, std::log(30.0) / std::log(400.0)},
      {kFilterStart, std::log(25.0 / 3.0) / std::log(600.0)},
      // Not 16000/18000: the row is logarithmic.
      {kFilterEnd, std::log(1600.0 / 3.0) / std::log(600.0)},
      {kDuration, 4.0 / 7.0},
      {kResonance, 1.0 / 6.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(kParameterSpecs[c.id].name);
    EXPECT_NEAR(defaultNormalized(c.id), c.expected, 1e-12);
  }
  // Guards the case against becoming meaningless: the logarithmic result is about 0.9816 and the
  // plain quotient about 0.8889, so the two readings cannot be confused.
  EXPECT_GT(std::abs(defaultNormalized(kFilterEnd) - 16000.0 / 18000.0), 0.05);
}

// Exact comparison is deliberate: out-of-range input must land on 0 or 1 itself, not close to it.
// NaN needs its own rule, since comparisons with it are false and an ordinary clamp would let it
// through.
TEST(PlainToNormalized, ClampsAndRejectsNonFiniteInput) {
  EXPECT_EQ(plainToNormalized(kFilterStart, 10.0), 0.0);
  EXPECT_EQ(plainToNormalized(kFilterEnd, 20000.0), 1.0);
  EXPECT_EQ(plainToNormalized(kLowLevel, -100.0), 0.0);
  EXPECT_EQ(plainToNormalized(kLowLevel, 3.0), 1.0);
  EXPECT_EQ(plainToNormalized(kNoiseLevel, kNaN), 0.0);
  EXPECT_EQ(plainToNormalized(kFilterStart, kNaN), 0.0);
  EXPECT_EQ(plainToNormalized(kNoiseLevel, kInf), 1.0);
  EXPECT_EQ(plainToNormalized(kNoiseLevel, -kInf), 0.0);
  // A logarithmic row clamps before the logarithm: no NaN from a non-positive input.
  EXPECT_EQ(plainToNormalized(kRelease, 0.0), 0.0);
  EXPECT_EQ(plainToNormalized(kRelease, -5.0), 0.0);
}

TEST(PlainToNormalized, LinearAndLogarithmicRows) {
  // A linear row maps by distance from its minimum: (-6 + 36) / 36 = 30/36, and for the tempo
  // below (138 - 40) / 200 = 0.49.
  EXPECT_NEAR(plainToNormalized(kOutput, -6.0), 30.0 / 36.0, 1e-15);
  EXPECT_NEAR(plainToNormalized(kFallbackTempo, 138.0), 0.49, 1e-15);
  EXPECT_NEAR(plainToNormalized(kFilterStart, 1000.0), std::log(100.0 / 3.0) / std::log(600.0),
              1e-15);
  // The geometric mean of the two ends lies halfway on a logarithmic row: sqrt(0.25 * 60) is about
  // 3.87 and maps to 0.5, where a linear row would need 30.125.
  EXPECT_NEAR(plainToNormalized(kFreeDuration, std::sqrt(0.25 * 60.0)), 0.5, 1e-15);
  EXPECT_EQ(plainToNormalized(kFilterStart, 30.0), 0.0);
  EXPECT_EQ(plainToNormalized(kFilterEnd, 18000.0), 1.0);
}

TEST(NormalizedToPlain, SanitisesTheInput) {
  EXPECT_EQ(normalizedToPlain(kNoiseLevel, kNaN), 0.0);
  EXPECT_EQ(normalizedToPlain(kOutput, kInf), -36.0);  // non-finite counts as 0, not as 1
  EXPECT_EQ(normalizedToPlain(kOutput, -kInf), -36.0);
  // Finite input is clamped to 0..1 first, so 1.5 gives the maximum of 0 dB and -0.2 on the next
  // line the minimum of -60 dB.
  EXPECT_EQ(normalizedToPlain(kLowLevel, 1.5), 0.0);
  EXPECT_EQ(normalizedToPlain(kLowLevel, -0.2), -60.0);
  EXPECT_EQ(normalizedToPlain(kRelease, kNaN), 0.02);
  // The unrounded variant cleans its input too, so callers that skip the rounding still get no
  // NaN.
  EXPECT_EQ(normalizedToPlainUnrounded(kDuration, kNaN), 0.0);
}

// The inverse of the logarithm is min * (max / min)^n. For Free duration at 0.5 that is 0.25 *
// sqrt(240), about 3.873.
TEST(NormalizedToPlain, LogarithmicRowsAreExponential) {
  EXPECT_NEAR(normalizedToPlain(kFreeDuration, 0.5), 3.872983, 5e-7);
  EXPECT_NEAR(normalizedToPlain(kFreeDuration, 0.5), 0.25 * std::sqrt(240.0), 1e-12);
  EXPECT_NEAR(normalizedToPlain(kFilterStart, 0.0), 30.0, 1e-9);
  EXPECT_NEAR(normalizedToPlain(kFilterStart, 1.0), 18000.0, 1e-9);
  EXPECT_NEAR(normalizedToPlain(kMotionCurve, 0.5), 1.0, 1e-12);  // geometric mean of 0.25 and 4
}

// The normalized inputs are chosen to land on halves: 13/32 of Transpose's 48 steps is 19.5, and
// -24 + 19.5 = -4.5. Fractions over 32 are exact in binary, so the tie is a real one and shows
// which way it goes.
TEST(NormalizedToPlain, SteppedRowsRoundHalfAwayFromZero) {
  EXPECT_NEAR(normalizedToPlainUnrounded(kDuration, 1.0 / 14.0), 0.5, 1e-12);
  EXPECT_EQ(normalizedToPlain(kDuration, 1.0 / 14.0), 1.0);
  EXPECT_EQ(normalizedToPlain(kDuration, 0.5), 4.0);  // 3.5
  EXPECT_EQ(normalizedToPlain(kTranspose, 0.5), 0.0);
  EXPECT_EQ(normalizedToPlain(kToneType, 0.625), 3.0);          // 2.5: not to the even 2
  EXPECT_EQ(normalizedToPlain(kTranspose, 13.0 / 32.0), -5.0);  // -4.5: away from zero
  EXPECT_EQ(normalizedToPlain(kTranspose, 19.0 / 32.0), 5.0);   // 4.5
  EXPECT_EQ(normalizedToPlain(kNoiseType, 0.7), 1.0);           // 1.4
  // Continuous rows are not rounded.
  EXPECT_NEAR(normalizedToPlain(kNoiseLevel, 0.125), 12.5, 1e-12);

  EXPECT_EQ(roundHalfAway(2.5), 3.0);
  EXPECT_EQ(roundHalfAway(-2.5), -3.0);
  // The largest doubles below a half round down, on every platform's maths library.
  EXPECT_EQ(roundHalfAway(0.49999999999999994), 0.0);
  EXPECT_EQ(roundHalfAway(-0.49999999999999994), 0.0);
  EXPECT_EQ(roundHalfAway(std::nextafter(0.5, 0.0)), 0.0);
  EXPECT_EQ(roundHalfAway(std::nextafter(2.5, 0.0)), 2.0);
  EXPECT_EQ(roundHalfAway(std::nextafter(-3.5, 0.0)), -3.0);
  EXPECT_EQ(roundHalfAway(std::nextafter(3.5, 4.0)), 4.0);
  EXPECT_EQ(roundHalfAway(0.5), 1.0);
  EXPECT_EQ(roundHalfAway(-0.5), -1.0);
  // At this size doubles are spaced 1 apart, so adding 0.5 would be rounded to the even neighbour
  // and return a number one too large.
  EXPECT_EQ(roundHalfAway(4503599627370497.0), 4503599627370497.0);  // 2^52 + 1: already whole
  // The same edge seen through a parameter: just below the middle, a two-state row must still give
  // its first state.
  EXPECT_EQ(normalizedToPlain(kDirection, std::nextafter(0.5, 0.0)), 0.0);
  // Zero and negative zero compare equal, so this line does not fix the sign of the result.
  EXPECT_EQ(roundHalfAway(-0.4), 0.0);
}

// The index is the rounded plain value as an integer, which starts at 0 just where the minimum is
// 0: Transpose at 0.0 gives -24. Rounding moves to the next option at the half, so Noise type at
// 0.75 is 1.5 and becomes 2.
TEST(OptionIndex, RoundsTheUnroundedPlainValue) {
  EXPECT_EQ(optionIndex(kNoiseType, 0.7), 1);
  EXPECT_EQ(optionIndex(kNoiseType, 0.75), 2);
  EXPECT_EQ(optionIndex(kDuration, 0.5), 4);
  EXPECT_EQ(optionIndex(kToneType, 0.625), 3);
  EXPECT_EQ(optionIndex(kTranspose, 0.5), 0);
  EXPECT_EQ(optionIndex(kTranspose, 0.0), -24);
  EXPECT_EQ(optionIndex(kChord, kNaN), 0);
  EXPECT_EQ(optionIndex(kChord, 7.0), 5);
}

// An unknown id returns the value untouched, without even the clamp to 0..1, as 5.0 and -3.0 show.
// 34 is the first id after the last row, and 0xFFFFFFFF would turn into -1 if the bounds check
// were made on a signed int.
TEST(ValueMapping, IdsOutsideTheTablePassThrough) {
  EXPECT_EQ(normalizedToPlain(34, 0.7), 0.7);
  EXPECT_EQ(plainToNormalized(40, 5.0), 5.0);
  EXPECT_EQ(normalizedToPlainUnrounded(34, 0.7), 0.7);
  EXPECT_EQ(plainToNormalized(0xFFFFFFFFu, -3.0), -3.0);
}

// Every row over a fine grid: plain values stay in range, rise with the normalized value, are
// whole numbers on stepped rows, and come back to the same normalized value.
TEST(ValueMapping, EveryRowIsMonotonicInRangeAndInvertible) {
  constexpr int kGrid = 1000;
  for (int i = 0; i < kParamCount; ++i) {
    SCOPED_TRACE(kExpected[i].name);
    const std::uint32_t id = idOf(i);
    const ExpectedRow& row = kExpected[i];
    double previous = -std::numeric_limits<double>::infinity();
    for (int k = 0; k <= kGrid; ++k) {
      const double n = static_cast<double>(k) / kGrid;
      const double plain = normalizedToPlain(id, n);
      // No tolerance at either bound: a logarithmic row may not overshoot its range even by a
      // rounding error. ASSERT stops at the first bad point instead of reporting up to 1001 of
      // them.
      ASSERT_GE(plain, row.minValue) << "n = " << n;
      ASSERT_LE(plain, row.maxValue) << "n = " << n;
      // Equal neighbours are allowed because a stepped row stays on one value over many grid
      // points.
      ASSERT_GE(plain, previous) << "n = " << n;
      previous = plain;
      if (row.stepCount != 0) {
        ASSERT_EQ(plain, std::floor(plain)) << "n = " << n;
      } else {
        // Limited to continuous rows: on a stepped row many normalized values share one plain
        // value, so the original cannot be recovered.
        ASSERT_NEAR(plainToNormalized(id, plain), n, 1e-12) << "n = " << n;
      }
    }
    EXPECT_NEAR(normalizedToPlain(id, 0.0), row.minValue, 1e-9);
    EXPECT_NEAR(normalizedToPlain(id, 1.0), row.maxValue, 1e-9);
    // Each step of a stepped row survives the trip plain -> normalized -> plain exactly,
    // and sits at i / stepCount.
    for (int step = 0; step <= row.stepCount && row.stepCount != 0; ++step) {
      // One step is one plain unit from the minimum. Step 19 of Transpose is -24 + 19 = -5, which
      // sits at 19/48.
      const double plainStep = row.minValue + step;
      const double n = plainToNormalized(id, plainStep);
      EXPECT_NEAR(n, static_cast<double>(step) / row.stepCount, 1e-15);
      // Exact despite the tolerance above, since the final rounding absorbs a tiny error in the
      // normalized value.
      EXPECT_EQ(normalizedToPlain(id, n), plainStep);
    }
  }
}

}  // namespace
}  // namespace riser
