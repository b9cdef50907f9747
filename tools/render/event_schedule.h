#pragma once
// The render's timeline: every parameter point, MIDI note and transport change the options ask
// for, at whole frames, and the per-block split of it that the render loop hands to the
// processor. Pure.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "render/render_options.h"

namespace riser::render {

enum class ItemKind { point, noteOn, noteOff, transport };

struct ScheduleItem {
  std::int64_t frame = 0;
  ItemKind kind = ItemKind::point;
  std::uint32_t id = 0;  // point
  double value = 0.0;    // point: normalized value; noteOn: velocity
  int pitch = 0;         // noteOn, noteOff
  bool playing = false;  // transport
};

struct PhraseStart {
  std::int64_t frame = 0;
  std::int64_t naturalEndFrame = 0;  // the frame plus the phrase length fixed at that moment
};

struct EventSchedule {
  std::vector<ScheduleItem> items;  // by frame, then command-line order
  std::vector<PhraseStart> starts;  // where the processor starts a phrase, in order
  // Frames at which a phrase may end: natural ends, note-offs, stops, transport stops. Sorted.
  std::vector<std::int64_t> endCandidates;
  bool initiallyPlaying = false;
  std::int64_t lastItemFrame = 0;
  double maxReleaseSeconds = 0.0;      // the longest Release in effect at any time
  std::optional<std::int64_t> fixedFrames;  // --seconds
};

struct ScheduleResult {
  EventSchedule schedule;
  std::string error;  // one line; empty on success
  bool ok() const { return error.empty(); }
};

/// round(seconds x rate), the frame an option's time names.
std::int64_t frameAt(double seconds, int sampleRate);

/// The phrase start at frame 0 (a click of the trigger, the note-on, or none), the --release-at
/// note-off and every --at event. A trigger is a click as the editor sends it: a kTrigger point
/// to 1 and, a frame later, back to 0; stop points flip the value Stop all has at that point.
/// Fails when an event lies at or after the end of a fixed-length render, or a trigger one frame
/// after another.
ScheduleResult buildSchedule(const RenderOptions& options);

struct BlockPoint {
  std::uint32_t id = 0;
  std::int32_t offset = 0;
  double value = 0.0;
};

struct BlockNote {
  bool on = true;
  std::int32_t offset = 0;
  int pitch = 0;
  double velocity = 0.0;
};

struct BlockPlan {
  std::int64_t start = 0;
  std::int32_t length = 0;
  bool playing = false;
  std::vector<BlockPoint> points;  // in the order to add them to the host's change list
  std::vector<BlockNote> notes;    // in order
};

/// The block that starts at `start`, at most maxLength frames. The processor takes the queues
/// of one block in the order they were first added, so a block ends early at a frame whose
/// points would otherwise be applied out of command-line order.
BlockPlan planBlock(const EventSchedule& schedule, std::int64_t start, std::int32_t maxLength);

/// The transport's playing flag for a block starting at blockStart.
bool playingAt(const EventSchedule& schedule, std::int64_t blockStart);

}  // namespace riser::render
