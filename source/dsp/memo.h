#pragma once
// Remembers the last result of an expensive function of one value. Many arguments of the
// engine's transcendental calls repeat (a parameter at rest while another glides, the same phase
// on both channels), so a call whose argument did not change takes the stored result, which is
// exactly what the call would return.

#include <cmath>
#include <limits>

#include "dsp/trigonometry.h"

namespace riser {

class Memo {
 public:
  /// f(x), calling f only when x differs from the previous argument.
  template <typename F>
  double operator()(double x, F&& f) {
    if (!(x == input)) {
      input = x;
      output = f(x);
    }
    return output;
  }

 private:
  double input = std::numeric_limits<double>::quiet_NaN();  // NaN never compares equal
  double output = 0.0;
};

/// sin(2 pi phase) of the last phase asked for.
class SineMemo {
 public:
  double operator()(double phase) {
    return memo(phase, [](double p) { return sine(kTwoPi * p); });
  }

 private:
  Memo memo;
};

/// A level in decibels as a gain: 10^(dB / 20).
inline double decibelsToGain(double db) { return std::pow(10.0, db / 20.0); }

/// decibelsToGain of the last level asked for.
class DecibelMemo {
 public:
  double operator()(double db) {
    return memo(db, [](double d) { return decibelsToGain(d); });
  }

 private:
  Memo memo;
};

}  // namespace riser
