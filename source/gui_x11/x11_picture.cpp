#include "gui_x11/x11_picture.h"

#include <X11/Xlib.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include "gui_cairo/canvas_cairo.h"

namespace riser {

X11Picture::X11Picture(int width, int height)
    : width_(width), height_(height), canvas_(std::make_unique<CairoCanvas>(width, height)) {}

X11Picture::~X11Picture() { forgetWindow(); }

void X11Picture::forgetWindow() {
  if (target_ != nullptr) cairo_surface_destroy(target_);
  target_ = nullptr;
  targetWindow_ = 0;
}

Canvas& X11Picture::canvas() { return *canvas_; }

Canvas& X11Picture::repaint() {
  canvas_->restart();
  return *canvas_;
}

void X11Picture::copyTo(Display* display, unsigned long window, int screen) {
  if (width_ <= 0 || height_ <= 0 || !canvas_->ok()) return;
  if (target_ != nullptr && (targetWindow_ != window || cairo_xlib_surface_get_display(target_) != display)) {
    forgetWindow();
  }
  if (target_ == nullptr) {
    target_ = cairo_xlib_surface_create(display, window, DefaultVisual(display, screen), width_, height_);
    targetWindow_ = window;
  }
  cairo_t* cr = cairo_create(target_);
  cairo_surface_t* image = canvas_->surface();
  cairo_surface_flush(image);
  // Source, not over: the window's pixels are replaced, whatever they were.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(target_);
}

}  // namespace riser
