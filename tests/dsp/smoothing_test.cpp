// Per-frame parameter smoothing.

#include <gtest/gtest.h>

#include "dsp/smoothing.h"
#include "params/parameter_table.h"

namespace riser::test {
namespace {

// A coefficient of 0.25 covers a quarter of the remaining distance per pass, and these values are
// exact in binary, which allows equality checks.
TEST(Smoothing, SteppedParametersJumpAndContinuousOnesGlide) {
  ParamValues plain{};
  ParamValues smoothed{};
  for (std::size_t id = 0; id < plain.size(); ++id) plain[id] = 10.0;
  smoothParameters(smoothed, plain, 0.25);
  for (std::size_t id = 0; id < plain.size(); ++id) {
    const bool stepped = kParameterSpecs[id].stepCount != 0;
    EXPECT_EQ(smoothed[id], stepped ? 10.0 : 2.5) << kParameterSpecs[id].name;
  }
  smoothParameters(smoothed, plain, 0.25);
  // The second pass starts from 2.5 with 7.5 to go and lands on 4.375.
  EXPECT_EQ(smoothed[kNoiseLevel], 2.5 + 7.5 * 0.25);
  EXPECT_EQ(smoothed[kToneType], 10.0);
}

TEST(Smoothing, ReportsWhetherAnyValueMovedSoThatASettledGlideCanBeSkipped) {
  ParamValues plain{};
  ParamValues smoothed{};
  EXPECT_FALSE(smoothParameters(smoothed, plain, 0.25)) << "nothing to glide";
  plain[kNoiseLevel] = 80.0;
  EXPECT_TRUE(smoothParameters(smoothed, plain, 0.25));
  // Starts at 1 for the pass just made; the cap ends the loop if a glide never reports rest.
  int passes = 1;
  while (smoothParameters(smoothed, plain, 0.25) && passes < 10000) ++passes;
  EXPECT_LT(passes, 10000) << "a glide comes to rest";
  EXPECT_NEAR(smoothed[kNoiseLevel], 80.0, 1e-12);
  // The copy lets the next pass be compared value for value, so a false return cannot hide a tiny
  // movement.
  const ParamValues settled = smoothed;
  EXPECT_FALSE(smoothParameters(smoothed, plain, 0.25));
  EXPECT_EQ(smoothed, settled) << "a pass that reports no change changed nothing";
  plain[kChord] = 3.0;
  EXPECT_TRUE(smoothParameters(smoothed, plain, 0.25)) << "a stepped jump is a change";
  EXPECT_FALSE(smoothParameters(smoothed, plain, 0.25));
}

TEST(Smoothing, CoefficientReachesOneOverETheTimeConstantLater) {
  const double coeff = onePoleCoefficient(0.008, 48000.0);
  double remaining = 1.0;
  // 0.008 s times 48000 is 384 frames, each keeping 1 - coeff of the distance.
  for (int i = 0; i < 384; ++i) remaining *= 1.0 - coeff;  // 8 ms at 48 kHz
  EXPECT_NEAR(remaining, 0.36787944117144233, 1e-12);
}

}  // namespace
}  // namespace riser::test
