/*
 * Opens its own X connection and keeps one plain black window on it. Each change ends in XSync, so
 * the server has handled it before another connection looks. If the display can't be opened, the
 * id stays 0 and ok() is false.
 */
#include "support/x11_parent_window.h"

#include <X11/Xlib.h>

#include <cstdint>

namespace riser::test {

X11ParentWindow::X11ParentWindow(int x, int y, int width, int height) : x_(x), y_(y) {
  display_ = XOpenDisplay(nullptr);
  if (display_ == nullptr) return;
  const int screen = DefaultScreen(display_);
  window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), x, y, static_cast<unsigned>(width),
                                static_cast<unsigned>(height), 0, BlackPixel(display_, screen),
                                BlackPixel(display_, screen));
  XMapWindow(display_, window_);
  // No window manager: once the server has the request, the window is viewable.
  XSync(display_, False);
}

X11ParentWindow::~X11ParentWindow() {
  if (display_ == nullptr) return;
  destroy();
  XCloseDisplay(display_);
}

// The pointer carries the window's number and must not be dereferenced.
void* X11ParentWindow::parentHandle() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window_)); }

void X11ParentWindow::destroy() {
  if (window_ == 0) return;
  XDestroyWindow(display_, window_);
  XSync(display_, False);
  // Makes a second call, such as the destructor's, do nothing.
  window_ = 0;
}

void X11ParentWindow::unmap() {
  XUnmapWindow(display_, window_);
  XSync(display_, False);
}

void X11ParentWindow::map() {
  XMapWindow(display_, window_);
  XSync(display_, False);
}

}  // namespace riser::test
