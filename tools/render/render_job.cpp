#include "render/render_job.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "render/event_schedule.h"
#include "render/output_path.h"
#include "render/progress.h"
#include "render/render_length.h"
#include "render/render_picture.h"
#include "render/settings_text.h"
#include "render/wav_file.h"

namespace riser::render {

namespace {

constexpr int kBadInput = 2;

template <typename Sample>
bool writeSamples(WavFile& wav, const std::vector<Sample>& samples, std::int64_t frames, std::string& error) {
  return wav.write(samples.data(), frames, error);
}

RenderStatus badInput(std::string why) { return RenderStatus{kBadInput, std::move(why)}; }

RenderStatus render(const RenderOptions& options, const std::filesystem::path& bundle, RenderedAudio& audio) {
  const ScheduleResult scheduled = buildSchedule(options);
  if (!scheduled.ok()) return badInput(scheduled.error);
  const LengthRules rules = lengthRules(scheduled.schedule, options.sampleRate);
  if (!options.seconds && rules.capFrames > static_cast<std::int64_t>(kMaxSeconds * options.sampleRate)) {
    return badInput("the phrase could take up to " + std::to_string(rules.capFrames / options.sampleRate) +
                    " s to end and ring out; give --seconds");
  }

  std::string error;
  if (!checkOutputPath(options.out, error)) return badInput(error);
  if (options.png && !checkOutputPath(*options.png, error)) return badInput(error);

  // The expected length: the rise, the release and the half second of silence.
  const std::int64_t expectedFrames = rules.fixedFrames.value_or(
      std::max(rules.naturalEndFrame, rules.lastItemFrame) + rules.silenceFrames +
      frameAt(scheduled.schedule.maxReleaseSeconds, options.sampleRate));
  Progress progress(!options.quiet, options.sampleRate, expectedFrames);
  const RenderStatus status = renderRiser(options, bundle, scheduled.schedule, audio,
                                          [&](std::int64_t frames, std::int64_t maxFrames) {
                                            progress.update(frames, maxFrames);
                                          });
  if (!status.ok()) return status;
  progress.finish(audio.frames);

  std::unique_ptr<WavFile> wav =
      WavFile::create(options.out, audio.sampleRate, audio.channels, audio.floatBits, error);
  if (!wav) return badInput(error);
  const bool written = audio.floatBits == 64 ? writeSamples(*wav, audio.samples64, audio.frames, error)
                                             : writeSamples(*wav, audio.samples32, audio.frames, error);
  if (!written || !wav->commit(error)) return badInput(error);

  if (options.png) {
    std::string heading = bundle.stem().string() + "  -  ";
    if (options.presetSound) heading += options.presetSound->name + "  -  ";
    heading += options.out.filename().string();
    if (!writePicture(*options.png, audio, heading, describeSettings(options), error)) return badInput(error);
  }
  return RenderStatus{};
}

}  // namespace

RenderJobResult renderToFiles(const RenderOptions& options, const std::filesystem::path& bundle) {
  const auto begin = std::chrono::steady_clock::now();
  RenderJobResult result;
  RenderedAudio audio;
  result.status = render(options, bundle, audio);
  result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  if (!result.status.ok()) return result;
  result.frames = audio.frames;
  if (!options.quiet) {
    std::printf("%s: %lld frames, %.3f s, %d channels, %d-bit float, %d Hz\n", options.out.string().c_str(),
                static_cast<long long>(audio.frames), static_cast<double>(audio.frames) / audio.sampleRate,
                audio.channels, audio.floatBits, audio.sampleRate);
    if (options.png) std::printf("%s: waveform and spectrogram\n", options.png->string().c_str());
  }
  return result;
}

}  // namespace riser::render
