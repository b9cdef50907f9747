// The ping-pong echo on real delay lines.

#include "dsp/echo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/phrase_envelope.h"

namespace riser::test {
namespace {

constexpr double kRate = 48000.0;

Echo echoAt(double rate) {
  Echo echo;
  EXPECT_TRUE(echo.prepare(rate));
  return echo;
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

TEST(Echo, LinesHoldTwoPointZeroFiveSecondsAtTheRate) {
  struct Case {
    double rate;
    std::size_t frames;
  };
  // 2.05 x rate truncated; 48000 gives 98399 because the product falls just below 98400.
  for (const Case& c : {Case{8000.0, 16400}, Case{48000.0, 98399}, Case{384000.0, 787199}}) {
    SCOPED_TRACE(c.rate);
    EXPECT_EQ(echoAt(c.rate).lineLength(), c.frames);
  }
}

/// Runs the echo at a tempo with an impulse on one dry channel at frame 0; returns eL and eR of
/// every frame.
std::vector<StereoFrame> echoOfImpulse(double tempo, bool left, int frames) {
  Echo echo = echoAt(kRate);
  std::vector<StereoFrame> out;
  for (int n = 0; n < frames; ++n) {
    const double x = n == 0 ? 1.0 : 0.0;
    out.push_back(toFrame(echo.step(left ? pairOf(x, 0.0) : pairOf(0.0, x), tempo)));
  }
  return out;
}

TEST(Echo, PingPongsEveryRepeatToTheOtherSideAtPointThreeTwo) {
  // 120 BPM: 18000 frames.
  for (bool left : {true, false}) {
    SCOPED_TRACE(left ? "impulse left" : "impulse right");
    const std::vector<StereoFrame> echo = echoOfImpulse(120.0, left, 3 * 18000 + 10);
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
  const std::vector<StereoFrame> echo = echoOfImpulse(130.0, true, 16700);
  for (int n = 0; n < 16700; ++n) {
    double expected = 0.0;
    if (n == static_cast<int>(whole)) expected = 1.0 - tap.fraction;
    if (n == static_cast<int>(whole) + 1) expected = tap.fraction;
    ASSERT_NEAR(echo[n].left, expected, 1e-15) << n;
  }
}

TEST(Echo, ReadAndWritePositionsWrapAroundTheLine) {
  Echo echo = echoAt(8000.0);
  const std::size_t n = echo.lineLength();
  ASSERT_EQ(n, 16400u);
  const EchoTap tap = echoTap(100.0, 8000.0);  // 0.45 s = 3600 frames
  ASSERT_EQ(tap.frames, 3600u);
  // Silence up to near the end of the line, then an impulse; it comes back after the wrap.
  for (std::size_t k = 0; k < n - 100; ++k) echo.step(pairOf(0.0, 0.0), 100.0);
  ASSERT_EQ(echo.writeIndex(), n - 100);
  echo.step(pairOf(1.0, 0.0), 100.0);
  EXPECT_EQ(echo.writeIndex(), n - 99);
  double heard = 0.0;
  int at = -1;
  for (int k = 1; k <= 4000; ++k) {
    const StereoFrame e = toFrame(echo.step(pairOf(0.0, 0.0), 100.0));
    if (e.left != 0.0) {
      heard = e.left;
      at = k;
    }
  }
  EXPECT_EQ(at, 3600);
  EXPECT_EQ(heard, 1.0);
  EXPECT_LT(echo.writeIndex(), 4000u) << "the writing wrapped too";
}

TEST(Echo, AResetSilencesTheLinesAndWritesFromTheirStart) {
  Echo echo = echoAt(kRate);
  for (int n = 0; n < 1000; ++n) echo.step(pairOf(0.5, -0.5), 120.0);
  echo.reset();
  EXPECT_EQ(echo.writeIndex(), 0u);
  for (int n = 0; n < 18001; ++n) {
    const StereoFrame e = toFrame(echo.step(pairOf(0.0, 0.0), 120.0));
    ASSERT_EQ(e.left, 0.0) << n;
    ASSERT_EQ(e.right, 0.0) << n;
  }
}

}  // namespace
}  // namespace riser::test
