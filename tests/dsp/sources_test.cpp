// The three layers: phase helpers, the noise generator and its colours, the tone's chords and
// detunes, and the effect textures.

#include "dsp/sources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "dsp/oscillators.h"
#include "params/value_mapping.h"
#include "processor_harness.h"

namespace riser::test {
namespace {

using Steinberg::Vst::kSample32;

constexpr double kRate = 48000.0;
constexpr double kTwoPi = 6.283185307179586476925286766559;

TEST(Phases, WrapIsTheFractionalPart) {
  EXPECT_EQ(wrapPhase(0.25), 0.25);
  EXPECT_EQ(wrapPhase(1.75), 0.75);
  EXPECT_EQ(wrapPhase(-0.25), 0.75);
  EXPECT_EQ(wrapPhase(3.0), 0.0);
  // From 2^52 upwards a double holds no fractional part, so the wrapped phase must be exactly 0,
  // also for negative input.
  EXPECT_EQ(wrapPhase(0x1p52), 0.0);
  EXPECT_EQ(wrapPhase(-0x1p60), 0.0);
}

// Phase and increment are both below 1, so their sum stays below 2 and at most one cycle has to be
// removed. The comparison is exact: a cheaper form may not differ even in the last bit.
TEST(Phases, AdvanceEqualsTheWrappedSumForEveryPhaseAndIncrementBelowOneCycle) {
  for (int i = 0; i < 1000; ++i) {
    const double phase = i / 1000.0 + 0.0003;
    for (double inc : {0.0, 1e-9, 0.0123, 0.16, 0.22, 0.5, 0.9999, std::nextafter(1.0, 0.0)}) {
      const double x = phase + inc;
      ASSERT_EQ(advancePhase(phase, inc), x - std::floor(x)) << phase << " + " << inc;
    }
  }
  // A sum of exactly 1 must wrap to 0, while the largest double below 1 must stay as it is.
  EXPECT_EQ(advancePhase(0.75, 0.25), 0.0);
  EXPECT_EQ(advancePhase(std::nextafter(1.0, 0.0), 0.0), std::nextafter(1.0, 0.0));
}

TEST(Phases, PolyBlepCorrectsOnlyNearTheStep) {
  EXPECT_DOUBLE_EQ(polyBlep(0.05, 0.1), 2 * 0.5 - 0.25 - 1);  // x = 0.5 just after the step
  EXPECT_DOUBLE_EQ(polyBlep(0.0, 0.1), -1.0);
  // (0.95 - 1) / 0.1 is only about -0.5 after rounding, so this check needs a tolerance.
  EXPECT_NEAR(polyBlep(0.95, 0.1), 0.25 - 1.0 + 1.0, 1e-14);  // x = -0.5 just before it
  EXPECT_EQ(polyBlep(0.5, 0.1), 0.0);
  // The step's range excludes t equal to dt, where the correction has already faded to 0.
  EXPECT_EQ(polyBlep(0.1, 0.1), 0.0);
}

TEST(Phases, BothChannelsAtOnceKeepTheirLanesApart) {
  // Each lane in a different case: after the step, before it, away from it; and wrapping.
  struct Case {
    double leftT, rightT, leftDt, rightDt;
  };
  // Pairs that differ in phase and mostly in increment make a swapped or shared lane show up as a
  // wrong value.
  for (const Case& c : {Case{0.05, 0.95, 0.1, 0.1}, Case{0.95, 0.5, 0.1, 0.2}, Case{0.5, 0.01, 0.2, 0.05},
                        Case{0.0, 0.999, 0.01, 0.002}}) {
    const StereoPair blep = polyBlep(pairOf(c.leftT, c.rightT), pairOf(c.leftDt, c.rightDt));
    EXPECT_EQ(blep[0], polyBlep(c.leftT, c.leftDt)) << c.leftT;
    EXPECT_EQ(blep[1], polyBlep(c.rightT, c.rightDt)) << c.rightT;
    // The right lane always advances by half a cycle: 0.95 wraps to 0.45 and 0.5 lands on 0, while
    // the left lane may need no wrap.
    const StereoPair phase = advancePhase(pairOf(c.leftT, c.rightT), pairOf(c.leftDt, 0.5));
    EXPECT_EQ(phase[0], advancePhase(c.leftT, c.leftDt));
    EXPECT_EQ(phase[1], advancePhase(c.rightT, 0.5));
  }
}

/// The generator written out once more: xorshift 13, 17, 5 on 32 bits.
std::uint32_t xorshift(std::uint32_t& s) {
  s ^= static_cast<std::uint32_t>(s << 13);
  s ^= s >> 17;
  s ^= static_cast<std::uint32_t>(s << 5);
  return s;
}

TEST(Noise, GeneratorStartsFromItsSeedAndMapsDrawsOntoMinusOneToOne) {
  EngineState engine;
  EXPECT_EQ(engine.rngState, 0x473956A1u);
  std::uint32_t s = 0x473956A1u;
  for (int i = 0; i < 100; ++i) ASSERT_EQ(nextRandom(engine.rngState), xorshift(s)) << i;
  // The lowest and highest 32-bit values must hit the ends exactly; the middle one misses 0 by
  // about 2e-10, within its tolerance.
  EXPECT_EQ(randomToSample(0), -1.0);
  EXPECT_EQ(randomToSample(0xFFFFFFFFu), 1.0);
  EXPECT_NEAR(randomToSample(0x80000000u), 0.0, 1e-9);
}

TEST(Noise, EachFrameDrawsLeftWhiteLeftRowRightWhiteRightRow) {
  EngineState engine;
  // Works on a copy of the state, so the expected draws are known before the engine moves its own.
  std::uint32_t s = engine.rngState;
  // A braced list is evaluated left to right, so the four draws are stored in the order the
  // generator makes them.
  const double draws[4] = {randomToSample(xorshift(s)), randomToSample(xorshift(s)), randomToSample(xorshift(s)),
                           randomToSample(xorshift(s))};
  const StereoFrame white = noiseFrame(engine, 5, kNoiseWhite);
  EXPECT_EQ(white.left, draws[0]);
  EXPECT_EQ(engine.pinkRows[0][5], draws[1]);
  EXPECT_EQ(white.right, draws[2]);
  EXPECT_EQ(engine.pinkRows[1][5], draws[3]);
  // Equal states show that a frame takes exactly four draws; one more or fewer would shift all
  // later noise.
  EXPECT_EQ(engine.rngState, s);
  // The low-pass starts at 0, so its first value is 0.8 * 0 + 0.2 * white.
  EXPECT_DOUBLE_EQ(engine.airLowpass[0], 0.2 * draws[0]);
  EXPECT_DOUBLE_EQ(engine.airLowpass[1], 0.2 * draws[2]);
}

TEST(Noise, PinkRowsRenewByTrailingZeros) {
  struct Case {
    std::uint32_t counterAfter;
    int row;
  };
  const Case cases[] = {{1, 0},     {2, 1},     {3, 0},     {4, 2}, {12, 2}, {1024, 10},
                        {2048, 11}, {4096, 11}, {6144, 11}, {0, 11}};  // the counter wraps from 2^32 - 1 to 0
  for (const Case& c : cases) {
    EngineState engine;
    // Unsigned subtraction turns a counterAfter of 0 into 2^32 - 1, which sets up the wrap case.
    engine.pinkCounter = c.counterAfter - 1u;
    EXPECT_EQ(advancePinkRow(engine), c.row) << c.counterAfter;
    EXPECT_EQ(engine.pinkCounter, c.counterAfter);
  }
}

TEST(Noise, ColoursStayInRange) {
  for (int colour : {kNoiseWhite, kNoisePink, kNoiseAir}) {
    SCOPED_TRACE(colour);
    EngineState engine;
    double lowest = 0.0;
    double highest = 0.0;
    int clipped = 0;
    for (int n = 0; n < 200000; ++n) {
      const StereoFrame x = noiseFrame(engine, advancePinkRow(engine), colour);
      lowest = std::min({lowest, x.left, x.right});
      highest = std::max({highest, x.left, x.right});
      // The clamp returns exactly 1 or -1, so equality detects it; the count is only checked for
      // pink noise.
      if (std::fabs(x.left) == 1.0 || std::fabs(x.right) == 1.0) ++clipped;
    }
    // Air is 1.1 times white minus its low-pass. Both lie within -1 to 1, so the difference can
    // reach 2 and the result 2.2.
    const double limit = colour == kNoiseAir ? 2.2 : 1.0;
    EXPECT_GE(lowest, -limit);
    EXPECT_LE(highest, limit);
    EXPECT_LT(lowest, -0.5 * limit) << "spans the range";
    EXPECT_GT(highest, 0.5 * limit);
    if (colour == kNoisePink) {
      EXPECT_GT(clipped, 0) << "the sum of thirteen rows needs its clamp";
    }
  }
}

/// Increment of one oscillator, computed from the formula with pow.
double increment(double f0, int interval, double cents, double rate) {
  // The cap applies to the voice before the detune, so a capped voice at +11 cents still runs
  // slightly above a fifth of the rate, at about 0.2013 cycles per frame.
  const double fv = std::min(f0 * std::pow(2.0, interval / 12.0), 0.2 * rate);
  return std::min(fv * std::pow(2.0, cents / 1200.0) / rate, 0.22);
}

TEST(Tone, ChordVoicesAreLimitedToAFifthOfTheSampleRate) {
  // 8 kHz with FIFTH: the fifth (about 11986 Hz) and the octave (16000 Hz) stop at 9600 Hz.
  EngineState engine;
  const ToneSetup setup = makeToneSetup(kToneSine, 3);
  toneFrame(engine, setup, 8000.0, kRate, 1.0 / kRate);
  const int intervals[3] = {0, 7, 12};
  for (int ch = 0; ch < 2; ++ch) {
    // A tone with one oscillator per voice uses the first detune slot: -9 cents, then 2 down on
    // the left and 2 up on the right.
    const double cents = ch == 0 ? -11.0 : -7.0;
    for (int v = 0; v < 3; ++v) {
      // Phases start at 0 and move once, so each stored phase is the increment itself. The indices
      // are voice, oscillator, channel.
      EXPECT_NEAR(engine.tonePhases[v][0][ch], increment(8000.0, intervals[v], cents, kRate), 1e-15) << ch << v;
    }
    EXPECT_NEAR(engine.tonePhases[1][0][ch], 9600.0 * std::pow(2.0, cents / 1200.0) / kRate, 1e-15);
    // Both voices hit the same cap before the same detune, so their phases must match to the last
    // bit.
    EXPECT_EQ(engine.tonePhases[1][0][ch], engine.tonePhases[2][0][ch]);
  }
}

TEST(Tone, SupersawSingleIsOneVoiceOfThreeDetunedOscillators) {
  EngineState engine;
  const ToneSetup setup = makeToneSetup(kToneSupersaw, 0);
  EXPECT_EQ(setup.voices, 1);
  const StereoFrame first = toFrame(toneFrame(engine, setup, 1000.0, kRate, 1.0 / kRate));
  // The detunes are -9, 0 and 9 cents, shifted by -2 on the left and +2 on the right.
  const double cents[2][3] = {{-11, -2, 7}, {-7, 2, 11}};
  for (int ch = 0; ch < 2; ++ch) {
    double expected = 0.0;
    for (int k = 0; k < 3; ++k) {
      const double inc = increment(1000.0, 0, cents[ch][k], kRate);
      EXPECT_NEAR(engine.tonePhases[0][k][ch], inc, 1e-16);
      // From phase 0 the first step lands on the increment itself: 2 inc - 1, no correction.
      expected += (2.0 * inc - 1.0) / 3.0;
    }
    EXPECT_NEAR(ch == 0 ? first.left : first.right, expected, 1e-15);
    for (int v = 1; v < 3; ++v) {
      // A single note must leave the other two voices' phases untouched.
      for (int k = 0; k < 3; ++k) EXPECT_EQ(engine.tonePhases[v][k][ch], 0.0) << "voice " << v << " is silent";
    }
  }
}

TEST(Tone, ChordIntervalsAndWeights) {
  const int expected[6][3] = {{0, 0, 0}, {0, 3, 7}, {0, 4, 7}, {0, 7, 12}, {0, 12, 24}, {0, 2, 7}};
  for (int chord = 0; chord < 6; ++chord) {
    // The first chord plays one voice, yet its ratios are still checked: all three intervals are
    // 0, so each ratio is 1.
    const ToneSetup setup = makeToneSetup(kToneSaw, chord);
    EXPECT_EQ(setup.voices, chord == 0 ? 1 : 3);
    for (int v = 0; v < 3; ++v) EXPECT_NEAR(setup.voiceRatio[v], std::pow(2.0, expected[chord][v] / 12.0), 1e-15);
  }
}

TEST(Tone, OrganDropsHarmonicsAboveFourTenthsOfTheRateButAlwaysDivides) {
  struct Case {
    double f0;
    bool second, third;
  };
  // 7 kHz: 14 kHz stays below 19.2 kHz, 21 kHz does not; 5 kHz keeps both; 10 kHz neither.
  for (const Case& c : {Case{7000.0, true, false}, Case{5000.0, true, true}, Case{10000.0, false, false}}) {
    SCOPED_TRACE(c.f0);
    EngineState engine;
    // A start away from phase 0 gives the harmonics values that a missing or extra one would
    // change.
    engine.tonePhases[0][0][0] = 0.1;
    const StereoFrame out = toFrame(toneFrame(engine, makeToneSetup(kToneOrgan, 0), c.f0, kRate, 1.0 / kRate));
    const double p = engine.tonePhases[0][0][0];
    EXPECT_NEAR(p, 0.1 + increment(c.f0, 0, -11, kRate), 1e-15);
    double s = std::sin(kTwoPi * p);
    if (c.second) s += 0.45 * std::sin(2.0 * kTwoPi * p);
    if (c.third) s += 0.2 * std::sin(3.0 * kTwoPi * p);
    // The divisor stays 1.65 = 1 + 0.45 + 0.2 even when harmonics are dropped, so at 10 kHz the
    // lone fundamental peaks near 0.61.
    EXPECT_NEAR(out.left, s / 1.65, 1e-14);
  }
}

TEST(Tone, SquareHasBandLimitedEdges) {
  EngineState engine;
  const ToneSetup setup = makeToneSetup(kToneSquare, 0);
  double lowest = 0.0;
  double highest = 0.0;
  double sum = 0.0;
  // One second of sound, long enough for the edges to fall at many different positions between
  // frames.
  const int frames = 48000;
  for (int n = 0; n < frames; ++n) {
    const double s = toneFrame(engine, setup, 440.0, kRate, 1.0 / kRate)[0];
    lowest = std::min(lowest, s);
    highest = std::max(highest, s);
    sum += s;
  }
  // Reaching 1 and no more shows that the edge correction does not overshoot the flat parts.
  EXPECT_NEAR(highest, 1.0, 1e-12);
  EXPECT_NEAR(lowest, -1.0, 1e-12);
  // The tolerance allows for a second that does not hold a whole number of cycles.
  EXPECT_NEAR(sum / frames, 0.0, 0.01) << "half up, half down";
}

TEST(Tone, PhasesStandStillBelowAThousandthOfAPercentAndResumeAbove) {
  // Both levels lie under the 0.001 threshold. Free timing with 8 s keeps the phrase running for
  // the whole test, so the phases stand still because of the level alone.
  ProcessorHarness h({{kTiming, 1}, {kFreeDuration, 8}, {kToneLevel, 0.0005}, {kFxLevel, 0.0005}});
  ProcessBlock block(1000, kSample32);
  h.trigger(block, 1000);
  h.advance(block, 2000);
  for (const auto& voice : h.engine().tonePhases) {
    for (const StereoPair& p : voice) {
      EXPECT_EQ(p[0], 0.0);
      EXPECT_EQ(p[1], 0.0);
    }
  }
  EXPECT_EQ(h.engine().fxPhase[0], 0.0);
  h.setPlain(block, kToneLevel, 50, 1000);
  h.setPlain(block, kFxLevel, 50, 1000);
  // One layer is checked on the left and the other on the right, so both channels are seen to
  // resume.
  EXPECT_GT(h.engine().tonePhases[0][0][0], 0.0);
  EXPECT_GT(h.engine().fxPhase[1], 0.0);
}

TEST(Texture, CarrierIncrementStopsAtSixteenHundredthsRightChannelFirst) {
  struct Case {
    double f0, left, right;
  };
  // Above 7680 Hz at 48 kHz both stop at 0.16; the right, 0.3 % faster, from about 7657 Hz.
  for (const Case& c : {Case{7000.0, 7000.0 / kRate, 7000.0 / kRate * 1.003}, Case{7670.0, 7670.0 / kRate, 0.16},
                        Case{9000.0, 0.16, 0.16}}) {
    EngineState engine;
    SourceCache cache;
    fxFrame(engine, kFxShimmer, c.f0, 0.0, 0.0, 1.0 / kRate, cache);
    EXPECT_NEAR(engine.fxPhase[0], c.left, 1e-15) << c.f0;
    EXPECT_NEAR(engine.fxPhase[1], c.right, 1e-15) << c.f0;
  }
}

TEST(Texture, EachKindFollowsItsFormula) {
  const double f0 = 1234.0;
  const double motion = 0.6;
  const double gatePhase = 0.3;
  for (int kind : {kFxSiren, kFxLaser, kFxShimmer, kFxMetallic}) {
    SCOPED_TRACE(kind);
    EngineState engine;
    // Different carrier phases per channel expose a swap. The modulator phases are equal because
    // both channels advance them by the same amount.
    engine.fxPhase = {0.2, 0.7};
    engine.fxModPhase = {0.4, 0.4};
    // A new cache for each kind keeps values stored for the previous one out of the result.
    SourceCache cache;
    const StereoFrame fx = toFrame(fxFrame(engine, kind, f0, motion, gatePhase, 1.0 / kRate, cache));
    for (int ch = 0; ch < 2; ++ch) {
      // The phase advances before the sine is taken, so the expected value uses the moved phase;
      // no wrap is needed because sine is periodic.
      const double phase = (ch == 0 ? 0.2 : 0.7) + f0 / kRate * (ch == 0 ? 1.0 : 1.003);
      const double t = kTwoPi * phase;
      const double mod = kTwoPi * (0.4 + f0 * 1.41421356237 / kRate);
      double expected = 0.0;
      if (kind == kFxSiren) expected = 0.75 * std::sin(t + 1.6 * std::sin(kTwoPi * gatePhase));
      if (kind == kFxLaser) expected = 0.65 * std::sin(t + (3.0 * motion + 1.0) * std::sin(2.0 * t));
      if (kind == kFxShimmer) expected = 0.5 * (std::sin(t) + 0.35 * std::sin(2.0 * t) + 0.25 * std::sin(3.0 * t));
      if (kind == kFxMetallic) expected = 0.6 * std::sin(t + 2.0 * std::sin(mod));
      EXPECT_NEAR(ch == 0 ? fx.left : fx.right, expected, 1e-12) << ch;
    }
  }
}

TEST(Layers, MixScalesEachLayerByItsLevelEnvelopeAndGate) {
  ParamValues smoothed{};
  smoothed[kToneLevel] = 100;
  smoothed[kNoiseLevel] = 100;
  smoothed[kFxLevel] = 100;
  // At 100 % the layers enter at 0.7, 0.5 and 0.7.
  EXPECT_NEAR(mixLayers(1.0, 0.0, 0.0, smoothed, 1.0, 1.0), 0.7, 1e-15);
  EXPECT_NEAR(mixLayers(0.0, 1.0, 0.0, smoothed, 1.0, 1.0), 0.5, 1e-15);
  EXPECT_NEAR(mixLayers(0.0, 0.0, 1.0, smoothed, 1.0, 1.0), 0.7, 1e-15);
  smoothed[kToneLevel] = 30;
  // Tone at 30 weighs 0.21, so the sum is 0.105 - 0.1 + 0.07 = 0.075; envelope times gate is 0.2,
  // which gives 0.015.
  EXPECT_NEAR(mixLayers(0.5, -0.2, 0.1, smoothed, 0.8, 0.25), (0.5 * 0.21 - 0.2 * 0.5 + 0.1 * 0.7) * 0.2, 1e-15);
}

TEST(Layers, WithoutSoundOnOnlyTheNoiseDrawsAndSounds) {
  EngineState engine;
  // Parameters not set below stay 0, which selects white noise.
  ParamValues smoothed{};
  smoothed[kToneLevel] = 100;
  smoothed[kFxLevel] = 100;
  smoothed[kNoiseLevel] = 50;
  smoothed[kToneType] = kToneSaw;
  SourceCoefficients coeffs;
  SourceCache cache;
  // The coefficients are derived from the parameters here, so this has to come before rendering.
  updateSourceCoefficients(coeffs, smoothed, kRate, cache);
  const std::uint32_t before = engine.rngState;
  // The false turns the sound off, although tone and effect levels are at 100; the factors 0.01
  // and 1.0 scale the noise that remains.
  const SourceFrame frame{false, 440.0, 0.5, 0.2, 0, 0.01, 1.0};
  const StereoFrame x = toFrame(renderLayers(engine, frame, smoothed, coeffs, kRate, cache));
  EXPECT_NE(engine.rngState, before);
  EXPECT_EQ(engine.tonePhases[0][0][0], 0.0);
  EXPECT_EQ(engine.fxPhase[0], 0.0);
  // Replays the generator from the state before the render; its first draw is the left channel's
  // white noise.
  std::uint32_t s = before;
  const double white = randomToSample(xorshift(s));
  EXPECT_NEAR(x.left, white * 50 * 0.005 * 0.01, 1e-16);
}

}  // namespace
}  // namespace riser::test
