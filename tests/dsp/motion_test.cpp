// The motion stage: gate clock and gain, base frequency, filter sweep and the lowpass itself.

#include "dsp/motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "processor_harness.h"

namespace riser::test {
namespace {

using Steinberg::Vst::kSample32;
using Steinberg::Vst::kSample64;

constexpr double kRate = 48000.0;
const double kEnvCoeff = 1.0 - std::exp(-1.0 / (0.002 * kRate));

TEST(MotionGate, RateGlidesExponentiallyFromTheStartOptionToTheEndOption) {
  // "1/4" to "1/32": 1, 2, 4, 8 cycles per beat at motion 0, 1/3, 2/3, 1.
  const double motions[] = {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0};
  const double expected[] = {1.0, 2.0, 4.0, 8.0};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(gateRate(0, 3, motions[i]), expected[i], 1e-12) << motions[i];
  // Downwards too, and a fixed option at any motion.
  EXPECT_NEAR(gateRate(4, 1, 0.0), 16.0, 1e-12);
  EXPECT_NEAR(gateRate(4, 1, 1.0), 2.0, 1e-12);
  EXPECT_EQ(gateRate(2, 2, 0.37), 4.0);
}

/// Frames of a square gate at 120 BPM, "1/4": the gate gain of every frame over `frames` frames.
std::vector<double> gateGains(int frames) {
  EngineState engine;  // as a phrase starts it: phase 0, fully open
  std::vector<double> gains;
  for (int n = 0; n < frames; ++n)
    gains.push_back(stepGate(engine, gateRate(0, 0, 0.0), 120.0, kRate, kEnvCoeff, 100.0));
  return gains;
}

TEST(MotionGate, FullDepthQuarterNotesAt120BpmCloseForAQuarterSecondOfEveryHalfSecond) {
  const std::vector<double> gains = gateGains(3 * 24000 + 200);
  // 120 BPM, one cycle per beat: 24000 frames per cycle, open for the first half. The edges fall
  // on frame boundaries, so rounding may move one by a frame.
  const double decay = std::exp(-1.0 / 96.0);  // the 2 ms one-pole at 48 kHz, per frame
  for (int cycle = 0; cycle < 3; ++cycle) {
    SCOPED_TRACE(cycle);
    const int start = cycle * 24000;
    int closing = -1;
    for (int n = start + 11900; n < start + 12100 && closing < 0; ++n) {
      if (gains[n] < gains[n - 1]) closing = n;
    }
    ASSERT_GE(closing, start + 11998);
    ASSERT_LE(closing, start + 12000);
    // Open (exactly 1 on the first cycle, which starts open) until the closing edge.
    for (int n = start + (cycle == 0 ? 0 : 2000); n < closing; ++n) ASSERT_GT(gains[n], 0.9999) << n;
    if (cycle == 0) {
      for (int n = 0; n < closing; ++n) ASSERT_EQ(gains[n], 1.0) << n;
      // The edge follows the 2 ms one-pole: e^-1 of the way 2 ms (96 frames) in.
      EXPECT_NEAR(gains[closing + 95], std::exp(-1.0), 1e-9);
      EXPECT_NEAR(gains[closing + 10], std::pow(decay, 11.0), 1e-9);
    }
    // Silent through the rest of the closed half: 20 ms in it is below -80 dB.
    int opening = -1;
    for (int n = closing + 1; n < closing + 12100 && opening < 0; ++n) {
      if (gains[n] > gains[n - 1]) opening = n;
    }
    ASSERT_GE(opening, start + 23998);
    ASSERT_LE(opening, start + 24000);
    for (int n = closing + 960; n < opening; ++n) ASSERT_LT(gains[n], 1e-4) << n;
    EXPECT_LT(gains[opening - 1], 1e-40);
    // And it opens again with the same 2 ms edge.
    EXPECT_NEAR(gains[opening + 95], 1.0 - std::exp(-1.0), 1e-6);
  }
}

TEST(MotionGate, DepthScalesTheClosedHalf) {
  EngineState engine;
  engine.gateSmooth = 0.25;
  engine.gatePhase = 0.75;  // closed half
  const double gain = stepGate(engine, 0.0, 120.0, kRate, 0.5, 40.0);
  // gateSmooth moves half way to 0: 0.125; gain = 1 - 0.4 (1 - 0.125).
  EXPECT_DOUBLE_EQ(gain, 1.0 - 0.4 * 0.875);
  EXPECT_EQ(stepGate(engine, 0.0, 120.0, kRate, 0.5, 0.0), 1.0) << "no depth, no gate";
}

TEST(MotionPitch, BaseFrequencyFollowsTheNoteTranspositionAndRiseWithinItsLimits) {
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

TEST(MotionFilter, CutoffSweepsExponentiallyWithinItsLimits) {
  EXPECT_NEAR(filterCutoff(250, 16000, 0.0, kRate), 250.0, 1e-9);
  EXPECT_NEAR(filterCutoff(250, 16000, 0.5, kRate), 2000.0, 1e-9);  // the geometric middle
  EXPECT_NEAR(filterCutoff(250, 16000, 1.0, kRate), 16000.0, 1e-8);
  EXPECT_NEAR(filterCutoff(16000, 250, 0.5, kRate), 2000.0, 1e-9) << "the sweep may close";
  EXPECT_EQ(filterCutoff(18000, 18000, 0.3, 32000.0), 12800.0) << "0.4 x 32 kHz";
  EXPECT_EQ(filterCutoff(30, 18000, 0.0, 8000.0), 30.0);
  EXPECT_EQ(filterCutoff(30, 18000, 1.0, 8000.0), 3200.0);

  const FilterCoefficients c = filterCoefficients(1000.0, 90.0, kRate);
  EXPECT_NEAR(c.g, std::tan(3.14159265358979323846 * 1000.0 / kRate), 1e-15);
  EXPECT_NEAR(c.k, 0.15, 1e-15);
  EXPECT_NEAR(filterCoefficients(1000.0, 0.0, kRate).k, 2.0, 1e-15);
}

/// Steady-state gain of the lowpass for a sine of `hz`: the RMS over one second (a whole number
/// of cycles) after the filter has settled, times sqrt 2.
double measuredGain(const FilterCoefficients& c, double hz) {
  std::array<double, 2> state{};
  const double w = 2.0 * 3.14159265358979323846 * hz / kRate;
  for (int n = 0; n < 24000; ++n) lowpass(state, c, std::sin(w * n));
  double sum = 0.0;
  for (int n = 24000; n < 72000; ++n) {
    const double y = lowpass(state, c, std::sin(w * n));
    sum += y * y;
  }
  return std::sqrt(2.0 * sum / 48000.0);
}

TEST(MotionFilter, LowpassPassesLowsAttenuatesHighsAndItsCornerFollowsTheCutoff) {
  // The analog prototype 1 / (s^2 + k s + 1) at the prewarped frequency: the trapezoidal filter
  // matches it exactly, with |H| = 1 / k at the cutoff (-3 dB for k = sqrt 2).
  const double kPi = 3.14159265358979323846;
  for (double cutoff : {250.0, 1000.0, 4000.0, 12000.0}) {
    for (double resonance : {0.0, 28.5, 60.0}) {
      SCOPED_TRACE(testing::Message() << cutoff << " Hz, " << resonance << " %");
      const FilterCoefficients c = filterCoefficients(cutoff, resonance, kRate);
      const double k = 2.0 - 1.85 * resonance / 90.0;
      for (double hz : {std::floor(cutoff / 8.0), cutoff, std::min(cutoff * 3.0, 23000.0)}) {
        const double omega = std::tan(kPi * hz / kRate) / std::tan(kPi * cutoff / kRate);
        const double expected = 1.0 / std::sqrt((1.0 - omega * omega) * (1.0 - omega * omega) + k * k * omega * omega);
        EXPECT_NEAR(measuredGain(c, hz), expected, 0.005 * expected + 1e-4) << hz << " Hz";
      }
      EXPECT_GT(measuredGain(c, std::floor(cutoff / 8.0)), 0.95) << "passes well below the cutoff";
      EXPECT_LT(measuredGain(c, std::min(cutoff * 3.0, 23000.0)), 0.2) << "attenuates above it";
    }
  }
}

TEST(MotionStage, CachedFramesEqualTheFormulasAsMotionAndParametersChange) {
  ParamValues smoothed{};
  smoothed[kGateStart] = 1;
  smoothed[kGateEnd] = 4;
  smoothed[kGateDepth] = 60;
  smoothed[kTranspose] = -5;
  smoothed[kPitchRange] = 24;
  smoothed[kFilterStart] = 300;
  smoothed[kFilterEnd] = 9000;
  smoothed[kResonance] = 40;
  EngineState engine;
  EngineState plain;  // the same gate, stepped by the formulas
  MotionCache cache;
  MotionCoefficients coeffs = motionCoefficients(smoothed, kRate, cache);
  const double motions[] = {0.0, 0.1, 0.1, 0.1, 0.4, 0.4, 0.9, 1.0, 1.0};
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    if (i == 3) engine.notePitch = plain.notePitch = 72;  // same motion, new note
    if (i == 6) {
      smoothed[kFilterEnd] = 500;  // the sweep closes now
      smoothed[kGateEnd] = 0;
      coeffs = motionCoefficients(smoothed, kRate, cache);
    }
    engine.motion = plain.motion = motions[i];
    const MotionFrame frame = stepMotion(engine, coeffs, 133.0, kRate, kEnvCoeff, cache);
    const double rate = gateRate(smoothed[kGateStart], smoothed[kGateEnd], motions[i]);
    EXPECT_DOUBLE_EQ(frame.gateGain, stepGate(plain, rate, 133.0, kRate, kEnvCoeff, 60.0));
    EXPECT_DOUBLE_EQ(engine.gatePhase, plain.gatePhase);
    EXPECT_DOUBLE_EQ(frame.f0, baseFrequency(plain.notePitch, -5, 24, motions[i], kRate));
    const FilterCoefficients expected =
        filterCoefficients(filterCutoff(300, smoothed[kFilterEnd], motions[i], kRate), 40, kRate);
    EXPECT_DOUBLE_EQ(frame.filter.g, expected.g);
    EXPECT_DOUBLE_EQ(frame.filter.k, expected.k);
    EXPECT_DOUBLE_EQ(frame.filter.inverse, expected.inverse);
  }
}

TEST(MotionThroughProcessor, FullGateSilencesTheClosedHalfOfEachBeat) {
  // Noise only, no echo or reverb, so that nothing rings into the closed halves.
  ProcessorHarness h({{kTiming, 1},
                      {kFreeDuration, 8},
                      {kGateDepth, 100},
                      {kGateStart, 0},
                      {kGateEnd, 0},
                      {kNoiseLevel, 100},
                      {kLowLevel, 0},
                      {kEchoMix, 0},
                      {kReverbMix, 0},
                      {kFilterStart, 18000},
                      {kFilterEnd, 18000},
                      {kOutput, 0}});
  ProcessBlock block(480, kSample64);
  block.setTempo(120.0);
  block.setPlaying(true);
  h.trigger(block, 480);
  std::vector<std::array<double, 2>> out{{block.sample(0, 0), block.sample(1, 0)}};
  for (int i = 1; i < 480; ++i) out.push_back({block.sample(0, i), block.sample(1, i)});
  const auto rest = h.render(block, 48000 - 480);
  out.insert(out.end(), rest.begin(), rest.end());

  auto peak = [&](double from, double to) {
    double p = 0.0;
    for (auto n = static_cast<std::size_t>(from * kRate); n < static_cast<std::size_t>(to * kRate); ++n) {
      p = std::max({p, std::fabs(out[n][0]), std::fabs(out[n][1])});
    }
    return p;
  };
  EXPECT_GT(peak(0.0, 0.01), 0.05) << "open from the trigger on";
  EXPECT_GT(peak(0.05, 0.24), 0.05);
  EXPECT_LT(peak(0.35, 0.49), 1e-5) << "closed from 0.25 s (after the DC blocker's decay)";
  EXPECT_GT(peak(0.55, 0.74), 0.05);
  EXPECT_LT(peak(0.85, 0.99), 1e-5);
}

}  // namespace
}  // namespace riser::test
