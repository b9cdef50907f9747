#pragma once
// A processor set up the way a host sets it up (initialize, state, setupProcessing, setActive,
// setProcessing), plus helpers to drive it through a ProcessBlock frame by frame. The settings
// are given as for the engine harness (engine_harness.h).

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine_harness.h"
#include "processor/processor.h"
#include "support/process_block.h"

namespace riser::test {

/// Test-name suffix for suites run with kSample32 and kSample64.
inline const char* sampleSizeName(const ::testing::TestParamInfo<std::int32_t>& param) {
  return param.param == Steinberg::Vst::kSample32 ? "Float" : "Double";
}

/// The component state stream bytes for 34 normalized values, encoded here byte by byte;
/// version 2 is the momentary trigger's, 1 the first release's.
std::vector<std::uint8_t> stateBytes(const std::array<double, kParamCount>& values, std::uint32_t version = 2);

/// Loads bytes into the processor's setState; returns its result.
Steinberg::tresult loadState(Processor& processor, const std::vector<std::uint8_t>& bytes);

/// The bytes the processor's getState writes (empty on failure).
std::vector<std::uint8_t> savedState(Processor& processor);
/// The value a component state stream holds for parameter `id`, decoded here byte by byte.
double storedValue(const std::vector<std::uint8_t>& state, int id);

class ProcessorHarness {
 public:
  /// A processor at `sampleRate` whose parameters start with `settings` (no glide), past the
  /// first block a host processes.
  explicit ProcessorHarness(std::span<const PlainSetting> settings, double sampleRate = 48000.0,
                            std::int32_t symbolicSampleSize = Steinberg::Vst::kSample32);
  explicit ProcessorHarness(std::initializer_list<PlainSetting> settings = {}, double sampleRate = 48000.0,
                            std::int32_t symbolicSampleSize = Steinberg::Vst::kSample32)
      : ProcessorHarness(std::span<const PlainSetting>(settings.begin(), settings.size()), sampleRate,
                         symbolicSampleSize) {}

  Processor& processor() { return *instance; }
  const Engine& engine() const { return instance->engine(); }
  double sampleRate() const { return rate; }

  /// One process call with the block as it is.
  Steinberg::tresult process(ProcessBlock& block);
  /// Renders `frames` frames in calls of the block's maximum size, with no changes or events.
  void advance(ProcessBlock& block, std::int64_t frames);
  /// Like advance, and returns every rendered frame (left, right).
  std::vector<std::array<double, 2>> render(ProcessBlock& block, std::int64_t frames);
  /// Renders single frames until `done(engine)` holds after a frame; returns the frames rendered
  /// (or -1 after `limit` frames).
  template <typename Done>
  std::int64_t framesUntil(ProcessBlock& block, Done&& done, std::int64_t limit);

  /// Sets one parameter at offset 0 of a block of `frames` frames (plain value).
  void setPlain(ProcessBlock& block, ParamId id, double plain, std::int32_t frames);
  /// A click of TRIGGER, its press and release, at offset 0 of a block of `frames` frames.
  void trigger(ProcessBlock& block, std::int32_t frames);

 private:
  /// The loop of advance and render: the frames go to `out` when it is given.
  void processFrames(ProcessBlock& block, std::int64_t frames, std::vector<std::array<double, 2>>* out);

  Steinberg::IPtr<Processor> instance;
  double rate;
};

template <typename Done>
std::int64_t ProcessorHarness::framesUntil(ProcessBlock& block, Done&& done, std::int64_t limit) {
  block.clearChanges();
  block.setNumSamples(1);
  for (std::int64_t n = 1; n <= limit; ++n) {
    block.outputChanges.clear();
    process(block);
    if (done(engine())) return n;
  }
  return -1;
}

}  // namespace riser::test
