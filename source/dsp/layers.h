#pragma once
// The three layers' mix before the filter: tone, noise and texture, each by its level (%), all
// by the envelope and the gate gain.

#include "dsp/param_values.h"

namespace riser {

/// Tone and texture at or below this level (%) are not computed: their phases stand still.
inline constexpr double kInaudibleLayerPercent = 0.001;

inline bool isAudibleLevel(double levelPercent) { return levelPercent > kInaudibleLayerPercent; }

/// The layers scaled by their levels (%), the envelope and the gate gain; one channel or both.
template <typename T>
inline T mixLayers(T tone, T noise, T fx, const ParamValues& smoothed, double envelope, double gateGain) {
  return (tone * smoothed[kToneLevel] * 0.007 + noise * smoothed[kNoiseLevel] * 0.005 +
          fx * smoothed[kFxLevel] * 0.007) *
         envelope * gateGain;
}

}  // namespace riser
