#pragma once
// A picture painted off screen with the cairo canvas and copied onto an X window in one
// request, so that a window never shows a half-drawn paint. The picture stays, so that an
// Expose is answered by copying it again without painting anew, and so does its cairo surface
// of the window: cairo keeps the shared memory it copies through with it.

#include <memory>

#include "editor/canvas.h"

typedef struct _XDisplay Display;
typedef struct _cairo_surface cairo_surface_t;

namespace riser {

class CairoCanvas;

class X11Picture {
 public:
  /// An image of width x height pixels to paint on (transparent black until painted).
  X11Picture(int width, int height);
  ~X11Picture();
  X11Picture(const X11Picture&) = delete;
  X11Picture& operator=(const X11Picture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  Canvas& canvas();
  /// The canvas again, to paint the whole picture anew from the design's scale: the same image,
  /// with none of the last paint's drawing state.
  Canvas& repaint();

  /// Copies the picture onto `window` at its top-left corner, replacing what was there. The
  /// window has the default visual of screen `screen`, as every window of ours has.
  void copyTo(Display* display, unsigned long window, int screen);
  /// Lets go of the window's surface: before the window is destroyed, under an error trap.
  void forgetWindow();

 private:
  int width_;
  int height_;
  std::unique_ptr<CairoCanvas> canvas_;
  cairo_surface_t* target_ = nullptr;
  unsigned long targetWindow_ = 0;
};

}  // namespace riser
