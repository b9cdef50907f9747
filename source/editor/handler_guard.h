#pragma once
// The editor's event handlers run inside the window system's message loop, which an exception
// must not cross.

namespace riser {

/// Runs a handler; one that fails (memory exhaustion while building a menu) simply ends.
template <typename Handler>
void guarded(Handler&& handler) noexcept {
  try {
    handler();
  } catch (...) {
  }
}

}  // namespace riser
