#pragma once
// A processor set up the way a host sets it up (initialize, state, setupProcessing, setActive,
// setProcessing), plus helpers to drive it through a ProcessBlock frame by frame. The settings
// are given as for the engine harness (engine_harness.h). The tests see what a host sees: the
// output, the phrase position report and the state; the engine itself stays out of sight.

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
  double sampleRate() const { return rate; }

  /// The phrase position the last block reported, 0 when it reported none.
  double position() const { return position_; }
  /// A phrase rises, as the host sees it: the last block reported a position past 0. (A phrase
  /// that has rendered no frame yet reports 0 too.)
  bool rising() const { return position_ > 0.0; }
  /// Frames a rising phrase of `seconds` (seconds timing) has rendered, from the reported position.
  double phraseFrames(double seconds) const { return position_ * seconds * rate; }

  /// One process call with the block as it is.
  Steinberg::tresult process(ProcessBlock& block);
  /// Renders `frames` frames in calls of the block's maximum size, with no changes or events.
  void advance(ProcessBlock& block, std::int64_t frames);
  /// Like advance, and returns every rendered frame (left, right).
  Frames render(ProcessBlock& block, std::int64_t frames);

  /// Sets one parameter at offset 0 of a block of `frames` frames (plain value).
  void setPlain(ProcessBlock& block, ParamId id, double plain, std::int32_t frames);
  /// A click of TRIGGER, its press and release, at offset 0 of a block of `frames` frames.
  void trigger(ProcessBlock& block, std::int32_t frames);

 private:
  /// The loop of advance and render: the frames go to `out` when it is given.
  void processFrames(ProcessBlock& block, std::int64_t frames, Frames* out);

  Steinberg::IPtr<Processor> instance;
  double rate;
  double position_ = 0.0;
};

/// The frames the block's last process call rendered.
Frames blockOutput(ProcessBlock& block);

/// The frames up to and including the last one that is not silence: the sounding frames of a
/// render that ends in silence.
std::int64_t soundingFrames(const Frames& frames);

/// Frames that match sample for sample, or the first frame where they differ.
::testing::AssertionResult sameFrames(const Frames& actual, const Frames& expected);

}  // namespace riser::test
