#pragma once
// Building and advancing the ProcessContext a host hands to each block.

#include "pluginterfaces/vst/ivstprocesscontext.h"

namespace riser::host {

struct Transport {
  double tempo = 120.0;  // BPM
  Steinberg::int32 timeSigNumerator = 4;
  Steinberg::int32 timeSigDenominator = 4;
  bool playing = true;
};

// A context at song position 0 with valid tempo, time signature, musical position and
// continuous time, and the playing flag as given.
Steinberg::Vst::ProcessContext makeProcessContext(double sampleRate, const Transport& transport);

// Moves the context on by one block: sample positions always, the musical position from the
// tempo (bar position follows the time signature) while playing.
void advanceProcessContext(Steinberg::Vst::ProcessContext& context, Steinberg::int32 numSamples);

}  // namespace riser::host
