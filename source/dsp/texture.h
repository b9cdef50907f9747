#pragma once
// The effect texture: a siren bent by the gate's clock, an FM laser whose index rises with the
// motion, a shimmer of three harmonics, or a metallic FM at a ratio of sqrt 2, at the base
// frequency. The right carrier runs 0.3 % faster than the left.

#include <algorithm>
#include <array>
#include <cmath>

#include "dsp/memo.h"
#include "dsp/oscillators.h"
#include "dsp/param_values.h"
#include "dsp/stereo_pair.h"
#include "dsp/trigonometry.h"
#include "params/options.h"

namespace riser {

// Textures are the options of kFxType (params/options.h): their plain values.

/// The carriers' largest increment (cycles per frame); the modulator's is kMaxOscillatorIncrement.
inline constexpr double kMaxFxIncrement = 0.16;
/// The right carrier runs 0.3 % faster; METALLIC modulates at a ratio of sqrt 2.
inline constexpr double kRightFxRatio = 1.003;
inline constexpr double kMetallicRatio = 1.41421356237;

/// The phases of the texture: the carriers and METALLIC's modulators, left and right.
struct TexturePhases {
  std::array<double, 2> carrier{};
  std::array<double, 2> modulator{};
};

/// Results of the texture's sines that repeat across channels and frames.
struct TextureMemos {
  SineMemo sirenBend;    // sin(2 pi gatePhase): the same for both channels
  SineMemo metallicMod;  // sin(2 pi modulator phase): both channels' modulators run in step
};

/// Both channels of the texture for one frame; moves the phases. `gatePhase` is the gate
/// clock's phase of this frame.
inline StereoPair textureFrame(TexturePhases& phases, int kind, double f0, double motion, double gatePhase,
                               double frameSeconds, TextureMemos& memos) {
  const double inc = f0 * frameSeconds;  // f0 / rate
  const std::array<double, 2> incs{std::min(inc, kMaxFxIncrement), std::min(inc * kRightFxRatio, kMaxFxIncrement)};
  for (int ch = 0; ch < 2; ++ch) phases.carrier[ch] = advancePhase(phases.carrier[ch], incs[ch]);
  const StereoPair theta = kTwoPi * pairOf(phases.carrier[0], phases.carrier[1]);
  switch (kind) {
    case kFxSiren: {
      // The gate's clock bends the pitch, so the siren swings at the gate rate.
      const double bend = 1.6 * memos.sirenBend(gatePhase);
      return 0.75 * sine(theta + bend);
    }
    case kFxLaser: {
      const double index = 3.0 * motion + 1.0;
      return 0.65 * sine(theta + index * sine(2.0 * theta));
    }
    case kFxShimmer:
      return 0.5 * (sine(theta) + 0.35 * sine(2.0 * theta) + 0.25 * sine(3.0 * theta));
    case kFxMetallic: {
      const double inc2 = std::min(f0 * kMetallicRatio * frameSeconds, kMaxOscillatorIncrement);
      std::array<double, 2> modulator{};
      for (int ch = 0; ch < 2; ++ch) {
        phases.modulator[ch] = advancePhase(phases.modulator[ch], inc2);
        modulator[ch] = memos.metallicMod(phases.modulator[ch]);
      }
      return 0.6 * sine(theta + 2.0 * pairOf(modulator[0], modulator[1]));
    }
    default:
      return StereoPair{};
  }
}

class Texture {
 public:
  /// The frame length for `sampleRate`.
  void prepare(double sampleRate) { frameSeconds_ = 1.0 / sampleRate; }
  /// Silence: every phase at 0.
  void reset() { phases_ = TexturePhases{}; }
  /// The kind of texture, from the smoothed values.
  void updateCoefficients(const ParamValues& smoothed) { kind_ = static_cast<int>(smoothed[kFxType]); }

  /// Both channels of one frame at the base frequency f0, the phrase's motion and the gate
  /// clock's phase of this frame.
  StereoPair step(double f0, double motion, double gatePhase) {
    return textureFrame(phases_, kind_, f0, motion, gatePhase, frameSeconds_, memos_);
  }

  const TexturePhases& phases() const { return phases_; }
  /// Every value the stage remembers is a finite number.
  bool isFinite() const {
    for (int ch = 0; ch < 2; ++ch)
      if (!std::isfinite(phases_.carrier[ch]) || !std::isfinite(phases_.modulator[ch])) return false;
    return true;
  }

 private:
  double frameSeconds_ = 1.0 / 48000.0;
  int kind_ = kFxSiren;
  TexturePhases phases_;
  TextureMemos memos_;
};

}  // namespace riser
