#pragma once
// Everything one process call needs, owned in one place: output buffers of 32- or 64-bit
// samples, input and output parameter changes, an event list and a process context. All
// memory is taken in the constructor, so reusing a block across calls allocates nothing. The
// lists are the host's (tools/host); tests fill the inputs the way a careless host may (points
// and events appended as given, in any order, reads failing on demand), and the output list
// records every point the processor adds, as added.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/event_list.h"
#include "host/parameter_changes.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

namespace riser::test {

struct ReportedPoint {
  std::int32_t sampleOffset;
  double value;
};

class ProcessBlock {
 public:
  static constexpr std::int32_t kMaxChannels = 4;
  // What the lists hold: more queues than the processor has parameters, so that duplicates and
  // unknown ids fit too.
  static constexpr std::int32_t kQueueCapacity = 48;
  static constexpr std::int32_t kPointCapacity = 64;
  static constexpr std::int32_t kEventCapacity = 64;

  /// A block of up to `maxSamples` frames with one output bus of `numChannels` channels.
  ProcessBlock(std::int32_t maxSamples, std::int32_t symbolicSampleSize, std::int32_t numChannels = 2);
  ProcessBlock(const ProcessBlock&) = delete;
  ProcessBlock& operator=(const ProcessBlock&) = delete;

  /// The process data, pointing into this block.
  Steinberg::Vst::ProcessData& data() { return processData; }

  /// The most frames one call can take.
  std::int32_t capacity() const { return maxSamples; }
  /// Frames of the next call; at most the constructor's maximum.
  void setNumSamples(std::int32_t frames);
  /// With or without the process context.
  void setContextPresent(bool present);
  /// With or without the output bus (numOutputs 1 or 0).
  void setOutputBusPresent(bool present);
  /// Sets or clears the channel pointer of one channel.
  void setChannelPresent(std::int32_t channel, bool present);
  /// Tempo with kTempoValid.
  void setTempo(double bpm);
  /// Time signature with kTimeSigValid.
  void setTimeSignature(std::int32_t numerator, std::int32_t denominator);
  /// The kPlaying flag.
  void setPlaying(bool playing);

  /// Empties the input changes, the events and the output changes for the next call.
  void clearChanges();
  /// Writes `value` into every sample of every channel, so untouched samples show.
  void fillOutputs(double value);
  /// One output sample, whichever the sample size.
  double sample(std::int32_t channel, std::int32_t index) const;

  /// The last kPhrasePosition point in the output changes, if any.
  std::optional<ReportedPoint> reportedPhrasePosition();

  host::ParameterChanges inputChanges{kQueueCapacity, kPointCapacity};
  host::ParameterChanges outputChanges{kQueueCapacity, kPointCapacity, host::PointOrder::asAdded};
  host::EventList events{kEventCapacity};
  Steinberg::Vst::ProcessContext context{};

 private:
  std::int32_t maxSamples;
  std::int32_t channels;
  std::array<std::vector<float>, kMaxChannels> buffers32;
  std::array<std::vector<double>, kMaxChannels> buffers64;
  std::array<float*, kMaxChannels> pointers32{};
  std::array<double*, kMaxChannels> pointers64{};
  Steinberg::Vst::AudioBusBuffers output;
  Steinberg::Vst::ProcessData processData;
};

}  // namespace riser::test
