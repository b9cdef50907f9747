/*
 * Draws a fixed picture, turns canvases into comparable pixels and logs what a window delivers.
 * Paints, ticks and input take the same path: a delivery is counted as late if the test has set
 * closed, then recorded, and last passed to the test's hook. The hook comes last because it may
 * close the window.
 */
#include "x11_test_support.h"

#include "gui_cairo/canvas_cairo.h"

namespace riser::test {

WindowPixels canvasPixels(const CairoCanvas& canvas) {
  WindowPixels pixels;
  pixels.width = canvas.width();
  pixels.height = canvas.height();
  for (int y = 0; y < pixels.height; ++y) {
    // Pixels go row by row from the top. The mask drops the alpha byte: 0xFF204060 becomes
    // 0x204060.
    for (int x = 0; x < pixels.width; ++x) pixels.rgb.push_back(canvas.pixel(x, y) & 0xFFFFFFu);
  }
  return pixels;
}

void paintTestPicture(Canvas& canvas, int width, int height, Argb background) {
  canvas.clear(background);
  canvas.fillRect({10, 10, 60, 30}, 0xFFE0C040u);
  canvas.fillEllipse({90, 12, 50, 40}, 0xFF40C080u);
  canvas.drawArc({150, 10, 60, 60}, 30.0f, 240.0f, 0xFFFFFFFFu, 3.0f);
  // The diagonal ties the picture to the window's size; the other shapes have fixed places.
  canvas.drawLine({0, 0}, {static_cast<float>(width), static_cast<float>(height)}, 0xFFFF8040u, 1.5f);
  canvas.drawText("Ascentra X11 12.5 dB", {10, 60, 200, 24}, TextStyle{14.0f, true, 0xFFF0F0F0u});
}

void RecordingEvents::onPaint(Canvas& canvas, int width, int height) {
  if (closed) ++afterClose;
  ++paints;
  paintTestPicture(canvas, width, height, background);
  if (afterPaint) afterPaint();
}

void RecordingEvents::onTimer() {
  if (closed) ++afterClose;
  ++ticks;
  if (afterTick) afterTick();
}

void RecordingEvents::record(const WindowEvent& event) {
  if (closed) ++afterClose;
  input.push_back(event);
  if (afterInput) afterInput(event);
}

std::vector<WindowEvent> RecordingEvents::of(EventKind kind) const {
  std::vector<WindowEvent> found;
  for (const WindowEvent& event : input) {
    if (event.kind == kind) found.push_back(event);
  }
  return found;
}

}  // namespace riser::test
