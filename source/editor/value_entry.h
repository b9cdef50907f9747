#pragma once
// The field in which a control's value is typed: where it lies over the control, and how it is
// drawn (the text, its caret or its selection, and a note when the text did not read).

#include <cstddef>
#include <string_view>

#include "editor/canvas.h"
#include "editor/editor_layout.h"
#include "editor/palette.h"

namespace riser {

/// What a paint shows of an open field.
struct ValueEntryView {
  int row = -1;  // the control's row of the control table
  std::string_view text;
  std::size_t caret = 0;  // byte offset into the text
  bool allSelected = false;
  bool refused = false;  // the last Enter found no value in the text
};

inline constexpr float kValueEntryTextSize = 11.0f;
/// Shown in the field after an Enter whose text did not read.
inline constexpr const char* kValueEntryRefusedNote = "not a value";

/// The field's box in design units: over a knob's value text, or over a Selector's box.
Rect valueEntryBox(const ControlSpec& control);

/// Draws the field over the control, in design units.
void drawValueEntry(Canvas& canvas, const EditorPalette& palette, const ControlSpec& control,
                    const ValueEntryView& entry);

}  // namespace riser
