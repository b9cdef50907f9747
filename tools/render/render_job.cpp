/*
 * Carries one render from options to finished files. render builds the schedule and its limits,
 * checks the paths, then hands renderRiser a RenderFiles sink that writes the WAV file block by
 * block and keeps samples for a picture. Only a successful render is committed, and the picture is
 * drawn after that. renderToFiles times the whole and prints the summary.
 */
#include "render/render_job.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "params/number_text.h"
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

// Writes each block to the WAV file as it comes, and keeps a copy for the picture when one is
// drawn.
class RenderFiles final : public BlockSink {
 public:
  // Keeps a reference, so the options must outlive this object.
  explicit RenderFiles(const RenderOptions& options) : options_(options) {}

  // Has to succeed before write or commit is called, since both use wav_ unchecked.
  bool begin(int channels, std::string& error) override {
    wav_ = WavFile::create(options_.out, options_.sampleRate, channels, options_.floatBits, error);
    // One empty list per channel, and none at all without a picture. The size of picture_ is what
    // switches the copying in take on or off.
    if (options_.png) picture_.assign(static_cast<std::size_t>(channels), {});
    return wav_ != nullptr;
  }
  bool write(std::span<const float* const> channels, std::int32_t frames, std::string& error) override {
    return take(channels, frames, error);
  }
  bool write(std::span<const double* const> channels, std::int32_t frames, std::string& error) override {
    return take(channels, frames, error);
  }

  bool commit(std::string& error) { return wav_->commit(error); }
  // Moves the samples out, sparing a second copy of a long render. Call it once, after the last
  // block.
  std::vector<std::vector<double>> takePicture() { return std::move(picture_); }

 private:
  // One body serves both sample types; float samples widen to double in the picture's copy.
  template <typename Sample>
  bool take(std::span<const Sample* const> channels, std::int32_t frames, std::string& error) {
    for (std::size_t c = 0; c < picture_.size(); ++c) {
      picture_[c].insert(picture_[c].end(), channels[c], channels[c] + frames);
    }
    return wav_->write(channels, frames, error);
  }

  const RenderOptions& options_;
  std::unique_ptr<WavFile> wav_;
  std::vector<std::vector<double>> picture_;  // with a picture only
};

RenderStatus badInput(std::string why) { return RenderStatus{kBadInput, std::move(why)}; }

RenderStatus render(const RenderOptions& options, const std::filesystem::path& bundle, RenderedAudio& audio) {
  const ScheduleResult scheduled = buildSchedule(options);
  if (!scheduled.ok()) return badInput(scheduled.error);
  const LengthRules rules = lengthRules(scheduled.schedule, options.sampleRate);
  // The cap limits only renders that find their own end, so a length given with --seconds skips
  // this test. It comes before the path checks and the render, so an overlong phrase fails without
  // any file being created.
  if (!options.seconds && rules.capFrames > static_cast<std::int64_t>(kMaxSeconds * options.sampleRate)) {
    return badInput("the phrase could take up to " + formatFixed(static_cast<double>(rules.capFrames) / options.sampleRate, 6) +
                    " s to end and ring out; give --seconds");
  }

  std::string error;
  if (!checkOutputPath(options.out, error)) return badInput(error);
  // The picture's path is tested now although it is used last, so a wrong one does not cost a
  // whole render.
  if (options.png && !checkOutputPath(*options.png, error)) return badInput(error);

  // The expected length: the rise, the release and the half second of silence.
  const std::int64_t expectedFrames = rules.fixedFrames.value_or(
      std::max(rules.naturalEndFrame, rules.lastItemFrame) + rules.silenceFrames +
      frameAt(scheduled.schedule.maxReleaseSeconds, options.sampleRate));
  // The expected length only decides whether progress is shown; the limit printed with it comes
  // from the callback. A rise of 4 s with a release of 1 s is expected to take 5.5 s, above the 4
  // s threshold.
  Progress progress(!options.quiet, options.sampleRate, expectedFrames);
  RenderFiles files(options);
  const RenderStatus status = renderRiser(options, bundle, scheduled.schedule, files, audio,
                                          [&](std::int64_t frames, std::int64_t maxFrames) {
                                            progress.update(frames, maxFrames);
                                          });
  // Returns before finish and commit, so a failed render prints no speed and its WAV file is not
  // committed.
  if (!status.ok()) return status;
  // Called before the commit and the drawing, so the speed it prints leaves both out.
  progress.finish(audio.frames);
  // Committed before the picture is drawn: when the picture fails, the job reports an error but
  // the sound has already been committed.
  if (!files.commit(error)) return badInput(error);

  if (options.png) {
    // writePicture takes the samples from audio, so they must be moved there first.
    audio.samples = files.takePicture();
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
  // Set before the status is looked at, so a failed job also carries its time, while its frame
  // count stays 0.
  result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  if (!result.status.ok()) return result;
  result.frames = audio.frames;
  if (!options.quiet) {
    std::printf("%s: %lld frames, %s s, %d channels, %d-bit float, %d Hz\n", options.out.string().c_str(),
                static_cast<long long>(audio.frames),
                formatFixed(static_cast<double>(audio.frames) / audio.sampleRate, 3).c_str(), audio.channels,
                audio.floatBits, audio.sampleRate);
    if (options.png) std::printf("%s: waveform and spectrogram\n", options.png->string().c_str());
  }
  return result;
}

}  // namespace riser::render
