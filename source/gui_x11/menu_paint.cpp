/*
 * Draws a laid-out menu on a canvas and measures the texts that the layout is made from. The two
 * halves run at different times: menuTextWidths feeds layoutMenu, and paintMenu later takes the
 * finished layout with the same items and metrics. Measuring uses the canvas's font family and the
 * same text size as drawing, because a difference would make the columns too narrow or too wide
 * for the texts.
 */
#include "gui_x11/menu_paint.h"

#include <cairo.h>

#include <array>
#include <cmath>

#include "gui_cairo/canvas_cairo.h"

namespace riser {

void paintMenu(Canvas& canvas, const std::vector<MenuItem>& items, const MenuLayout& layout, int hovered,
               const MenuMetrics& metrics, const EditorPalette& palette) {
  const auto w = static_cast<float>(layout.width);
  const auto h = static_cast<float>(layout.height);
  canvas.clear(palette.panel);
  // A one-pixel border inside the edges.
  canvas.fillRect({0, 0, w, 1}, palette.rule);
  canvas.fillRect({0, h - 1, w, 1}, palette.rule);
  canvas.fillRect({0, 0, 1, h}, palette.rule);
  canvas.fillRect({w - 1, 0, 1, h}, palette.rule);

  // Marks are drawn in a 12-pixel design scaled with the text.
  const float unit = metrics.textSize / 12.0f;
  // Items and rows are matched by index, and the shorter list ends the loop.
  for (std::size_t i = 0; i < items.size() && i < layout.rows.size(); ++i) {
    const MenuItem& item = items[i];
    const Rect& row = layout.rows[i];
    const float middle = row.y + row.h / 2.0f;
    if (item.kind == MenuItem::Kind::separator) {
      // Rounding down puts the one-pixel line on a whole pixel: a 9-pixel row at y 26 has its
      // middle at 30.5 and its line at 30.
      canvas.fillRect({row.x + 4 * unit, std::floor(middle), row.w - 8 * unit, 1}, palette.rule);
      continue;
    }
    // A hovered value of -1 equals no index and so highlights nothing. The highlight is filled
    // before the mark and text, which would otherwise be covered.
    if (static_cast<int>(i) == hovered && isSelectable(item)) canvas.fillRect(row, kHighlightColour);
    const Argb colour = item.grayed ? palette.muted : palette.text;
    if (item.checked) {
      const float cx = row.x + metrics.checkColumn / 2.0f;
      const std::array<Point, 3> check = {Point{cx - 4 * unit, middle}, Point{cx - 1 * unit, middle + 3 * unit},
                                          Point{cx + 5 * unit, middle - 4 * unit}};
      canvas.drawPolyline(check, item.grayed ? palette.muted : palette.green, 1.8f * unit);
    }
    // The text box leaves out the same check and arrow columns that layoutMenu added to the width,
    // so text cannot run under either mark.
    const Rect textBox{row.x + metrics.checkColumn, row.y, row.w - metrics.checkColumn - metrics.arrowColumn, row.h};
    canvas.drawText(item.text, textBox, TextStyle{metrics.textSize, false, colour, TextAlign::left});
    if (item.kind == MenuItem::Kind::submenu) {
      const float ax = row.x + row.w - metrics.arrowColumn / 2.0f;
      const std::array<Point, 3> arrow = {Point{ax - 2 * unit, middle - 4 * unit}, Point{ax + 2 * unit, middle},
                                          Point{ax - 2 * unit, middle + 4 * unit}};
      canvas.drawPolyline(arrow, colour, 1.5f * unit);
    }
  }
}

std::vector<float> menuTextWidths(const std::vector<MenuItem>& items, const MenuMetrics& metrics) {
  // Widths start at zero and stay so for separators, empty texts and texts cairo fails to measure.
  std::vector<float> widths(items.size(), 0.0f);
  // One pixel is enough, since measuring draws nothing.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].kind == MenuItem::Kind::separator || items[i].text.empty()) continue;
    // A context for each text: cairo stops measuring for good after an ill-formed string, which
    // the canvas draws with replacement characters.
    cairo_t* cr = cairo_create(scratch);
    cairo_select_font_face(cr, CairoCanvas::fontFamily(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, metrics.textSize);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, items[i].text.c_str(), &extents);
    if (cairo_status(cr) == CAIRO_STATUS_SUCCESS) widths[i] = static_cast<float>(extents.x_advance);
    cairo_destroy(cr);
  }
  cairo_surface_destroy(scratch);
  return widths;
}

}  // namespace riser
