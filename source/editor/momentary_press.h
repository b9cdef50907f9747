#pragma once
// A press of TRIGGER or STOP: the parameter goes to 1 on the press and back to 0 on the
// release, in one gesture. Hosts keep one value per parameter and sample offset of a block, and
// put the edits of their user-interface thread at the start of the next block, so a tap whose
// release follows within one block would reach the processor as its release alone. The 1
// therefore stands for at least one whole interval of the editor's timer: a release that comes
// sooner waits for the timer.

#include <cstdint>
#include <optional>

namespace riser {

class MomentaryPress {
 public:
  /// Timer ticks from the press before the release may be sent: the second tick is at least
  /// one whole timer interval after the press.
  static constexpr int kMinimumHoldTicks = 2;

  /// The button of parameter `id` went down (its 1 has been sent).
  void press(std::uint32_t id) {
    held_ = id;
    ticks_ = 0;
    waiting_ = false;
  }
  /// The mouse went up. True when the release is due now; otherwise it waits for the timer.
  bool release() {
    if (!held_) return false;
    waiting_ = ticks_ < kMinimumHoldTicks;
    return !waiting_;
  }
  /// A tick of the editor's timer. True when a waiting release is due now.
  bool tick() {
    if (!held_) return false;
    ++ticks_;
    return waiting_ && ticks_ >= kMinimumHoldTicks;
  }
  /// Forgets the press, once its release has been sent.
  void clear() {
    held_.reset();
    waiting_ = false;
  }

  /// The parameter of the button that is down or whose release waits.
  std::optional<std::uint32_t> held() const { return held_; }
  /// True when the mouse is up and the release waits for the timer.
  bool releaseWaiting() const { return waiting_; }

 private:
  std::optional<std::uint32_t> held_;
  int ticks_ = 0;
  bool waiting_ = false;
};

}  // namespace riser
