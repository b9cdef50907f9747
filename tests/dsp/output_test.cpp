// The output stage: width, gain, DC blocker and the soft clipper.

#include "dsp/output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace riser::test {
namespace {

TEST(Width, ScalesTheSideAroundTheMid) {
  // The mid is 0.3 and the side 0.5. Width 150 stretches the side to 0.75, which takes the left
  // channel to 1.05, beyond full scale: the width itself does not clip.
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

/// The output level's gain 10^(dB / 20) as the stage takes it from the smoothed values.
double levelOf(Output& output, double db) {
  ParamValues smoothed{};
  smoothed[kOutput] = db;
  output.updateCoefficients(smoothed);
  return output.level();
}

TEST(Gain, IsTheLevelTimesTheFadeTimesOneMinusBypass) {
  Output output;
  const double level = levelOf(output, -9.0);
  EXPECT_NEAR(level, std::pow(10.0, -9.0 / 20.0), 1e-15);
  EXPECT_EQ(levelOf(output, 0.0), 1.0);
  EXPECT_DOUBLE_EQ(outputGain(level, 0.5, 0.0), 0.5 * std::pow(10.0, -9.0 / 20.0));
  EXPECT_EQ(outputGain(level, 1.0, 1.0), 0.0) << "bypass mutes";
  EXPECT_EQ(outputGain(level, 0.0, 0.0), 0.0) << "a faded phrase is silent";
}

TEST(DcBlocker, ConstantOffsetDecaysWithThePoleAtPointNineNineSeven) {
  double prevIn = 0.0;
  double prevOut = 0.0;
  for (int n = 0; n < 3000; ++n) {
    // The first frame passes the whole step of 0.5, as the previous input is 0. After that the
    // input difference is 0 and just the feedback remains, multiplying the output by 0.997 per
    // frame, down to about 6e-5 at the end.
    const double y = blockDc(prevIn, prevOut, 0.5);
    ASSERT_NEAR(y, 0.5 * std::pow(0.997, n), 1e-12) << n;
  }
  EXPECT_LT(std::fabs(prevOut), 0.5 * 1e-3) << "more than 60 dB down after 3000 frames";
  // A signal that swings passes nearly unchanged.
  prevIn = prevOut = 0.0;
  double lastBefore = 0.0;
  // Alternating signs give the fastest swing possible. The blocker's gain there is 2 / 1.997,
  // about 1.0015, well inside the tolerance.
  for (int n = 0; n < 100; ++n) lastBefore = blockDc(prevIn, prevOut, n % 2 == 0 ? 0.5 : -0.5);
  EXPECT_NEAR(std::fabs(lastBefore), 0.5, 0.01);
}

TEST(SoftClip, StaysBelowTheCeilingAndSilencesNonFiniteResults) {
  EXPECT_EQ(softClip(0.0, 1.0), 0.0);
  EXPECT_NEAR(softClip(0.01, 1.0), 0.98 * std::tanh(0.01 / 0.98), 1e-17);
  EXPECT_NEAR(softClip(0.3, 0.5), 0.98 * std::tanh(0.15 / 0.98), 1e-16);
  // The inputs stay moderate on purpose: for arguments near 20 and above, tanh rounds to exactly 1
  // in double, and the strict comparison with 0.98 would fail.
  for (double y : {1.0, 2.0, 4.0, 8.0, -4.0}) {
    EXPECT_LT(std::fabs(softClip(y, 1.0)), 0.98) << y;
    EXPECT_GT(std::fabs(softClip(y, 1.0)), 0.98 * std::tanh(1.0 / 0.98) - 1e-12) << y;
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(softClip(nan, 1.0), 0.0);
  EXPECT_EQ(softClip(inf, 0.0), 0.0) << "inf x 0 is not a number";
}

TEST(OutputStage, IsWidthThenDcBlockerThenTheClipperAtTheGain) {
  ParamValues smoothed{};
  smoothed[kStereoWidth] = 150;
  smoothed[kOutput] = -6;
  smoothed[kBypass] = 0;
  Output output;
  output.updateCoefficients(smoothed);
  StereoPair prevIn{};
  StereoPair prevOut{};
  const StereoPair inputs[] = {pairOf(0.4, -0.1), pairOf(0.9, 0.3), pairOf(-0.2, 0.5)};
  for (const StereoPair in : inputs) {
    // The expected value keeps its own blocker history in prevIn and prevOut, which this call
    // advances. It must therefore run once per input, in step with the stage.
    const StereoPair expected =
        softClip(blockDc(prevIn, prevOut, applyWidth(in, 150)), outputGain(output.level(), 0.5, 0));
    const StereoPair y = output.step(in, 0.5);
    EXPECT_EQ(y[0], expected[0]);
    EXPECT_EQ(y[1], expected[1]);
  }
  output.reset();
  // Equal channels have no side, so the width of 150 changes nothing here. A blocker at rest
  // passes its first input whole, which leaves the clipper alone to shape the 0.5.
  const StereoPair first = output.step(pairOf(0.5, 0.5), 1.0);
  EXPECT_EQ(first[0], softClip(0.5, output.level())) << "a reset starts the DC blocker from rest";
  EXPECT_TRUE(output.isFinite());
}

}  // namespace
}  // namespace riser::test
