#pragma once
// The audio buffers of one processing set-up: one AudioBusBuffers per bus, each channel a
// block of maxSamples samples in the set-up's sample size. Allocated once and zeroed then;
// prepareBlock only clears the inputs.

#include <vector>

#include "pluginterfaces/vst/ivstaudioprocessor.h"

namespace riser::host {

class AudioBuffers {
 public:
  // Channel counts per bus, for inputs and outputs; symbolicSampleSize kSample32 or kSample64.
  void allocate(const std::vector<Steinberg::int32>& inputChannels,
                const std::vector<Steinberg::int32>& outputChannels, Steinberg::int32 maxSamples,
                Steinberg::int32 symbolicSampleSize);

  // Before a block: silent inputs and no silence flags. The outputs keep what the plug-in wrote
  // last, as a host's do: a plug-in writes every sample of its outputs.
  void prepareBlock();

  Steinberg::int32 maxSamples() const { return maxSamples_; }
  Steinberg::int32 symbolicSampleSize() const { return sampleSize_; }
  Steinberg::int32 inputBusCount() const { return static_cast<Steinberg::int32>(inputs_.size()); }
  Steinberg::int32 outputBusCount() const { return static_cast<Steinberg::int32>(outputs_.size()); }
  Steinberg::Vst::AudioBusBuffers* inputs() { return inputs_.empty() ? nullptr : inputs_.data(); }
  Steinberg::Vst::AudioBusBuffers* outputs() { return outputs_.empty() ? nullptr : outputs_.data(); }

  // One output channel; null when the bus, the channel or the sample size does not match.
  const float* output32(Steinberg::int32 bus, Steinberg::int32 channel) const;
  const double* output64(Steinberg::int32 bus, Steinberg::int32 channel) const;
  // One output sample as double, whichever the sample size; 0 when out of range.
  double outputSample(Steinberg::int32 bus, Steinberg::int32 channel, Steinberg::int32 index) const;
  Steinberg::uint64 outputSilenceFlags(Steinberg::int32 bus) const;

 private:
  struct Side {
    std::vector<float> samples32;
    std::vector<double> samples64;
    std::vector<float*> channels32;
    std::vector<double*> channels64;
  };

  void allocateSide(Side& side, std::vector<Steinberg::Vst::AudioBusBuffers>& buses,
                    const std::vector<Steinberg::int32>& channels);
  std::size_t channelOffset(const std::vector<Steinberg::Vst::AudioBusBuffers>& buses, Steinberg::int32 bus,
                            Steinberg::int32 channel) const;

  Steinberg::int32 maxSamples_ = 0;
  Steinberg::int32 sampleSize_ = Steinberg::Vst::kSample32;
  Side inputSide_;
  Side outputSide_;
  std::vector<Steinberg::Vst::AudioBusBuffers> inputs_;
  std::vector<Steinberg::Vst::AudioBusBuffers> outputs_;
};

}  // namespace riser::host
