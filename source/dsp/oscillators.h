#pragma once
// Small helpers that every oscillator, the gate clock and the noise layer share: phase
// wrapping, the polynomial band-limited step and the xorshift noise generator.

#include <cmath>
#include <cstdint>

#include "dsp/stereo_pair.h"

namespace riser {

/// The fractional part x - floor(x), in 0..1 for every finite x; values of 2^52 and above in
/// magnitude are already whole and give 0.
inline double wrapPhase(double x) {
  if (std::fabs(x) >= 0x1p52) return 0.0;
  return x - std::floor(x);
}

/// wrapPhase(phase + inc) for a phase in 0..1 and an increment in 0..1, as every phase of the
/// engine advances: the sum lies below 2, where one subtraction gives exactly the floor's result
/// (x - 1 is exact there).
inline double advancePhase(double phase, double inc) {
  const double x = phase + inc;
  return x >= 1.0 ? x - 1.0 : x;
}

/// The largest step of an oscillator's phase, in cycles per frame: the tone's oscillators and
/// the metallic texture's modulator stop there.
inline constexpr double kMaxOscillatorIncrement = 0.22;

/// advancePhase for both channels' oscillators; x - 0 leaves x as it is.
inline StereoPair advancePhase(StereoPair phase, StereoPair inc) {
  const StereoPair x = phase + inc;
  return x - keepWhere(greaterOrEqual(x, both(1.0)), both(1.0));
}

/// Correction for a unit step at phase 0 of oscillators advancing dt cycles per frame, for both
/// channels: 2x - x^2 - 1 with x = t / dt just after the step, x^2 + 2x + 1 with x = (t - 1) / dt
/// just before it, else 0. Computed without branches: an oscillator's steps come too irregularly
/// for a branch to be predicted.
inline StereoPair polyBlep(StereoPair t, StereoPair dt) {
  const StereoMask after = less(t, dt);
  const StereoMask before = maskAndNot(after, greater(t, 1.0 - dt));
  const StereoPair x = select(after, t, t - 1.0) / dt;
  const StereoPair correction = select(after, 2.0 * x - x * x - 1.0, x * x + 2.0 * x + 1.0);
  return keepWhere(maskOr(after, before), correction);
}

/// The correction of one oscillator.
inline double polyBlep(double t, double dt) { return polyBlep(both(t), both(dt))[0]; }

namespace detail {

/// x + x z P(z) with z = x^2 and P the Taylor series of (tanh x - x) / x^3 up to x^16, for |x|
/// below 1/8, where the first omitted term lies far below half a unit in the last place. The
/// same code serves one value and a pair of channels.
template <typename T>
inline T tanhSeries(T x) {
  const T z = x * x;
  const T z2 = z * z;
  const T z4 = z2 * z2;
  // -1/3, 2/15, -17/315, 62/2835, -1382/155925, 21844/6081075, -929569/638512875,
  // 6404582/10854718875: 2^2n (2^2n - 1) B_2n / (2n)! for n = 2..9, summed in pairs
  // (Estrin's scheme), which halves the chain the frame waits on.
  const T a0 = -0x1.5555555555555p-2 + 0x1.1111111111111p-3 * z;
  const T a1 = -0x1.ba1ba1ba1ba1cp-5 + 0x1.664f4882c10fap-6 * z;
  const T a2 = -0x1.226e355e6c23dp-7 + 0x1.d6d3d0e157de0p-9 * z;
  const T a3 = -0x1.7da36452b75e3p-10 + 0x1.3558248036744p-11 * z;
  const T p = (a0 + a1 * z2) + (a2 + a3 * z2) * z4;
  return x + x * z * p;
}

inline constexpr double kTanhSeriesLow = 0x1p-27;
inline constexpr double kTanhSeriesHigh = 0.125;

}  // namespace detail

/// tanh(x), without the library call's overhead: below |x| = 1/8 the series above; from 1/8 up
/// (e - 1) / (e + 1) with e = exp(2 |x|). Both agree with std::tanh within a few units in the
/// last place and cost a fraction of it. Tiny and large arguments and NaN take std::tanh.
inline double hyperbolicTangent(double x) {
  const double a = std::fabs(x);
  if (!(a >= detail::kTanhSeriesLow && a < 22.0)) return std::tanh(x);
  if (a < detail::kTanhSeriesHigh) return detail::tanhSeries(x);
  const double e = std::exp(2.0 * a);
  return std::copysign((e - 1.0) / (e + 1.0), x);
}

/// tanh of both channels: the series for both at once when both lie in its range (the usual
/// case), else channel by channel.
inline StereoPair hyperbolicTangent(StereoPair x) {
  const StereoPair a = absolute(x);
  const StereoMask series =
      maskAnd(greaterOrEqual(a, both(detail::kTanhSeriesLow)), less(a, both(detail::kTanhSeriesHigh)));
  if (inBothLanes(series)) return detail::tanhSeries(x);
  return pairOf(hyperbolicTangent(x[0]), hyperbolicTangent(x[1]));
}

/// Seed of the noise generator at construction; it is never reset.
inline constexpr std::uint32_t kRandomSeed = 0x473956A1u;

/// One xorshift step of the 32-bit noise generator; returns the new state.
inline std::uint32_t nextRandom(std::uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

/// A 32-bit draw as a sample in -1..1 (the multiplier is the double nearest 2 / (2^32 - 1)).
inline double randomToSample(std::uint32_t u) { return static_cast<double>(u) * 4.656612874161595e-10 - 1.0; }

}  // namespace riser
