/*
 * Gives cairo surfaces and contexts a single owner that releases them through cairo's own destroy
 * functions, and sets and measures text in one shared typeface.
 */
#pragma once
// Small cairo helpers shared by the renderer's pictures: owning handles and text.

#include <cairo.h>

#include <memory>
#include <string>

namespace riser::render {

struct SurfaceDestroy {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDestroy {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;
using Context = std::unique_ptr<cairo_t, ContextDestroy>;

inline void font(cairo_t* cr, double size, bool bold = false) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

inline double textWidth(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t e{};
  cairo_text_extents(cr, text.c_str(), &e);
  // The advance counts trailing spaces, which the ink width would miss. It depends on the font
  // currently set on the context.
  return e.x_advance;
}

}  // namespace riser::render
