// The pitch's motion: the base frequency from the note, the transposition and the risen range.

#include "dsp/pitch_motion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace riser::test {
namespace {

constexpr double kRate = 48000.0;

TEST(PitchMotion, BaseFrequencyFollowsTheNoteTranspositionAndRiseWithinItsLimits) {
  struct Case {
    int note;
    double transpose, range, motion, rate, expected;
  };
  const Case cases[] = {
      {69, 0, 12, 0.0, kRate, 440.0},
      {69, 0, 12, 0.5, kRate, 440.0 * std::sqrt(2.0)},  // halfway up a linear rise of one octave
      {69, 0, 12, 1.0, kRate, 880.0},
      {69, 0, 0, 1.0, kRate, 440.0},  // no range: fixed pitch
      {60, 12, 0, 0.0, kRate, 440.0 * std::pow(2.0, 3.0 / 12.0)},
      {0, -24, 0, 0.0, kRate, 10.0},              // about 2 Hz, raised to 10 Hz
      {127, 24, 48, 1.0, 44100.0, 0.18 * 44100},  // limited to 7938 Hz
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "note " << c.note << " motion " << c.motion);
    EXPECT_NEAR(baseFrequency(c.note, c.transpose, c.range, c.motion, c.rate), c.expected, c.expected * 1e-13);
  }
  EXPECT_EQ(baseFrequency(0, -24, 0, 0.0, kRate), 10.0);
  EXPECT_EQ(baseFrequency(127, 24, 48, 1.0, 44100.0), 7938.0);
}

TEST(PitchMotion, CachedFrequenciesEqualTheFormulaAsMotionNoteAndParametersChange) {
  ParamValues smoothed{};
  smoothed[kTranspose] = -5;
  smoothed[kPitchRange] = 24;
  PitchMotion pitch;
  pitch.prepare(kRate);
  pitch.updateCoefficients(smoothed);
  const double motions[] = {0.0, 0.1, 0.1, 0.1, 0.4, 0.4, 0.9, 1.0, 1.0};
  int note = 60;
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    if (i == 3) note = 72;  // same motion, new note
    if (i == 6) {
      smoothed[kPitchRange] = 7;  // the rise changes now
      pitch.updateCoefficients(smoothed);
    }
    EXPECT_DOUBLE_EQ(pitch.step(motions[i], note),
                     baseFrequency(note, -5, smoothed[kPitchRange], motions[i], kRate));
  }
}

}  // namespace
}  // namespace riser::test
