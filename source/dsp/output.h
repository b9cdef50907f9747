#pragma once
// The output stage: stereo width, the output gain with the phrase's fade and the host's bypass,
// a DC blocker per channel and a soft clipper that keeps the output below full scale.

#include <cmath>

#include "dsp/memo.h"
#include "dsp/oscillators.h"
#include "dsp/param_values.h"
#include "dsp/stereo_pair.h"

namespace riser {

/// The clipper's ceiling: the output stays below it.
inline constexpr double kOutputCeiling = 0.98;
/// Pole of the DC blocker.
inline constexpr double kDcPole = 0.997;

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

class Output {
 public:
  /// Silence: the DC blockers at 0.
  void reset() {
    dcPrevIn_ = StereoPair{};
    dcPrevOut_ = StereoPair{};
  }
  /// The width, the output level and the bypass, from the smoothed values.
  void updateCoefficients(const ParamValues& smoothed) {
    width_ = smoothed[kStereoWidth];
    level_ = levelDb_(smoothed[kOutput]);
    bypass_ = smoothed[kBypass];
  }

  /// One frame, with the fade the phrase leaves the output.
  StereoPair step(StereoPair in, double fade) {
    const StereoPair wide = applyWidth(in, width_);
    const double gain = outputGain(level_, fade, bypass_);
    return softClip(blockDc(dcPrevIn_, dcPrevOut_, wide), gain);
  }

  /// 10^(dB / 20) of the output level.
  double level() const { return level_; }
  /// Every value the stage remembers is a finite number.
  bool isFinite() const {
    return std::isfinite(dcPrevIn_[0]) && std::isfinite(dcPrevIn_[1]) && std::isfinite(dcPrevOut_[0]) &&
           std::isfinite(dcPrevOut_[1]);
  }

 private:
  double width_ = 100.0;  // %
  double level_ = 1.0;    // 10^(output dB / 20)
  double bypass_ = 0.0;
  DecibelMemo levelDb_;
  StereoPair dcPrevIn_{};
  StereoPair dcPrevOut_{};
};

}  // namespace riser
