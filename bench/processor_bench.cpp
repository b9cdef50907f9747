// Times Processor::process for 512-frame blocks at 48 kHz over whole rising phrases: the default
// sound with and without parameter points, and the heaviest sound the parameters allow. Items
// are frames, so items_per_second is frames per second; the counter "realtime" is seconds of
// stereo audio rendered per second of CPU time.

#include <benchmark/benchmark.h>

#include <span>

#include "params/value_mapping.h"
#include "processor/processor.h"
#include "sounds.h"
#include "support/process_block.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using riser::Processor;
using riser::bench::kHeaviest;
using riser::bench::Setting;
using riser::test::ProcessBlock;

constexpr int32 kFrames = riser::bench::kBlockFrames;
constexpr double kRate = riser::bench::kSampleRate;

IPtr<Processor> makeProcessor() {
  IPtr<Processor> p = owned(new Processor());
  p->initialize(nullptr);
  ProcessSetup setup{kRealtime, kSample32, kFrames, kRate};
  p->setupProcessing(setup);
  p->setActive(true);
  p->setProcessing(true);
  return p;
}

/// Applies plain settings in one empty block, so that the timed blocks start settled.
void applySettings(Processor& p, ProcessBlock& block, std::span<const Setting> settings) {
  block.clearChanges();
  for (const Setting& s : settings) block.inputChanges.addQueue(s.id)->add(0, riser::plainToNormalized(s.id, s.plain));
  block.setNumSamples(0);
  p.process(block.data());
  block.setNumSamples(kFrames);
  block.clearChanges();
}

/// Starts a phrase with the sound's own timing (4 bars at 128 BPM for the defaults: 7.5 s),
/// flipping the trigger each time.
void startPhrase(Processor& p, ProcessBlock& block, double& trigger) {
  block.clearChanges();
  trigger = trigger == 0.0 ? 1.0 : 0.0;
  block.inputChanges.addQueue(riser::kTrigger)->add(0, trigger);
  p.process(block.data());
  block.clearChanges();
}

/// Automation on four parameters, eight points each across the block, as a host sends ramps.
void addAutomation(ProcessBlock& block) {
  const riser::ParamId ids[] = {riser::kNoiseLevel, riser::kFilterStart, riser::kFilterEnd, riser::kOutput};
  for (riser::ParamId id : ids) {
    auto* queue = block.inputChanges.addQueue(id);
    for (int k = 0; k < 8; ++k) queue->add(k * kFrames / 8, 0.3 + 0.05 * k);
  }
}

/// Runs rising-phrase blocks until the benchmark stops; `sound` is applied before the phrase.
void runRisingPhrase(benchmark::State& state, std::span<const Setting> sound, bool withPoints) {
  IPtr<Processor> p = makeProcessor();
  ProcessBlock block(kFrames, kSample32);
  block.setTempo(riser::bench::kTempo);
  block.setTimeSignature(4, 4);
  block.setPlaying(true);
  applySettings(*p, block, sound);
  double trigger = 0.0;
  startPhrase(*p, block, trigger);
  if (withPoints) addAutomation(block);

  for (auto _ : state) {
    block.outputChanges.clear();
    p->process(block.data());
    benchmark::DoNotOptimize(block.data().outputs[0].channelBuffers32[0][kFrames - 1]);
    benchmark::ClobberMemory();
    // A reported position of 0 after a block that rendered: the phrase has ended.
    if (const auto position = block.reportedPhrasePosition(); !position || position->value == 0.0) {
      // Once per rise: the timed blocks cover whole rises, from the bottom to the top of the pitch
      // and filter sweeps, and nothing of the silence after them.
      state.PauseTiming();
      startPhrase(*p, block, trigger);
      if (withPoints) addAutomation(block);
      state.ResumeTiming();
    }
  }
  const double frames = static_cast<double>(state.iterations()) * kFrames;
  state.SetItemsProcessed(static_cast<int64_t>(frames));
  // A rate counter is divided by the CPU time: seconds of audio per second of CPU.
  state.counters["realtime"] = benchmark::Counter(frames / kRate, benchmark::Counter::kIsRate);
}

void processRisingPhrase(benchmark::State& state) {
  const bool withPoints = state.range(0) != 0;
  runRisingPhrase(state, {}, withPoints);
  state.SetLabel(withPoints ? "default sound, 32 points per block" : "default sound, no points");
}

void processHeaviestSound(benchmark::State& state) {
  runRisingPhrase(state, kHeaviest, false);
  state.SetLabel("supersaw octaves, metallic, pink, full gate, drive, echo and reverb");
}

BENCHMARK(processRisingPhrase)->ArgName("points")->Arg(0)->Arg(1);
BENCHMARK(processHeaviestSound);

}  // namespace
