#pragma once
// sin for the engine's oscillators, of one value or of both channels at once, without the library call's overhead (its rounding-mode guard
// costs as much as the polynomial). The argument is reduced by multiples of pi/2 with pi/2
// in three parts, so that the remainder is exact to far below a unit in the last place for every
// argument up to 2^20 in magnitude; the kernels are the Taylor series of sin and cos on |r| <= pi/4
// up to the first omitted term below 1e-21. The result agrees with std::sin within a unit or two in
// the last place; larger arguments, infinities and NaN take the library call.

#include <cmath>
#include <cstdint>

#include "dsp/stereo_pair.h"

namespace riser {

/// 2 pi, the phase of one cycle in radians.
inline constexpr double kTwoPi = 6.283185307179586476925286766559;

namespace detail {

/// pi/2 as three parts: the first two have 33 significant bits, so their products with a
/// quadrant count below 2^20 are exact.
inline constexpr double kHalfPi1 = 0x1.921fb54400000p+0;
inline constexpr double kHalfPi2 = 0x1.0b4611a600000p-34;
inline constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;
inline constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
inline constexpr double kLargestReduced = 0x1p20;

/// x - n pi/2 for the nearest whole n, and n modulo 4.
struct Reduced {
  double r;
  int quadrant;
};

/// Adding and subtracting 1.5 x 2^52 rounds to the nearest whole number (ties to even).
inline constexpr double kRounder = 0x1.8p52;

/// The nearest whole number of quarter turns in x, and the remainder x - n pi/2; the same code
/// for one value and a pair.
template <typename T>
inline T quarterTurns(T x) {
  return (x * kTwoOverPi + kRounder) - kRounder;
}
template <typename T>
inline T remainderOfQuarterTurns(T x, T n) {
  return ((x - n * kHalfPi1) - n * kHalfPi2) - n * kHalfPi3;
}

inline Reduced reduceHalfPi(double x) {
  const double n = quarterTurns(x);
  return {remainderOfQuarterTurns(x, n), static_cast<int>(static_cast<std::int64_t>(n) & 3)};
}

/// sin r for |r| <= pi/4 (1/n! for odd n up to 19).
template <typename T>
inline T sineKernel(T r) {
  const T z = r * r;
  T p = -0x1.2f49b46814157p-57 * z + 0x1.952c77030ad4ap-49;
  p = p * z - 0x1.ae7f3e733b81fp-41;
  p = p * z + 0x1.6124613a86d09p-33;
  p = p * z - 0x1.ae64567f544e4p-26;
  p = p * z + 0x1.71de3a556c734p-19;
  p = p * z - 0x1.a01a01a01a01ap-13;
  p = p * z + 0x1.1111111111111p-7;
  p = p * z - 0x1.5555555555555p-3;
  return r + r * z * p;
}

/// cos r for |r| <= pi/4 (1/n! for even n up to 18).
template <typename T>
inline T cosineKernel(T r) {
  const T z = r * r;
  T p = -0x1.6827863b97d97p-53 * z + 0x1.ae7f3e733b81fp-45;
  p = p * z - 0x1.93974a8c07c9dp-37;
  p = p * z + 0x1.1eed8eff8d898p-29;
  p = p * z - 0x1.27e4fb7789f5cp-22;
  p = p * z + 0x1.a01a01a01a01ap-16;
  p = p * z - 0x1.6c16c16c16c17p-10;
  p = p * z + 0x1.5555555555555p-5;
  // 1 - z/2 + z^2 p, with the large part added last.
  return 1.0 - (0.5 * z - z * z * p);
}

}  // namespace detail

/// sin x.
inline double sine(double x) {
  const double a = std::fabs(x);
  if (!(a < detail::kLargestReduced)) return std::sin(x);
  if (a < 0x1p-26) return x;  // sin x rounds to x there (and -0 stays -0)
  const detail::Reduced red = detail::reduceHalfPi(x);
  switch (red.quadrant) {
    case 0:
      return detail::sineKernel(red.r);
    case 1:
      return detail::cosineKernel(red.r);
    case 2:
      return -detail::sineKernel(red.r);
    default:
      return -detail::cosineKernel(red.r);
  }
}

/// sin of both lanes: the kernels run on both at once and each lane picks its quadrant's, which
/// gives each lane exactly what sine gives it. Lanes outside the reduced range take sine.
inline StereoPair sine(StereoPair x) {
  const StereoPair a = absolute(x);
  if (!inBothLanes(maskAnd(greaterOrEqual(a, both(0x1p-26)), less(a, both(detail::kLargestReduced)))))
    return pairOf(sine(x[0]), sine(x[1]));
  const StereoPair n = detail::quarterTurns(x);
  const StereoPair r = detail::remainderOfQuarterTurns(x, n);
  const StereoPair s = detail::sineKernel(r);
  const StereoPair c = detail::cosineKernel(r);
  // n modulo 4 in each lane, as 64-bit lane masks: odd quarters take cos, the upper half negates.
  const __m128i quadrant = _mm_shuffle_epi32(_mm_cvtpd_epi32(n), _MM_SHUFFLE(1, 1, 0, 0));
  const __m128i one = _mm_set1_epi32(1);
  const __m128i two = _mm_set1_epi32(2);
  const StereoMask odd = _mm_castsi128_pd(_mm_cmpeq_epi32(_mm_and_si128(quadrant, one), one));
  const StereoMask upper = _mm_castsi128_pd(_mm_cmpeq_epi32(_mm_and_si128(quadrant, two), two));
  const StereoPair v = select(odd, c, s);
  return _mm_xor_pd(v, keepWhere(upper, both(-0.0)));
}

}  // namespace riser
