// Times Processor::process for 512-frame blocks at 48 kHz while a phrase rises, with and
// without parameter points. Items are frames, so items_per_second is frames per second.

#include <benchmark/benchmark.h>

#include "dsp/processor.h"
#include "params/value_mapping.h"
#include "support/process_block.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using riser::Processor;
using riser::test::ProcessBlock;

constexpr int32 kFrames = 512;
constexpr double kRate = 48000.0;

IPtr<Processor> makeProcessor() {
  IPtr<Processor> p = owned(new Processor());
  p->initialize(nullptr);
  ProcessSetup setup{kRealtime, kSample32, kFrames, kRate};
  p->setupProcessing(setup);
  p->setActive(true);
  p->setProcessing(true);
  return p;
}

/// Starts a phrase of the longest free duration (60 s), flipping the trigger each time.
void startPhrase(Processor& p, ProcessBlock& block, double& trigger) {
  block.clearChanges();
  block.inputChanges.addQueue(riser::kTiming)->add(0, 1.0);
  block.inputChanges.addQueue(riser::kFreeDuration)->add(0, 1.0);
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

void processRisingPhrase(benchmark::State& state) {
  const bool withPoints = state.range(0) != 0;
  IPtr<Processor> p = makeProcessor();
  ProcessBlock block(kFrames, kSample32);
  block.setTempo(128.0);
  block.setTimeSignature(4, 4);
  block.setPlaying(true);
  double trigger = 0.0;
  startPhrase(*p, block, trigger);
  if (withPoints) addAutomation(block);

  for (auto _ : state) {
    block.outputChanges.clear();
    p->process(block.data());
    benchmark::DoNotOptimize(block.data().outputs[0].channelBuffers32[0][kFrames - 1]);
    benchmark::ClobberMemory();
    if (!p->engine().active) {
      // Rare (once a minute of audio): keep every timed block inside a rising phrase.
      state.PauseTiming();
      startPhrase(*p, block, trigger);
      if (withPoints) addAutomation(block);
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
  state.SetLabel(withPoints ? "frames, 32 points per block" : "frames, no points");
}

BENCHMARK(processRisingPhrase)->ArgName("points")->Arg(0)->Arg(1);

}  // namespace
