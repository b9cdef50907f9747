/*
 * Stacks menu items into row boxes, finds the row under a point, and fits menu and submenu boxes
 * onto a screen. It is plain arithmetic on the arguments, with no shared state. The sizes from
 * menuMetrics drive layoutMenu, whose width and height then serve as w and h for the two placing
 * functions. Row boxes are relative to the menu's corner, so a screen point needs the menu's
 * position subtracted before it goes to menuRowAt.
 */
#include "gui_x11/menu_layout.h"

#include <algorithm>
#include <cmath>

namespace riser {

MenuMetrics menuMetrics(double scale) {
  const auto scaled = [scale](double pixels) { return static_cast<float>(pixels * scale); };
  return MenuMetrics{scaled(22), scaled(9), scaled(4), scaled(22), scaled(20), scaled(12), scaled(140), scaled(480)};
}

MenuLayout layoutMenu(const std::vector<MenuItem>& items, std::span<const float> textWidths,
                      const MenuMetrics& metrics) {
  float widestText = 0.0f;
  for (std::size_t i = 0; i < items.size() && i < textWidths.size(); ++i) {
    if (items[i].kind != MenuItem::Kind::separator) widestText = std::max(widestText, textWidths[i]);
  }
  // The canvas keeps a sixth of the text size clear at either end of a text.
  const float textColumn = widestText + metrics.textSize / 3.0f;
  // At scale 1 a widest text of 100 gives 8 + 22 + 104 + 20 = 154, within the limits of 140 and
  // 480.
  const float width = std::clamp(2.0f * metrics.padding + metrics.checkColumn + textColumn + metrics.arrowColumn,
                                 metrics.minWidth, metrics.maxWidth);

  MenuLayout layout;
  layout.width = static_cast<int>(std::ceil(width));
  layout.rows.reserve(items.size());
  float y = metrics.padding;
  for (const MenuItem& item : items) {
    const float h = item.kind == MenuItem::Kind::separator ? metrics.separatorHeight : metrics.rowHeight;
    layout.rows.push_back(Rect{metrics.padding, y, static_cast<float>(layout.width) - 2.0f * metrics.padding, h});
    y += h;
  }
  layout.height = static_cast<int>(std::ceil(y + metrics.padding));
  return layout;
}

int menuRowAt(const MenuLayout& layout, float x, float y) {
  for (std::size_t i = 0; i < layout.rows.size(); ++i) {
    const Rect& row = layout.rows[i];
    // Right and bottom edges are exclusive, so a point on the line between two rows belongs to the
    // lower one alone.
    if (x >= row.x && x < row.x + row.w && y >= row.y && y < row.y + row.h) return static_cast<int>(i);
  }
  return -1;
}

bool isSelectable(const MenuItem& item) { return item.kind != MenuItem::Kind::separator && !item.grayed; }

ScreenBox placeMenu(int w, int h, int anchorX, int anchorY, int screenW, int screenH) {
  ScreenBox box{anchorX, anchorY, w, h};
  if (box.x + w > screenW) box.x = screenW - w;
  // With h 200 and a screen 1000 high, an anchor at 900 opens upwards at 700.
  if (box.y + h > screenH) box.y = anchorY - h >= 0 ? anchorY - h : screenH - h;
  // Clamping comes last, so a menu larger than the screen keeps its top-left corner visible.
  box.x = std::max(box.x, 0);
  box.y = std::max(box.y, 0);
  return box;
}

ScreenBox placeSubmenu(int w, int h, const ScreenBox& parent, const ScreenBox& row, int topPadding, int screenW,
                       int screenH) {
  ScreenBox box{parent.x + parent.w, row.y - topPadding, w, h};
  if (box.x + w > screenW) box.x = parent.x - w >= 0 ? parent.x - w : std::max(screenW - w, 0);
  if (box.y + h > screenH) box.y = screenH - h;
  box.x = std::max(box.x, 0);
  box.y = std::max(box.y, 0);
  return box;
}

}  // namespace riser
