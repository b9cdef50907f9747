#pragma once
// A host's window for a plug-in view: a mapped top-level X window on a connection of its own.
// Without a window manager (Xvfb) it sits exactly where it was asked to.

typedef struct _XDisplay Display;

namespace riser::test {

class X11ParentWindow {
 public:
  /// Opens DISPLAY and maps a window of width x height with its top-left corner at screen (x, y).
  X11ParentWindow(int x, int y, int width, int height);
  ~X11ParentWindow();
  X11ParentWindow(const X11ParentWindow&) = delete;
  X11ParentWindow& operator=(const X11ParentWindow&) = delete;

  bool ok() const { return window_ != 0; }
  Display* display() const { return display_; }
  unsigned long id() const { return window_; }
  /// The id as a plug-in view's parent (IPlugView::attached) takes it.
  void* parentHandle() const;
  int x() const { return x_; }
  int y() const { return y_; }

  /// Destroys the window now, as a host that closes its window before the view.
  void destroy();
  void unmap();
  void map();

 private:
  Display* display_ = nullptr;
  unsigned long window_ = 0;
  int x_;
  int y_;
};

}  // namespace riser::test
