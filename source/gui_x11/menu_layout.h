#pragma once
// The geometry of the editor's own popup menus, apart from any window system: rows and their
// boxes, which row lies under a point, and where a menu or submenu opens so that it stays on
// the screen. Menu pixels run from the menu's top-left corner; screen pixels from the screen's.

#include <span>
#include <vector>

#include "editor/canvas.h"
#include "editor/window_services.h"

namespace riser {

/// The sizes of a menu in pixels.
struct MenuMetrics {
  float rowHeight;        // a command or submenu row
  float separatorHeight;  // a separator row
  float padding;          // above the first row, below the last, and at both sides
  float checkColumn;      // before the text: room for a check mark
  float arrowColumn;      // after the text: room for a submenu's arrow
  float textSize;
  float minWidth;
  float maxWidth;  // longer texts are cut with an ellipsis
};

/// The metrics at a content scale (1 = 100 %).
MenuMetrics menuMetrics(double scale);

struct MenuLayout {
  int width = 0;
  int height = 0;
  std::vector<Rect> rows;  // one per item, in menu pixels, the full width inside the padding
};

/// Lays out `items`; `textWidths` holds each item's text width in pixels (0 for separators).
MenuLayout layoutMenu(const std::vector<MenuItem>& items, std::span<const float> textWidths,
                      const MenuMetrics& metrics);

/// The index of the row under a menu pixel, or -1 outside every row.
int menuRowAt(const MenuLayout& layout, float x, float y);

/// Whether a user can choose the item (or open it, for a submenu): no separator, not grayed.
bool isSelectable(const MenuItem& item);

/// A box in screen pixels.
struct ScreenBox {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;

  bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  bool operator==(const ScreenBox&) const = default;
};

/// Where a menu of w x h opens with its top-left corner at the anchor, on a screen of
/// screenW x screenH: moved left as far as the right edge asks, opened upwards from the anchor
/// when it does not fit below, moved up as far as the bottom edge asks when it fits neither
/// way, and never beyond the left or top edge.
ScreenBox placeMenu(int w, int h, int anchorX, int anchorY, int screenW, int screenH);

/// Where a submenu of w x h opens beside row `row` of its parent menu `parent` (screen pixels):
/// to the right with its first row level with that row, to the left when the right has no
/// room, over the parent when neither side has, and moved up as far as the bottom edge asks.
ScreenBox placeSubmenu(int w, int h, const ScreenBox& parent, const ScreenBox& row, int topPadding, int screenW,
                       int screenH);

}  // namespace riser
