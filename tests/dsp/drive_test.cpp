// The drive: a tanh scaled back by the root of its gain.

#include "dsp/drive.h"

#include <gtest/gtest.h>

#include <cmath>

namespace riser::test {
namespace {

// Checks the drive in two steps: its gain as worked out from a level in decibels, then the curve
// and the two-channel stage that use that gain.
DriveGain gainFor(double driveDb) {
  ParamValues smoothed{};
  smoothed[kDrive] = driveDb;
  Drive drive;
  drive.updateCoefficients(smoothed);
  return drive.gain();
}

TEST(Drive, IsATanhScaledBackByTheRootOfItsGain) {
  const DriveGain none = gainFor(0.0);
  EXPECT_EQ(none.gain, 1.0);
  EXPECT_DOUBLE_EQ(drive(0.3, none), std::tanh(0.3)) << "0 dB: a plain tanh";
  const DriveGain full = gainFor(24.0);
  // 24 dB is a gain of about 15.85, so the output stays within 1 / sqrt(15.85), about 0.25,
  // however loud the input.
  const double a = std::pow(10.0, 24.0 / 20.0);
  EXPECT_NEAR(full.gain, a, 1e-13);
  EXPECT_NEAR(drive(0.1, full), std::tanh(0.1 * a) / std::sqrt(a), 1e-15);
  EXPECT_LT(drive(100.0, full), 1.0 / std::sqrt(a) + 1e-15) << "bounded by 1 / sqrt(a)";
}

TEST(Drive, TheStageStepsBothChannelsWithItsGain) {
  ParamValues smoothed{};
  smoothed[kDrive] = 9.0;
  Drive stage;
  stage.updateCoefficients(smoothed);
  const StereoPair y = stage.step(pairOf(0.2, -0.7));
  // Exact equality holds because the same function with the same gain is expected on each channel.
  EXPECT_EQ(y[0], drive(0.2, stage.gain()));
  EXPECT_EQ(y[1], drive(-0.7, stage.gain()));
}

}  // namespace
}  // namespace riser::test
