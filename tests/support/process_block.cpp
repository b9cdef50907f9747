/*
 * Builds a ProcessData whose pointers lead to members of the same object, so one block can serve
 * many process calls. The setters change what the next call sees, by editing the context or by
 * swapping a pointer for null while the storage behind it stays. After the call, sample and
 * reportedPhrasePosition read the results from the buffers and the output changes.
 */
#include "support/process_block.h"

#include <algorithm>

#include "params/param_ids.h"

namespace riser::test {

using namespace Steinberg;
using namespace Steinberg::Vst;

ProcessBlock::ProcessBlock(std::int32_t frames, std::int32_t symbolicSampleSize, std::int32_t numChannels)
    : maxSamples(frames), channels(std::clamp(numChannels, 0, kMaxChannels)) {
  for (std::size_t c = 0; c < static_cast<std::size_t>(kMaxChannels); ++c) {
    // At least one sample, so that data() gives a real pointer even for a block of 0 frames.
    // Buffers of both sizes exist for all kMaxChannels, whatever the bus reports.
    buffers32[c].assign(static_cast<std::size_t>(std::max(frames, 1)), 0.0f);
    buffers64[c].assign(static_cast<std::size_t>(std::max(frames, 1)), 0.0);
    pointers32[c] = buffers32[c].data();
    pointers64[c] = buffers64[c].data();
  }
  output.numChannels = channels;
  // Every channel starts flagged silent, so a cleared bit afterwards was cleared during a call.
  // Nothing here sets the flags again between calls.
  output.silenceFlags = ~uint64{0};
  // The two channel pointers share a union in AudioBusBuffers, so only the one matching the sample
  // size is set.
  if (symbolicSampleSize == kSample32) {
    output.channelBuffers32 = pointers32.data();
  } else {
    output.channelBuffers64 = pointers64.data();
  }

  context.sampleRate = 48000.0;
  processData.processMode = kRealtime;
  processData.symbolicSampleSize = symbolicSampleSize;
  processData.numSamples = frames;
  processData.numOutputs = 1;
  processData.outputs = &output;
  processData.inputParameterChanges = &inputChanges;
  processData.outputParameterChanges = &outputChanges;
  processData.inputEvents = &events;
  processData.processContext = &context;
}

// Limits only the upper end: in a block made for 512 frames, 1000 becomes 512 and 0 stays 0.
void ProcessBlock::setNumSamples(std::int32_t frames) { processData.numSamples = std::min(frames, maxSamples); }

void ProcessBlock::setContextPresent(bool present) { processData.processContext = present ? &context : nullptr; }

void ProcessBlock::setOutputBusPresent(bool present) {
  processData.numOutputs = present ? 1 : 0;
  processData.outputs = present ? &output : nullptr;
}

void ProcessBlock::setChannelPresent(std::int32_t channel, bool present) {
  // The channel must be 0 to kMaxChannels - 1; it isn't checked. The bus points at these tables,
  // so the change shows at once, and the samples stay readable through sample().
  const auto c = static_cast<std::size_t>(channel);
  pointers32[c] = present ? buffers32[c].data() : nullptr;
  pointers64[c] = present ? buffers64[c].data() : nullptr;
}

void ProcessBlock::setTempo(double bpm) {
  // The flag is added to the others and stays set for later calls; clearChanges doesn't touch the
  // context.
  context.state |= ProcessContext::kTempoValid;
  context.tempo = bpm;
}

void ProcessBlock::setTimeSignature(std::int32_t numerator, std::int32_t denominator) {
  context.state |= ProcessContext::kTimeSigValid;
  context.timeSigNumerator = numerator;
  context.timeSigDenominator = denominator;
}

void ProcessBlock::setPlaying(bool playing) {
  if (playing) {
    context.state |= ProcessContext::kPlaying;
  } else {
    context.state &= ~static_cast<uint32>(ProcessContext::kPlaying);
  }
}

void ProcessBlock::clearChanges() {
  inputChanges.clear();
  outputChanges.clear();
  events.clear();
}

void ProcessBlock::fillOutputs(double value) {
  // Fills the full capacity, not just numSamples, so a write past the end of a shortened call
  // shows too.
  for (std::size_t c = 0; c < static_cast<std::size_t>(kMaxChannels); ++c) {
    std::fill(buffers32[c].begin(), buffers32[c].end(), static_cast<float>(value));
    std::fill(buffers64[c].begin(), buffers64[c].end(), value);
  }
}

double ProcessBlock::sample(std::int32_t channel, std::int32_t index) const {
  const auto c = static_cast<std::size_t>(channel);
  const auto i = static_cast<std::size_t>(index);
  return processData.symbolicSampleSize == kSample32 ? static_cast<double>(buffers32[c][i]) : buffers64[c][i];
}

std::optional<ReportedPoint> ProcessBlock::reportedPhrasePosition() {
  host::ParamValueQueue* queue = outputChanges.findQueue(kPhrasePosition);
  if (queue == nullptr || queue->size() == 0) return std::nullopt;
  // Last means last added, not the highest offset: points added at offsets 10 and then 5 give the
  // one at 5.
  const std::int32_t last = queue->size() - 1;
  return ReportedPoint{queue->offsetAt(last), queue->valueAt(last)};
}

}  // namespace riser::test
