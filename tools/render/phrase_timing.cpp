/*
 * Turns normalized sound values into a tempo and into times in seconds. phraseSeconds uses
 * effectiveTempo only for synced phrases; a free duration depends on neither tempo nor time
 * signature.
 */
#include "render/phrase_timing.h"

#include <algorithm>
#include <cmath>

#include "params/value_mapping.h"

namespace riser::render {

double effectiveTempo(const SoundValues& values, const HostTiming& timing) {
  // A tempo that is NaN, infinite, zero or negative counts as none given.
  if (timing.tempo && std::isfinite(*timing.tempo) && *timing.tempo > 0.0) {
    return std::clamp(*timing.tempo, 1.0, 1000.0);
  }
  return normalizedToPlain(kFallbackTempo, values[kFallbackTempo]);
}

double phraseSeconds(const SoundValues& values, const HostTiming& timing) {
  const bool synced = normalizedToPlain(kTiming, values[kTiming]) < 0.5;
  if (!synced) return normalizedToPlain(kFreeDuration, values[kFreeDuration]);
  const double index = std::trunc(normalizedToPlain(kDuration, values[kDuration]));
  double beatsPerBar = 4.0;
  if (timing.timeSigNumerator >= 1 && timing.timeSigDenominator >= 1) {
    // Beats are quarter notes, so 6/8 gives 3.
    beatsPerBar = timing.timeSigNumerator * 4.0 / timing.timeSigDenominator;
  }
  beatsPerBar = std::clamp(beatsPerBar, 0.25, 64.0);
  // Index 0 is a quarter of a bar and each step doubles it. Index 3 in 4/4 gives 8 x 0.25 x 4 = 8
  // beats, 4 s at 120 BPM.
  const double beats = std::exp2(index) * 0.25 * beatsPerBar;
  return beats * 60.0 / effectiveTempo(values, timing);
}

double releaseSeconds(const SoundValues& values) { return normalizedToPlain(kRelease, values[kRelease]); }

}  // namespace riser::render
