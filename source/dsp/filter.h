#pragma once
// The resonant lowpass that all three layers pass through: a two-pole state-variable filter
// (trapezoidal integrators) per channel, whose cutoff sweeps exponentially from the start cutoff
// to the end cutoff as the phrase's motion goes from 0 to 1.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "dsp/memo.h"
#include "dsp/param_values.h"
#include "dsp/stereo_pair.h"

namespace riser {

/// The cutoff range (Hz, and a fraction of the sample rate).
inline constexpr double kMinCutoff = 20.0;
inline constexpr double kMaxCutoffRatio = 0.4;

/// Coefficients of the lowpass, shared by both channels in a frame.
struct FilterCoefficients {
  double g;        // tan(pi fc / rate)
  double k;        // damping: 2 at no resonance, 0.15 at 90 %
  double inverse;  // 1 / (1 + g (g + k))
};

/// The exponential sweep start x (end / start)^motion = start x exp(motion ln(end / start)),
/// from the logarithm taken once per sweep, limited to 20 Hz .. 0.4 x rate.
inline double cutoffFrom(double start, double logRatio, double motion, double sampleRate) {
  const double fc = start * std::exp(motion * logRatio);
  return std::min(std::max(fc, kMinCutoff), kMaxCutoffRatio * sampleRate);
}

/// The exponential sweep start x (end / start)^motion, limited to 20 Hz .. 0.4 x rate.
inline double filterCutoff(double start, double end, double motion, double sampleRate) {
  return cutoffFrom(start, std::log(end / start), motion, sampleRate);
}

/// The damping k for a resonance in % (0..90).
inline double filterDamping(double resonancePercent) { return 2.0 - 1.85 * resonancePercent / 90.0; }

/// Coefficients for a cutoff from pi / rate and the damping.
inline FilterCoefficients filterFrom(double cutoff, double piPerRate, double k) {
  const double g = std::tan(cutoff * piPerRate);  // tan(pi fc / rate)
  return {g, k, 1.0 / (1.0 + g * (g + k))};
}

/// Coefficients for a cutoff in Hz and a resonance in % (0..90).
inline FilterCoefficients filterCoefficients(double cutoff, double resonancePercent, double sampleRate) {
  return filterFrom(cutoff, std::numbers::pi / sampleRate, filterDamping(resonancePercent));
}

/// One sample of the lowpass from its two integrator states; the same code runs one channel or
/// both channels at once.
template <typename T>
inline T lowpassStep(T& ic1, T& ic2, const FilterCoefficients& c, T x) {
  const T bp = (ic1 + c.g * (x - ic2)) * c.inverse;  // the band-pass node
  const T lp = ic2 + c.g * bp;                       // the lowpass node
  ic1 = 2.0 * bp - ic1;
  ic2 = 2.0 * lp - ic2;
  return lp;
}

/// One sample of one channel's lowpass; `state` holds its two integrator states.
inline double lowpass(std::array<double, 2>& state, const FilterCoefficients& c, double x) {
  return lowpassStep(state[0], state[1], c, x);
}

class Filter {
 public:
  /// pi / rate and the upper cutoff limit for `sampleRate`.
  void prepare(double sampleRate) {
    sampleRate_ = sampleRate;
    piPerRate_ = std::numbers::pi / sampleRate;
  }
  /// Silence: both channels' integrators at 0.
  void reset() {
    ic1_ = StereoPair{};
    ic2_ = StereoPair{};
  }
  /// The sweep and the damping, from the smoothed values.
  void updateCoefficients(const ParamValues& smoothed);

  /// The coefficients at the phrase's motion. A frame whose motion is that of the one before (a
  /// release, a tail) reuses them.
  const FilterCoefficients& coefficientsAt(double motion) {
    if (!(valid_ && motion == motion_)) {
      valid_ = true;
      motion_ = motion;
      coefficients_ = filterFrom(cutoffFrom(start_, logRatio_, motion, sampleRate_), piPerRate_, damping_);
    }
    return coefficients_;
  }
  /// One frame of both channels with the coefficients of the frame's motion.
  StereoPair step(const FilterCoefficients& c, StereoPair x) { return lowpassStep(ic1_, ic2_, c, x); }
  /// One frame of both channels at the phrase's motion.
  StereoPair step(double motion, StereoPair x) { return step(coefficientsAt(motion), x); }

  /// Every value the stage remembers is a finite number.
  bool isFinite() const {
    return std::isfinite(ic1_[0]) && std::isfinite(ic1_[1]) && std::isfinite(ic2_[0]) && std::isfinite(ic2_[1]);
  }

 private:
  double sampleRate_ = 48000.0;
  double piPerRate_ = std::numbers::pi / 48000.0;
  double start_ = 0.0;     // the start cutoff, Hz
  double logRatio_ = 0.0;  // ln(end cutoff / start cutoff)
  double damping_ = 2.0;
  Memo sweepLog_;
  Memo dampingOf_;
  bool valid_ = false;
  double motion_ = 0.0;
  FilterCoefficients coefficients_{0.0, 0.0, 0.0};
  StereoPair ic1_{};  // the integrator states, both channels
  StereoPair ic2_{};
};

}  // namespace riser
