#pragma once
// Small helpers that every oscillator, the gate clock and the noise layer share: phase
// wrapping, the polynomial band-limited step and the xorshift noise generator.

#include <cmath>
#include <cstdint>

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

/// Correction for a unit step at phase 0 of an oscillator advancing dt cycles per frame.
inline double polyBlep(double t, double dt) {
  if (t < dt) {
    const double x = t / dt;
    return 2.0 * x - x * x - 1.0;
  }
  if (t > 1.0 - dt) {
    const double x = (t - 1.0) / dt;
    return x * x + 2.0 * x + 1.0;
  }
  return 0.0;
}

/// tanh(x), without the library call's overhead. From |x| = 1/8 up it is (e - 1) / (e + 1) with
/// e = exp(2 |x|), which agrees with std::tanh within a few units in the last place and is far
/// cheaper than its expm1; below, -t / (t + 2) with t = expm1(-2 |x|), the library's own form.
/// Tiny and large arguments and NaN take std::tanh.
inline double hyperbolicTangent(double x) {
  const double a = std::fabs(x);
  if (!(a >= 0x1p-27 && a < 22.0)) return std::tanh(x);
  if (a < 0.125) {
    const double t = std::expm1(-2.0 * a);
    return std::copysign(-t / (t + 2.0), x);
  }
  const double e = std::exp(2.0 * a);
  return std::copysign((e - 1.0) / (e + 1.0), x);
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
