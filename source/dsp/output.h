#pragma once
// The output stage: stereo width, the output gain with the phrase's fade and the host's bypass,
// a DC blocker per channel and a soft clipper that keeps the output below full scale. The
// per-frame functions are inline: renderFrame calls them once per frame.

#include <cmath>

#include "dsp/engine_state.h"
#include "dsp/memo.h"
#include "dsp/oscillators.h"

namespace riser {

/// The clipper's ceiling: the output stays below it.
inline constexpr double kOutputCeiling = 0.98;
/// Pole of the DC blocker.
inline constexpr double kDcPole = 0.997;

/// The last output level asked for.
struct OutputCache {
  DecibelMemo outputDb;
};

/// 10^(dB / 20) of the output level: recomputed only while a parameter glides.
double outputLevel(double outputDb, OutputCache& cache);

/// Mid and side with the side scaled by the width (%): 0 is mono, 100 leaves the image alone.
inline StereoPair applyWidth(StereoPair in, double widthPercent) {
  const double mid = 0.5 * (in[0] + in[1]);
  const double side = 0.5 * (in[0] - in[1]) * 0.01 * widthPercent;
  return pairOf(mid + side, mid - side);
}

/// 10^(dB / 20) x fade x (1 - bypass), from the level 10^(dB / 20).
inline double outputGain(double level, double fade, double bypass) { return level * fade * (1.0 - bypass); }

/// One sample of the DC blocker y = 0.997 y' + (x - x'), for one channel or both.
template <typename T>
inline T blockDc(T& prevIn, T& prevOut, T x) {
  const T y = kDcPole * prevOut + (x - prevIn);
  prevIn = x;
  prevOut = y;
  return y;
}

/// x, or 0 where x is not finite (x - x is 0 exactly for finite x).
inline double finiteOrZero(double x) { return std::isfinite(x) ? x : 0.0; }
inline StereoPair finiteOrZero(StereoPair x) { return keepWhere(equal(x - x, StereoPair{}), x); }

/// 0.98 tanh(y gain / 0.98); a result that is not finite becomes 0. One channel or both.
template <typename T>
inline T softClip(T y, double gain) {
  // The division by the ceiling is a product with its reciprocal.
  return finiteOrZero(kOutputCeiling * hyperbolicTangent(y * gain * (1.0 / kOutputCeiling)));
}

/// The whole stage for one frame; `level` is 10^(dB / 20) of the output level.
inline StereoPair renderOutput(EngineState& engine, StereoPair in, const ParamValues& smoothed, double level) {
  const StereoPair wide = applyWidth(in, smoothed[kStereoWidth]);
  const double gain = outputGain(level, engine.outputFade, smoothed[kBypass]);
  return softClip(blockDc(engine.dcPrevIn, engine.dcPrevOut, wide), gain);
}

}  // namespace riser
