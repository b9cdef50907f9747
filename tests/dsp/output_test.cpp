// The output stage: width, gain, DC blocker and the soft clipper.

#include "dsp/output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace riser::test {
namespace {

// The mid is (0.8 - 0.2) / 2 = 0.3 and the side (0.8 + 0.2) / 2 = 0.5. Width is a percentage of
// the side, so 150 makes it 0.75 and the right channel 0.3 - 0.75 = -0.45.
TEST(Width, ScalesTheSideAroundTheMid) {
  const StereoPair in = pairOf(0.8, -0.2);
  const StereoFrame mono = toFrame(applyWidth(in, 0.0));
  EXPECT_EQ(mono.left, mono.right);
  EXPECT_DOUBLE_EQ(mono.left, 0.3);
  const StereoFrame same = toFrame(applyWidth(in, 100.0));
  EXPECT_DOUBLE_EQ(same.left, 0.8);
  EXPECT_DOUBLE_EQ(same.right, -0.2);
  const StereoFrame wide = toFrame(applyWidth(in, 150.0));
  EXPECT_DOUBLE_EQ(wide.left, 0.3 + 0.75);
  EXPECT_DOUBLE_EQ(wide.right, 0.3 - 0.75);
}

TEST(Gain, IsTheLevelTimesTheFadeTimesOneMinusBypass) {
  OutputCache cache;
  const double level = outputLevel(-9.0, cache);
  EXPECT_NEAR(level, std::pow(10.0, -9.0 / 20.0), 1e-15);
  // The same cache has just served -9 dB, so an exact 1.0 here also shows that a new level is not
  // answered with the old result.
  EXPECT_EQ(outputLevel(0.0, cache), 1.0);
  EXPECT_DOUBLE_EQ(outputGain(level, 0.5, 0.0), 0.5 * std::pow(10.0, -9.0 / 20.0));
  EXPECT_EQ(outputGain(level, 1.0, 1.0), 0.0) << "bypass mutes";
  EXPECT_EQ(outputGain(level, 0.0, 0.0), 0.0) << "a faded phrase is silent";
}

TEST(DcBlocker, ConstantOffsetDecaysWithThePoleAtPointNineNineSeven) {
  double prevIn = 0.0;
  double prevOut = 0.0;
  for (int n = 0; n < 3000; ++n) {
    // The call updates prevIn and prevOut itself. The first output is the full step of 0.5, the
    // next 0.5 x 0.997 = 0.4985.
    const double y = blockDc(prevIn, prevOut, 0.5);
    ASSERT_NEAR(y, 0.5 * std::pow(0.997, n), 1e-12) << n;
  }
  EXPECT_LT(std::fabs(prevOut), 0.5 * 1e-3) << "more than 60 dB down after 3000 frames";
  // A signal that swings passes nearly unchanged.
  prevIn = prevOut = 0.0;
  double lastBefore = 0.0;
  for (int n = 0; n < 100; ++n) lastBefore = blockDc(prevIn, prevOut, n % 2 == 0 ? 0.5 : -0.5);
  EXPECT_NEAR(std::fabs(lastBefore), 0.5, 0.01);
}

TEST(SoftClip, StaysBelowTheCeilingAndSilencesNonFiniteResults) {
  EXPECT_EQ(softClip(0.0, 1.0), 0.0);
  EXPECT_NEAR(softClip(0.01, 1.0), 0.98 * std::tanh(0.01 / 0.98), 1e-17);
  EXPECT_NEAR(softClip(0.3, 0.5), 0.98 * std::tanh(0.15 / 0.98), 1e-16);
  // The inputs stop at 8 because tanh rounds to exactly 1 in double precision from about 19 on,
  // where a strict comparison with 0.98 would no longer hold.
  for (double y : {1.0, 2.0, 4.0, 8.0, -4.0}) {
    EXPECT_LT(std::fabs(softClip(y, 1.0)), 0.98) << y;
    EXPECT_GT(std::fabs(softClip(y, 1.0)), 0.98 * std::tanh(1.0 / 0.98) - 1e-12) << y;
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(softClip(nan, 1.0), 0.0);
  EXPECT_EQ(softClip(inf, 0.0), 0.0) << "inf x 0 is not a number";
}

}  // namespace
}  // namespace riser::test
