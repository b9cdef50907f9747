#pragma once
// The resize grip in the design canvas's bottom-right corner: where it is drawn and pressed,
// and the sizes a drag of it asks for.

#include <array>
#include <optional>

#include "editor/canvas.h"
#include "editor/view_size.h"

namespace riser {

/// The grip's lines in design units, the longest first: diagonals up to the right, wholly
/// inside the canvas with their pen.
struct GripLine {
  Point from;
  Point to;
};
inline constexpr std::array<GripLine, 3> kResizeGripLines{{
    {{1025, 777}, {1037, 765}},
    {{1029, 777}, {1037, 769}},
    {{1033, 777}, {1037, 773}},
}};
inline constexpr float kResizeGripPenWidth = 1.5f;

/// Whether a design point lies on the grip: the corner's 20 x 20 units, edges included.
constexpr bool isOnResizeGrip(double x, double y) { return x >= 1020.0 && x <= 1040.0 && y >= 760.0 && y <= 780.0; }

/// One drag of the grip, in client pixels. The window keeps its top-left corner while it is
/// resized, so the pointer's travel from the press is the change of size it asks for.
class ResizeGripDrag {
 public:
  /// Starts at a press on the picture shown at `pictureScale` (pixels per design unit).
  void begin(int clientX, int clientY, double pictureScale);
  bool active() const { return active_; }
  /// Whether the drag has asked for a size since it began.
  bool resized() const { return resized_; }
  /// The 4:3 size the pointer at a client point asks for; none while it is the one asked last
  /// (or the picture's own, before the first).
  std::optional<ViewSize> moveTo(int clientX, int clientY);
  void end() { active_ = false; }

 private:
  bool active_ = false;
  bool resized_ = false;
  int startX_ = 0;
  int startY_ = 0;
  ViewSize start_;
  ViewSize asked_;
};

}  // namespace riser
