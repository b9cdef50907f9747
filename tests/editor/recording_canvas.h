#pragma once
// A canvas that draws nothing and records every primitive with its geometry and colour.

#include <string>
#include <vector>

#include "editor/canvas.h"

namespace riser::test {

enum class DrawKind {
  scaleWorld,
  translateWorld,
  clear,
  fillRect,
  fillEllipse,
  drawEllipse,
  drawArc,
  drawLine,
  drawPolyline,
  drawText
};

struct DrawOp {
  DrawKind kind = DrawKind::fillRect;
  Rect box;                   // rectangles, ellipses, arcs, text boxes
  Point from;                 // lines; scaleWorld and translateWorld keep their factors here
  Point to;                   // lines
  std::vector<Point> points;  // polylines
  float startDegrees = 0.0f;  // arcs
  float sweepDegrees = 0.0f;  // arcs
  Argb colour = 0;
  float penWidth = 0.0f;
  std::string text;  // texts
  TextStyle style;   // texts
};

class RecordingCanvas final : public Canvas {
 public:
  const std::vector<DrawOp>& ops() const { return ops_; }
  /// The text primitives, in drawing order.
  std::vector<DrawOp> texts() const;
  /// The first text primitive with exactly this text, or null.
  const DrawOp* findText(const std::string& text) const;
  /// The first text primitive drawn in exactly this box, or null.
  const DrawOp* textInBox(const Rect& box) const;
  void clearOps() { ops_.clear(); }

  void scaleWorld(float sx, float sy) override;
  void translateWorld(float dx, float dy) override;
  void clear(Argb colour) override;
  void fillRect(const Rect& box, Argb colour) override;
  void fillEllipse(const Rect& box, Argb colour) override;
  void drawEllipse(const Rect& box, Argb colour, float penWidth) override;
  void drawArc(const Rect& box, float startDegrees, float sweepDegrees, Argb colour, float penWidth) override;
  void drawLine(Point from, Point to, Argb colour, float penWidth) override;
  void drawPolyline(std::span<const Point> points, Argb colour, float penWidth) override;
  void drawText(std::string_view text, const Rect& box, const TextStyle& style) override;
  /// A fixed half an em per byte, so that a test can tell where a caret stands.
  float textAdvance(std::string_view text, const TextStyle& style) override;

 private:
  std::vector<DrawOp> ops_;
};

bool sameBox(const Rect& a, const Rect& b, float tolerance = 1e-3f);

}  // namespace riser::test
