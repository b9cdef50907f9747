// The cairo canvas: what lands on which pixels, the arc's direction, text trimming, robustness
// against input that would stop cairo for good, PNG output, and a whole editor paint, also in a
// window of another shape than the design's.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "editor/motion_graph.h"
#include "editor/paint_editor.h"
#include "editor/view_size.h"
#include "editor_test_support.h"
#include "gui_cairo/canvas_cairo.h"
#include "snapshot/snapshot_render.h"

namespace riser::test {
namespace {

constexpr Argb kRed = 0xFFFF0000;
constexpr Argb kBlue = 0xFF0000FF;
constexpr Argb kWhite = 0xFFFFFFFF;
constexpr Argb kBlack = 0xFF000000;

/// Whether any pixel in the half-open pixel box differs from `colour`.
bool anyPixelDiffers(const CairoCanvas& canvas, int x0, int y0, int x1, int y1, Argb colour) {
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (canvas.pixel(x, y) != colour) return true;
    }
  }
  return false;
}

TEST(CairoCanvas, FillsInWorldUnitsAfterTheScale) {
  CairoCanvas canvas(40, 40);
  canvas.clear(kWhite);
  canvas.scaleWorld(2.0f, 2.0f);
  canvas.fillRect({5, 5, 5, 5}, kRed);  // pixels 10..19
  EXPECT_EQ(canvas.pixel(10, 10), kRed);
  EXPECT_EQ(canvas.pixel(19, 19), kRed);
  EXPECT_EQ(canvas.pixel(9, 9), kWhite);
  EXPECT_EQ(canvas.pixel(20, 20), kWhite);
  // Clearing ignores the transform and replaces every pixel, transparency included.
  canvas.clear(0x80FFFFFF);
  EXPECT_EQ(canvas.pixel(0, 0) >> 24, 0x80u);
  EXPECT_EQ(canvas.pixel(39, 39) >> 24, 0x80u);
  EXPECT_EQ(canvas.pixel(15, 15) >> 24, 0x80u);
}

TEST(CairoCanvas, AMoveBeforeAScaleMovesByPixelsAndAScaleBeforeAMoveByWorldUnits) {
  CairoCanvas moved(40, 40);
  moved.clear(kWhite);
  moved.translateWorld(3.0f, 4.0f);
  moved.scaleWorld(2.0f, 2.0f);
  moved.fillRect({5, 5, 5, 5}, kRed);  // pixels 13..22 x 14..23
  EXPECT_EQ(moved.pixel(13, 14), kRed);
  EXPECT_EQ(moved.pixel(22, 23), kRed);
  EXPECT_EQ(moved.pixel(12, 14), kWhite);
  EXPECT_EQ(moved.pixel(13, 13), kWhite);
  EXPECT_EQ(moved.pixel(23, 24), kWhite);

  CairoCanvas scaledFirst(40, 40);
  scaledFirst.clear(kWhite);
  scaledFirst.scaleWorld(2.0f, 2.0f);
  scaledFirst.translateWorld(3.0f, 4.0f);
  scaledFirst.fillRect({5, 5, 5, 5}, kRed);  // pixels 16..25 x 18..27
  EXPECT_EQ(scaledFirst.pixel(16, 18), kRed);
  EXPECT_EQ(scaledFirst.pixel(25, 27), kRed);
  EXPECT_EQ(scaledFirst.pixel(15, 18), kWhite);
  EXPECT_EQ(scaledFirst.pixel(26, 28), kWhite);
}

TEST(CairoCanvas, RestartingDropsTheLastPaintsScaleAndKeepsItsPixels) {
  // A window's picture is painted again and again on one canvas: each paint sets its own scale.
  CairoCanvas canvas(40, 40);
  canvas.clear(kWhite);
  canvas.scaleWorld(2.0f, 2.0f);
  canvas.fillRect({0, 0, 5, 5}, kBlue);  // pixels 0..9
  canvas.restart();
  EXPECT_EQ(canvas.pixel(9, 9), kBlue) << "pixels stay until drawn over";
  canvas.scaleWorld(2.0f, 2.0f);
  canvas.fillRect({5, 5, 5, 5}, kRed);  // pixels 10..19 again, not 20..39
  EXPECT_EQ(canvas.pixel(10, 10), kRed);
  EXPECT_EQ(canvas.pixel(19, 19), kRed);
  EXPECT_EQ(canvas.pixel(20, 20), kWhite);
}

TEST(CairoCanvas, AClipToPixelsHoldsWhateverTheScaleUntilTheNextRestart) {
  CairoCanvas canvas(40, 40);
  canvas.clear(kWhite);
  canvas.restart();
  canvas.scaleWorld(2.0f, 2.0f);
  canvas.clipToPixels({10, 12, 10, 6});  // pixels, not world units
  canvas.fillRect({0, 0, 20, 20}, kRed);
  EXPECT_EQ(canvas.pixel(10, 12), kRed);
  EXPECT_EQ(canvas.pixel(19, 17), kRed);
  EXPECT_FALSE(anyPixelDiffers(canvas, 0, 0, 40, 12, kWhite));
  EXPECT_FALSE(anyPixelDiffers(canvas, 0, 18, 40, 40, kWhite));
  EXPECT_FALSE(anyPixelDiffers(canvas, 0, 12, 10, 18, kWhite));
  EXPECT_FALSE(anyPixelDiffers(canvas, 20, 12, 40, 18, kWhite));
  canvas.scaleWorld(0.5f, 0.5f);
  canvas.fillRect({0, 0, 40, 40}, kBlue);  // a later scale does not move the clip
  EXPECT_EQ(canvas.pixel(15, 15), kBlue);
  EXPECT_EQ(canvas.pixel(25, 15), kWhite);
  canvas.restart();
  canvas.fillRect({0, 0, 40, 40}, kBlue);
  EXPECT_FALSE(anyPixelDiffers(canvas, 0, 0, 40, 40, kBlue)) << "a restart lifts the clip";
}

TEST(CairoCanvas, ArcsRunClockwiseFromThePositiveXAxis) {
  CairoCanvas canvas(100, 100);
  canvas.clear(kWhite);
  // From 3 o'clock through 6 o'clock to 9 o'clock, on a circle of radius 40 around (50, 50).
  canvas.drawArc({10, 10, 80, 80}, 0.0f, 180.0f, kBlue, 4.0f);
  EXPECT_EQ(canvas.pixel(50, 90), kBlue) << "the bottom of the circle";
  EXPECT_EQ(canvas.pixel(50, 10), kWhite) << "the top is not part of this arc";
  canvas.drawArc({10, 10, 80, 80}, 135.0f, 0.0f, kRed, 4.0f);
  EXPECT_FALSE(anyPixelDiffers(canvas, 0, 0, 50, 50, kWhite)) << "a sweep of 0 draws nothing";
}

TEST(CairoCanvas, EllipsesFillAndOutlineTheirBox) {
  CairoCanvas canvas(100, 60);
  canvas.clear(kWhite);
  canvas.fillEllipse({0, 0, 100, 60}, kRed);
  EXPECT_EQ(canvas.pixel(50, 30), kRed);
  EXPECT_EQ(canvas.pixel(2, 2), kWhite) << "the corner lies outside the ellipse";
  canvas.drawEllipse({10, 10, 80, 40}, kBlue, 2.0f);
  EXPECT_EQ(canvas.pixel(50, 10), kBlue);
  EXPECT_EQ(canvas.pixel(50, 30), kRed) << "an outline leaves the inside alone";
}

TEST(CairoCanvas, ALongTextIsCutToItsBox) {
  CairoCanvas canvas(400, 40);
  canvas.clear(kWhite);
  const std::string longText(200, 'W');
  canvas.drawText(longText, {10, 5, 150, 30}, TextStyle{14, true, kBlack, TextAlign::left});
  EXPECT_TRUE(anyPixelDiffers(canvas, 10, 5, 160, 35, kWhite)) << "nothing drawn";
  EXPECT_FALSE(anyPixelDiffers(canvas, 161, 0, 400, 40, kWhite)) << "the text ran past its box";

  // A short text is not trimmed: centred, it sits in the middle of its box.
  CairoCanvas centred(200, 40);
  centred.clear(kWhite);
  centred.drawText("II", {0, 0, 200, 40}, TextStyle{20, false, kBlack, TextAlign::centre});
  EXPECT_FALSE(anyPixelDiffers(centred, 0, 0, 80, 40, kWhite));
  EXPECT_FALSE(anyPixelDiffers(centred, 120, 0, 200, 40, kWhite));
  EXPECT_TRUE(anyPixelDiffers(centred, 80, 0, 120, 40, kWhite));
  // Vertically centred: nothing in the top and bottom fifths.
  EXPECT_FALSE(anyPixelDiffers(centred, 0, 0, 200, 8, kWhite));
  EXPECT_FALSE(anyPixelDiffers(centred, 0, 33, 200, 40, kWhite));
}

TEST(CairoCanvas, InputThatWouldStopCairoIsSkipped) {
  CairoCanvas canvas(20, 20);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  canvas.drawText("\xFF\xFE broken \xC3", {0, 0, 20, 20}, TextStyle{10, false, kBlack, TextAlign::left});
  canvas.fillEllipse({5, 5, 0, 10}, kRed);
  canvas.drawArc({5, 5, 10, 0}, 0, 90, kRed, 1);
  canvas.drawArc({0, 0, 10, 10}, 0, nan, kRed, 1);
  canvas.drawLine({nan, 0}, {10, 10}, kRed, 1);
  canvas.scaleWorld(0.0f, 1.0f);
  canvas.translateWorld(nan, 1.0f);
  ASSERT_TRUE(canvas.ok());
  canvas.fillRect({0, 0, 20, 20}, kBlue);
  EXPECT_EQ(canvas.pixel(10, 10), kBlue) << "drawing stopped";
}

TEST(CairoCanvas, WritesAPngFile) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "ascentra-cairo-canvas-test.png";
  CairoCanvas canvas(8, 8);
  canvas.clear(kRed);
  ASSERT_TRUE(canvas.writePng(file));
  std::ifstream in(file, std::ios::binary);
  std::string signature(8, '\0');
  in.read(signature.data(), 8);
  EXPECT_EQ(signature, std::string("\x89PNG\r\n\x1a\n", 8));
  in.close();
  std::filesystem::remove(file);
  EXPECT_FALSE(canvas.writePng(std::filesystem::path("/nonexistent-folder/x.png")));
}

TEST(CairoCanvas, UsesSegoeUiOrAGenericSansSerif) {
  const std::string family = CairoCanvas::fontFamily();
  EXPECT_TRUE(family == "Segoe UI" || family == "sans-serif") << family;
}

TEST_F(ControllerFixture, AWholeEditorPaintsOntoTheCairoCanvas) {
  EditorPaintState state;
  state.controls = kEditorControls;
  CairoCanvas canvas(1300, 975);
  paintEditor(canvas, state, *controller, PicturePlacement{1.25, 0, 0});
  ASSERT_TRUE(canvas.ok());
  EXPECT_EQ(canvas.pixel(3, 3), 0xFF0F1418u) << "background";
  // Inside the preset box (478, 26, 401, 43) right of the arrows, scaled 1.25: panel colour.
  EXPECT_EQ(canvas.pixel(static_cast<int>(877 * 1.25), static_cast<int>(30 * 1.25)), 0xFF181F24u);
  // The TRIGGER button's fill, away from its caption.
  EXPECT_EQ(canvas.pixel(static_cast<int>(45 * 1.25), static_cast<int>(275 * 1.25)), 0xFF344E40u);
  // Some text is drawn in the title's box.
  EXPECT_TRUE(anyPixelDiffers(canvas, 106, 25, 581, 77, 0xFF0F1418u));

  // Values the host can leave behind (NaN) paint without stopping cairo.
  for (std::uint32_t id = 0; id < kParamCount; ++id) {
    controller->setParamNormalized(id, std::numeric_limits<double>::quiet_NaN());
  }
  CairoCanvas again(520, 390);
  paintEditor(again, state, *controller, PicturePlacement{0.5, 0, 0});
  EXPECT_TRUE(again.ok());
  EXPECT_EQ(again.pixel(2, 2), 0xFF0F1418u);
}

TEST_F(ControllerFixture, RepaintingOnlyTheMarkersPixelsGivesTheWholePaintOfTheNewPosition) {
  // A playing phrase repaints only phraseMarkerPixels over the last picture: the result must be
  // the picture a whole paint gives, pixel for pixel, wherever the marker was and went.
  EditorPaintState state;
  state.controls = kEditorControls;
  struct Move {
    double from;
    double to;
  };
  const Move moves[] = {{0.0, 0.3}, {0.3, 0.999}, {0.999, 1.0}, {1.0, 0.0}, {0.5, 0.5002}};
  struct Size {
    int width;
    int height;
  };
  for (const Size size : {Size{1040, 780}, Size{1300, 975}, Size{1560, 1170}, Size{1041, 779}, Size{1300, 1001},
                          Size{1411, 780}}) {
    const PicturePlacement placement = fittedPlacement(size.width, size.height);
    const PixelBox box = phraseMarkerPixels(placement, size.width, size.height);
    for (const Move move : moves) {
      CairoCanvas part(size.width, size.height);
      controller->setParamNormalized(kPhrasePosition, move.from);
      paintEditor(part, state, *controller, placement);
      controller->setParamNormalized(kPhrasePosition, move.to);
      part.restart();
      part.clipToPixels(box);
      paintEditor(part, state, *controller, placement);

      CairoCanvas whole(size.width, size.height);
      paintEditor(whole, state, *controller, placement);
      ASSERT_TRUE(part.ok() && whole.ok());
      int differing = 0;
      for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) differing += part.pixel(x, y) != whole.pixel(x, y) ? 1 : 0;
      }
      EXPECT_EQ(differing, 0) << size.width << " x " << size.height << ", " << move.from << " to " << move.to;
    }
  }
}

// The picture the editor shows in a window of another shape is the snapshot at the scale that
// fits, pixel for pixel, moved by the border, which has the background colour.
class LetterboxedPaintTest : public EditorFixture {};

TEST_F(LetterboxedPaintTest, IsTheSnapshotAtTheFittingScaleInsideABorderOfTheBackground) {
  struct Case {
    int width;
    int height;
    float scale;  // of the snapshot
    int x;        // the border at the left, and at the top
    int y;
  };
  const Case cases[] = {
      {1300, 1000, 1.25f, 0, 12},  // taller: 25 rows of border, 12 above
      {1400, 975, 1.25f, 50, 0},   // wider: 100 columns, half on each side
      {1040, 780, 1.0f, 0, 0},     // the design's shape
      {3200, 2400, 3.0f, 40, 30},  // beyond the largest scale: it stays at 3, centred
  };
  constexpr Argb kBackground = 0xFF0F1418;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    Steinberg::ViewRect size(0, 0, c.width, c.height);
    ASSERT_EQ(editor->onSize(&size), Steinberg::kResultOk);
    CairoCanvas shown(c.width, c.height);
    editor->onPaint(shown, c.width, c.height);

    snapshot::SnapshotOptions options;
    options.scale = c.scale;
    const std::optional<ViewSize> pictureSize = snapshot::snapshotSize(options);
    ASSERT_TRUE(pictureSize.has_value());
    CairoCanvas picture(pictureSize->width, pictureSize->height);
    std::string error;
    ASSERT_TRUE(snapshot::paintSnapshot(options, picture, error)) << error;
    ASSERT_TRUE(shown.ok() && picture.ok());

    int differing = 0;
    int border = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const int px = x - c.x;
        const int py = y - c.y;
        const bool inPicture = px >= 0 && py >= 0 && px < picture.width() && py < picture.height();
        border += inPicture ? 0 : 1;
        differing += shown.pixel(x, y) != (inPicture ? picture.pixel(px, py) : kBackground) ? 1 : 0;
      }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(border, c.width * c.height - picture.width() * picture.height());
  }
}

}  // namespace
}  // namespace riser::test
