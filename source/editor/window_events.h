#pragma once
// What the window system delivers to the editor's window: paints, timer ticks and input.

#include <string>

#include "editor/canvas.h"
#include "editor/key_stroke.h"

namespace riser {

/// What a window delivers to its editor. Positions are in client pixels unless said otherwise.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;

  /// Draw the whole client area, width x height pixels, onto the canvas. After invalidatePart
  /// the canvas may be clipped to the parts asked for: what is drawn is the same either way.
  virtual void onPaint(Canvas& canvas, int width, int height) = 0;
  /// A tick of the refresh timer.
  virtual void onTimer() = 0;

  // Mouse input. A receiver without mouse handling ignores it.
  virtual void onMouseMove(int /*x*/, int /*y*/) {}
  virtual void onLeftButtonDown(int /*x*/, int /*y*/) {}
  virtual void onLeftButtonUp(int /*x*/, int /*y*/) {}
  /// The second press of a double click, delivered instead of a second button-down.
  virtual void onLeftButtonDoubleClick(int /*x*/, int /*y*/) {}
  /// A wheel turn: the pointer in screen pixels, the signed delta (120 a notch) and whether
  /// the wheel message's key flags hold Shift.
  virtual void onMouseWheel(int /*screenX*/, int /*screenY*/, int /*delta*/, bool /*shiftFlag*/) {}
  /// The mouse capture was taken away (by another window, or by the window's destruction).
  virtual void onCaptureChanged() {}
  /// The pointer left the window after trackMouseLeave asked to hear of it.
  virtual void onMouseLeave() {}
  /// A press of the right button, which opens a control's menu.
  virtual void onRightButtonDown(int /*x*/, int /*y*/) {}

  // Keys, which the window hears only while it has the keyboard focus (takeKeyboardFocus).

  /// A key press; true when the receiver used it, false to leave it to the host.
  virtual bool onKeyDown(const KeyStroke& /*press*/) { return false; }
  /// Whether the receiver takes keys now: every key while it does, since a field is open.
  virtual bool takesKeys() const { return false; }
  /// The window lost the keyboard focus.
  virtual void onFocusLost() {}

  /// A warning owned by the window, from a window system without message boxes of its own
  /// (X11): the receiver shows it in the window until the user closes it.
  virtual void onWarning(const std::string& /*caption*/, const std::string& /*message*/) {}
};

}  // namespace riser
