/*
 * Sends fake X input over a display connection opened just for this object and closed with it. The
 * constructor also asks whether the server has XTest, and ok() must be true before the other
 * methods are called, since they use the connection unchecked. Wheel turns are clicks, clicks are
 * a press and a release, and both key methods share key().
 */
#include "support/xtest_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace riser::test {

XTestInput::XTestInput() {
  display_ = XOpenDisplay(nullptr);
  if (display_ == nullptr) return;
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  ok_ = XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor) != 0;
}

XTestInput::~XTestInput() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

void XTestInput::moveTo(int screenX, int screenY) {
  // Screen -1 means the screen the pointer is on now.
  XTestFakeMotionEvent(display_, -1, screenX, screenY, CurrentTime);
  // Without this round trip the request could stay in Xlib's output buffer.
  XSync(display_, False);
}

void XTestInput::press(unsigned button) {
  XTestFakeButtonEvent(display_, button, True, CurrentTime);
  XSync(display_, False);
}

void XTestInput::release(unsigned button) {
  XTestFakeButtonEvent(display_, button, False, CurrentTime);
  XSync(display_, False);
}

void XTestInput::click(unsigned button) {
  press(button);
  release(button);
}

void XTestInput::wheel(bool up) { click(up ? 4 : 5); }

void XTestInput::keyDown(const char* keysym) { key(keysym, true); }

void XTestInput::keyUp(const char* keysym) { key(keysym, false); }

bool XTestInput::pointerFree() {
  const bool free = XGrabPointer(display_, DefaultRootWindow(display_), False, ButtonPressMask, GrabModeAsync,
                                 GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
  // This releases only a grab of this client, so a grab that made the attempt fail stays in place.
  XUngrabPointer(display_, CurrentTime);
  XSync(display_, False);
  return free;
}

bool XTestInput::keyboardFree() {
  const bool free =
      XGrabKeyboard(display_, DefaultRootWindow(display_), False, GrabModeAsync, GrabModeAsync, CurrentTime) ==
      GrabSuccess;
  XUngrabKeyboard(display_, CurrentTime);
  XSync(display_, False);
  return free;
}

void XTestInput::key(const char* keysym, bool down) {
  const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym));
  // An unknown name, or a keysym on no key of the current keymap, gives code 0, and nothing is
  // sent.
  if (code == 0) return;
  XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
  XSync(display_, False);
}

}  // namespace riser::test
