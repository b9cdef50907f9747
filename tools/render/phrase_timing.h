#pragma once
// How long a phrase lasts for a given sound and host timing, computed with the shared mapping
// the way the processor fixes it at the phrase start. Pure.

#include <optional>

#include "render/render_options.h"

namespace riser::render {

struct HostTiming {
  std::optional<double> tempo;  // BPM; empty: the host gives none
  int timeSigNumerator = 4;
  int timeSigDenominator = 4;
};

/// The tempo the phrase clock runs at: the host's clamped to 1..1000 BPM, else the Fallback tempo.
double effectiveTempo(const SoundValues& values, const HostTiming& timing);

/// The rising part of a phrase in seconds: TEMPO SYNC bars of the time signature at the
/// effective tempo, or the Free duration.
double phraseSeconds(const SoundValues& values, const HostTiming& timing);

/// The Release time in seconds.
double releaseSeconds(const SoundValues& values);

}  // namespace riser::render
