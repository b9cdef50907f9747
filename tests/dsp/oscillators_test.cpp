// The helpers every oscillator shares: phase wrapping and the band-limited step.

#include "dsp/oscillators.h"

#include <gtest/gtest.h>

#include <cmath>

namespace riser::test {
namespace {

TEST(Phases, WrapIsTheFractionalPart) {
  EXPECT_EQ(wrapPhase(0.25), 0.25);
  EXPECT_EQ(wrapPhase(1.75), 0.75);
  EXPECT_EQ(wrapPhase(-0.25), 0.75);
  EXPECT_EQ(wrapPhase(3.0), 0.0);
  EXPECT_EQ(wrapPhase(0x1p52), 0.0);
  EXPECT_EQ(wrapPhase(-0x1p60), 0.0);
}

TEST(Phases, AdvanceEqualsTheWrappedSumForEveryPhaseAndIncrementBelowOneCycle) {
  for (int i = 0; i < 1000; ++i) {
    const double phase = i / 1000.0 + 0.0003;
    for (double inc : {0.0, 1e-9, 0.0123, 0.16, 0.22, 0.5, 0.9999, std::nextafter(1.0, 0.0)}) {
      const double x = phase + inc;
      ASSERT_EQ(advancePhase(phase, inc), x - std::floor(x)) << phase << " + " << inc;
    }
  }
  EXPECT_EQ(advancePhase(0.75, 0.25), 0.0);
  EXPECT_EQ(advancePhase(std::nextafter(1.0, 0.0), 0.0), std::nextafter(1.0, 0.0));
}

TEST(Phases, PolyBlepCorrectsOnlyNearTheStep) {
  EXPECT_DOUBLE_EQ(polyBlep(0.05, 0.1), 2 * 0.5 - 0.25 - 1);  // x = 0.5 just after the step
  EXPECT_DOUBLE_EQ(polyBlep(0.0, 0.1), -1.0);
  EXPECT_NEAR(polyBlep(0.95, 0.1), 0.25 - 1.0 + 1.0, 1e-14);  // x = -0.5 just before it
  EXPECT_EQ(polyBlep(0.5, 0.1), 0.0);
  EXPECT_EQ(polyBlep(0.1, 0.1), 0.0);
}

TEST(Phases, BothChannelsAtOnceKeepTheirLanesApart) {
  // Each lane in a different case: after the step, before it, away from it; and wrapping.
  struct Case {
    double leftT, rightT, leftDt, rightDt;
  };
  for (const Case& c : {Case{0.05, 0.95, 0.1, 0.1}, Case{0.95, 0.5, 0.1, 0.2}, Case{0.5, 0.01, 0.2, 0.05},
                        Case{0.0, 0.999, 0.01, 0.002}}) {
    const StereoPair blep = polyBlep(pairOf(c.leftT, c.rightT), pairOf(c.leftDt, c.rightDt));
    EXPECT_EQ(blep[0], polyBlep(c.leftT, c.leftDt)) << c.leftT;
    EXPECT_EQ(blep[1], polyBlep(c.rightT, c.rightDt)) << c.rightT;
    const StereoPair phase = advancePhase(pairOf(c.leftT, c.rightT), pairOf(c.leftDt, 0.5));
    EXPECT_EQ(phase[0], advancePhase(c.leftT, c.leftDt));
    EXPECT_EQ(phase[1], advancePhase(c.rightT, 0.5));
  }
}

}  // namespace
}  // namespace riser::test
