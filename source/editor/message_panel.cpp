/*
 * Draws a warning from back to front: a translucent sheet over what is already painted, the framed
 * panel, then the wrapped text and the OK button. messageLines does the wrapping, and
 * drawMessagePanel keeps only as many lines as fit. The button is drawn in the same rectangle that
 * isOnMessageOkButton tests.
 */
#include "editor/message_panel.h"

#include "editor/editor_layout.h"
#include "editor/paint_editor.h"

namespace riser {
namespace {

// The canvas behind the panel, in the background colour at three quarters.
constexpr Argb kDimAlpha = 0xC0000000u;
constexpr float kLineHeight = 24;

}  // namespace

std::vector<std::string> messageLines(std::string_view text, std::size_t maxBytes) {
  std::vector<std::string> lines;
  std::string line;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
    if (word.empty()) continue;
    // The 1 counts the joining space. With maxBytes 10, two words of 5 bytes need 11 and break,
    // while 5 and 4 make exactly 10 and stay together.
    if (!line.empty() && line.size() + 1 + word.size() > maxBytes) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line.push_back(' ');
    line.append(word);
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

bool isOnMessageOkButton(double x, double y) {
  const Rect& b = kMessageOkButton;
  return x >= b.x && x <= b.x + b.w && y >= b.y && y <= b.y + b.h;
}

void drawMessagePanel(Canvas& canvas, const EditorPalette& palette, const EditorMessage& message) {
  const Rect whole{0, 0, static_cast<float>(kDesignWidth), static_cast<float>(kDesignHeight)};
  canvas.fillRect(whole, (palette.background & 0x00FFFFFFu) | kDimAlpha);
  const Rect& box = kMessagePanelBox;
  // A rule around the panel sets it off from the dimmed canvas.
  canvas.fillRect({box.x - 1, box.y - 1, box.w + 2, box.h + 2}, palette.rule);
  drawSectionPanel(canvas, palette, box, message.caption, "!", palette.orange);

  const std::vector<std::string> lines = messageLines(message.text, kMessageLineBytes);
  // Four lines end at y = 290 + 40 + 4 * 24 = 426, just above the button at 430; a fifth would run
  // into it.
  for (std::size_t i = 0; i < lines.size() && i < kMessageLines; ++i) {
    const Rect line{box.x + 24, box.y + 40 + kLineHeight * static_cast<float>(i), box.w - 48, kLineHeight};
    canvas.drawText(lines[i], line, TextStyle{13, false, palette.text, TextAlign::left});
  }

  canvas.fillRect(kMessageOkButton, kHighlightColour);
  canvas.drawText("OK", kMessageOkButton, TextStyle{12, true, palette.green, TextAlign::centre});
}

}  // namespace riser
