#pragma once
// When a render is complete: after --seconds, or once the last phrase has ended and the output
// has stayed silent for half a second, at most the phrase length plus the release time plus
// 12 s. Pure: fed one block at a time with what the processor wrote and reported.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "render/event_schedule.h"

namespace riser::render {

inline constexpr double kSilenceSeconds = 0.5;
inline constexpr double kSilenceThreshold = 1e-6;  // -120 dBFS
inline constexpr double kTailSeconds = 12.0;

struct LengthRules {
  std::optional<std::int64_t> fixedFrames;
  std::int64_t lastItemFrame = 0;
  std::int64_t lastStartFrame = 0;
  std::int64_t naturalEndFrame = 0;  // of the last phrase
  std::int64_t capFrames = 0;
  std::int64_t silenceFrames = 0;
  std::vector<std::int64_t> endCandidates;  // sorted
};

/// The rules for a schedule at a sample rate.
LengthRules lengthRules(const EventSchedule& schedule, int sampleRate);

class LengthTracker {
 public:
  explicit LengthTracker(LengthRules rules);

  /// One processed block: its first frame, the largest |sample| over the channels of each frame,
  /// and the phrase position the processor reported for the block, if it did.
  void addBlock(std::int64_t start, std::span<const double> framePeaks, std::optional<double> position);

  bool done() const { return total_.has_value(); }
  /// Whether addBlock looks at the peaks: a render of a fixed length ends by its frame count
  /// alone, and its blocks may pass peaks that were never computed.
  bool needsPeaks() const { return !rules_.fixedFrames; }
  /// The number of frames the render keeps; valid once done().
  std::int64_t totalFrames() const { return total_.value_or(0); }
  /// The most frames the render can take (for progress).
  std::int64_t maxFrames() const { return rules_.fixedFrames.value_or(rules_.capFrames); }
  /// Where phrases ended: the processor's position dropping to 0, placed on the first possible
  /// end frame inside that block; the computed end when the processor reports nothing.
  const std::vector<std::int64_t>& phraseEnds() const { return ends_; }

 private:
  std::int64_t endInside(std::int64_t start, std::int64_t end) const;

  LengthRules rules_;
  bool risingReported_ = false;           // the last report was above 0
  bool risingSinceLastStart_ = false;     // ... in a block that ended after the last start
  std::optional<std::int64_t> lastEnd_;   // end of the last phrase
  std::int64_t silentFrom_ = 0;           // first frame of the current run below the threshold
  std::optional<std::int64_t> total_;
  std::vector<std::int64_t> ends_;
};

}  // namespace riser::render
