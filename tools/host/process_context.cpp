/*
 * Creates a block's timing record and moves it forward, deriving the musical position from the
 * sample position.
 */
#include "host/process_context.h"

#include <cmath>

namespace riser::host {

using Steinberg::Vst::ProcessContext;

ProcessContext makeProcessContext(double sampleRate, const Transport& transport) {
  ProcessContext context{};
  context.sampleRate = sampleRate;
  context.tempo = transport.tempo;
  context.timeSigNumerator = transport.timeSigNumerator;
  context.timeSigDenominator = transport.timeSigDenominator;
  context.state = ProcessContext::kTempoValid | ProcessContext::kTimeSigValid |
                  ProcessContext::kContTimeValid | ProcessContext::kProjectTimeMusicValid |
                  ProcessContext::kBarPositionValid;
  if (transport.playing) context.state |= ProcessContext::kPlaying;
  return context;
}

void advanceProcessContext(ProcessContext& context, Steinberg::int32 numSamples) {
  context.continousTimeSamples += numSamples;
  if ((context.state & ProcessContext::kPlaying) == 0) return;
  context.projectTimeSamples += numSamples;
  // Computed from the total sample count rather than added up per block, so rounding errors do not
  // pile up. At 48000 Hz and 120 BPM, sample 48000 is quarter note 2.0.
  if (context.sampleRate > 0.0 && context.tempo > 0.0) {
    context.projectTimeMusic =
        static_cast<double>(context.projectTimeSamples) / context.sampleRate * context.tempo / 60.0;
  }
  if (context.timeSigNumerator > 0 && context.timeSigDenominator > 0) {
    // Length of a bar in quarter notes: 6/8 gives 4 * 6 / 8 = 3, so position 7.5 lies in the bar
    // that starts at floor(2.5) * 3 = 6.
    const double quartersPerBar = 4.0 * context.timeSigNumerator / context.timeSigDenominator;
    context.barPositionMusic = std::floor(context.projectTimeMusic / quartersPerBar) * quartersPerBar;
  }
}

}  // namespace riser::host
