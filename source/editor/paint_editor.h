#pragma once
// Draws the whole editor: header, preset bar, the upper sections with the motion graph, the page
// tabs, the page shown, its controls, the footer and the resize grip.

#include <optional>
#include <span>
#include <string_view>

#include "editor/canvas.h"
#include "editor/editor_layout.h"
#include "editor/palette.h"
#include "editor/value_entry.h"
#include "editor/picture_placement.h"

namespace riser {

class EditorController;

/// The editor state a paint depends on; everything else is read from the controller.
struct EditorPaintState {
  std::span<const ControlSpec> controls;
  int currentPage = 0;
  int hoverIndex = -1;    // row of `controls` under the pointer, -1 none
  int hoveredButton = 0;  // 0 none, 1 SAVE AS..., 2 LOAD..., 3 FOLDER
  EditorPalette palette = kEditorPalette;
  std::optional<ValueEntryView> entry;  // the field a value is being typed in, if one is open
};

/// Clears the whole canvas to the background and draws the design canvas where `placement` puts
/// it, reading the values and the preset text from the controller. The world stays placed
/// afterwards, for what is drawn over the editor.
void paintEditor(Canvas& canvas, const EditorPaintState& state, EditorController& controller,
                 const PicturePlacement& placement);

/// A panel with a title strip: the fill, an accent bar down the left edge, the title and the number.
void drawSectionPanel(Canvas& canvas, const EditorPalette& palette, const Rect& box, std::string_view title,
                      std::string_view number, Argb accent);

}  // namespace riser
