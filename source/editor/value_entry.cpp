/*
 * Places and paints the box for typing a value over a control. Layers go from back to front:
 * border, background, selection, text, caret and, for a refused value, a note at the right.
 */
#include "editor/value_entry.h"

#include <algorithm>

namespace riser {
namespace {

constexpr Argb kSelectionColour = 0x6694EDAEu;  // the green accent, seen through
constexpr float kBorder = 1.0f;

}  // namespace

// For a knob, x and y are the centre and w the radius: centre (100, 200) with radius 30 gives the
// box (30, 238, 140, 22).
Rect valueEntryBox(const ControlSpec& control) {
  if (control.kind == ControlKind::Selector) return Rect{control.x, control.y, control.w, control.h};
  // The knob's value text lies in (cx - 80, cy + r + 9, 160, 20).
  return Rect{control.x - 70, control.y + control.w + 8, 140, 22};
}

void drawValueEntry(Canvas& canvas, const EditorPalette& palette, const ControlSpec& control,
                    const ValueEntryView& entry) {
  const Rect box = valueEntryBox(control);
  const Argb edge = entry.refused ? palette.orange : palette.green;
  // The border is what stays visible of this fill once the smaller inner box covers it.
  canvas.fillRect(box, edge);
  const Rect inner{box.x + kBorder, box.y + kBorder, box.w - 2 * kBorder, box.h - 2 * kBorder};
  canvas.fillRect(inner, palette.background);

  const TextStyle style{kValueEntryTextSize, false, palette.text, TextAlign::left};
  // drawText keeps a sixth of an em clear before the glyphs.
  const float textStart = inner.x + style.size / 6.0f;
  const std::size_t caret = std::min(entry.caret, entry.text.size());
  if (entry.allSelected && !entry.text.empty()) {
    const float width = canvas.textAdvance(entry.text, style);
    // Drawn before the text so that the glyphs stay on top.
    canvas.fillRect({textStart, inner.y + 3, width, inner.h - 6}, kSelectionColour);
  }
  canvas.drawText(entry.text, inner, style);
  if (!entry.allSelected) {
    const float x = textStart + canvas.textAdvance(entry.text.substr(0, caret), style);
    canvas.drawLine({x, inner.y + 3}, {x, inner.y + inner.h - 3}, palette.text, 1.0f);
  }
  if (entry.refused) {
    const TextStyle note{9.0f, false, palette.orange, TextAlign::left};
    // The extra third of the size, 3 units at size 9, leaves a sixth of an em clear on both sides.
    const float noteWidth = canvas.textAdvance(kValueEntryRefusedNote, note) + note.size / 3.0f;
    canvas.drawText(kValueEntryRefusedNote, {inner.x + inner.w - noteWidth, inner.y, noteWidth, inner.h}, note);
  }
}

}  // namespace riser
