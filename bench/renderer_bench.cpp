// Times ascentra-render's whole job over 60 s of audio: the bundle loaded the way a host loads
// it, the sound handed over as a component state, 512-frame blocks at 48 kHz through the render
// loop, and the WAV file written block by block. The host plays as in the processor case: 128 BPM
// in 4/4, transport playing, and a new trigger whenever a phrase has risen, so the 60 s are
// rising phrases end to end. The counter "realtime" is seconds of audio per second of CPU time,
// as there.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "params/value_mapping.h"
#include "render/phrase_timing.h"
#include "render/render_job.h"
#include "render/render_options.h"
#include "sounds.h"

namespace {

namespace fs = std::filesystem;
using namespace riser::render;
using riser::bench::Setting;

constexpr double kSeconds = 60.0;

RenderOptions riserOptions(std::span<const Setting> sound, const fs::path& out) {
  RenderOptions o;
  o.sampleRate = static_cast<int>(riser::bench::kSampleRate);
  o.blockSize = riser::bench::kBlockFrames;
  o.tempo = riser::bench::kTempo;
  o.playing = true;
  o.seconds = kSeconds;
  o.quiet = true;
  o.out = out;
  for (const Setting& s : sound) {
    o.params.push_back(ParamSetting{static_cast<std::uint32_t>(s.id), riser::plainToNormalized(s.id, s.plain)});
  }
  const double phrase = phraseSeconds(initialSoundValues(o), HostTiming{o.tempo, 4, 4});
  for (double at = phrase; at < kSeconds; at += phrase) {
    TimedEvent trigger;
    trigger.seconds = at;
    trigger.kind = TimedEventKind::trigger;
    trigger.text = "trigger";
    o.events.push_back(trigger);
  }
  return o;
}

void renderSixtySeconds(benchmark::State& state, std::span<const Setting> sound) {
  std::error_code ec;
  const fs::path folder = fs::temp_directory_path() / ("ascentra-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder, ec);
  const RenderOptions options = riserOptions(sound, folder / "riser.wav");
  for (auto _ : state) {
    const RenderJobResult result = renderToFiles(options, ASCENTRA_BUNDLE_PATH);
    if (!result.status.ok()) {
      state.SkipWithError(result.status.error.c_str());
      break;
    }
    benchmark::DoNotOptimize(result.frames);
  }
  fs::remove_all(folder, ec);
  const double seconds = static_cast<double>(state.iterations()) * kSeconds;
  state.SetItemsProcessed(static_cast<int64_t>(seconds * riser::bench::kSampleRate));
  state.counters["realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}

void renderDefaultSound(benchmark::State& state) {
  renderSixtySeconds(state, {});
  state.SetLabel("renderer, default sound, 60 s to a WAV file");
}

void renderHeaviestSound(benchmark::State& state) {
  renderSixtySeconds(state, riser::bench::kHeaviest);
  state.SetLabel("renderer, heaviest sound, 60 s to a WAV file");
}

BENCHMARK(renderDefaultSound)->Unit(benchmark::kMillisecond);
BENCHMARK(renderHeaviestSound)->Unit(benchmark::kMillisecond);

}  // namespace
