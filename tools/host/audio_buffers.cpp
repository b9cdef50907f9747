/*
 * Keeps the samples of all channels of one side back to back in one vector, with a table of
 * channel pointers into it and bus records that point into that table. allocate() fixes block
 * length and sample size and must come first; prepareBlock() then resets the state between blocks,
 * and the output readers go through the same table. Resizing a vector elsewhere would leave these
 * pointers dangling.
 */
#include "host/audio_buffers.h"

#include <algorithm>

namespace riser::host {

using Steinberg::int32;
using Steinberg::Vst::AudioBusBuffers;

void AudioBuffers::allocate(const std::vector<int32>& inputChannels, const std::vector<int32>& outputChannels,
                            int32 maxSamples, int32 symbolicSampleSize) {
  // Both members are set before the sides are laid out, because allocateSide reads them.
  maxSamples_ = std::max<int32>(maxSamples, 0);
  sampleSize_ = symbolicSampleSize;
  allocateSide(inputSide_, inputs_, inputChannels);
  allocateSide(outputSide_, outputs_, outputChannels);
}

void AudioBuffers::allocateSide(Side& side, std::vector<AudioBusBuffers>& buses,
                                const std::vector<int32>& channels) {
  // Channels {2, 1} with 512 samples give a total of 3 and 1536 samples; the channels start at 0,
  // 512 and 1024, and the second bus starts at table entry 2.
  std::size_t total = 0;
  for (int32 count : channels) total += static_cast<std::size_t>(std::max<int32>(count, 0));
  const std::size_t samples = total * static_cast<std::size_t>(maxSamples_);
  const bool is64 = sampleSize_ == Steinberg::Vst::kSample64;
  // The vectors of the unused sample size are emptied, so a change of size leaves no old channels
  // behind.
  side.samples32.assign(is64 ? 0 : samples, 0.0f);
  side.samples64.assign(is64 ? samples : 0, 0.0);
  side.channels32.assign(is64 ? 0 : total, nullptr);
  side.channels64.assign(is64 ? total : 0, nullptr);
  for (std::size_t c = 0; c < total; ++c) {
    const std::size_t at = c * static_cast<std::size_t>(maxSamples_);
    if (is64) {
      side.channels64[c] = side.samples64.data() + at;
    } else {
      side.channels32[c] = side.samples32.data() + at;
    }
  }

  buses.assign(channels.size(), AudioBusBuffers{});
  std::size_t first = 0;
  for (std::size_t b = 0; b < channels.size(); ++b) {
    const int32 count = std::max<int32>(channels[b], 0);
    buses[b].numChannels = count;
    buses[b].silenceFlags = 0;
    // Without this case an empty bus would point at the next bus's channels. The 32 and 64 bit
    // pointers share a union, so one null covers both.
    if (count == 0) {
      buses[b].channelBuffers32 = nullptr;
    } else if (is64) {
      buses[b].channelBuffers64 = side.channels64.data() + first;
    } else {
      buses[b].channelBuffers32 = side.channels32.data() + first;
    }
    first += static_cast<std::size_t>(count);
  }
}

void AudioBuffers::prepareBlock() {
  // One of these two fills has nothing to do, as only one sample size is allocated.
  std::fill(inputSide_.samples32.begin(), inputSide_.samples32.end(), 0.0f);
  std::fill(inputSide_.samples64.begin(), inputSide_.samples64.end(), 0.0);
  for (AudioBusBuffers& bus : inputs_) bus.silenceFlags = 0;
  // Output flags are cleared although the samples stay, so a flag from the last block does not
  // carry over.
  for (AudioBusBuffers& bus : outputs_) bus.silenceFlags = 0;
}

// Callers check bus and channel first. With 2 and 1 channels, bus 1 channel 0 gives entry 2.
std::size_t AudioBuffers::channelOffset(const std::vector<AudioBusBuffers>& buses, int32 bus,
                                        int32 channel) const {
  std::size_t first = 0;
  for (int32 b = 0; b < bus; ++b)
    first += static_cast<std::size_t>(buses[static_cast<std::size_t>(b)].numChannels);
  return first + static_cast<std::size_t>(channel);
}

const float* AudioBuffers::output32(int32 bus, int32 channel) const {
  if (sampleSize_ != Steinberg::Vst::kSample32 || bus < 0 || bus >= outputBusCount()) return nullptr;
  if (channel < 0 || channel >= outputs_[static_cast<std::size_t>(bus)].numChannels) return nullptr;
  return outputSide_.channels32[channelOffset(outputs_, bus, channel)];
}

const double* AudioBuffers::output64(int32 bus, int32 channel) const {
  if (sampleSize_ != Steinberg::Vst::kSample64 || bus < 0 || bus >= outputBusCount()) return nullptr;
  if (channel < 0 || channel >= outputs_[static_cast<std::size_t>(bus)].numChannels) return nullptr;
  return outputSide_.channels64[channelOffset(outputs_, bus, channel)];
}

double AudioBuffers::outputSample(int32 bus, int32 channel, int32 index) const {
  // The bound is the allocated length, not that of the last block.
  if (index < 0 || index >= maxSamples_) return 0.0;
  // At most one of the two lookups succeeds, since each demands its own sample size.
  if (const float* samples = output32(bus, channel)) return samples[index];
  if (const double* samples = output64(bus, channel)) return samples[index];
  return 0.0;
}

Steinberg::uint64 AudioBuffers::outputSilenceFlags(int32 bus) const {
  if (bus < 0 || bus >= outputBusCount()) return 0;
  return outputs_[static_cast<std::size_t>(bus)].silenceFlags;
}

}  // namespace riser::host
