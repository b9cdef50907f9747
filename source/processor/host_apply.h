#pragma once
// Which blocks carry the host applying what its project holds, rather than playing it. Hosts
// send the value an automation lane holds at their playhead in the first block they process
// (when a project opens, processing starts again or a state is loaded) and in the block after
// they move a stopped playhead (Ardour moves it to the saved position once a session has opened;
// the user moves it at will). A trigger value in such a block is the trigger's value, not a
// press. A block of a playing transport plays what it carries, loops and jumps included.

#include <cstdint>
#include <optional>

namespace riser {

class HostApplyWatch {
 public:
  /// Processing (re)starts or a loaded state is taken: the blocks up to the first one that
  /// renders frames are the host's.
  void restart() { pending_ = true; }

  /// The block to come, with its transport's play state and song position in samples (none
  /// without a process context). True when its values are the host applying its project.
  bool beginBlock(std::optional<bool> playing, std::optional<std::int64_t> position) {
    const bool stopped = !playing.value_or(false);
    const bool relocated = stopped && position && lastPosition_ && *position != *lastPosition_ &&
                           *position != *lastPosition_ + lastFrames_;
    if (!stopped) pending_ = false;
    position_ = position;
    return stopped && (pending_ || relocated);
  }

  /// The block begun last rendered `frames` frames.
  void endBlock(std::int32_t frames) {
    if (frames > 0) pending_ = false;
    lastPosition_ = position_;
    lastFrames_ = frames > 0 ? frames : 0;
  }

 private:
  bool pending_ = true;
  std::optional<std::int64_t> position_;      // of the block begun last
  std::optional<std::int64_t> lastPosition_;  // of the block before the next, and its frames
  std::int32_t lastFrames_ = 0;
};

}  // namespace riser
