/*
 * Turns pointer travel during a grip drag into window sizes. begin fixes the starting point and
 * size, and moveTo measures from there each time, so rounding does not build up over a drag.
 */
#include "editor/resize_grip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "editor/editor_layout.h"

namespace riser {

void ResizeGripDrag::begin(int clientX, int clientY, double pictureScale) {
  active_ = true;
  resized_ = false;
  startX_ = clientX;
  startY_ = clientY;
  start_ = ViewSize{static_cast<int>(std::lround(pictureScale * kDesignWidth)),
                    static_cast<int>(std::lround(pictureScale * kDesignHeight))};
  // Starting from the constrained current size keeps a press without real movement from asking for
  // a resize.
  asked_ = constrainedViewSize(start_.width, start_.height);
}

std::optional<ViewSize> ResizeGripDrag::moveTo(int clientX, int clientY) {
  if (!active_) return std::nullopt;
  // In 64 bits: a pointer far outside the window must not overflow the sum.
  const auto extent = [](int start, int from, int to) {
    const std::int64_t v = std::int64_t{start} + to - from;
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, 1'000'000));
  };
  // A 1040 wide picture pressed at x 1030 and dragged to 1130 proposes width 1140 before the
  // constraint.
  const ViewSize wanted =
      constrainedViewSize(extent(start_.width, startX_, clientX), extent(start_.height, startY_, clientY));
  if (wanted == asked_) return std::nullopt;
  asked_ = wanted;
  resized_ = true;
  return wanted;
}

}  // namespace riser
