#pragma once
// What the X server does not tell: which press is the second of a double click, and how far
// a wheel button turns. Both follow what the Windows editor gets from its window system.

#include <cstdint>

namespace riser {

/// A second press within this time of the first...
inline constexpr std::uint32_t kDoubleClickMs = 500;
/// ...and within this many pixels of it either way (Windows' 4 by 4 box) is a double click.
inline constexpr int kDoubleClickSlop = 2;

/// One wheel notch, as Windows counts it.
inline constexpr int kWheelNotch = 120;

class DoubleClickDetector {
 public:
  /// A press of the left button at server time `timeMs` (which wraps) and window pixel (x, y):
  /// whether it completes a double click. The press after a double click starts afresh.
  bool press(std::uint32_t timeMs, int x, int y);
  /// Forgets the last press (another button was pressed in between).
  void reset() { armed_ = false; }

 private:
  bool armed_ = false;
  std::uint32_t lastTime_ = 0;
  int lastX_ = 0;
  int lastY_ = 0;
};

/// The signed wheel delta of an X pointer button: one notch away from the user for button 4,
/// towards the user for 5; 0 for every other button (6 and 7 scroll sideways).
int wheelDelta(unsigned button);

}  // namespace riser
