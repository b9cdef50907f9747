#pragma once
// The noise layer: white, pink (the Voss-McCartney sum of twelve rows renewed at halving rates)
// or air (white through a first-order highpass). Both channels have their own rows and filter;
// one generator feeds them, drawn left white, left row, right white, right row in each frame.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "dsp/oscillators.h"
#include "dsp/param_values.h"
#include "dsp/stereo_pair.h"
#include "params/options.h"

namespace riser {

// The colours are the options of kNoiseType (params/options.h): their plain values.

/// What the noise layer remembers.
struct NoiseState {
  std::uint32_t random = kRandomSeed;  // the generator
  std::uint32_t pinkCounter = 0;       // frames, for the row to renew
  std::array<std::array<double, 12>, 2> pinkRows{};
  std::array<double, 2> airLowpass{};
};

/// Advances the frame counter of the pink noise and returns the row to renew: the number of
/// trailing zero bits, or 11 when bits 0 to 10 are all zero.
inline int advancePinkRow(NoiseState& noise) {
  noise.pinkCounter += 1;
  return std::min(std::countr_zero(noise.pinkCounter), 11);
}

/// One channel's noise: draws white and the renewed pink row, runs the air lowpass, picks the colour.
inline double noiseSample(NoiseState& noise, int ch, int pinkRow, int colour) {
  const double white = randomToSample(nextRandom(noise.random));
  auto& rows = noise.pinkRows[ch];
  rows[pinkRow] = randomToSample(nextRandom(noise.random));
  noise.airLowpass[ch] = 0.8 * noise.airLowpass[ch] + 0.2 * white;
  if (colour == kNoisePink) {
    double sum = 0.0;
    for (double row : rows) sum += row;
    return std::clamp((white + sum) * 0.19, -1.0, 1.0);
  }
  if (colour == kNoiseAir) return (white - noise.airLowpass[ch]) * 1.1;  // a first-order highpass
  return white;
}

/// Both channels of the noise layer: four draws, left white, left row, right white, right row.
inline StereoFrame noiseFrame(NoiseState& noise, int pinkRow, int colour) {
  const double left = noiseSample(noise, 0, pinkRow, colour);
  const double right = noiseSample(noise, 1, pinkRow, colour);
  return {left, right};
}

class Noise {
 public:
  /// Silence: the rows, their counter and the air filter at 0. The generator runs on, so that
  /// no two phrases hear the same noise.
  void reset() {
    state_.pinkCounter = 0;
    state_.pinkRows = {};
    state_.airLowpass = {};
  }
  /// The colour, from the smoothed values.
  void updateCoefficients(const ParamValues& smoothed) { colour_ = static_cast<int>(smoothed[kNoiseType]); }

  /// Both channels of one frame.
  StereoPair step() {
    const StereoFrame noise = noiseFrame(state_, advancePinkRow(state_), colour_);
    return pairOf(noise.left, noise.right);
  }

  /// The generator's state: kRandomSeed at construction, then the last draw.
  std::uint32_t generatorState() const { return state_.random; }
  /// Every value the stage remembers is a finite number.
  bool isFinite() const {
    for (const auto& rows : state_.pinkRows)
      for (double v : rows)
        if (!std::isfinite(v)) return false;
    return std::isfinite(state_.airLowpass[0]) && std::isfinite(state_.airLowpass[1]);
  }

 private:
  int colour_ = kNoiseWhite;
  NoiseState state_;
};

}  // namespace riser
