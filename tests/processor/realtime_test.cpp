// process must not allocate: a long run of varied blocks, counted by the replaced operator new.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "params/command_params.h"
#include "params/value_mapping.h"
#include "presets/factory_bank.h"
#include "processor_harness.h"
#include "support/allocation_counter.h"

namespace riser::test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

TEST(AllocationCounter, CountsAllocations) {
  AllocationScope scope;
  void* volatile p = ::operator new(16);
  ::operator delete(p);
  EXPECT_EQ(scope.count(), 1u);
}

/// Fills the block with a different mix of points, events and transport for block `n`.
void prepareBlock(ProcessBlock& block, int n) {
  block.clearChanges();
  block.setNumSamples(n % 7 == 0 ? 0 : 64 + (n * 37) % 448);
  const std::int32_t frames = std::max(block.data().numSamples, 1);

  // Continuous and stepped parameters moving across the block.
  for (ParamId id : {kNoiseLevel, kFilterEnd, kMotionCurve, kLowLevel}) {
    host::ParamValueQueue* q = block.inputChanges.addQueue(id);
    for (int k = 0; k < 4; ++k) q->add(frames * k / 4, ((n + k + id) % 10) / 10.0);
  }
  block.inputChanges.addQueue(kTiming)->add(0, (n / 3) % 2);
  block.inputChanges.addQueue(kEnding)->add(frames / 2, (n / 5) % 2);
  block.inputChanges.addQueue(kMidiMode)->add(0, (n / 2) % 2);
  block.inputChanges.addQueue(kDirection)->add(frames / 3, (n / 4) % 2);
  block.inputChanges.addQueue(kFreeDuration)->add(0, 0.05 * (n % 4));
  if (n % 3 == 0) block.inputChanges.addQueue(kTrigger)->add(frames / 5, n % 2);
  if (n % 11 == 0) block.inputChanges.addQueue(kStopAll)->add(frames - 1, 1.0);
  if (n % 13 == 0) block.inputChanges.addQueue(kPhrasePosition)->add(0, 0.3);
  // Program changes load a factory preset and report its values to the host's output list.
  if (n % 7 == 0) block.inputChanges.addQueue(kProgramParamId)->add(frames / 7, factoryProgramValue(n % 20));
  if (n % 9 == 0) block.inputChanges.addQueue(kStopButtonParamId)->add(frames / 9, (n / 9) % 2);
  if (n % 17 == 0) block.inputChanges.addQueue(200)->add(0, 0.3);

  block.events.add(host::noteOnEvent(frames / 4, static_cast<std::int16_t>(40 + n % 40), 0.8f, n % 5));
  block.events.add(host::noteOffEvent(frames / 2, static_cast<std::int16_t>(40 + n % 40), n % 5));
  if (n % 4 == 0) block.events.add(host::noteOnEvent(frames - 1, 64, 0.0f));

  // Transport and tempo come and go.
  block.setContextPresent(n % 9 != 0);
  block.context.state = 0;
  if (n % 5 != 0) block.setTempo(60.0 + (n % 8) * 20.0);
  if (n % 6 != 0) block.setTimeSignature(3 + n % 5, n % 2 == 0 ? 4 : 8);
  block.setPlaying((n / 8) % 2 == 0);
}

class RealTime : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(RealTime, ProcessAllocatesNothingAcrossVariedBlocks) {
  ProcessorHarness h({}, 48000.0, GetParam());
  ProcessBlock block(512, GetParam());
  std::size_t allocations = 0;
  int phrases = 0;
  int loads = 0;
  for (int n = 0; n < 600; ++n) {
    prepareBlock(block, n);
    if (n % 50 == 25) {
      // A state load from the main thread between blocks; the next block takes it.
      std::array<double, kParamCount> values = normalizedSettings({{kTiming, 1}, {kFreeDuration, 0.3}});
      values[kNoiseLevel] = (n % 10) / 10.0;
      ASSERT_EQ(loadState(h.processor(), stateBytes(values)), kResultOk);
      ++loads;
    }
    AllocationScope scope;
    h.process(block);
    allocations += scope.count();
    if (h.rising()) ++phrases;
  }
  EXPECT_EQ(allocations, 0u);
  EXPECT_GT(phrases, 50) << "the run should spend time inside phrases";
  EXPECT_EQ(loads, 12);
}

TEST_P(RealTime, PhraseStartsWithDelayLinesAllocateNothing) {
  // At the highest rate the phrase start clears the longest delay lines.
  ProcessorHarness h({}, 384000.0, GetParam());
  ProcessBlock block(512, GetParam());
  ASSERT_EQ(h.processor().getTailSamples(), 24u * 384000u) << "set up at the highest rate";
  AllocationScope scope;
  for (int n = 0; n < 8; ++n) h.trigger(block, 512);
  EXPECT_EQ(scope.count(), 0u);
  EXPECT_TRUE(h.rising());
}

TEST_P(RealTime, LoudFullSoundAllocatesNothing) {
  // Every layer at full level, the deepest gate, full drive, echo and reverb; the shapes, chords,
  // textures and colours change from block to block while phrases start, release and stop.
  ProcessorHarness h({{kTiming, 1}, {kFreeDuration, 0.5}, {kEnding, 1}, {kRelease, 0.1}, {kToneLevel, 100},
                      {kFxLevel, 100}, {kNoiseLevel, 100}, {kGateDepth, 100}, {kGateEnd, 4}, {kDrive, 24},
                      {kEchoMix, 70}, {kReverbMix, 70}, {kPitchRange, 48}, {kOutput, 0}},
                     48000.0, GetParam());
  ProcessBlock block(512, GetParam());
  block.setTempo(128.0);
  block.setPlaying(true);
  std::size_t allocations = 0;
  double peak = 0.0;
  for (int n = 0; n < 400; ++n) {
    block.clearChanges();
    block.setNumSamples(512);
    block.inputChanges.addQueue(kToneType)->add(0, plainToNormalized(kToneType, n % 5));
    block.inputChanges.addQueue(kChord)->add(100, plainToNormalized(kChord, (n / 5) % 6));
    block.inputChanges.addQueue(kFxType)->add(200, plainToNormalized(kFxType, (n / 3) % 4));
    block.inputChanges.addQueue(kNoiseType)->add(300, plainToNormalized(kNoiseType, n % 3));
    block.inputChanges.addQueue(kFilterEnd)->add(0, (n % 10) / 10.0);
    if (n % 40 == 0) block.inputChanges.addQueue(kTrigger)->add(10, (n / 40) % 2);
    if (n % 40 == 30) block.inputChanges.addQueue(kStopAll)->add(0, 1.0);
    AllocationScope scope;
    h.process(block);
    allocations += scope.count();
    for (int i = 0; i < 512; ++i) peak = std::max(peak, std::fabs(block.sample(0, i)));
  }
  EXPECT_EQ(allocations, 0u);
  EXPECT_GT(peak, 0.3) << "the run should be loud";
}

INSTANTIATE_TEST_SUITE_P(SampleSizes, RealTime, ::testing::Values(kSample32, kSample64),
                         sampleSizeName);

}  // namespace
}  // namespace riser::test
