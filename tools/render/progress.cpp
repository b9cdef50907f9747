/*
 * Reports a render's progress and speed on stderr, timed by a steady clock. The constructor
 * decides once whether to show anything, and both update and finish obey that. update limits how
 * often it prints and records that it did, which tells finish whether a line needs erasing.
 */
#include "render/progress.h"

#include <unistd.h>

#include <cstdio>

#include "params/number_text.h"

namespace riser::render {

namespace {

constexpr double kShowAboveSeconds = 4.0;

double seconds(std::int64_t frames, int rate) { return static_cast<double>(frames) / rate; }

}  // namespace

// lastPrint_ starts at begin_, so the first progress line waits one full interval.
Progress::Progress(bool enabled, int sampleRate, std::int64_t expectedFrames)
    : shown_(enabled && seconds(expectedFrames, sampleRate) > kShowAboveSeconds),
      terminal_(isatty(fileno(stderr)) != 0),
      sampleRate_(sampleRate),
      begin_(Clock::now()),
      lastPrint_(begin_) {}

double Progress::elapsedSeconds() const { return std::chrono::duration<double>(Clock::now() - begin_).count(); }

void Progress::update(std::int64_t frames, std::int64_t maxFrames) {
  if (!shown_) return;
  const auto now = Clock::now();
  const double sinceLast = std::chrono::duration<double>(now - lastPrint_).count();
  // 0.2 s suits a line rewritten in place; a log gets a new line at most every 2 s.
  if (sinceLast < (terminal_ ? 0.2 : 2.0)) return;
  lastPrint_ = now;
  std::fprintf(stderr, "%sascentra-render: %s s rendered (at most %s s)%s", terminal_ ? "\r" : "",
               formatFixed(seconds(frames, sampleRate_), 1).c_str(), formatFixed(seconds(maxFrames, sampleRate_), 1).c_str(),
               terminal_ ? "" : "\n");
  std::fflush(stderr);
  printed_ = true;
}

void Progress::finish(std::int64_t frames) {
  if (!shown_) return;
  // Returns to column 0 and erases the line, so no tail of the longer progress text stays behind
  // the summary.
  if (printed_ && terminal_) std::fprintf(stderr, "\r\033[K");
  const double wall = elapsedSeconds();
  const double audio = seconds(frames, sampleRate_);
  // 60 s of audio in 2 s prints as 30x. A zero wall time prints 0 instead of dividing by it.
  std::fprintf(stderr, "ascentra-render: %s s of audio in %s s (%sx real time)\n", formatFixed(audio, 2).c_str(),
               formatFixed(wall, 2).c_str(), formatFixed(wall > 0.0 ? audio / wall : 0.0, 0).c_str());
}

}  // namespace riser::render
