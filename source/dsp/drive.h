#pragma once
// The drive: a soft saturation of each filtered channel, tanh(x a) / sqrt(a) for an input gain a
// of 0..24 dB, so that more drive thickens the sound rather than only making it louder.

#include <cmath>

#include "dsp/memo.h"
#include "dsp/oscillators.h"
#include "dsp/param_values.h"

namespace riser {

/// The input gain a = 10^(dB / 20) and its make-up 1 / sqrt(a).
struct DriveGain {
  double gain;
  double makeUp;
};

/// The soft saturation tanh(lp a) / sqrt(a); at 0 dB a plain tanh. One channel or both.
template <typename T>
inline T drive(T lp, const DriveGain& d) {
  return hyperbolicTangent(lp * d.gain) * d.makeUp;
}

class Drive {
 public:
  /// The gain for the drive level in dB (0..24), from the smoothed values.
  void updateCoefficients(const ParamValues& smoothed) {
    const double a = driveDb_(smoothed[kDrive]);
    gain_ = {a, makeUp_(a, [](double x) { return 1.0 / std::sqrt(x); })};
  }

  /// One frame, one channel or both.
  template <typename T>
  T step(T x) const {
    return drive(x, gain_);
  }

  const DriveGain& gain() const { return gain_; }

 private:
  DriveGain gain_{1.0, 1.0};
  DecibelMemo driveDb_;
  Memo makeUp_;
};

}  // namespace riser
