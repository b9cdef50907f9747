#pragma once
// The editor's colours: the palette every editor carries, and the fixed fills of single elements.

#include "editor/canvas.h"

namespace riser {

struct EditorPalette {
  Argb background;  // clears the canvas
  Argb panel;       // panels, preset box, idle buttons and tabs
  Argb text;        // titles, knob pointers, the current tab's caption
  Argb muted;       // captions, help texts, control labels
  Argb green;       // the main accent
  Argb orange;      // the second accent
  Argb rule;        // grid lines, knob tracks, the footer rule
};

inline constexpr EditorPalette kEditorPalette{
    0xFF0F1418u,  // background
    0xFF181F24u,  // panel
    0xFFE7EDEFu,  // text
    0xFF97AAB0u,  // muted
    0xFF94EDAEu,  // green
    0xFFFFA75Cu,  // orange
    0xFF303E43u,  // rule
};

inline constexpr Argb kHighlightColour = 0xFF2B3A3Eu;     // hovered preset button, current tab
inline constexpr Argb kTriggerFillColour = 0xFF344E40u;   // TRIGGER button
inline constexpr Argb kStopFillColour = 0xFF412E24u;      // STOP button
inline constexpr Argb kKnobBodyColour = 0xFF12181Cu;      // inside of every knob
inline constexpr Argb kSelectorFillColour = 0xFF263136u;  // every Selector box
inline constexpr Argb kHoverRingColour = 0x78DCEBF0u;     // ring around the hovered knob

}  // namespace riser
