// Times riser::Engine alone, driven directly without the plug-in shell, over the same rising
// phrases as the processor benchmark: 512-frame blocks at 48 kHz. The difference between the two
// is what the host-facing shell costs. "realtime" is seconds of audio per second of CPU time.

#include <benchmark/benchmark.h>

#include <array>
#include <span>

#include "sounds.h"
#include "dsp/engine.h"
#include "params/value_mapping.h"

namespace {

using riser::Engine;
using riser::bench::kSampleRate;
using riser::bench::kBlockFrames;
using riser::bench::Setting;

void flipTrigger(Engine& engine) {
  engine.setParameter(riser::kTrigger, engine.normalizedValue(riser::kTrigger) == 0.0 ? 1.0 : 0.0);
}

void runEngine(benchmark::State& state, std::span<const Setting> sound) {
  Engine engine;
  engine.prepare(kSampleRate);
  engine.setTransport({riser::bench::kTempo, 4.0, true});
  for (const Setting& s : sound) engine.setParameter(s.id, riser::plainToNormalized(s.id, s.plain));
  flipTrigger(engine);
  std::array<float, kBlockFrames> left{};
  std::array<float, kBlockFrames> right{};

  for (auto _ : state) {
    engine.render(left.data(), right.data(), kBlockFrames);
    benchmark::DoNotOptimize(left[kBlockFrames - 1]);
    benchmark::ClobberMemory();
    if (!engine.state().active) {
      // Whole rises only, as in the processor benchmark.
      state.PauseTiming();
      flipTrigger(engine);
      state.ResumeTiming();
    }
  }
  const double frames = static_cast<double>(state.iterations()) * kBlockFrames;
  state.SetItemsProcessed(static_cast<int64_t>(frames));
  state.counters["realtime"] = benchmark::Counter(frames / kSampleRate, benchmark::Counter::kIsRate);
}

void engineRisingPhrase(benchmark::State& state) {
  runEngine(state, {});
  state.SetLabel("default sound");
}

void engineHeaviestSound(benchmark::State& state) {
  runEngine(state, riser::bench::kHeaviest);
  state.SetLabel("supersaw octaves, metallic, pink, full gate, drive, echo and reverb");
}

BENCHMARK(engineRisingPhrase);
BENCHMARK(engineHeaviestSound);

}  // namespace
