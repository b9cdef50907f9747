#pragma once
// What the X11 back-end's tests share: a WindowEvents receiver that records what a window
// delivers, and the picture the tests paint. Each test program has an Xvfb of its own
// (support/xvfb_environment.cpp).

#include <functional>
#include <string>
#include <vector>

#include "editor/window_services.h"
#include "support/x11_pixels.h"

namespace riser {
class CairoCanvas;
}

namespace riser::test {

/// A picture drawn off screen as a window shows it: its colours without alpha.
WindowPixels canvasPixels(const CairoCanvas& canvas);

enum class EventKind { move, down, up, doubleClick, wheel, captureChanged, leave };

struct WindowEvent {
  EventKind kind;
  int x = 0;  // client pixels; wheels: screen pixels
  int y = 0;
  int delta = 0;
  bool shift = false;

  bool operator==(const WindowEvent&) const = default;
};

/// A picture with shapes, lines and text on a background, as a paint draws it.
void paintTestPicture(Canvas& canvas, int width, int height, Argb background);

class RecordingEvents final : public WindowEvents {
 public:
  int paints = 0;
  int ticks = 0;
  std::vector<WindowEvent> input;
  /// What each paint draws.
  Argb background = 0xFF204060u;
  /// Runs after every delivery has been recorded (a test closes the window in there).
  std::function<void()> afterPaint;
  std::function<void()> afterTick;
  std::function<void(const WindowEvent&)> afterInput;
  /// Set once the test has closed the window: every delivery after that is counted here.
  bool closed = false;
  int afterClose = 0;

  void onPaint(Canvas& canvas, int width, int height) override;
  void onTimer() override;
  void onMouseMove(int x, int y) override { record({EventKind::move, x, y}); }
  void onLeftButtonDown(int x, int y) override { record({EventKind::down, x, y}); }
  void onLeftButtonUp(int x, int y) override { record({EventKind::up, x, y}); }
  void onLeftButtonDoubleClick(int x, int y) override { record({EventKind::doubleClick, x, y}); }
  void onMouseWheel(int screenX, int screenY, int delta, bool shiftFlag) override {
    record({EventKind::wheel, screenX, screenY, delta, shiftFlag});
  }
  void onCaptureChanged() override { record({EventKind::captureChanged}); }
  void onMouseLeave() override { record({EventKind::leave}); }
  /// Warnings as "caption|message".
  std::vector<std::string> warnings;
  void onWarning(const std::string& caption, const std::string& message) override {
    warnings.push_back(caption + "|" + message);
  }

  /// The recorded input of one kind.
  std::vector<WindowEvent> of(EventKind kind) const;
  bool has(EventKind kind) const { return !of(kind).empty(); }

 private:
  void record(const WindowEvent& event);
};

}  // namespace riser::test
