#pragma once
// Both channels of a frame in one SSE2 register. The stages after the layers treat left and right
// alike, so one instruction serves both channels; each lane is the IEEE operation the per-channel
// code would do, so the results are the same bit for bit.

#include <cstdint>

namespace riser {

/// Lane 0 is the left channel, lane 1 the right (GCC and Clang vector extension).
using StereoPair = double __attribute__((vector_size(16)));
/// The lane masks that comparisons of pairs give: all ones where true.
using StereoMask = std::int64_t __attribute__((vector_size(16)));

inline StereoPair pairOf(double left, double right) { return StereoPair{left, right}; }

/// The pair with the channels exchanged.
inline StereoPair swapped(StereoPair p) { return StereoPair{p[1], p[0]}; }

/// |p| per lane: the sign bits cleared.
inline StereoPair absolute(StereoPair p) {
  constexpr std::int64_t kMagnitude = 0x7fffffffffffffff;
  return (StereoPair)((StereoMask)p & StereoMask{kMagnitude, kMagnitude});
}

/// p where the mask is set, 0 elsewhere.
inline StereoPair keepWhere(StereoMask mask, StereoPair p) {
  return (StereoPair)((StereoMask)p & mask);
}

}  // namespace riser
