// The filter: its cutoff sweep, its coefficients and the lowpass itself.

#include "dsp/filter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace riser::test {
namespace {

constexpr double kRate = 48000.0;

TEST(FilterSweep, CutoffSweepsExponentiallyWithinItsLimits) {
  EXPECT_NEAR(filterCutoff(250, 16000, 0.0, kRate), 250.0, 1e-9);
  EXPECT_NEAR(filterCutoff(250, 16000, 0.5, kRate), 2000.0, 1e-9);  // the geometric middle
  EXPECT_NEAR(filterCutoff(250, 16000, 1.0, kRate), 16000.0, 1e-8);
  EXPECT_NEAR(filterCutoff(16000, 250, 0.5, kRate), 2000.0, 1e-9) << "the sweep may close";
  EXPECT_EQ(filterCutoff(18000, 18000, 0.3, 32000.0), 12800.0) << "0.4 x 32 kHz";
  EXPECT_EQ(filterCutoff(30, 18000, 0.0, 8000.0), 30.0);
  EXPECT_EQ(filterCutoff(30, 18000, 1.0, 8000.0), 3200.0);

  const FilterCoefficients c = filterCoefficients(1000.0, 90.0, kRate);
  EXPECT_NEAR(c.g, std::tan(3.14159265358979323846 * 1000.0 / kRate), 1e-15);
  EXPECT_NEAR(c.k, 0.15, 1e-15);
  EXPECT_NEAR(filterCoefficients(1000.0, 0.0, kRate).k, 2.0, 1e-15);
}

/// Steady-state gain of the lowpass for a sine of `hz`: the RMS over one second (a whole number
/// of cycles) after the filter has settled, times sqrt 2.
double measuredGain(const FilterCoefficients& c, double hz) {
  std::array<double, 2> state{};
  const double w = 2.0 * 3.14159265358979323846 * hz / kRate;
  for (int n = 0; n < 24000; ++n) lowpass(state, c, std::sin(w * n));
  double sum = 0.0;
  for (int n = 24000; n < 72000; ++n) {
    const double y = lowpass(state, c, std::sin(w * n));
    sum += y * y;
  }
  return std::sqrt(2.0 * sum / 48000.0);
}

TEST(FilterLowpass, PassesLowsAttenuatesHighsAndItsCornerFollowsTheCutoff) {
  // The analog prototype 1 / (s^2 + k s + 1) at the prewarped frequency: the trapezoidal filter
  // matches it exactly, with |H| = 1 / k at the cutoff (-3 dB for k = sqrt 2).
  const double kPi = 3.14159265358979323846;
  for (double cutoff : {250.0, 1000.0, 4000.0, 12000.0}) {
    for (double resonance : {0.0, 28.5, 60.0}) {
      SCOPED_TRACE(testing::Message() << cutoff << " Hz, " << resonance << " %");
      const FilterCoefficients c = filterCoefficients(cutoff, resonance, kRate);
      const double k = 2.0 - 1.85 * resonance / 90.0;
      for (double hz : {std::floor(cutoff / 8.0), cutoff, std::min(cutoff * 3.0, 23000.0)}) {
        const double omega = std::tan(kPi * hz / kRate) / std::tan(kPi * cutoff / kRate);
        const double expected = 1.0 / std::sqrt((1.0 - omega * omega) * (1.0 - omega * omega) + k * k * omega * omega);
        EXPECT_NEAR(measuredGain(c, hz), expected, 0.005 * expected + 1e-4) << hz << " Hz";
      }
      EXPECT_GT(measuredGain(c, std::floor(cutoff / 8.0)), 0.95) << "passes well below the cutoff";
      EXPECT_LT(measuredGain(c, std::min(cutoff * 3.0, 23000.0)), 0.2) << "attenuates above it";
    }
  }
}

TEST(FilterStage, CachedCoefficientsAndStepsEqualTheFormulasAsMotionAndParametersChange) {
  ParamValues smoothed{};
  smoothed[kFilterStart] = 300;
  smoothed[kFilterEnd] = 9000;
  smoothed[kResonance] = 40;
  Filter filter;
  filter.prepare(kRate);
  filter.updateCoefficients(smoothed);
  // The same filter, stepped channel by channel with the formulas' coefficients.
  std::array<double, 2> left{};
  std::array<double, 2> right{};
  const double motions[] = {0.0, 0.1, 0.1, 0.1, 0.4, 0.4, 0.9, 1.0, 1.0};
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    if (i == 6) {
      smoothed[kFilterEnd] = 500;  // the sweep closes now
      filter.updateCoefficients(smoothed);
    }
    const FilterCoefficients expected =
        filterCoefficients(filterCutoff(300, smoothed[kFilterEnd], motions[i], kRate), 40, kRate);
    const FilterCoefficients& c = filter.coefficientsAt(motions[i]);
    EXPECT_DOUBLE_EQ(c.g, expected.g);
    EXPECT_DOUBLE_EQ(c.k, expected.k);
    EXPECT_DOUBLE_EQ(c.inverse, expected.inverse);
    const double x = 0.5 - 0.1 * i;
    const StereoPair y = filter.step(motions[i], pairOf(x, -x));
    EXPECT_DOUBLE_EQ(y[0], lowpass(left, expected, x));
    EXPECT_DOUBLE_EQ(y[1], lowpass(right, expected, -x));
  }
  filter.reset();
  const FilterCoefficients& c = filter.coefficientsAt(1.0);
  std::array<double, 2> fresh{};
  EXPECT_EQ(filter.step(1.0, pairOf(0.25, 0.25))[0], lowpass(fresh, c, 0.25)) << "a reset starts from rest";
}

}  // namespace
}  // namespace riser::test
