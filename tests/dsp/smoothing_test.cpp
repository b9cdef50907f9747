// Per-frame parameter smoothing.

#include <gtest/gtest.h>

#include "dsp/smoothing.h"
#include "params/parameter_table.h"

namespace riser::test {
namespace {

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
  EXPECT_EQ(smoothed[kNoiseLevel], 2.5 + 7.5 * 0.25);
  EXPECT_EQ(smoothed[kToneType], 10.0);
}

TEST(Smoothing, CoefficientReachesOneOverETheTimeConstantLater) {
  const double coeff = onePoleCoefficient(0.008, 48000.0);
  double remaining = 1.0;
  for (int i = 0; i < 384; ++i) remaining *= 1.0 - coeff;  // 8 ms at 48 kHz
  EXPECT_NEAR(remaining, 0.36787944117144233, 1e-12);
}

}  // namespace
}  // namespace riser::test
