/*
 * Finds the frame at which a render stops. lengthRules turns the schedule into frame limits, and
 * LengthTracker then takes the blocks in order: it follows the reported position to the end of the
 * last phrase, then waits for unbroken silence or the cap. Once total_ is set, further blocks
 * change nothing.
 */
#include "render/render_length.h"

#include <algorithm>
#include <cmath>

namespace riser::render {

LengthRules lengthRules(const EventSchedule& schedule, int sampleRate) {
  LengthRules r;
  r.fixedFrames = schedule.fixedFrames;
  r.lastItemFrame = schedule.lastItemFrame;
  if (!schedule.starts.empty()) {
    r.lastStartFrame = schedule.starts.back().frame;
    r.naturalEndFrame = schedule.starts.back().naturalEndFrame;
  }
  const double rate = static_cast<double>(sampleRate);
  r.silenceFrames = std::llround(kSilenceSeconds * rate);
  // With a natural end at 192000, no later item and a release of 1 s at 48000 Hz, the cap is
  // 192000 + 13 x 48000 = 816000.
  r.capFrames = std::max(r.naturalEndFrame, r.lastItemFrame) +
                std::llround((schedule.maxReleaseSeconds + kTailSeconds) * rate);
  r.endCandidates = schedule.endCandidates;
  return r;
}

LengthTracker::LengthTracker(LengthRules rules) : rules_(std::move(rules)) {}

std::int64_t LengthTracker::endInside(std::int64_t start, std::int64_t end) const {
  const auto& c = rules_.endCandidates;
  // With candidates 1000 and 5000, a block from 4608 to 5120 gives 5000. The block's end is
  // exclusive, and without a candidate inside it the start is used.
  const auto it = std::lower_bound(c.begin(), c.end(), start);
  return it != c.end() && *it < end ? *it : start;
}

void LengthTracker::addBlock(std::int64_t start, std::span<const double> framePeaks,
                             std::optional<double> position) {
  if (done()) return;
  const std::int64_t end = start + static_cast<std::int64_t>(framePeaks.size());

  if (position && *position > 0.0) {
    risingReported_ = true;
    if (end > rules_.lastStartFrame) risingSinceLastStart_ = true;
  } else if (position && risingReported_) {
    // The phrase that was rising at the end of the previous block ended inside this one.
    risingReported_ = false;
    const std::int64_t at = endInside(start, end);
    ends_.push_back(at);
    // Ends seen before the last start belong to earlier phrases and must not start the wait for
    // silence.
    if (risingSinceLastStart_ && !lastEnd_) lastEnd_ = at;
  }
  // Without a report to go by (none at all, or a phrase too short to show one), the computed end.
  if (!lastEnd_ && !risingReported_ && end > rules_.naturalEndFrame && !risingSinceLastStart_) {
    lastEnd_ = std::max(rules_.naturalEndFrame, start);
    if (ends_.empty() || ends_.back() != *lastEnd_) ends_.push_back(*lastEnd_);
  }

  for (std::size_t i = 0; needsPeaks() && i < framePeaks.size(); ++i) {
    const std::int64_t f = start + static_cast<std::int64_t>(i);
    if (f >= rules_.capFrames) break;
    // Negated so that a NaN peak counts as sound.
    if (!(framePeaks[i] < kSilenceThreshold)) {
      silentFrom_ = f + 1;
      continue;
    }
    if (!lastEnd_) continue;
    // Silence before the last item does not count, since that item may still bring sound.
    const std::int64_t waitFrom = std::max(*lastEnd_, rules_.lastItemFrame);
    if (f < waitFrom) continue;
    // For an end at 192000 with silence since 180000 and 24000 frames to wait, frame 215999
    // completes it and the total is 216000.
    if (f + 1 - std::max(silentFrom_, waitFrom) >= rules_.silenceFrames) {
      total_ = f + 1;
      return;
    }
  }
  if (rules_.fixedFrames) {
    // The total may fall inside this block, so it can be less than the frames processed.
    if (end >= *rules_.fixedFrames) total_ = *rules_.fixedFrames;
  } else if (end >= rules_.capFrames) {
    total_ = rules_.capFrames;
  }
}

}  // namespace riser::render
