#include "gui_x11/pointer_input.h"

#include <cstdlib>

namespace riser {

bool DoubleClickDetector::press(std::uint32_t timeMs, int x, int y) {
  // Unsigned subtraction measures across the wrap of the server's clock.
  const bool second = armed_ && timeMs - lastTime_ <= kDoubleClickMs && std::abs(x - lastX_) <= kDoubleClickSlop &&
                      std::abs(y - lastY_) <= kDoubleClickSlop;
  armed_ = !second;
  lastTime_ = timeMs;
  lastX_ = x;
  lastY_ = y;
  return second;
}

int wheelDelta(unsigned button) {
  switch (button) {
    case 4: return kWheelNotch;
    case 5: return -kWheelNotch;
    default: return 0;
  }
}

}  // namespace riser
