#pragma once
// Mouse and keyboard input as a user gives it, injected into the X server with XTest on a
// connection of its own. Every call returns once the server has taken the input.

#include <cstdint>

typedef struct _XDisplay Display;

namespace riser::test {

class XTestInput {
 public:
  XTestInput();
  ~XTestInput();
  XTestInput(const XTestInput&) = delete;
  XTestInput& operator=(const XTestInput&) = delete;

  /// Whether the display was opened and has the XTest extension.
  bool ok() const { return ok_; }
  Display* display() const { return display_; }

  void moveTo(int screenX, int screenY);
  void press(unsigned button = 1);
  void release(unsigned button = 1);
  void click(unsigned button = 1);
  /// A wheel notch: away from the user (button 4) when `up`, else towards (button 5).
  void wheel(bool up);
  /// A key by its keysym name ("Shift_L", "Escape").
  void keyDown(const char* keysym);
  void keyUp(const char* keysym);

  /// Whether this client could take the pointer, or the keyboard, now: no other client holds
  /// it. It is given back at once.
  bool pointerFree();
  bool keyboardFree();

 private:
  void key(const char* keysym, bool down);

  Display* display_ = nullptr;
  bool ok_ = false;
};

}  // namespace riser::test
