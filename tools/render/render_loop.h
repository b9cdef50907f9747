#pragma once
// Drives the plug-in through one offline render, the way a host restoring a project would:
// load the bundle, pair the processor with its controller, set up processing, hand the sound
// over as a component state, activate, then process block after block as the schedule says.

#include <cstdint>
#include <filesystem>
#include <functional>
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
  std::vector<float> samples32;   // interleaved, with floatBits 32
  std::vector<double> samples64;  // interleaved, with floatBits 64
  std::vector<std::int64_t> phraseStarts;
  std::vector<std::int64_t> phraseEnds;

  double sample(std::int64_t frame, int channel) const {
    const auto at = static_cast<std::size_t>(frame * channels + channel);
    return floatBits == 64 ? samples64[at] : static_cast<double>(samples32[at]);
  }
};

struct RenderStatus {
  int exitCode = 0;   // 0 ok; 2 the bundle or the plug-in refused the settings; 1 processing failed
  std::string error;  // one line
  bool ok() const { return exitCode == 0; }
};

/// Called after every block with the frames rendered so far and the most the render can take.
using ProgressCallback = std::function<void(std::int64_t frames, std::int64_t maxFrames)>;

RenderStatus renderRiser(const RenderOptions& options, const std::filesystem::path& bundle,
                         const EventSchedule& schedule, RenderedAudio& out, const ProgressCallback& progress);

}  // namespace riser::render
