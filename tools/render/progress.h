#pragma once
// Progress of a long render on stderr: on a terminal one line rewritten in place, otherwise a
// line every few seconds; then a summary with the speed.

#include <chrono>
#include <cstdint>

namespace riser::render {

class Progress {
 public:
  /// Shown only when enabled and the render is expected to last more than a few seconds of audio.
  Progress(bool enabled, int sampleRate, std::int64_t expectedFrames);

  void update(std::int64_t frames, std::int64_t maxFrames);
  /// Ends the progress line and prints how long the render took.
  void finish(std::int64_t frames);

  double elapsedSeconds() const;

 private:
  using Clock = std::chrono::steady_clock;

  bool shown_ = false;
  bool terminal_ = false;
  int sampleRate_ = 48000;
  Clock::time_point begin_;
  Clock::time_point lastPrint_;
  bool printed_ = false;
};

}  // namespace riser::render
