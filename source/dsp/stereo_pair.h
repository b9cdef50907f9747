#pragma once
// Both channels of a frame in one SSE2 register. The stages after the layers treat left and right
// alike, so one instruction serves both channels; each lane is the IEEE operation the per-channel
// code would do, so the results are the same bit for bit. Lane tests and selections go through
// the SSE2 intrinsics, which the compiler keeps as vector instructions.

#include <emmintrin.h>

namespace riser {

/// Lane 0 is the left channel, lane 1 the right (GCC and Clang vector extension; an __m128d).
using StereoPair = double __attribute__((vector_size(16)));
/// The result of a lane comparison: all bits set in the lanes where it holds.
using StereoMask = StereoPair;

inline StereoPair pairOf(double left, double right) { return StereoPair{left, right}; }

/// The same value in both lanes.
inline StereoPair both(double x) { return StereoPair{x, x}; }

/// The pair with the channels exchanged.
inline StereoPair swapped(StereoPair p) { return _mm_shuffle_pd(p, p, 1); }

inline StereoMask less(StereoPair a, StereoPair b) { return _mm_cmplt_pd(a, b); }
inline StereoMask greater(StereoPair a, StereoPair b) { return _mm_cmpgt_pd(a, b); }
inline StereoMask greaterOrEqual(StereoPair a, StereoPair b) { return _mm_cmpge_pd(a, b); }
inline StereoMask equal(StereoPair a, StereoPair b) { return _mm_cmpeq_pd(a, b); }
inline StereoMask maskAnd(StereoMask a, StereoMask b) { return _mm_and_pd(a, b); }
inline StereoMask maskOr(StereoMask a, StereoMask b) { return _mm_or_pd(a, b); }
/// b where a is not set.
inline StereoMask maskAndNot(StereoMask a, StereoMask b) { return _mm_andnot_pd(a, b); }
/// Whether the mask holds in both lanes.
inline bool inBothLanes(StereoMask m) { return _mm_movemask_pd(m) == 3; }

/// a where the mask is set, b elsewhere.
inline StereoPair select(StereoMask mask, StereoPair a, StereoPair b) {
  return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
}

/// p where the mask is set, 0 elsewhere.
inline StereoPair keepWhere(StereoMask mask, StereoPair p) { return _mm_and_pd(mask, p); }

/// |p| per lane: the sign bits cleared.
inline StereoPair absolute(StereoPair p) { return _mm_andnot_pd(both(-0.0), p); }

/// One sample frame as the engine hands it out.
struct StereoFrame {
  double left;
  double right;
};

inline StereoFrame toFrame(StereoPair p) { return {p[0], p[1]}; }

}  // namespace riser
