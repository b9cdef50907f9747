#pragma once
// A warning shown in the editor itself, for window systems without message boxes of their own
// (X11): a modal panel over the dimmed canvas with the warning's caption, its message and an OK
// button, in the editor's palette. Design units throughout.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editor/canvas.h"
#include "editor/palette.h"

namespace riser {

struct EditorMessage {
  std::string caption;  // UTF-8
  std::string text;     // UTF-8
};

inline constexpr Rect kMessagePanelBox{250, 290, 540, 190};
inline constexpr Rect kMessageOkButton{kMessagePanelBox.x + kMessagePanelBox.w - 120,
                                       kMessagePanelBox.y + kMessagePanelBox.h - 50, 96, 30};
/// The longest line of a message, in bytes, and the lines the panel has room for.
inline constexpr std::size_t kMessageLineBytes = 64;
inline constexpr std::size_t kMessageLines = 4;

/// The message broken at spaces into lines of at most `maxBytes` bytes; a word longer than
/// that stands alone on its line. Breaking only at spaces never splits a UTF-8 sequence.
std::vector<std::string> messageLines(std::string_view text, std::size_t maxBytes);

/// Whether a design point lies on the OK button (edges included).
bool isOnMessageOkButton(double x, double y);

/// Dims the canvas drawn so far and draws the panel of `message` over it, in design units
/// (after paintEditor has scaled the world).
void drawMessagePanel(Canvas& canvas, const EditorPalette& palette, const EditorMessage& message);

}  // namespace riser
