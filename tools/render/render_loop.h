#pragma once
// Drives the plug-in through one offline render, the way a host restoring a project would:
// load the bundle, pair the processor with its controller, set up processing, hand the sound
// over as a component state, activate, then process block after block as the schedule says.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "render/event_schedule.h"
#include "render/render_options.h"

namespace riser::render {

struct RenderedAudio {
  int sampleRate = 48000;
  int channels = 2;
  int floatBits = 32;
  std::int64_t frames = 0;
  // Every kept sample, one vector per channel: only for a picture, filled by whoever draws it
  // from what its BlockSink was given.
  std::vector<std::vector<double>> samples;
  std::vector<std::int64_t> phraseStarts;
  std::vector<std::int64_t> phraseEnds;

  double sample(std::int64_t frame, int channel) const {
    return samples[static_cast<std::size_t>(channel)][static_cast<std::size_t>(frame)];
  }
};

struct RenderStatus {
  int exitCode = 0;   // 0 ok; 2 the bundle or the plug-in refused the settings; 1 processing failed
  std::string error;  // one line
  bool ok() const { return exitCode == 0; }
};

/// Takes the frames of each block that the render keeps, straight from the host's output buffers:
/// one pointer per channel, `frames` samples each, of the sample size the render processes in.
class BlockSink {
 public:
  virtual ~BlockSink() = default;
  /// Once, before the first block, with the plug-in's output channel count.
  virtual bool begin(int channels, std::string& error) = 0;
  virtual bool write(std::span<const float* const> channels, std::int32_t frames, std::string& error) = 0;
  virtual bool write(std::span<const double* const> channels, std::int32_t frames, std::string& error) = 0;
};

/// Called after every block with the frames rendered so far and the most the render can take.
using ProgressCallback = std::function<void(std::int64_t frames, std::int64_t maxFrames)>;

/// Renders into `sink`; `out` gets the render's rate, format, length and phrase marks. A sink
/// that fails ends the render with exit code 2.
RenderStatus renderRiser(const RenderOptions& options, const std::filesystem::path& bundle,
                         const EventSchedule& schedule, BlockSink& sink, RenderedAudio& out,
                         const ProgressCallback& progress);

}  // namespace riser::render
