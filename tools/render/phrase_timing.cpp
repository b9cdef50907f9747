#include "render/phrase_timing.h"

#include <cmath>
#include <cstddef>

#include "dsp/param_values.h"
#include "dsp/phrase_envelope.h"
#include "params/value_mapping.h"

namespace riser::render {
namespace {

// The plain values the engine's stages read, as the smoothing settles on them.
ParamValues plainValues(const SoundValues& values) {
  ParamValues plain{};
  for (std::size_t id = 0; id < plain.size(); ++id) {
    plain[id] = normalizedToPlain(static_cast<std::uint32_t>(id), values[id]);
  }
  return plain;
}

// Beats of a bar of the time signature, as the processor hands the transport on.
double beatsPerBar(const HostTiming& timing) {
  if (timing.timeSigNumerator < 1 || timing.timeSigDenominator < 1) return 4.0;
  return timing.timeSigNumerator * 4.0 / timing.timeSigDenominator;
}

}  // namespace

double effectiveTempo(const SoundValues& values, const HostTiming& timing) {
  const double host = timing.tempo && std::isfinite(*timing.tempo) ? *timing.tempo : 0.0;
  return riser::effectiveTempo(host, plainValues(values));
}

double phraseSeconds(const SoundValues& values, const HostTiming& timing) {
  const ParamValues plain = plainValues(values);
  const double length = phraseLengthFor(plain, beatsPerBar(timing));
  if (!phraseIsSynced(plain)) return length;
  return length * 60.0 / effectiveTempo(values, timing);
}

double releaseSeconds(const SoundValues& values) { return normalizedToPlain(kRelease, values[kRelease]); }

}  // namespace riser::render
