// The tone layer: chords, detunes, the shapes and their limits.

#include "dsp/tone.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine_harness.h"

namespace riser::test {
namespace {

constexpr double kRate = 48000.0;

/// Increment of one oscillator, computed from the formula with pow.
double increment(double f0, int interval, double cents, double rate) {
  // The order of the two limits matters: the chord note is held at 0.2 of the rate first and
  // detuned afterwards, so a detuned oscillator may pass 0.2. At +11 cents a limited note gives
  // 0.2013 cycles per frame, still below the final limit of 0.22.
  const double fv = std::min(f0 * std::pow(2.0, interval / 12.0), 0.2 * rate);
  return std::min(fv * std::pow(2.0, cents / 1200.0) / rate, 0.22);
}

TEST(Tone, ChordVoicesAreLimitedToAFifthOfTheSampleRate) {
  // 8 kHz with FIFTH: the fifth (about 11986 Hz) and the octave (16000 Hz) stop at 9600 Hz.
  TonePhases phases{};
  const ToneSetup setup = makeToneSetup(kToneSine, 3);
  // All phases start at 0, so after a single frame each one holds its own increment and can be
  // compared directly.
  toneFrame(phases, setup, 8000.0, kRate, 1.0 / kRate);
  const int intervals[3] = {0, 7, 12};
  for (int ch = 0; ch < 2; ++ch) {
    const double cents = ch == 0 ? -11.0 : -7.0;
    for (int v = 0; v < 3; ++v) {
      EXPECT_NEAR(phases[v][0][ch], increment(8000.0, intervals[v], cents, kRate), 1e-15) << ch << v;
    }
    EXPECT_NEAR(phases[1][0][ch], 9600.0 * std::pow(2.0, cents / 1200.0) / kRate, 1e-15);
    // Exact equality holds because both notes reach the same 9600 Hz before the same detune is
    // applied; a limit applied after detuning would break the line above.
    EXPECT_EQ(phases[1][0][ch], phases[2][0][ch]);
  }
}

TEST(Tone, SupersawSingleIsOneVoiceOfThreeDetunedOscillators) {
  TonePhases phases{};
  const ToneSetup setup = makeToneSetup(kToneSupersaw, 0);
  EXPECT_EQ(setup.voices, 1);
  const StereoFrame first = toFrame(toneFrame(phases, setup, 1000.0, kRate, 1.0 / kRate));
  // The right channel mirrors the left with opposite signs, which spreads the stereo image without
  // shifting the average pitch of the two channels.
  const double cents[2][3] = {{-11, -2, 7}, {-7, 2, 11}};
  for (int ch = 0; ch < 2; ++ch) {
    double expected = 0.0;
    for (int k = 0; k < 3; ++k) {
      const double inc = increment(1000.0, 0, cents[ch][k], kRate);
      EXPECT_NEAR(phases[0][k][ch], inc, 1e-16);
      // From phase 0 the first step lands on the increment itself: 2 inc - 1, no correction.
      expected += (2.0 * inc - 1.0) / 3.0;
    }
    EXPECT_NEAR(ch == 0 ? first.left : first.right, expected, 1e-15);
    for (int v = 1; v < 3; ++v) {
      // Exact zero shows that unused voices are not advanced at all, rather than advanced and left
      // out of the sum.
      for (int k = 0; k < 3; ++k) EXPECT_EQ(phases[v][k][ch], 0.0) << "voice " << v << " is silent";
    }
  }
}

TEST(Tone, ChordIntervalsAndWeights) {
  // Semitones above the root for each chord index. Chord 0 runs one voice, yet its two unused
  // ratios must still be 1.
  const int expected[6][3] = {{0, 0, 0}, {0, 3, 7}, {0, 4, 7}, {0, 7, 12}, {0, 12, 24}, {0, 2, 7}};
  for (int chord = 0; chord < 6; ++chord) {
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
    TonePhases phases{};
    phases[0][0][0] = 0.1;
    const StereoFrame out = toFrame(toneFrame(phases, makeToneSetup(kToneOrgan, 0), c.f0, kRate, 1.0 / kRate));
    const double p = phases[0][0][0];
    EXPECT_NEAR(p, 0.1 + increment(c.f0, 0, -11, kRate), 1e-15);
    double s = std::sin(kTwoPi * p);
    if (c.second) s += 0.45 * std::sin(2.0 * kTwoPi * p);
    if (c.third) s += 0.2 * std::sin(3.0 * kTwoPi * p);
    // The divisor is the sum of all three weights, 1 + 0.45 + 0.2, even when harmonics are
    // dropped. With neither upper harmonic the peak is therefore 1 / 1.65, about 0.61, and the
    // fundamental keeps its level as the pitch rises.
    EXPECT_NEAR(out.left, s / 1.65, 1e-14);
  }
}

TEST(Tone, SquareHasBandLimitedEdges) {
  Tone tone;
  tone.prepare(kRate);
  ParamValues smoothed{};
  smoothed[kToneType] = kToneSquare;
  tone.updateCoefficients(smoothed);
  double lowest = 0.0;
  double highest = 0.0;
  double sum = 0.0;
  const int frames = 48000;
  for (int n = 0; n < frames; ++n) {
    const double s = tone.step(440.0)[0];
    lowest = std::min(lowest, s);
    highest = std::max(highest, s);
    sum += s;
  }
  // The extremes start at 0, so a silent output fails here; the tight tolerance also rules out
  // edge corrections that overshoot the flat parts.
  EXPECT_NEAR(highest, 1.0, 1e-12);
  EXPECT_NEAR(lowest, -1.0, 1e-12);
  // The run need not end on a whole cycle. A leftover half cycle of about 55 frames shifts the
  // mean by roughly 0.001, well inside the tolerance.
  EXPECT_NEAR(sum / frames, 0.0, 0.01) << "half up, half down";
}

TEST(Tone, PhasesStandStillBelowAThousandthOfAPercentAndResumeAbove) {
  // Levels are in percent, so 0.0005 is half the threshold: not zero, but low enough to stop the
  // oscillators.
  EngineHarness h({{kTiming, 1}, {kFreeDuration, 8}, {kToneLevel, 0.0005}, {kFxLevel, 0.0005}});
  h.trigger(1000);
  h.advance(2000);
  for (const auto& voice : h.engine().tone().phases()) {
    for (const StereoPair& p : voice) {
      EXPECT_EQ(p[0], 0.0);
      EXPECT_EQ(p[1], 0.0);
    }
  }
  EXPECT_EQ(h.engine().texture().phases().carrier[0], 0.0);
  h.setPlain(kToneLevel, 50, 1000);
  h.setPlain(kFxLevel, 50, 1000);
  EXPECT_GT(h.engine().tone().phases()[0][0][0], 0.0);
  EXPECT_GT(h.engine().texture().phases().carrier[1], 0.0);
}

}  // namespace
}  // namespace riser::test
