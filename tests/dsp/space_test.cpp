// Drive, the ping-pong echo and the comb reverb, on an engine with real delay lines.

#include "dsp/space.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/phrase.h"

namespace riser::test {
namespace {

constexpr double kRate = 48000.0;

EngineState engineWithLines(double rate) {
  EngineState engine;
  installDelayLines(engine, makeDelayLines(rate));
  return engine;
}

TEST(Drive, IsATanhScaledBackByTheRootOfItsGain) {
  const DriveGain none = driveGain(0.0);
  EXPECT_EQ(none.gain, 1.0);
  EXPECT_DOUBLE_EQ(drive(0.3, none), std::tanh(0.3)) << "0 dB: a plain tanh";
  const DriveGain full = driveGain(24.0);
  const double a = std::pow(10.0, 24.0 / 20.0);
  EXPECT_NEAR(full.gain, a, 1e-13);
  EXPECT_NEAR(drive(0.1, full), std::tanh(0.1 * a) / std::sqrt(a), 1e-15);
  EXPECT_LT(drive(100.0, full), 1.0 / std::sqrt(a) + 1e-15) << "bounded by 1 / sqrt(a)";
}

TEST(Echo, DelayIsADottedEighthLimitedToThirtyMillisecondsAndTwoSeconds) {
  EXPECT_DOUBLE_EQ(echoDelaySeconds(120.0), 0.375);
  EXPECT_DOUBLE_EQ(echoDelaySeconds(20.0), 2.0) << "2.25 s is limited";
  EXPECT_DOUBLE_EQ(echoDelaySeconds(1000.0), 0.045);
  EXPECT_DOUBLE_EQ(echoDelaySeconds(2000.0), 0.03);
  ParamValues plain{};
  plain[kFallbackTempo] = 138.0;
  EXPECT_DOUBLE_EQ(echoDelaySeconds(effectiveTempo(0.0, plain)), 45.0 / 138.0) << "no host tempo";

  const EchoTap tap = echoTap(120.0, kRate);
  EXPECT_EQ(tap.frames, 18000u);
  EXPECT_EQ(tap.fraction, 0.0);
  EXPECT_EQ(echoTap(20.0, kRate).frames, 96000u);
}

/// Runs the echo with an impulse on one dry channel at frame 0; returns eL and eR of every frame.
std::vector<StereoFrame> echoOfImpulse(const EchoTap& tap, bool left, int frames) {
  EngineState engine = engineWithLines(kRate);
  std::vector<StereoFrame> out;
  for (int n = 0; n < frames; ++n) {
    const double x = n == 0 ? 1.0 : 0.0;
    out.push_back(toFrame(stepEcho(engine, tap, left ? pairOf(x, 0.0) : pairOf(0.0, x))));
  }
  return out;
}

TEST(Echo, PingPongsEveryRepeatToTheOtherSideAtPointThreeTwo) {
  const EchoTap tap = echoTap(120.0, kRate);  // 18000 frames
  for (bool left : {true, false}) {
    SCOPED_TRACE(left ? "impulse left" : "impulse right");
    const std::vector<StereoFrame> echo = echoOfImpulse(tap, left, 3 * 18000 + 10);
    for (int n = 0; n < static_cast<int>(echo.size()); ++n) {
      // First repeat on its own side, then alternating, each 0.32 of the one before.
      double same = 0.0;
      double other = 0.0;
      if (n == 18000) same = 1.0;
      if (n == 36000) other = 0.32;
      if (n == 54000) same = 0.32 * 0.32;
      const double l = left ? same : other;
      const double r = left ? other : same;
      ASSERT_NEAR(echo[n].left, l, 1e-15) << n;
      ASSERT_NEAR(echo[n].right, r, 1e-15) << n;
    }
  }
}

TEST(Echo, FractionalDelaysInterpolateBetweenTheTwoNearestFrames) {
  // 130 BPM: 45 / 130 s = 16615.38... frames at 48 kHz.
  const double frames = kRate * 45.0 / 130.0;
  const double whole = std::floor(frames);
  const EchoTap tap = echoTap(130.0, kRate);
  EXPECT_EQ(tap.frames, static_cast<std::size_t>(whole));
  EXPECT_NEAR(tap.fraction, frames - whole, 1e-9);
  const std::vector<StereoFrame> echo = echoOfImpulse(tap, true, 16700);
  for (int n = 0; n < 16700; ++n) {
    double expected = 0.0;
    if (n == static_cast<int>(whole)) expected = 1.0 - tap.fraction;
    if (n == static_cast<int>(whole) + 1) expected = tap.fraction;
    ASSERT_NEAR(echo[n].left, expected, 1e-15) << n;
  }
}

TEST(Echo, ReadAndWritePositionsWrapAroundTheLine) {
  EngineState engine = engineWithLines(8000.0);
  const std::size_t n = engine.echoLeft.size();
  ASSERT_EQ(n, 16400u);
  const EchoTap tap = echoTap(100.0, 8000.0);  // 0.45 s = 3600 frames
  ASSERT_EQ(tap.frames, 3600u);
  // Write an impulse near the end of the line; it comes back after the wrap.
  engine.echoWriteIndex = n - 100;
  stepEcho(engine, tap, pairOf(1.0, 0.0));
  EXPECT_EQ(engine.echoWriteIndex, n - 99);
  double heard = 0.0;
  int at = -1;
  for (int k = 1; k <= 4000; ++k) {
    const StereoFrame e = toFrame(stepEcho(engine, tap, pairOf(0.0, 0.0)));
    if (e.left != 0.0) {
      heard = e.left;
      at = k;
    }
  }
  EXPECT_EQ(at, 3600);
  EXPECT_EQ(heard, 1.0);
}

TEST(Reverb, EachCombReturnsHalfTheLeftInputAfterItsLength) {
  EngineState engine = engineWithLines(kRate);
  // An impulse of 1 on the left reverb input, at frame 0.
  std::vector<StereoFrame> out;
  for (int n = 0; n < 2200; ++n) out.push_back(toFrame(stepReverb(engine, pairOf(n == 0 ? 1.0 : 0.0, 0.0))));
  // Left combs of 1426, 1781, 1973 and 2098 samples at 48 kHz: each gives back the impulse,
  // weighted 0.25, once its length has passed; the feedback adds 0.79 x 0.3 of it a frame later.
  const int lengths[] = {1426, 1781, 1973, 2098};
  for (int n = 0; n < 2200; ++n) {
    double expected = 0.0;
    for (int len : lengths) {
      if (n == len) expected += 0.25;
    }
    ASSERT_NEAR(out[n].left, expected, 1e-15) << n;
    ASSERT_EQ(out[n].right, 0.0) << "the right combs hear only the right input";
  }
  // The comb's damped feedback: 0.79 x (0.7 x 0 + 0.3 x 1) = 0.237 written back, heard a length later.
  std::vector<StereoFrame> more;
  for (int n = 2200; n < 2 * 1426 + 2; ++n) more.push_back(toFrame(stepReverb(engine, pairOf(0.0, 0.0))));
  EXPECT_NEAR(more[2 * 1426 - 2200].left, 0.25 * 0.79 * 0.3, 1e-15);
}

TEST(Space, EchoAndReverbAddOnTopOfTheDryByTheirMix) {
  ParamValues smoothed{};
  smoothed[kEchoMix] = 70;
  smoothed[kReverbMix] = 0;
  EngineState engine = engineWithLines(kRate);
  SpaceCache cache;
  std::vector<StereoFrame> out;
  for (int n = 0; n < 18001; ++n) {
    out.push_back(toFrame(renderSpace(engine, pairOf(n == 0 ? 0.5 : 0.0, 0.0), smoothed, 120.0, kRate, cache)));
  }
  EXPECT_DOUBLE_EQ(out[0].left, 0.5) << "the dry signal passes unchanged";
  EXPECT_NEAR(out[18000].left, 0.7 * 0.5, 1e-15);
  EXPECT_EQ(out[18000].right, 0.0);

  // With both mixes at 0 the lines still run, but nothing of them is heard.
  smoothed[kEchoMix] = 0;
  const std::size_t before = engine.echoWriteIndex;
  const StereoFrame dry = toFrame(renderSpace(engine, pairOf(0.25, -0.125), smoothed, 120.0, kRate, cache));
  EXPECT_EQ(dry.left, 0.25);
  EXPECT_EQ(dry.right, -0.125);
  EXPECT_NE(engine.echoWriteIndex, before);

  // Without delay lines the dry signal passes and nothing moves.
  EngineState bare;
  const StereoFrame passed = toFrame(renderSpace(bare, pairOf(0.3, 0.4), smoothed, 120.0, kRate, cache));
  EXPECT_EQ(passed.left, 0.3);
  EXPECT_EQ(passed.right, 0.4);
}

}  // namespace
}  // namespace riser::test
