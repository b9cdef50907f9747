/*
 * Counts X errors of a trapped connection instead of letting them reach the previous handler.
 * Traps form a per-thread chain from the innermost outwards, and the handler walks it to find one
 * for the failing display. Only the outermost trap installs and restores Xlib's handler, so traps
 * must end in the reverse order of their creation.
 */
#include "gui_x11/x11_error_trap.h"

#include <X11/Xlib.h>

namespace riser {
namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);

// The innermost trap of this thread, and the handler the outermost one replaced.
thread_local XErrorTrap* innermost = nullptr;
thread_local ErrorHandler replaced = nullptr;

}  // namespace

struct XErrorTrapAccess {
  static int handle(Display* display, XErrorEvent* error) {
    for (XErrorTrap* trap = innermost; trap != nullptr; trap = trap->outer_) {
      if (trap->display_ == display) {
        ++trap->errors_;
        return 0;
      }
    }
    return replaced != nullptr ? replaced(display, error) : 0;
  }
};

XErrorTrap::XErrorTrap(Display* display) : display_(display), outer_(innermost) {
  if (outer_ == nullptr) {
    replaced = XSetErrorHandler(&XErrorTrapAccess::handle);
    if (replaced == &XErrorTrapAccess::handle) replaced = nullptr;  // never forward to itself
  }
  innermost = this;
}

XErrorTrap::~XErrorTrap() {
  innermost = outer_;
  if (outer_ == nullptr) {
    XSetErrorHandler(replaced);
    replaced = nullptr;
  }
}

int XErrorTrap::errors() {
  // Without a round trip, errors of requests still on their way would be missing from the count.
  if (display_ != nullptr) XSync(display_, False);
  return errors_;
}

}  // namespace riser
