#pragma once
// The window system's handle of a window, passed through portable code untouched.

namespace riser {

/// An HWND on Windows; null means "no owner".
using NativeWindow = void*;

}  // namespace riser
