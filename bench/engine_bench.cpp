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
    if (!engine.phrase().isActive()) {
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

// The renderer benchmark's work without the host and the file: 60 s of rising phrases, a new
// one as soon as one has risen, from a freshly prepared engine each time.
void engineSixtySeconds(benchmark::State& state, std::span<const Setting> sound) {
  constexpr double kSeconds = 60.0;
  const auto blocks = static_cast<int>(kSeconds * kSampleRate / kBlockFrames);
  std::array<float, kBlockFrames> left{};
  std::array<float, kBlockFrames> right{};
  for (auto _ : state) {
    Engine engine;
    engine.prepare(kSampleRate);
    engine.setTransport({riser::bench::kTempo, 4.0, true});
    for (const Setting& s : sound) engine.setParameter(s.id, riser::plainToNormalized(s.id, s.plain));
    flipTrigger(engine);
    for (int b = 0; b < blocks; ++b) {
      engine.render(left.data(), right.data(), kBlockFrames);
      benchmark::DoNotOptimize(left[kBlockFrames - 1]);
      if (!engine.phrase().isActive()) flipTrigger(engine);
    }
  }
  const double seconds = static_cast<double>(state.iterations()) * kSeconds;
  state.SetItemsProcessed(static_cast<int64_t>(seconds * kSampleRate));
  state.counters["realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}

void engineDefaultSixtySeconds(benchmark::State& state) {
  engineSixtySeconds(state, {});
  state.SetLabel("engine alone, default sound, 60 s");
}

void engineHeaviestSixtySeconds(benchmark::State& state) {
  engineSixtySeconds(state, riser::bench::kHeaviest);
  state.SetLabel("engine alone, heaviest sound, 60 s");
}

BENCHMARK(engineRisingPhrase);
BENCHMARK(engineHeaviestSound);
BENCHMARK(engineDefaultSixtySeconds)->Unit(benchmark::kMillisecond);
BENCHMARK(engineHeaviestSixtySeconds)->Unit(benchmark::kMillisecond);

}  // namespace
