// The gate: its rate glide, its clock and softened square wave, its depth, and the full gate
// through the whole engine.

#include "dsp/gate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine_harness.h"

namespace riser::test {
namespace {

constexpr double kRate = 48000.0;
const double kEnvCoeff = 1.0 - std::exp(-1.0 / (0.002 * kRate));

TEST(GateRate, GlidesExponentiallyFromTheStartOptionToTheEndOption) {
  // "1/4" to "1/32": 1, 2, 4, 8 cycles per beat at motion 0, 1/3, 2/3, 1.
  const double motions[] = {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0};
  const double expected[] = {1.0, 2.0, 4.0, 8.0};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(gateRate(0, 3, motions[i]), expected[i], 1e-12) << motions[i];
  // Downwards too, and a fixed option at any motion.
  EXPECT_NEAR(gateRate(4, 1, 0.0), 16.0, 1e-12);
  EXPECT_NEAR(gateRate(4, 1, 1.0), 2.0, 1e-12);
  EXPECT_EQ(gateRate(2, 2, 0.37), 4.0);
}

ParamValues gateSettings(double start, double end, double depth) {
  ParamValues smoothed{};
  smoothed[kGateStart] = start;
  smoothed[kGateEnd] = end;
  smoothed[kGateDepth] = depth;
  return smoothed;
}

/// Frames of a square gate at 120 BPM, "1/4": the gate gain of every frame over `frames` frames.
std::vector<double> gateGains(int frames) {
  Gate gate;  // as a phrase starts it: phase 0, fully open
  gate.prepare(kRate);
  gate.updateCoefficients(gateSettings(0, 0, 100));
  std::vector<double> gains;
  for (int n = 0; n < frames; ++n) gains.push_back(gate.step(0.0, 120.0));
  return gains;
}

TEST(GateClock, FullDepthQuarterNotesAt120BpmCloseForAQuarterSecondOfEveryHalfSecond) {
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

TEST(GateClock, DepthScalesTheClosedHalf) {
  GateState gate;
  gate.smooth = 0.25;
  gate.phase = 0.75;  // closed half
  const double gain = stepGate(gate, 0.0, 120.0, kRate, 0.5, 40.0);
  // smooth moves half way to 0: 0.125; gain = 1 - 0.4 (1 - 0.125).
  EXPECT_DOUBLE_EQ(gain, 1.0 - 0.4 * 0.875);
  EXPECT_EQ(stepGate(gate, 0.0, 120.0, kRate, 0.5, 0.0), 1.0) << "no depth, no gate";
}

TEST(GateClock, ARestartBeginsTheClockAgainAndAResetOpensTheGate) {
  Gate gate;
  gate.prepare(kRate);
  gate.updateCoefficients(gateSettings(2, 2, 100));  // "1/16": 4 cycles per beat
  for (int n = 0; n < 4000; ++n) gate.step(0.0, 120.0);
  ASSERT_GT(gate.phase(), 0.5) << "6000 frames a cycle at 120 BPM: in the closed half";
  gate.restart();
  EXPECT_EQ(gate.phase(), 0.0);
  // The edge carries on from where it was: the first frame of the open half is not yet open.
  EXPECT_LT(gate.step(0.0, 120.0), 0.5);
  gate.reset();
  EXPECT_EQ(gate.phase(), 0.0);
  EXPECT_EQ(gate.step(0.0, 120.0), 1.0) << "open from the first frame";
}

TEST(GateStage, CachedRatesEqualTheFormulasAsMotionAndParametersChange) {
  ParamValues smoothed = gateSettings(1, 4, 60);
  Gate gate;
  gate.prepare(kRate);
  gate.updateCoefficients(smoothed);
  GateState plain;  // the same gate, stepped by the formulas
  const double motions[] = {0.0, 0.1, 0.1, 0.1, 0.4, 0.4, 0.9, 1.0, 1.0};
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    if (i == 6) {
      smoothed[kGateEnd] = 0;  // the rate falls now
      gate.updateCoefficients(smoothed);
    }
    const double rate = gateRate(smoothed[kGateStart], smoothed[kGateEnd], motions[i]);
    EXPECT_DOUBLE_EQ(gate.step(motions[i], 133.0), stepGate(plain, rate, 133.0, kRate, kEnvCoeff, 60.0));
    EXPECT_DOUBLE_EQ(gate.phase(), plain.phase);
  }
}

TEST(GateThroughTheEngine, FullGateSilencesTheClosedHalfOfEachBeat) {
  // Noise only, no echo or reverb, so that nothing rings into the closed halves.
  EngineHarness h({{kTiming, 1},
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
  h.setTransport(120.0, 4.0, true);
  h.trigger();
  const Frames out = h.render(48000);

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
