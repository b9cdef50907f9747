#pragma once
// The motion of the pitch: the base frequency that the tone and the texture play, from the note
// and the transposition, rising over the pitch range as the phrase's motion goes from 0 to 1.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dsp/param_values.h"

namespace riser {

/// The lowest and highest base frequency (Hz, and a fraction of the sample rate).
inline constexpr double kMinBaseFrequency = 10.0;
inline constexpr double kMaxBaseFrequencyRatio = 0.18;

/// 440 x 2^(semitones / 12) for the note, transposition and the risen part of the range,
/// limited to 10 Hz .. 0.18 x rate.
inline double baseFrequency(std::int32_t notePitch, double transpose, double range, double motion, double sampleRate) {
  const double semitones = static_cast<double>(notePitch - 69) + transpose + range * motion;
  const double f = 440.0 * std::exp2(semitones * (1.0 / 12.0));
  return std::min(std::max(f, kMinBaseFrequency), kMaxBaseFrequencyRatio * sampleRate);
}

class PitchMotion {
 public:
  /// The upper limit for `sampleRate`.
  void prepare(double sampleRate) { sampleRate_ = sampleRate; }
  /// The transposition and the range, from the smoothed values.
  void updateCoefficients(const ParamValues& smoothed) {
    transpose_ = smoothed[kTranspose];
    range_ = smoothed[kPitchRange];
    valid_ = false;
  }

  /// The base frequency of a frame at the phrase's motion for its note. A frame whose motion and
  /// note are those of the one before (a release, a tail) reuses it.
  double step(double motion, std::int32_t notePitch) {
    if (!(valid_ && motion == motion_ && notePitch == notePitch_)) {
      valid_ = true;
      motion_ = motion;
      notePitch_ = notePitch;
      f0_ = baseFrequency(notePitch, transpose_, range_, motion, sampleRate_);
    }
    return f0_;
  }

 private:
  double sampleRate_ = 48000.0;
  double transpose_ = 0.0;
  double range_ = 0.0;
  bool valid_ = false;
  double motion_ = 0.0;
  std::int32_t notePitch_ = 0;
  double f0_ = 0.0;
};

}  // namespace riser
