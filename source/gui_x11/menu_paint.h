#pragma once
// How the editor's own popup menus look, in the editor's palette: drawn on any Canvas at one
// unit per pixel, so that the X back-end shows exactly what a test draws off screen.

#include <vector>

#include "editor/canvas.h"
#include "editor/palette.h"
#include "editor/window_services.h"
#include "gui_x11/menu_layout.h"

namespace riser {

/// The panel with its border, the hovered row (when it can be chosen), check marks, the texts
/// (grayed ones muted), submenu arrows and separators.
void paintMenu(Canvas& canvas, const std::vector<MenuItem>& items, const MenuLayout& layout, int hovered,
               const MenuMetrics& metrics, const EditorPalette& palette);

/// The width of each item's text in pixels as the canvas sets it at the metrics' size (0 for
/// separators): what layoutMenu takes.
std::vector<float> menuTextWidths(const std::vector<MenuItem>& items, const MenuMetrics& metrics);

}  // namespace riser
