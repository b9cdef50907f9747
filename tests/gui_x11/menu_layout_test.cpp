// The editor's own popup menus without a window system: rows, hit testing, where menus and
// submenus open on the screen, and what a menu paints.

#include "gui_x11/menu_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "editor/palette.h"
#include "gui_x11/menu_paint.h"
#include "menu_items.h"
#include "recording_canvas.h"

namespace riser {
namespace {

using test::DrawKind;
using test::DrawOp;
using test::RecordingCanvas;
using test::sameBox;
using test::menuCommand;
using test::menuSeparator;
using test::menuSubmenu;

// One item of each sort: command, separator, submenu and grayed command at indexes 0 to 3. The
// width lists in the tests follow this order, so a change here has to be made there too.
const std::vector<MenuItem> kItems = {menuCommand("Alpha", 1), menuSeparator(),
                                      menuSubmenu("Factory", {menuCommand("Deep", 7)}),
                                      menuCommand("Off", 2, false, true)};

TEST(MenuLayout, StacksRowsAndSeparatorsInsideThePadding) {
  const MenuMetrics metrics = menuMetrics(1.0);
  // One measured text width per item. The separator has no text, hence the 0.
  const std::vector<float> widths = {40, 0, 60, 30};
  const MenuLayout layout = layoutMenu(kItems, widths, metrics);
  ASSERT_EQ(layout.rows.size(), 4u);
  // The rows share one width, the menu's less the padding on both sides, whatever the length of
  // their own texts.
  const float inside = static_cast<float>(layout.width) - 2 * metrics.padding;
  EXPECT_TRUE(sameBox(layout.rows[0], {metrics.padding, metrics.padding, inside, metrics.rowHeight}));
  EXPECT_TRUE(sameBox(layout.rows[1], {metrics.padding, metrics.padding + metrics.rowHeight, inside,
                                       metrics.separatorHeight}));
  EXPECT_EQ(layout.rows[2].y, layout.rows[1].y + metrics.separatorHeight);
  EXPECT_EQ(layout.rows[3].y, layout.rows[2].y + metrics.rowHeight);
  // The height ends one padding below the last row, so the rows and the two paddings fill the menu
  // exactly.
  EXPECT_EQ(layout.height, static_cast<int>(layout.rows[3].y + metrics.rowHeight + metrics.padding));
  EXPECT_EQ(layout.width, static_cast<int>(metrics.minWidth)) << "short texts: the narrowest menu";
}

TEST(MenuLayout, GrowsWithTheWidestTextUpToTheWidestMenu) {
  const MenuMetrics metrics = menuMetrics(1.0);
  const std::vector<float> wide = {300, 0, 60, 30};
  const MenuLayout layout = layoutMenu(kItems, wide, metrics);
  // The text column holds the text and the canvas's clearance of a sixth of the size each side.
  const float room = static_cast<float>(layout.width) - 2 * metrics.padding - metrics.checkColumn -
                     metrics.arrowColumn - metrics.textSize / 3.0f;
  // The menu's width is a whole number, so rounding up may add less than one unit to the 300 the
  // text needs. Rounding down would cut the text short.
  EXPECT_GE(room, 300.0f);
  EXPECT_LT(room, 301.0f);

  // A separator's width does not count.
  const std::vector<float> separatorWide = {40, 900, 60, 30};
  EXPECT_EQ(layoutMenu(kItems, separatorWide, metrics).width, static_cast<int>(metrics.minWidth));
  // 2000 is beyond the widest menu, so the width stops at maxWidth and the text has less room than
  // it asked for.
  const std::vector<float> tooWide = {2000, 0, 60, 30};
  EXPECT_EQ(layoutMenu(kItems, tooWide, metrics).width, static_cast<int>(metrics.maxWidth));
}

TEST(MenuLayout, ScalesWithTheContentScale) {
  const MenuMetrics one = menuMetrics(1.0);
  const MenuMetrics two = menuMetrics(2.0);
  EXPECT_EQ(two.rowHeight, 2 * one.rowHeight);
  EXPECT_EQ(two.textSize, 2 * one.textSize);
  const std::vector<float> widths = {40, 0, 60, 30};
  // The height is a sum of row heights and paddings, so it doubles exactly only if each of these
  // parts scales.
  EXPECT_EQ(layoutMenu(kItems, widths, two).height, 2 * layoutMenu(kItems, widths, one).height);
}

// Rows include their top and left edges but not their bottom edge, so a point on the line between
// two rows belongs to just one of them.
TEST(MenuLayout, FindsTheRowUnderAPointAndNothingInThePadding) {
  const MenuMetrics metrics = menuMetrics(1.0);
  const std::vector<float> widths = {40, 0, 60, 30};
  const MenuLayout layout = layoutMenu(kItems, widths, metrics);
  const Rect& third = layout.rows[2];
  EXPECT_EQ(menuRowAt(layout, third.x, third.y), 2);
  // Half a unit inside the far corner still counts as the row.
  EXPECT_EQ(menuRowAt(layout, third.x + third.w - 0.5f, third.y + third.h - 0.5f), 2);
  EXPECT_EQ(menuRowAt(layout, third.x, third.y + third.h), 3) << "a row's bottom edge is the next row's";
  EXPECT_EQ(menuRowAt(layout, third.x + 5, layout.rows[1].y + 1), 1) << "separators are rows too";
  EXPECT_EQ(menuRowAt(layout, 1, third.y + 1), -1) << "left padding";
  EXPECT_EQ(menuRowAt(layout, third.x + 5, 1), -1) << "top padding";
  EXPECT_EQ(menuRowAt(layout, third.x + 5, static_cast<float>(layout.height) - 1), -1) << "bottom padding";
  EXPECT_EQ(menuRowAt(layout, -5, -5), -1);
}

// menuRowAt also returns separators and grayed rows, so a row found under the pointer has to pass
// isSelectable before it is treated as a choice.
TEST(MenuLayout, OnlyEnabledCommandsAndSubmenusCanBeChosen) {
  EXPECT_TRUE(isSelectable(kItems[0]));
  EXPECT_FALSE(isSelectable(kItems[1]));
  EXPECT_TRUE(isSelectable(kItems[2]));
  EXPECT_FALSE(isSelectable(kItems[3]));
}

struct Placement {
  const char* name;
  int w, h, anchorX, anchorY;
  ScreenBox expected;
};

class MenuPlacement : public ::testing::TestWithParam<Placement> {};

// The whole box is compared, so the size has to come back unchanged. Only the position may move.
TEST_P(MenuPlacement, KeepsTheMenuOnAScreenOf1280By800) {
  const Placement& p = GetParam();
  EXPECT_EQ(placeMenu(p.w, p.h, p.anchorX, p.anchorY, 1280, 800), p.expected);
}

// Past the right edge, 1200 + 200 exceeds 1280, so x becomes 1280 - 200 = 1080. Below the bottom,
// 600 + 300 exceeds 800, so the menu ends at its anchor: 600 - 300 = 300. When 450 + 500 is too
// low and 450 - 500 is above the top, it rests on the bottom edge at 800 - 500 = 300. A menu
// larger than the screen starts at 0, so its beginning stays visible and its end runs off.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuPlacement,
    ::testing::Values(Placement{"Fits", 200, 300, 100, 100, {100, 100, 200, 300}},
                      Placement{"PastTheRightEdge", 200, 300, 1200, 100, {1080, 100, 200, 300}},
                      Placement{"BelowTheBottomOpensUpwards", 200, 300, 100, 600, {100, 300, 200, 300}},
                      Placement{"NeitherBelowNorAbove", 200, 500, 100, 450, {100, 300, 200, 500}},
                      Placement{"TallerThanTheScreen", 200, 900, 100, 450, {100, 0, 200, 900}},
                      Placement{"WiderThanTheScreen", 1400, 100, 100, 100, {0, 100, 1400, 100}},
                      Placement{"AnchoredOffTheTopLeft", 200, 100, -50, -20, {0, 0, 200, 100}}),
    [](const ::testing::TestParamInfo<Placement>& placement) { return placement.param.name; });

TEST(SubmenuPlacement, OpensRightOfItsRowThenLeftThenOverTheParent) {
  const ScreenBox parent{100, 100, 200, 300};
  const ScreenBox row{104, 150, 192, 22};
  // x is the parent's right edge, 100 + 200 = 300. y is 150 - 4 = 146, which puts the submenu's
  // first row level with the parent's row when its padding is 4.
  EXPECT_EQ(placeSubmenu(150, 100, parent, row, 4, 1280, 800), (ScreenBox{300, 146, 150, 100}));
  const ScreenBox rightParent{1000, 100, 200, 300};
  // 1200 + 150 passes the right edge, so the submenu ends where the parent begins: 1000 - 150 =
  // 850. The row still has its old x, which shows that x follows the parent box.
  EXPECT_EQ(placeSubmenu(150, 100, rightParent, row, 4, 1280, 800), (ScreenBox{850, 146, 150, 100}));
  const ScreenBox wideParent{50, 100, 1200, 300};
  // Neither 1250 + 150 on the right nor 50 - 150 on the left fits, so it is laid over the parent
  // at 1280 - 150 = 1130.
  EXPECT_EQ(placeSubmenu(150, 100, wideParent, row, 4, 1280, 800), (ScreenBox{1130, 146, 150, 100}));
  const ScreenBox lowRow{104, 750, 192, 22};
  // 746 + 100 passes the bottom, so the submenu moves up just enough to fit, to 800 - 100 = 700.
  // Unlike placeMenu, it does not flip to end at its anchor.
  EXPECT_EQ(placeSubmenu(150, 100, parent, lowRow, 4, 1280, 800), (ScreenBox{300, 700, 150, 100}));
}

TEST(MenuPaint, DrawsRowsInTheEditorsPalette) {
  const MenuMetrics metrics = menuMetrics(1.0);
  const std::vector<MenuItem> items = {menuCommand("One", 1, true), menuCommand("Two", 2), menuSeparator(),
                                       menuCommand("Three", 3, false, true), menuSubmenu("More", {menuCommand("Four", 4)})};
  const std::vector<float> widths = {30, 30, 0, 40, 40};
  const MenuLayout layout = layoutMenu(items, widths, metrics);
  const EditorPalette& palette = kEditorPalette;

  RecordingCanvas canvas;
  // The 1 is the hovered row, "Two", which is neither checked nor grayed.
  paintMenu(canvas, items, layout, 1, metrics, palette);
  ASSERT_FALSE(canvas.ops().empty());
  // The clear has to come first, since it would wipe out whatever was painted before it.
  EXPECT_EQ(canvas.ops().front().kind, DrawKind::clear);
  EXPECT_EQ(canvas.ops().front().colour, palette.panel);

  int highlights = 0;
  int separators = 0;
  std::vector<Argb> polylineColours;
  for (const DrawOp& op : canvas.ops()) {
    if (op.kind == DrawKind::fillRect && op.colour == kHighlightColour) {
      ++highlights;
      EXPECT_TRUE(sameBox(op.box, layout.rows[1])) << "the hovered row";
    }
    // Fills in the rule colour count only strictly inside the separator's row, so others elsewhere
    // in the menu do not disturb the count.
    if (op.kind == DrawKind::fillRect && op.colour == palette.rule && op.box.y > layout.rows[2].y &&
        op.box.y < layout.rows[2].y + layout.rows[2].h) {
      ++separators;
    }
    // Colours are collected in painting order, so the comparison below also fixes that the rows
    // are painted from top to bottom.
    if (op.kind == DrawKind::drawPolyline) polylineColours.push_back(op.colour);
  }
  EXPECT_EQ(highlights, 1);
  EXPECT_EQ(separators, 1);
  // The check mark of "One" in the accent, the arrow of "More" like its text.
  EXPECT_EQ(polylineColours, (std::vector<Argb>{palette.green, palette.text}));

  const std::vector<DrawOp> texts = canvas.texts();
  // Five items give four texts because the separator has none. From there on the indexes differ by
  // one: texts[2] belongs to items[3].
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0].text, "One");
  EXPECT_EQ(texts[0].style.colour, palette.text);
  EXPECT_EQ(texts[2].text, "Three");
  EXPECT_EQ(texts[2].style.colour, palette.muted) << "grayed";
  EXPECT_EQ(texts[0].box.x, layout.rows[0].x + metrics.checkColumn);
  EXPECT_EQ(texts[0].style.size, metrics.textSize);

  // A grayed row is never highlighted, hovered or not.
  RecordingCanvas grayedHover;
  // The 3 is the row of the grayed "Three".
  paintMenu(grayedHover, items, layout, 3, metrics, palette);
  for (const DrawOp& op : grayedHover.ops()) EXPECT_NE(op.colour, kHighlightColour);
}

TEST(MenuText, MeasuresAsTheCanvasSetsTextsAndSurvivesIllFormedOnes) {
  const MenuMetrics metrics = menuMetrics(1.0);
  // The bytes FF and FE never occur in valid UTF-8. The test demands no particular width for that
  // item, only that the others are unaffected.
  const std::vector<MenuItem> items = {menuCommand("Wide preset name", 1), menuSeparator(), menuCommand("\xFF\xFE", 2),
                                       menuCommand("W", 3)};
  const std::vector<float> widths = menuTextWidths(items, metrics);
  ASSERT_EQ(widths.size(), 4u);
  EXPECT_GT(widths[0], widths[3]);
  EXPECT_GT(widths[3], 0.0f) << "a text after an ill-formed one is still measured";
  EXPECT_EQ(widths[1], 0.0f);
  const std::vector<MenuItem> alone = {menuCommand("W", 3)};
  // "W" measures the same alone as after the ill-formed text, so no state is carried from one item
  // to the next.
  EXPECT_EQ(menuTextWidths(alone, metrics)[0], widths[3]);
  // Text widths need not scale exactly with the size, so the test asks for more than 1.9 times
  // instead of exactly twice.
  EXPECT_GT(menuTextWidths(items, menuMetrics(2.0))[0], 1.9f * widths[0]);
}

}  // namespace
}  // namespace riser
