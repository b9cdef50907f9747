#include "gui_x11/x11_picture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <algorithm>
#include <bit>

#include "gui_cairo/canvas_cairo.h"

namespace riser {

X11Picture::X11Picture(int width, int height)
    : width_(width), height_(height), canvas_(std::make_unique<CairoCanvas>(width, height)) {}

X11Picture::~X11Picture() { forgetWindow(); }

void X11Picture::forgetWindow() {
  if (target_ != nullptr) cairo_surface_destroy(target_);
  target_ = nullptr;
  targetWindow_ = 0;
  if (gc_ != nullptr) XFreeGC(gcDisplay_, gc_);
  gc_ = nullptr;
  gcDisplay_ = nullptr;
}

Canvas& X11Picture::canvas() { return *canvas_; }

Canvas& X11Picture::repaint() {
  canvas_->restart();
  return *canvas_;
}

Canvas& X11Picture::repaintPart(const PixelBox& box) {
  canvas_->restart();
  canvas_->clipToPixels(box);
  return *canvas_;
}

cairo_surface_t* X11Picture::target(Display* display, unsigned long window, int screen) {
  if (target_ != nullptr && (targetWindow_ != window || cairo_xlib_surface_get_display(target_) != display)) {
    forgetWindow();
  }
  if (target_ == nullptr) {
    target_ = cairo_xlib_surface_create(display, window, DefaultVisual(display, screen), width_, height_);
    targetWindow_ = window;
  }
  return target_;
}

void X11Picture::copyTo(Display* display, unsigned long window, int screen) {
  if (width_ <= 0 || height_ <= 0 || !canvas_->ok()) return;
  cairo_t* cr = cairo_create(target(display, window, screen));
  cairo_surface_t* image = canvas_->surface();
  cairo_surface_flush(image);
  // Source, not over: the window's pixels are replaced, whatever they were.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(target_);
}

void X11Picture::copyTo(Display* display, unsigned long window, int screen, const PixelBox& box) {
  if (width_ <= 0 || height_ <= 0 || !canvas_->ok()) return;
  const int left = std::clamp(box.x, 0, width_);
  const int top = std::clamp(box.y, 0, height_);
  const int right = std::clamp(box.x + std::max(box.width, 0), left, width_);
  const int bottom = std::clamp(box.y + std::max(box.height, 0), top, height_);
  if (right == left || bottom == top) return;
  // Not through cairo: its compositor keeps 32 bytes for good on every connection that
  // composited a part of a window.
  if (!putPart(display, window, screen, PixelBox{left, top, right - left, bottom - top})) {
    copyTo(display, window, screen);
  }
}

bool X11Picture::putPart(Display* display, unsigned long window, int screen, const PixelBox& box) {
  // cairo's ARGB32 pixels are native 32-bit words with red in bits 16..23: what a 24-bit true
  // colour visual with those masks takes, at 32 bits a pixel, in the machine's byte order.
  Visual* visual = DefaultVisual(display, screen);
  if (DefaultDepth(display, screen) != 24 || visual->c_class != TrueColor || visual->red_mask != 0xFF0000 ||
      visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) {
    return false;
  }
  cairo_surface_t* image = canvas_->surface();
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  if (data == nullptr) return false;
  XImage* part = XCreateImage(display, visual, 24, ZPixmap, 0, reinterpret_cast<char*>(data),
                              static_cast<unsigned>(width_), static_cast<unsigned>(height_), 32, stride);
  if (part == nullptr) return false;
  const bool fits = part->bits_per_pixel == 32;
  if (fits) {
    part->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    // The cairo surface of the window goes first, so that nothing it holds lands after the part.
    cairo_surface_flush(target(display, window, screen));
    if (gc_ == nullptr) {
      gc_ = XCreateGC(display, window, 0, nullptr);
      gcDisplay_ = display;
    }
    XPutImage(display, window, gc_, part, box.x, box.y, box.x, box.y, static_cast<unsigned>(box.width),
              static_cast<unsigned>(box.height));
  }
  part->data = nullptr;  // cairo's, not the image's to free
  XDestroyImage(part);
  return fits;
}

}  // namespace riser
