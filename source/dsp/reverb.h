#pragma once
// The reverb: eight damped comb filters, four on each side, of 30 to 45 ms, each feeding its
// output back through a one-pole lowpass.

#include <array>
#include <cstddef>
#include <vector>

#include "dsp/param_values.h"
#include "dsp/stereo_pair.h"

namespace riser {

/// Comb delay times in seconds: combs 0..3 feed the left reverb, 4..7 the right.
inline constexpr std::array<double, 8> kCombSeconds{0.0297, 0.0371, 0.0411, 0.0437,
                                                    0.0307, 0.0383, 0.0427, 0.0451};

/// Samples of comb k at a sample rate: trunc(rate x time) + 1.
std::size_t combLineLength(std::size_t k, double sampleRate);

/// What each side's reverb hears: half the dry signal and a little of the opposite echo.
inline StereoPair reverbInput(StereoPair dry, StereoPair echo) { return 0.5 * dry + 0.08 * swapped(echo); }

class Reverb {
 public:
  /// Makes the combs for `sampleRate`, zeroed. Allocates: set-up only. False when the memory
  /// could not be had: then nothing has changed.
  bool prepare(double sampleRate);
  /// Silence: the combs and their damping zeroed, each from its start. Allocates nothing.
  void reset();
  /// The mix, from the smoothed values.
  void updateCoefficients(const ParamValues& smoothed) { mix_ = 0.01 * smoothed[kReverbMix]; }

  /// One frame of the eight combs (0..3 left, 4..7 right) for the reverb's input; returns the two
  /// reverb outputs. The combs must have been made.
  StereoPair step(StereoPair in) {
    const StereoPair y0 = stepCombPair(0, in);
    const StereoPair y1 = stepCombPair(1, in);
    const StereoPair y2 = stepCombPair(2, in);
    const StereoPair y3 = stepCombPair(3, in);
    return 0.25 * (y0 + y1 + y2 + y3);
  }

  /// How much of the reverb the output hears: the mix in % / 100.
  double mix() const { return mix_; }
  /// Samples of comb k, and the sample it reads and writes next.
  std::size_t combLength(std::size_t k) const { return combs_[k].buffer.size(); }
  std::size_t combPosition(std::size_t k) const { return combs_[k].position; }
  /// Every value of the damping filters is a finite number.
  bool isFinite() const;

 private:
  struct Comb {
    std::vector<double> buffer;
    std::size_t position = 0;  // next sample to read and write
  };

  /// One step of comb k (left) and comb k + 4 (right) together: reads each one's oldest sample
  /// and feeds it back through its damping lowpass.
  StereoPair stepCombPair(std::size_t k, StereoPair in) {
    Comb& left = combs_[k];
    Comb& right = combs_[k + 4];
    double* leftBuffer = left.buffer.data();
    double* rightBuffer = right.buffer.data();
    const std::size_t l = left.position;
    const std::size_t r = right.position;
    const StereoPair y = pairOf(leftBuffer[l], rightBuffer[r]);
    StereoPair& damping = damping_[k];
    damping = 0.7 * damping + 0.3 * y;
    const StereoPair written = 0.79 * damping + in;
    leftBuffer[l] = written[0];
    rightBuffer[r] = written[1];
    left.position = l + 1 == left.buffer.size() ? 0 : l + 1;
    right.position = r + 1 == right.buffer.size() ? 0 : r + 1;
    return y;
  }

  double mix_ = 0.0;
  std::array<Comb, 8> combs_;
  std::array<StereoPair, 4> damping_{};  // feedback lowpass states of combs k and k + 4
};

}  // namespace riser
