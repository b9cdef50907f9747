/*
 * Each drawing call appends one DrawOp to a shared list, in call order, and the fields its
 * primitive has no use for keep their defaults. Scaling and translation are entries like the
 * others and are not applied to later ones, so every box and point is stored as the caller passed
 * it. The searches walk the same list from the front.
 */
#include "recording_canvas.h"

#include <cmath>

namespace riser::test {

// Each of the four values may differ by up to the tolerance, on its own. With the default 1e-3, an
// x of 10.0005 matches 10, and 10.01 does not.
bool sameBox(const Rect& a, const Rect& b, float tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.w - b.w) <= tolerance &&
         std::fabs(a.h - b.h) <= tolerance;
}

// Returns copies, which stay usable after further drawing or clearOps().
std::vector<DrawOp> RecordingCanvas::texts() const {
  std::vector<DrawOp> found;
  for (const DrawOp& op : ops_) {
    if (op.kind == DrawKind::drawText) found.push_back(op);
  }
  return found;
}

// The pointer leads into the list, so the next drawing call or clearOps() can leave it dangling.
const DrawOp* RecordingCanvas::findText(const std::string& text) const {
  for (const DrawOp& op : ops_) {
    if (op.kind == DrawKind::drawText && op.text == text) return &op;
  }
  return nullptr;
}

// Compares with sameBox's default tolerance, so small float rounding in a layout does not hide a
// match.
const DrawOp* RecordingCanvas::textInBox(const Rect& box) const {
  for (const DrawOp& op : ops_) {
    if (op.kind == DrawKind::drawText && sameBox(op.box, box)) return &op;
  }
  return nullptr;
}

void RecordingCanvas::scaleWorld(float sx, float sy) {
  DrawOp op;
  op.kind = DrawKind::scaleWorld;
  op.from = {sx, sy};
  ops_.push_back(op);
}

void RecordingCanvas::translateWorld(float dx, float dy) {
  DrawOp op;
  op.kind = DrawKind::translateWorld;
  op.from = {dx, dy};
  ops_.push_back(op);
}

void RecordingCanvas::clear(Argb colour) {
  DrawOp op;
  op.kind = DrawKind::clear;
  op.colour = colour;
  ops_.push_back(op);
}

void RecordingCanvas::fillRect(const Rect& box, Argb colour) {
  DrawOp op;
  op.kind = DrawKind::fillRect;
  op.box = box;
  op.colour = colour;
  ops_.push_back(op);
}

void RecordingCanvas::fillEllipse(const Rect& box, Argb colour) {
  DrawOp op;
  op.kind = DrawKind::fillEllipse;
  op.box = box;
  op.colour = colour;
  ops_.push_back(op);
}

void RecordingCanvas::drawEllipse(const Rect& box, Argb colour, float penWidth) {
  DrawOp op;
  op.kind = DrawKind::drawEllipse;
  op.box = box;
  op.colour = colour;
  op.penWidth = penWidth;
  ops_.push_back(op);
}

void RecordingCanvas::drawArc(const Rect& box, float startDegrees, float sweepDegrees, Argb colour, float penWidth) {
  DrawOp op;
  op.kind = DrawKind::drawArc;
  op.box = box;
  op.startDegrees = startDegrees;
  op.sweepDegrees = sweepDegrees;
  op.colour = colour;
  op.penWidth = penWidth;
  ops_.push_back(op);
}

void RecordingCanvas::drawLine(Point from, Point to, Argb colour, float penWidth) {
  DrawOp op;
  op.kind = DrawKind::drawLine;
  op.from = from;
  op.to = to;
  op.colour = colour;
  op.penWidth = penWidth;
  ops_.push_back(op);
}

void RecordingCanvas::drawPolyline(std::span<const Point> points, Argb colour, float penWidth) {
  DrawOp op;
  op.kind = DrawKind::drawPolyline;
  // A span does not own its points, so they are copied to outlast the call.
  op.points.assign(points.begin(), points.end());
  op.colour = colour;
  op.penWidth = penWidth;
  ops_.push_back(op);
}

void RecordingCanvas::drawText(std::string_view text, const Rect& box, const TextStyle& style) {
  DrawOp op;
  op.kind = DrawKind::drawText;
  op.box = box;
  op.text = std::string(text);
  op.style = style;
  // Repeats the style's colour, so a check on colour can read the same field for texts as for
  // shapes.
  op.colour = style.colour;
  ops_.push_back(op);
}

float RecordingCanvas::textAdvance(std::string_view text, const TextStyle& style) {
  // Counts bytes, not characters: four bytes at size 12 give 24, and a two-byte character is as
  // wide as two ASCII ones.
  return static_cast<float>(text.size()) * style.size * 0.5f;
}

}  // namespace riser::test
