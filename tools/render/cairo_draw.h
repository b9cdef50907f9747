#pragma once
// Small cairo helpers shared by the renderer's pictures: owning handles, text and writing PNG.

#include <cairo.h>

#include <filesystem>
#include <memory>
#include <string>

#include "cli/quoted_text.h"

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

/// Writes the finished surface to a PNG file; false with a message naming the file otherwise.
inline bool writePng(cairo_surface_t* surface, const std::filesystem::path& path, std::string& error) {
  cairo_surface_flush(surface);
  const cairo_status_t written = cairo_surface_write_to_png(surface, path.c_str());
  if (written == CAIRO_STATUS_SUCCESS) return true;
  error = "cannot write " + cli::inQuotes(path.string()) + ": " + cairo_status_to_string(written);
  return false;
}

}  // namespace riser::render
