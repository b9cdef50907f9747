#pragma once
// An engine set up the way the processor sets it up for a host (prepared, the settings loaded,
// silenced), and helpers that drive it frame by frame: parameters, clicks of the trigger, notes
// and the transport reach it just before the next frame.

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include "dsp/engine.h"

namespace riser::test {

/// A parameter given as a plain value.
struct PlainSetting {
  ParamId id;
  double plain;
};

/// The 34 defaults with the given plain values mapped in.
ParamValues normalizedSettings(std::span<const PlainSetting> settings);
inline ParamValues normalizedSettings(std::initializer_list<PlainSetting> settings) {
  return normalizedSettings(std::span<const PlainSetting>(settings.begin(), settings.size()));
}

/// Rendered frames: left, right.
using Frames = std::vector<std::array<double, 2>>;

class EngineHarness {
 public:
  /// An engine at `sampleRate` whose parameters start with `settings` (no glide).
  explicit EngineHarness(std::span<const PlainSetting> settings, double sampleRate = 48000.0);
  explicit EngineHarness(std::initializer_list<PlainSetting> settings = {}, double sampleRate = 48000.0)
      : EngineHarness(std::span<const PlainSetting>(settings.begin(), settings.size()), sampleRate) {}

  Engine& engine() { return engine_; }
  const Engine& engine() const { return engine_; }
  const PhraseEnvelope& phrase() const { return engine_.phrase(); }
  double sampleRate() const { return engine_.sampleRate(); }

  /// The transport of the frames to come.
  void setTransport(double tempo, double beatsPerBar = 4.0, std::optional<bool> playing = std::nullopt) {
    engine_.setTransport({tempo, beatsPerBar, playing});
  }

  /// Renders `frames` frames with no changes or events.
  void advance(std::int64_t frames);
  /// Like advance, and returns every rendered frame.
  Frames render(std::int64_t frames);
  /// Renders through Engine::render in calls of `blockFrames` frames of `Sample`, as the
  /// processor does; returns every frame.
  template <typename Sample>
  Frames renderInBlocks(std::int64_t frames, std::int32_t blockFrames);
  /// Renders single frames until `done(engine)` holds after a frame; returns the frames rendered
  /// (or -1 after `limit` frames).
  template <typename Done>
  std::int64_t framesUntil(Done&& done, std::int64_t limit);

  /// Sets one parameter to a plain value, then renders `frames` frames.
  void setPlain(ParamId id, double plain, std::int64_t frames = 0);
  /// A click of TRIGGER, its press and release, then `frames` frames.
  void trigger(std::int64_t frames = 0);

 private:
  Engine engine_;
};

template <typename Sample>
Frames EngineHarness::renderInBlocks(std::int64_t frames, std::int32_t blockFrames) {
  Frames out;
  std::vector<Sample> left(static_cast<std::size_t>(blockFrames));
  std::vector<Sample> right(static_cast<std::size_t>(blockFrames));
  for (std::int64_t done = 0; done < frames; done += blockFrames) {
    const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(blockFrames, frames - done));
    engine_.render(left.data(), right.data(), n);
    for (std::int32_t i = 0; i < n; ++i) out.push_back({static_cast<double>(left[i]), static_cast<double>(right[i])});
  }
  return out;
}

template <typename Done>
std::int64_t EngineHarness::framesUntil(Done&& done, std::int64_t limit) {
  for (std::int64_t n = 1; n <= limit; ++n) {
    engine_.renderFrame();
    if (done(engine_)) return n;
  }
  return -1;
}

}  // namespace riser::test
