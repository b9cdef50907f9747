// paintEditor on a recording canvas over a real controller: the order and look of the fixed
// elements, the world's placement, the motion graph, the phrase marker, knobs, selectors, pages,
// hover feedback and the footer's help line.

#include "editor/paint_editor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <compare>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editor/resize_grip.h"
#include "editor_test_support.h"
#include "recording_canvas.h"

namespace riser::test {
namespace {

// The palette and fixed colours, as the look is specified.
constexpr Argb kBackground = 0xFF0F1418;
constexpr Argb kPanel = 0xFF181F24;
constexpr Argb kText = 0xFFE7EDEF;
constexpr Argb kMuted = 0xFF97AAB0;
constexpr Argb kGreen = 0xFF94EDAE;
constexpr Argb kOrange = 0xFFFFA75C;
constexpr Argb kRule = 0xFF303E43;
constexpr Argb kHighlight = 0xFF2B3A3E;
constexpr Argb kTriggerFill = 0xFF344E40;
constexpr Argb kStopFill = 0xFF412E24;
constexpr Argb kKnobBody = 0xFF12181C;
constexpr Argb kSelectorFill = 0xFF263136;
// The leading 0x78 is the alpha, 120 of 255, so a little more than half of what lies below the
// ring shows through. The other colours here start with FF and are opaque.
constexpr Argb kHoverRing = 0x78DCEBF0;

// One primitive as a line of text, so that a wrong order or value shows as a readable diff.
std::string describe(const DrawOp& op) {
  // snprintf stops at the buffer's size, so an overlong text is cut, not written past the end.
  // Lines built by the helpers below get the same cut and the same %g rounding to six significant
  // digits as the recorded ones.
  char line[320];
  switch (op.kind) {
    case DrawKind::fillRect:
      std::snprintf(line, sizeof line, "fill %g %g %g %g #%08X", op.box.x, op.box.y, op.box.w, op.box.h, op.colour);
      break;
    case DrawKind::drawLine:
      std::snprintf(line, sizeof line, "line %g %g %g %g #%08X w%g", op.from.x, op.from.y, op.to.x, op.to.y, op.colour,
                    op.penWidth);
      break;
    // A polyline is told by its point count, colour and pen, not by its points. The motion curve's
    // coordinates are compared in a test of their own, with a tolerance.
    case DrawKind::drawPolyline:
      std::snprintf(line, sizeof line, "polyline %zu #%08X w%g", op.points.size(), op.colour, op.penWidth);
      break;
    case DrawKind::drawText:
      std::snprintf(line, sizeof line, "text '%s' %g %g %g %g %g %s #%08X %s", op.text.c_str(), op.box.x, op.box.y,
                    op.box.w, op.box.h, op.style.size, op.style.bold ? "bold" : "regular", op.colour,
                    op.style.align == TextAlign::centre ? "centre" : "left");
      break;
    // Scale factors and translation offsets both travel in the primitive's from point.
    case DrawKind::scaleWorld:
      std::snprintf(line, sizeof line, "scale %g %g", op.from.x, op.from.y);
      break;
    case DrawKind::translateWorld:
      std::snprintf(line, sizeof line, "translate %g %g", op.from.x, op.from.y);
      break;
    case DrawKind::clear:
      std::snprintf(line, sizeof line, "clear #%08X", op.colour);
      break;
    // Arcs and ellipses end here and show just the number of their kind, so a comparison of these
    // lines says nothing about their geometry. The knob tests read those fields directly.
    default:
      std::snprintf(line, sizeof line, "other %d", static_cast<int>(op.kind));
      break;
  }
  return line;
}

// This and the next two helpers fill in a primitive and pass it through describe, so expected and
// recorded lines share one format and a change to it can't make them disagree.
std::string fill(float x, float y, float w, float h, Argb c) {
  DrawOp op;
  op.kind = DrawKind::fillRect;
  op.box = {x, y, w, h};
  op.colour = c;
  return describe(op);
}
std::string line(float x1, float y1, float x2, float y2, Argb c, float width) {
  DrawOp op;
  op.kind = DrawKind::drawLine;
  op.from = {x1, y1};
  op.to = {x2, y2};
  op.colour = c;
  op.penWidth = width;
  return describe(op);
}
// The colour is stored twice, in the style and in the primitive itself. describe prints the
// primitive's own.
std::string text(const char* s, Rect box, float size, bool bold, Argb c, bool centred) {
  DrawOp op;
  op.kind = DrawKind::drawText;
  op.box = box;
  op.text = s;
  op.style = TextStyle{size, bold, c, centred ? TextAlign::centre : TextAlign::left};
  op.colour = c;
  return describe(op);
}

// Tests set parameters on the fixture's controller, call paint, and then look through the recorded
// primitives. A parameter changed after paint needs another paint before it can show up in them.
class PaintEditorTest : public ControllerFixture {
 protected:
  /// Paints at the design size, or where `placement` puts the canvas, with the given editor state.
  const RecordingCanvas& paint(int page = 0, int hoverIndex = -1, int hoveredButton = 0,
                               const PicturePlacement& placement = {}) {
    // The canvas outlives a single paint, so the earlier primitives go first. Without this, the
    // indexes counted from the front and the counts of a kind would mix several paints.
    canvas.clearOps();
    EditorPaintState state;
    state.controls = kEditorControls;
    state.currentPage = page;
    state.hoverIndex = hoverIndex;
    state.hoveredButton = hoveredButton;
    paintEditor(canvas, state, *controller, placement);
    return canvas;
  }

  // The matches come back as copies in drawing order. A pointer into the result is valid just as
  // long as the caller keeps that vector, so tests that need one store it first.
  std::vector<DrawOp> opsOf(DrawKind kind) const {
    std::vector<DrawOp> found;
    for (const DrawOp& op : canvas.ops()) {
      if (op.kind == kind) found.push_back(op);
    }
    return found;
  }

  /// The primitives of the knob centred at (cx, cy): body, track, value arc, pointer, label,
  /// value text and perhaps the ring, found by the body's box.
  std::vector<DrawOp> knobOps(float cx, float cy, float r) const {
    const std::vector<DrawOp>& ops = canvas.ops();
    for (std::size_t i = 0; i < ops.size(); ++i) {
      // The body is matched by its bounding box: centre (180, 559) with radius 42 gives (138, 517,
      // 84, 84). A knob that is moved or resized is therefore not found.
      if (ops[i].kind == DrawKind::fillEllipse && sameBox(ops[i].box, {cx - r, cy - r, 2 * r, 2 * r})) {
        // Seven entries reach from the body at index 0 to the place of the ring at index 6.
        // Without a hover, index 6 holds whatever is drawn next. Near the end of the list the
        // range is cut, so fewer entries can come back.
        std::vector<DrawOp> knob(ops.begin() + static_cast<std::ptrdiff_t>(i),
                                 ops.begin() + static_cast<std::ptrdiff_t>(std::min(ops.size(), i + 7)));
        return knob;
      }
    }
    // Empty when no body has that box, for example for a knob of a page that was not painted.
    return {};
  }

  RecordingCanvas canvas;
};

TEST_F(PaintEditorTest, FixedElementsAreDrawnInOrderWithTheirGeometryAndColours) {
  // Half way puts the marker at 42 + 618 * 0.5 = 351, the same x as the graph's middle rule. Both
  // lines appear in the list below, told apart by colour and width.
  controller->setParamNormalized(kPhrasePosition, 0.5);
  paint();
  const std::vector<DrawOp>& ops = canvas.ops();
  ASSERT_GE(ops.size(), 4u);
  EXPECT_EQ(describe(ops[0]), "clear #FF0F1418");
  EXPECT_EQ(describe(ops[1]), "translate 0 0");
  EXPECT_EQ(describe(ops[2]), "scale 1 1");

  // The emblem: line art in the green 2.5 pen inside (25, 14, 44, 53), before the title.
  std::size_t i = 3;
  // The emblem has no fixed number of primitives here, so the loop runs up to the first text, the
  // title. The index it stops at is where the comparison with the expected list starts.
  for (; i < ops.size() && ops[i].kind != DrawKind::drawText; ++i) {
    ASSERT_TRUE(ops[i].kind == DrawKind::drawPolyline || ops[i].kind == DrawKind::drawLine) << describe(ops[i]);
    EXPECT_EQ(ops[i].colour, kGreen);
    EXPECT_EQ(ops[i].penWidth, 2.5f);
    std::vector<Point> points = ops[i].points;
    // A single line keeps its ends in from and to, while a polyline has a list of points. Putting
    // both into one list lets the same bounds check serve for either.
    if (ops[i].kind == DrawKind::drawLine) points = {ops[i].from, ops[i].to};
    for (const Point& p : points) {
      EXPECT_TRUE(p.x >= 25 && p.x <= 69 && p.y >= 14 && p.y <= 67) << p.x << ", " << p.y;
    }
  }
  // An index still at 3 means that the title came straight after the scale.
  EXPECT_GT(i, 3u) << "no emblem";

  const std::vector<std::string> expected = {
      text("VELKOR ASCENTRA 1.1", {85, 20, 380, 42}, 27, true, kText, false),
      text("NOISE / KEYS / FX   -   BUILD THE TENSION", {87, 59, 370, 22}, 10, false, kMuted, false),
      fill(478, 26, 401, 43, kPanel),
      text("CUSTOM / MODIFIED", {494, 26, 306, 43}, 14, true, kGreen, false),
      text("<", {814, 26, 28, 43}, 19, true, kText, true),
      text(">", {846, 26, 28, 43}, 19, true, kText, true),
      text("20 FACTORY PRESETS", {478, 74, 138, 20}, 10, false, kMuted, false),
      fill(620, 74, 104, 21, kPanel),
      text("SAVE AS...", {620, 74, 104, 21}, 10, true, kGreen, true),
      fill(734, 74, 64, 21, kPanel),
      text("LOAD...", {734, 74, 64, 21}, 10, true, kText, true),
      fill(809, 74, 70, 21, kPanel),
      text("FOLDER", {809, 74, 70, 21}, 10, true, kText, true),
      fill(22, 105, 660, 210, kPanel),
      fill(22, 105, 3, 210, kGreen),
      text("UP / DOWN", {38, 113, 603, 21}, 13, true, kText, false),
      text("01", {643, 113, 26, 21}, 11, true, kGreen, false),
      fill(698, 105, 320, 210, kPanel),
      fill(698, 105, 3, 210, kOrange),
      text("TIMING", {714, 113, 263, 21}, 13, true, kText, false),
      text("02", {979, 113, 26, 21}, 11, true, kOrange, false),
      line(42, 148, 42, 254, kRule, 1),
      line(196.5f, 148, 196.5f, 254, kRule, 1),
      line(351, 148, 351, 254, kRule, 1),
      line(505.5f, 148, 505.5f, 254, kRule, 1),
      line(660, 148, 660, 254, kRule, 1),
      line(42, 148, 660, 148, kRule, 1),
      line(42, 201, 660, 201, kRule, 1),
      line(42, 254, 660, 254, kRule, 1),
      "polyline 101 #FF94EDAE w2.5",
      line(351, 148, 351, 254, kOrange, 2),
      fill(42, 272, 112, 27, kTriggerFill),
      text("TRIGGER", {42, 272, 112, 27}, 11, true, kGreen, true),
      fill(164, 272, 90, 27, kStopFill),
      text("STOP", {164, 272, 90, 27}, 11, true, kOrange, true),
      text("MIDI note = root  /  one phrase at a time", {270, 274, 390, 23}, 10, false, kMuted, false),
      fill(22, 335, 320, 36, kHighlight),
      fill(22, 368, 320, 3, kGreen),
      text("SOURCES", {22, 335, 320, 36}, 12, true, kText, true),
      fill(360, 335, 320, 36, kPanel),
      text("MOTION + ENVELOPE", {360, 335, 320, 36}, 12, true, kMuted, true),
      fill(698, 335, 320, 36, kPanel),
      text("SPACE + DRIVE", {698, 335, 320, 36}, 12, true, kMuted, true),
      // Page 0's content begins with its first panel.
      fill(22, 390, 320, 331, kPanel),
  };
  std::vector<std::string> actual;
  // Taking stops at the length of the expected list, so the rest of page 0 is not compared here.
  // If the paint ends early, the shorter list fails the comparison.
  for (std::size_t k = i; k < ops.size() && actual.size() < expected.size(); ++k) actual.push_back(describe(ops[k]));
  EXPECT_EQ(actual, expected);
}

TEST_F(PaintEditorTest, TheFooterAndThenTheResizeGripAreDrawnLast) {
  paint();
  const std::vector<DrawOp>& ops = canvas.ops();
  ASSERT_GE(ops.size(), 6u);
  std::vector<std::string> tail;
  // The size check above keeps this subtraction from wrapping round, as the sizes are unsigned.
  for (std::size_t k = ops.size() - 6; k < ops.size(); ++k) tail.push_back(describe(ops[k]));
  EXPECT_EQ(tail, (std::vector<std::string>{
                      fill(22, 738, 996, 1, kRule),
                      text("Drag vertically  /  Shift: fine  /  Double-click: reset  /  Click a menu to choose",
                           {24, 746, 885, 22}, 10, false, kMuted, false),
                      text("VELKOR AUDIO", {922, 746, 96, 22}, 10, false, kMuted, true),
                      // The grip: three diagonals in the bottom-right corner.
                      line(1025, 777, 1037, 765, kMuted, 1.5f),
                      line(1029, 777, 1037, 769, kMuted, 1.5f),
                      line(1033, 777, 1037, 773, kMuted, 1.5f),
                  }));
  // Right of the footer's texts, on the corner a press on the grip hits, the pen inside the canvas.
  for (std::size_t k = ops.size() - 3; k < ops.size(); ++k) {
    // Both ends are checked against the hit test, so the drawn grip and the area that answers a
    // press can't drift apart. The footer's last text ends at 1018, and the leftmost diagonal
    // starts at 1025.
    for (const Point p : {ops[k].from, ops[k].to}) {
      EXPECT_GT(p.x, 922.0f + 96.0f);
      EXPECT_TRUE(isOnResizeGrip(p.x, p.y)) << p.x << ", " << p.y;
      // Half the pen lies on either side of the line: 1037 + 0.75 = 1037.75 stays within 1040, and
      // below, 777 + 0.75 = 777.75 stays within 780.
      EXPECT_LE(p.x + ops[k].penWidth / 2, 1040.0f);
      EXPECT_LE(p.y + ops[k].penWidth / 2, 780.0f);
    }
  }
}

TEST_F(PaintEditorTest, TheWholeCanvasIsClearedAndTheDesignIsPlacedThenScaledEvenly) {
  // The window's placements: the whole of it, a border above and below, a border at the sides.
  const PicturePlacement placements[] = {{1.25, 0, 0}, {1.25, 0, 12}, {0.5, 260, 0}, {3.0, 7, 5}};
  // Each placement lists the scale, then the x and y offsets. {0.5, 260, 0} shrinks the design to
  // 520 by 390 and starts it 260 pixels from the left.
  for (const PicturePlacement& placement : placements) {
    paint(0, -1, 0, placement);
    const std::vector<DrawOp>& ops = canvas.ops();
    ASSERT_GE(ops.size(), 3u);
    EXPECT_EQ(ops[0].kind, DrawKind::clear) << "before any transform, so the border is cleared too";
    EXPECT_EQ(ops[0].colour, kBackground);
    // The offset is recorded in canvas pixels, not multiplied by the scale: for {1.25, 0, 12} it
    // is 12 and not 15.
    EXPECT_EQ(ops[1].kind, DrawKind::translateWorld);
    EXPECT_EQ(ops[1].from.x, static_cast<float>(placement.x));
    EXPECT_EQ(ops[1].from.y, static_cast<float>(placement.y));
    EXPECT_EQ(ops[2].kind, DrawKind::scaleWorld);
    EXPECT_EQ(ops[2].from.x, static_cast<float>(placement.scale));
    EXPECT_EQ(ops[2].from.y, static_cast<float>(placement.scale));
    // One of each in the whole paint: another clear would wipe out what was already drawn, and
    // another transform would add to the first and shift all that follows.
    EXPECT_EQ(opsOf(DrawKind::clear).size(), 1u);
    EXPECT_EQ(opsOf(DrawKind::translateWorld).size(), 1u);
    EXPECT_EQ(opsOf(DrawKind::scaleWorld).size(), 1u);
    // Everything else stays in design units.
    EXPECT_NE(canvas.textInBox({85, 20, 380, 42}), nullptr);
  }
}

TEST_F(PaintEditorTest, ThePhraseMarkerFollowsThePositionAndIsHiddenAtZero) {
  // The marker's x is 42 + 618 * position, so 0.25 gives 196.5. At 0.001 it gives 42.618, which
  // shows that even a tiny position above zero brings the marker out.
  const std::pair<double, float> cases[] = {{0.5, 351.0f}, {1.0, 660.0f}, {0.25, 196.5f}, {0.001, 42.618f}};
  // The marker is found by its colour among the lines. The grid, the knob pointers, the emblem and
  // the grip are lines in other colours, and the orange edge of the TIMING panel is a filled box.
  const auto markers = [&] {
    std::vector<DrawOp> found;
    for (const DrawOp& op : opsOf(DrawKind::drawLine)) {
      if (op.colour == kOrange) found.push_back(op);
    }
    return found;
  };
  controller->setParamNormalized(kPhrasePosition, 0.0);
  paint();
  EXPECT_TRUE(markers().empty());
  for (const auto& [position, x] : cases) {
    controller->setParamNormalized(kPhrasePosition, position);
    paint();
    const std::vector<DrawOp> found = markers();
    ASSERT_EQ(found.size(), 1u) << position;
    // The x is computed and gets a tolerance, while the ends at 148 and 254 are fixed and compared
    // exactly.
    EXPECT_NEAR(found[0].from.x, x, 1e-3) << position;
    EXPECT_NEAR(found[0].to.x, x, 1e-3) << position;
    EXPECT_EQ(found[0].from.y, 148.0f);
    EXPECT_EQ(found[0].to.y, 254.0f);
    EXPECT_EQ(found[0].penWidth, 2.0f);
  }
}

TEST_F(PaintEditorTest, TheMotionCurveRunsFromTheFloorUpForUpAndMirrorsForDown) {
  // Defaults: exponent 1.5, floor -42 dB = 0.0079433 of full level.
  constexpr double k = 1.5;
  // A level in decibels becomes an amplitude as 10^(dB / 20), here 10^(-42 / 20).
  constexpr double f = 0.0079432823;
  for (const bool down : {false, true}) {
    controller->setParamNormalized(kDirection, down ? 1.0 : 0.0);
    paint();
    // Held in a variable because the curve pointer below refers into it and would dangle if the
    // vector were a temporary.
    const std::vector<DrawOp> polylines = opsOf(DrawKind::drawPolyline);
    const DrawOp* curve = nullptr;
    for (const DrawOp& op : polylines) {
      // The emblem may also hold polylines in the same green and the same pen, so the curve is
      // picked out by its 101 points, one for each hundredth of the width and one for the start.
      if (op.points.size() == 101) curve = &op;
    }
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->colour, kGreen);
    EXPECT_EQ(curve->penWidth, 2.5f);
    for (int j = 0; j <= 100; ++j) {
      const double t = j / 100.0;
      // Going down, point j has the height that point 100 - j has going up. The x values still run
      // left to right.
      const double d = down ? 1.0 - t : t;
      // The graph's floor is at 254 and its top 106 higher, at 148. Half way, 0.5^1.5 = 0.35355,
      // the level is 0.0079433 + 0.9920567 * 0.35355 = 0.35869, and y = 254 - 38.02 = 215.98.
      const double y = 254.0 - 106.0 * (f + (1.0 - f) * std::pow(d, k));
      EXPECT_NEAR(curve->points[static_cast<std::size_t>(j)].x, 42.0 + 6.18 * j, 1e-3) << j;
      EXPECT_NEAR(curve->points[static_cast<std::size_t>(j)].y, y, 1e-3) << j;
    }
    const Point start = curve->points.front();
    const Point end = curve->points.back();
    // 253.158 is the floor level itself: 254 - 106 * 0.0079433. The curve doesn't touch the bottom
    // rule as long as the floor is above zero.
    EXPECT_NEAR(start.y, down ? 148.0 : 253.158, 1e-3);
    EXPECT_NEAR(end.y, down ? 253.158 : 148.0, 1e-3);
  }
}

TEST_F(PaintEditorTest, TheFreeTimeKnobIsMutedWhileTimingIsTempoSynced) {
  // FREE TIME: centre (755, 248), radius 21.
  const std::pair<double, Argb> cases[] = {{0.0, kMuted}, {1.0, kGreen}};
  for (const auto& [timing, accent] : cases) {
    controller->setParamNormalized(kTiming, timing);
    paint();
    const std::vector<DrawOp> knob = knobOps(755, 248, 21);
    // Indexing below needs the whole run, and an empty result would be read out of bounds.
    ASSERT_EQ(knob.size(), 7u);
    EXPECT_EQ(knob[1].kind, DrawKind::drawArc);
    EXPECT_EQ(knob[1].colour, kRule) << "the track keeps its colour";
    EXPECT_EQ(knob[2].kind, DrawKind::drawArc);
    EXPECT_EQ(knob[2].colour, accent) << timing;
    // A knob's value text is 160 wide, centred on the knob, and starts 9 below its edge: 755 - 80
    // = 675 and 248 + 21 + 9 = 278.
    const DrawOp* valueText = canvas.textInBox({675, 278, 160, 20});
    ASSERT_NE(valueText, nullptr);
    EXPECT_EQ(valueText->colour, accent) << timing;
    EXPECT_EQ(valueText->text, "8.00 s");
  }
  // The other timing knobs do not follow the timing mode.
  controller->setParamNormalized(kTiming, 0.0);
  paint();
  // The value arc of the knob to the right of FREE TIME. The loop ended with timing at 1, so it
  // was set back to 0, the mode that mutes FREE TIME, before this paint.
  EXPECT_EQ(knobOps(855, 248, 21)[2].colour, kGreen);
}

TEST_F(PaintEditorTest, AKnobDrawsBodyTrackArcPointerLabelAndValue) {
  struct KnobCase {
    double value;
    float sweep;
    Point inner;
    Point outer;
    const char* valueText;
  };
  // NOISE LEVEL: centre (180, 559), radius 42; the pointer from 0.48 r to 0.83 r at 135 + 270 v degrees.
  const KnobCase cases[] = {
      {0.0, 0.0f, {165.7447f, 573.2553f}, {155.3503f, 583.6497f}, "0 %"},
      {1.0, 270.0f, {194.2553f, 573.2553f}, {204.6497f, 583.6497f}, "100 %"},
      {0.5, 135.0f, {180.0f, 538.84f}, {180.0f, 524.14f}, "50 %"},  // straight up
  };
  // Degrees grow clockwise because y points down, so 135 is at the lower left. At value 0 the
  // inner end lies 0.48 * 42 = 20.16 from the centre, and 20.16 * 0.70711 = 14.2553 gives (180 -
  // 14.2553, 559 + 14.2553), the first row's point.
  for (const KnobCase& c : cases) {
    controller->setParamNormalized(kNoiseLevel, c.value);
    paint();
    const std::vector<DrawOp> knob = knobOps(180, 559, 42);
    ASSERT_EQ(knob.size(), 7u);
    EXPECT_EQ(knob[0].colour, kKnobBody);
    for (const int arc : {1, 2}) {
      EXPECT_EQ(knob[arc].kind, DrawKind::drawArc);
      // Both arcs run 4 outside the body: radius 46 gives the corner 180 - 46 = 134 and the size
      // 92.
      EXPECT_TRUE(sameBox(knob[arc].box, {134, 513, 92, 92}));
      EXPECT_EQ(knob[arc].startDegrees, 135.0f);
      EXPECT_EQ(knob[arc].penWidth, 3.0f);
    }
    // The track has the full sweep whatever the value, and leaves a gap of 90 degrees at the
    // bottom. The value arc lies over it and grows by 270 degrees times the value.
    EXPECT_EQ(knob[1].sweepDegrees, 270.0f);
    EXPECT_NEAR(knob[2].sweepDegrees, c.sweep, 1e-4) << c.value;
    EXPECT_EQ(knob[2].colour, kGreen);
    ASSERT_EQ(knob[3].kind, DrawKind::drawLine);
    EXPECT_NEAR(knob[3].from.x, c.inner.x, 1e-3) << c.value;
    EXPECT_NEAR(knob[3].from.y, c.inner.y, 1e-3) << c.value;
    EXPECT_NEAR(knob[3].to.x, c.outer.x, 1e-3) << c.value;
    EXPECT_NEAR(knob[3].to.y, c.outer.y, 1e-3) << c.value;
    EXPECT_EQ(knob[3].colour, kText);
    EXPECT_FLOAT_EQ(knob[3].penWidth, 2.3f);
    // The label ends 8 above the body: 491 + 18 = 509, and the body starts at 559 - 42 = 517.
    EXPECT_EQ(describe(knob[4]), text("NOISE LEVEL", {107, 491, 146, 18}, 10, true, kMuted, true));
    EXPECT_EQ(describe(knob[5]), text(c.valueText, {100, 610, 160, 20}, 11, false, kGreen, true));
  }
}

TEST_F(PaintEditorTest, OrangeAccentsMarkFxLevelPitchRangeAndDrive) {
  paint(0);
  EXPECT_EQ(knobOps(780, 559, 30)[2].colour, kOrange);  // FX LEVEL
  EXPECT_EQ(knobOps(938, 559, 30)[2].colour, kOrange);  // PITCH RANGE
  EXPECT_EQ(knobOps(435, 554, 29)[2].colour, kGreen);   // TONE LEVEL
  // DRIVE and STEREO WIDTH belong to page 2, so knobOps would find neither after the paint of page
  // 0.
  paint(2);
  EXPECT_EQ(knobOps(160, 540, 42)[2].colour, kOrange);  // DRIVE
  EXPECT_EQ(knobOps(395, 540, 42)[2].colour, kGreen);   // STEREO WIDTH
}

TEST_F(PaintEditorTest, OnlyTheHoveredKnobGetsARing) {
  paint(0, -1);
  EXPECT_TRUE(opsOf(DrawKind::drawEllipse).empty());
  // The hover index counts rows of the control table, not knobs on the page, and -1 means that
  // none is hovered.
  paint(0, 8);  // NOISE LEVEL
  const std::vector<DrawOp> knob = knobOps(180, 559, 42);
  ASSERT_EQ(knob.size(), 7u);
  EXPECT_EQ(knob[6].kind, DrawKind::drawEllipse) << "the ring comes after the value text";
  // The ring's radius is 50, 8 more than the body's, so it also clears the arcs at 46.
  EXPECT_TRUE(sameBox(knob[6].box, {130, 509, 100, 100}));
  EXPECT_EQ(knob[6].colour, kHoverRing);
  EXPECT_EQ(knob[6].penWidth, 1.0f);
  // Counted over the whole paint, so a ring on a second knob would be noticed too.
  EXPECT_EQ(opsOf(DrawKind::drawEllipse).size(), 1u);
  // A hovered Selector shows no hover state.
  paint(0, 7);
  EXPECT_TRUE(opsOf(DrawKind::drawEllipse).empty());
}

TEST_F(PaintEditorTest, SelectorsShowTheirValueWithTheMenuMark) {
  controller->setParamNormalized(kDuration, 4.0 / 7.0);
  paint();
  const std::vector<DrawOp>& ops = canvas.ops();
  // The box is searched for by its complete description, since its index depends on how much is
  // drawn before it.
  std::size_t at = 0;
  while (at < ops.size() && describe(ops[at]) != fill(860, 163, 140, 28, kSelectorFill)) ++at;
  // A search that found nothing leaves the index at the end of the list and fails here, before the
  // two entries after the box are read.
  ASSERT_LT(at + 2, ops.size()) << "no LENGTH selector box";
  // The label is drawn after the box although it stands above it, 21 higher: 163 - 21 = 142. The
  // same distance gives 112 - 21 = 91, where DIRECTION would have its label.
  EXPECT_EQ(describe(ops[at + 1]), text("LENGTH", {860, 142, 140, 19}, 9, true, kMuted, false));
  EXPECT_EQ(describe(ops[at + 2]), text("4 BARS  v", {860, 163, 140, 28}, 11, true, kGreen, true));

  // DIRECTION has no label.
  EXPECT_EQ(canvas.textInBox({490, 91, 170, 19}), nullptr);
  ASSERT_NE(canvas.textInBox({490, 112, 170, 25}), nullptr);
  EXPECT_EQ(canvas.textInBox({490, 112, 170, 25})->text, "UP  v");
  controller->setParamNormalized(kDirection, 1.0);
  paint();
  EXPECT_EQ(canvas.textInBox({490, 112, 170, 25})->text, "REVERSE / DOWN  v");
}

TEST_F(PaintEditorTest, EachPageDrawsOnlyItsOwnControls) {
  // The defaulted comparison gives std::set its order, by x, then y, then radius. The floats are
  // compared exactly, so a knob that is off by a fraction counts as a different one.
  struct Centre {
    float x, y, r;
    auto operator<=>(const Centre&) const = default;
  };
  // Knobs shown on every page: OUTPUT, FREE TIME, CURVE, FALLBACK BPM.
  const std::set<Centre> everyPage = {{971, 49, 21}, {755, 248, 21}, {855, 248, 21}, {955, 248, 21}};
  const std::set<Centre> pageKnobs[3] = {
      {{180, 559, 42}, {435, 554, 29}, {600, 554, 29}, {780, 559, 30}, {938, 559, 30}},
      {{105, 486, 30}, {270, 486, 30}, {435, 486, 30}, {600, 486, 30}, {765, 486, 30}, {930, 486, 30}, {880, 625, 30}},
      {{160, 540, 42}, {395, 540, 42}, {640, 540, 42}, {880, 540, 42}},
  };
  const std::size_t pageSelectors[3] = {4, 4, 0};
  for (int page = 0; page < 3; ++page) {
    paint(page);
    std::set<Centre> knobs;
    for (const DrawOp& op : opsOf(DrawKind::fillEllipse)) {
      // Centre and radius are worked back from the body's box: (138, 517, 84, 84) gives (180, 559,
      // 42). As the set takes in each filled ellipse, a stray one on the page makes the comparison
      // fail.
      knobs.insert({op.box.x + op.box.w / 2, op.box.y + op.box.h / 2, op.box.w / 2});
    }
    std::set<Centre> expected = pageKnobs[page];
    expected.insert(everyPage.begin(), everyPage.end());
    EXPECT_TRUE(knobs == expected) << "page " << page;
    std::size_t selectors = 0;
    // Selector boxes are counted by their fill colour, which this test takes as theirs alone.
    for (const DrawOp& op : opsOf(DrawKind::fillRect)) selectors += op.colour == kSelectorFill ? 1 : 0;
    EXPECT_EQ(selectors, pageSelectors[page] + 3) << "page " << page << " (DIRECTION, TIMING and LENGTH on every page)";
  }
}

TEST_F(PaintEditorTest, PageContentsAndTheCurrentTab) {
  struct PageCase {
    int page;
    const char* panelTitle;
    Argb accent;
    const char* someText;
  };
  const PageCase cases[] = {
      {0, "NOISE", kGreen, "White / pink / high-frequency air"},
      {1, "SHAPE THE MOTION", kGreen,
       "UP: start to end. DOWN: end to start. Direction is captured at the next trigger."},
      {2, "SPACE + CHARACTER", kOrange, "Diffuse stereo room"},
  };
  for (const PageCase& c : cases) {
    paint(c.page);
    ASSERT_NE(canvas.findText(c.panelTitle), nullptr) << c.page;
    ASSERT_NE(canvas.findText(c.someText), nullptr) << c.page;
    EXPECT_EQ(canvas.findText(c.someText)->colour, kMuted);
    EXPECT_FALSE(canvas.findText(c.someText)->style.bold);
    // The texts of the other two pages must be missing, so content left over from another page is
    // noticed, not just content that is absent.
    for (const PageCase& other : cases) {
      if (other.page != c.page) {
        EXPECT_EQ(canvas.findText(other.someText), nullptr) << c.page;
      }
    }
    // The current tab: highlight and underline; the others: panel and muted captions.
    const float x = 22.0f + 338.0f * static_cast<float>(c.page);
    // Stays false when the underline is missing, and also when it is there in a colour other than
    // green.
    bool underline = false;
    for (const DrawOp& op : opsOf(DrawKind::fillRect)) {
      if (sameBox(op.box, {x, 368, 320, 3})) underline = op.colour == kGreen;
      // Underlines start at y 368, the bottom 3 of a tab that spans 335 to 371. A fill at that
      // height in another place would mark a second tab as current.
      if (op.box.y == 368 && !sameBox(op.box, {x, 368, 320, 3})) {
        ADD_FAILURE() << "a second underline";
      }
    }
    EXPECT_TRUE(underline) << c.page;
    for (int j = 0; j < 3; ++j) {
      const DrawOp* caption = canvas.textInBox({22.0f + 338.0f * static_cast<float>(j), 335, 320, 36});
      ASSERT_NE(caption, nullptr);
      EXPECT_EQ(caption->colour, j == c.page ? kText : kMuted);
    }
  }
}

TEST_F(PaintEditorTest, AHoveredPresetButtonIsHighlighted) {
  const Rect boxes[] = {{620, 74, 104, 21}, {734, 74, 64, 21}, {809, 74, 70, 21}};
  // 0 stands for no hovered button and 1 to 3 for the buttons from left to right, which is why box
  // b is compared with b + 1.
  for (int hovered = 0; hovered <= 3; ++hovered) {
    paint(0, -1, hovered);
    for (int b = 0; b < 3; ++b) {
      // 0 is neither of the expected colours, so a button whose box was never filled fails as
      // well. With several fills of the same box the last counts, as it is the one that stays
      // visible.
      Argb colour = 0;
      for (const DrawOp& op : opsOf(DrawKind::fillRect)) {
        if (sameBox(op.box, boxes[b])) colour = op.colour;
      }
      EXPECT_EQ(colour, hovered == b + 1 ? kHighlight : kPanel) << "hovered " << hovered << ", button " << b + 1;
    }
  }
}

TEST_F(PaintEditorTest, TheHelpLineNamesTheHoveredParameterAndItsHelp) {
  // Expected for parameters without a help text of their own, after their name and the dash.
  const char* const general = "Drag up/down. Shift for fine adjustment. Double-click to reset.";
  struct HelpCase {
    int page;
    int row;
    std::string line;
  };
  // The row is an index into the control table, and -1 expects the general hint on using the
  // controls. Rows 15 and 20 sit on different pages but expect the same line.
  const HelpCase cases[] = {
      {0, -1, "Drag vertically  /  Shift: fine  /  Double-click: reset  /  Click a menu to choose"},
      {0, 5, "Motion curve  -  Shapes the upward motion; DOWN plays this trajectory backwards."},
      {0, 2, std::string("Timing  -  ") + general},
      {0, 3, "Duration  -  Bars follow the host time signature; default 4/4. Length is captured at trigger."},
      {1, 24, "MIDI mode  -  ONE SHOT plays the whole rise. NOTE GATE follows the held MIDI note."},
      {0, 15, "Pitch range  -  0 = fixed pitch; 12 = one octave; DOWN falls back to the MIDI root."},
      {1, 20, "Pitch range  -  0 = fixed pitch; 12 = one octave; DOWN falls back to the MIDI root."},
      {0, 6, "Fallback tempo  -  Used only when the host does not supply tempo. Synced playback follows the host."},
      {0, 0, std::string("Direction  -  ") + general},
      {2, 27, std::string("Drive  -  ") + general},
      {1, 16, std::string("Low level  -  ") + general},
  };
  for (const HelpCase& c : cases) {
    // The page goes along with the row, so that the hovered control is one that the painted page
    // shows.
    paint(c.page, c.row);
    const DrawOp* help = canvas.textInBox({24, 746, 885, 22});
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->text, c.line) << "row " << c.row;
    EXPECT_EQ(help->colour, kMuted);
    EXPECT_EQ(help->style.size, 10.0f);
    EXPECT_FALSE(help->style.bold);
    EXPECT_EQ(help->style.align, TextAlign::left);
  }
}

TEST_F(PaintEditorTest, ThePresetBarShowsTheControllersPresetTextAndKind) {
  // Factory presets are counted from 0 here, while the bar counts from 1 with two digits, so index
  // 6 shows as 07.
  controller->applyFactoryPreset(6);
  paint();
  EXPECT_EQ(canvas.textInBox({494, 26, 306, 43})->text, "07 / Hypnotic Fifth");
  EXPECT_EQ(canvas.textInBox({478, 74, 138, 20})->text, "20 FACTORY PRESETS");

  PresetData preset;
  preset.name = "D\xC3\xA9rive \xE2\x98\x86";  // "Dérive ☆": drawn from the same UTF-8 bytes
  // Taking the values the controller holds now leaves the sound as it is, so the changes in the
  // bar come from loading the preset and from its name.
  preset.values = controller->collectSoundSettings();
  ASSERT_TRUE(controller->loadPreset(preset));
  paint();
  EXPECT_EQ(canvas.textInBox({494, 26, 306, 43})->text, preset.name);
  EXPECT_EQ(canvas.textInBox({478, 74, 138, 20})->text, "USER PRESET");

  // Changing a sound setting after the load marks the name with an asterisk, and the text compared
  // is the name's own bytes with the mark added.
  controller->setParamNormalized(kReverbMix, 0.9);
  paint();
  EXPECT_EQ(canvas.textInBox({494, 26, 306, 43})->text, preset.name + " *");
}

TEST_F(PaintEditorTest, NonFiniteValuesStillPaintEverything) {
  // The number is copied at once because paint returns a reference to the shared canvas, which the
  // next paint clears.
  const std::size_t normal = paint().ops().size();
  for (std::uint32_t id = 0; id < kParamCount; ++id) {
    controller->setParamNormalized(id, std::numeric_limits<double>::quiet_NaN());
  }
  paint();
  // Equal counts show that a NaN neither drops a primitive nor adds one. Where they land is not
  // checked.
  EXPECT_EQ(canvas.ops().size(), normal);
  // The footer comes near the end of a paint, so finding its text shows that the drawing ran
  // through to there.
  EXPECT_NE(canvas.findText("VELKOR AUDIO"), nullptr);
}

}  // namespace
}  // namespace riser::test
