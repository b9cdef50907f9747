#pragma once
// The echo: a tempo-synced ping-pong delay of a dotted eighth, each line fed back into the other,
// so that the first repeat returns on its own side and every later one changes side.

#include <cstddef>
#include <limits>
#include <vector>

#include "dsp/param_values.h"
#include "dsp/stereo_pair.h"

namespace riser {

/// Echo line length in seconds: a little over the longest echo (2 s).
inline constexpr double kEchoLineSeconds = 2.05;
/// The echo's feedback across the channels, and the shortest and longest delay in seconds.
inline constexpr double kEchoFeedback = 0.32;
inline constexpr double kMinEchoSeconds = 0.03;
inline constexpr double kMaxEchoSeconds = 2.0;

/// Samples of each echo line at a sample rate: the truncated product 2.05 x rate.
std::size_t echoLineLength(double sampleRate);

/// The delay in whole frames and the fraction of a frame beyond them.
struct EchoTap {
  std::size_t frames;
  double fraction;
};

/// The echo delay at a tempo: three quarters of a beat (a dotted eighth), limited to 0.03..2 s.
double echoDelaySeconds(double tempo);

/// The echo tap at a tempo and sample rate: rate x delay split into whole frames and a fraction.
EchoTap echoTap(double tempo, double sampleRate);

class Echo {
 public:
  /// Makes the lines for `sampleRate`, zeroed. Allocates: set-up only. False when the memory
  /// could not be had: then nothing has changed.
  bool prepare(double sampleRate);
  /// Silence: the lines zeroed, writing from their start. Allocates nothing.
  void reset();
  /// The mix, from the smoothed values.
  void updateCoefficients(const ParamValues& smoothed) { mix_ = 0.01 * smoothed[kEchoMix]; }

  /// Whether prepare has made the lines; without them step must not run.
  bool hasLines() const { return !line_.empty(); }

  /// One frame at a tempo: reads both lines at the tap (linear interpolation), then writes each
  /// line with the other line's output times the feedback plus its own dry input. Returns the
  /// two echo outputs.
  StereoPair step(StereoPair dry, double tempo) {
    const EchoTap& tap = tapAt(tempo);
    const std::size_t n = line_.size();
    const std::size_t w = writeIndex_;
    // r0 = (w + n - (i mod n)) mod n, the sample written i frames ago, and r1 = (r0 + n - 1) mod
    // n, one frame older; with w and i mod n below n, comparisons give the same indices.
    const std::size_t i = tap.frames < n ? tap.frames : tap.frames % n;
    const std::size_t r0 = w >= i ? w - i : w + n - i;
    const std::size_t r1 = r0 == 0 ? n - 1 : r0 - 1;
    const double f = tap.fraction;
    StereoPair* line = line_.data();
    const StereoPair echo = line[r0] * (1.0 - f) + line[r1] * f;
    // Each line hears the other's output: the first repeat returns on its own side, every later
    // one changes side.
    line[w] = kEchoFeedback * swapped(echo) + dry;
    writeIndex_ = w + 1 == n ? 0 : w + 1;
    return echo;
  }

  /// The tap at a tempo, remembered for the next frame at the same tempo.
  const EchoTap& tapAt(double tempo) {
    if (!(tempo == tapTempo_)) {
      tapTempo_ = tempo;
      tap_ = echoTap(tempo, sampleRate_);
    }
    return tap_;
  }

  /// How much of the echo the output hears: the mix in % / 100.
  double mix() const { return mix_; }
  /// Samples of each line.
  std::size_t lineLength() const { return line_.size(); }
  /// The sample the next frame writes.
  std::size_t writeIndex() const { return writeIndex_; }

 private:
  double sampleRate_ = 48000.0;
  double mix_ = 0.0;
  double tapTempo_ = std::numeric_limits<double>::quiet_NaN();  // NaN: no tap yet
  EchoTap tap_{0, 0.0};
  std::vector<StereoPair> line_;  // both lines, the left in lane 0 and the right in lane 1
  std::size_t writeIndex_ = 0;
};

}  // namespace riser
