#pragma once
// A picture painted off screen with the cairo canvas and copied onto an X window in one
// request, so that a window never shows a half-drawn paint. The picture stays, so that an
// Expose is answered by copying it again without painting anew and a repaint of a part copies
// only that part, and so does its cairo surface of the window: cairo keeps the shared memory it
// copies through with it.

#include <memory>

#include "editor/canvas.h"

typedef struct _XDisplay Display;
typedef struct _XGC* GC;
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
  /// The canvas again, as repaint gives it, but drawing only inside `box`: the rest of the
  /// picture stays as the last paint left it.
  Canvas& repaintPart(const PixelBox& box);

  /// Copies the picture onto `window` at its top-left corner, replacing what was there. The
  /// window has the default visual of screen `screen`, as every window of ours has.
  void copyTo(Display* display, unsigned long window, int screen);
  /// Copies only the part `box` of the picture onto the same part of `window`; the whole
  /// picture where the window's visual is not the common 24-bit true colour.
  void copyTo(Display* display, unsigned long window, int screen, const PixelBox& box);
  /// Lets go of the window's surface: before the window is destroyed, under an error trap.
  void forgetWindow();

 private:
  int width_;
  int height_;
  /// The cairo surface of `window`, made when the window is new to the picture.
  cairo_surface_t* target(Display* display, unsigned long window, int screen);
  /// Puts the part with XPutImage; false, having sent nothing, where the visual does not allow it.
  bool putPart(Display* display, unsigned long window, int screen, const PixelBox& box);

  std::unique_ptr<CairoCanvas> canvas_;
  cairo_surface_t* target_ = nullptr;
  unsigned long targetWindow_ = 0;
  Display* gcDisplay_ = nullptr;
  GC gc_ = nullptr;  // for the parts, made with the first of them
};

}  // namespace riser
