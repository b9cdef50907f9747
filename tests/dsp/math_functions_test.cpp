// The engine's tanh and sin in units in the last place from a reference, over argument ranges and
// at the points where they change method. The reference is the quad-precision result rounded to
// double: the platforms' own sin is not accurate everywhere (MinGW's loses digits near multiples
// of pi).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <quadmath.h>

#include "dsp/oscillators.h"
#include "dsp/trigonometry.h"

namespace riser {
namespace {

/// Distance in representable doubles between two finite values of the same sign.
std::int64_t ulpDistance(double a, double b) {
  std::int64_t ia = 0;
  std::int64_t ib = 0;
  std::memcpy(&ia, &a, sizeof a);
  std::memcpy(&ib, &b, sizeof b);
  return ia > ib ? ia - ib : ib - ia;
}

struct Range {
  double low;
  double high;
  std::int64_t maxUlps;
};

/// tanh and sin in quad precision, rounded to double.
double referenceTanh(double x) { return static_cast<double>(tanhq(static_cast<__float128>(x))); }
double referenceSine(double x) { return static_cast<double>(sinq(static_cast<__float128>(x))); }

/// The largest distance from the library over geometric steps across the range, both signs.
template <typename F, typename G>
std::int64_t worstUlps(const Range& r, F&& ours, G&& library, double& worstAt) {
  // Geometric steps cover small ranges evenly in relative terms; both signs, since both are odd.
  constexpr int kSteps = 100000;
  const double ratio = std::pow(r.high / r.low, 1.0 / kSteps);
  std::int64_t worst = 0;
  worstAt = r.low;
  double x = r.low;
  for (int i = 0; i < kSteps; ++i, x *= ratio) {
    for (double v : {x, -x}) {
      const std::int64_t d = ulpDistance(ours(v), library(v));
      if (d > worst) {
        worst = d;
        worstAt = v;
      }
    }
  }
  return worst;
}

class HyperbolicTangentRange : public ::testing::TestWithParam<Range> {};

TEST_P(HyperbolicTangentRange, AgreesWithTheLibraryWithinAFewUlps) {
  double at = 0.0;
  const auto ours = [](double x) { return hyperbolicTangent(x); };
  const auto library = [](double x) { return referenceTanh(x); };
  EXPECT_LE(worstUlps(GetParam(), ours, library, at), GetParam().maxUlps) << "at " << at;
}

INSTANTIATE_TEST_SUITE_P(Ranges, HyperbolicTangentRange,
                         ::testing::Values(Range{0x1p-27, 0x1p-10, 2}, Range{0x1p-10, 0.125, 2},
                                           Range{0.125, 1.0, 5}, Range{1.0, 22.0, 5}));

TEST(HyperbolicTangent, MethodBordersAndSpecialValues) {
  for (double x : {0x1p-27, std::nextafter(0x1p-27, 0.0), 0.125, std::nextafter(0.125, 0.0), 22.0,
                   std::nextafter(22.0, 0.0)}) {
    EXPECT_LE(ulpDistance(hyperbolicTangent(x), referenceTanh(x)), 5) << x;
    EXPECT_EQ(hyperbolicTangent(-x), -hyperbolicTangent(x)) << x;
  }
  EXPECT_EQ(hyperbolicTangent(0.0), 0.0);
  EXPECT_TRUE(std::signbit(hyperbolicTangent(-0.0)));
  EXPECT_EQ(hyperbolicTangent(std::numeric_limits<double>::infinity()), 1.0);
  EXPECT_EQ(hyperbolicTangent(-1e300), -1.0);
  EXPECT_TRUE(std::isnan(hyperbolicTangent(std::numeric_limits<double>::quiet_NaN())));
}

class SineRange : public ::testing::TestWithParam<Range> {};

TEST_P(SineRange, AgreesWithTheLibraryWithinAFewUlps) {
  double at = 0.0;
  const auto ours = [](double x) { return sine(x); };
  const auto library = [](double x) { return referenceSine(x); };
  EXPECT_LE(worstUlps(GetParam(), ours, library, at), GetParam().maxUlps) << "at " << at;
}

// Tiny arguments, the oscillators' 0..2 pi and the sums of phase and modulation beyond it, and
// large arguments where the reduction works hardest.
INSTANTIATE_TEST_SUITE_P(Ranges, SineRange,
                         ::testing::Values(Range{1e-300, 1e-8, 1}, Range{1e-8, 0.8, 1}, Range{0.8, 12.0, 1},
                                           Range{12.0, 1000.0, 2}, Range{1000.0, 0x1p20, 2}));

TEST(Sine, QuadrantBordersMultiplesOfPiAndSpecialValues) {
  // Near multiples of pi the result is tiny, where a careless reduction loses every digit.
  for (int n = 1; n <= 64; ++n) {
    const double x = n * 1.5707963267948966;
    for (double v : {std::nextafter(x, 0.0), x, std::nextafter(x, 1e9)}) {
      EXPECT_LE(ulpDistance(sine(v), referenceSine(v)), 2) << v;
      EXPECT_LE(ulpDistance(sine(-v), referenceSine(-v)), 2) << -v;
    }
  }
  EXPECT_EQ(sine(0.0), 0.0);
  EXPECT_TRUE(std::signbit(sine(-0.0)));
  EXPECT_EQ(sine(1e30), std::sin(1e30)) << "beyond the reduction: the library";
  EXPECT_TRUE(std::isnan(sine(std::numeric_limits<double>::infinity())));
  EXPECT_TRUE(std::isnan(sine(std::numeric_limits<double>::quiet_NaN())));
}

TEST(Sine, BothChannelsAtOnceGiveEachLaneItsOwnResult) {
  // Lanes in different quadrants, of different signs, and one lane outside the reduced range.
  const double values[] = {0.3, -0.3, 2.0, -2.0, 3.5, 5.0, 7.9, -11.0, 1e-30, -0.0, 1e7, 123.456};
  for (double l : values) {
    for (double r : values) {
      const StereoPair both = sine(pairOf(l, r));
      EXPECT_EQ(ulpDistance(both[0], sine(l)), 0) << l << " " << r;
      EXPECT_EQ(ulpDistance(both[1], sine(r)), 0) << l << " " << r;
    }
  }
}

TEST(HyperbolicTangent, BothChannelsAtOnceGiveEachLaneItsOwnResult) {
  const double values[] = {0.01, -0.1, 0.124, 0.2, -3.0, 30.0, 1e-30};
  for (double l : values) {
    for (double r : values) {
      const StereoPair both = hyperbolicTangent(pairOf(l, r));
      EXPECT_EQ(ulpDistance(both[0], hyperbolicTangent(l)), 0) << l << " " << r;
      EXPECT_EQ(ulpDistance(both[1], hyperbolicTangent(r)), 0) << l << " " << r;
    }
  }
}

}  // namespace
}  // namespace riser
