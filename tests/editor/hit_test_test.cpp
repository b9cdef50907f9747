// Where a press lands: the fixed regions of the header, preset bar, trigger row and tabs, with
// their edges and the gaps between them, and the control rows page by page.

#include "editor/hit_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace riser {
namespace {

struct RegionCase {
  double x;
  double y;
  PressTarget target;
  int page = 0;
};

std::string where(double x, double y) {
  char text[64];
  std::snprintf(text, sizeof text, "at (%g, %g)", x, y);
  return text;
}

TEST(FixedRegionTest, EachRegionOwnsItsEdgesAndTheGapsFallThroughToTheControls) {
  using enum PressTarget;
  const RegionCase cases[] = {
      // The preset field, then the two arrows; the boundary between them is x 814 and 846.
      {478, 26, presetMenu},
      {813, 69, presetMenu},
      {813.9, 40, presetMenu},
      {814, 40, previousPreset},
      {845, 40, previousPreset},
      {845.9, 40, previousPreset},
      {846, 40, nextPreset},
      {879, 69, nextPreset},
      {879.1, 40, controls},
      {477.9, 40, controls},
      {600, 25.9, controls},
      {600, 71, controls},  // between the preset field and the buttons
      // The preset bar buttons and the gaps between them.
      {620, 74, saveAs},
      {724, 95, saveAs},
      {729, 80, controls},
      {734, 74, load},
      {798, 95, load},
      {803, 80, controls},
      {809, 74, folder},
      {879, 95, folder},
      {880, 80, controls},
      {700, 95.1, controls},
      // TRIGGER and STOP.
      {42, 272, trigger},
      {154, 299, trigger},
      {159, 285, controls},
      {164, 272, stop},
      {254, 299, stop},
      {255, 285, controls},
      {100, 271.9, controls},
      {100, 299.1, controls},
      // The tabs and the gaps between them.
      {22, 335, tab, 0},
      {342, 371, tab, 0},
      {350, 350, controls},
      {360, 335, tab, 1},
      {680, 371, tab, 1},
      {690, 350, controls},
      {698, 335, tab, 2},
      {1018, 371, tab, 2},
      {1018.1, 350, controls},
      {21.9, 350, controls},
      {500, 334.9, controls},
      {500, 371.1, controls},
  };
  for (const RegionCase& c : cases) {
    const PressRegion region = fixedRegionAt(c.x, c.y);
    EXPECT_EQ(region.target, c.target) << where(c.x, c.y);
    if (c.target == tab) {
      EXPECT_EQ(region.page, c.page) << where(c.x, c.y);
    }
  }
}

TEST(FixedRegionTest, TheHoveredButtonFollowsTheButtonsOwnRanges) {
  struct ButtonCase {
    double x;
    double y;
    int button;
  };
  const ButtonCase cases[] = {
      {620, 74, 1}, {724, 95, 1}, {728, 80, 0}, {734, 80, 2}, {798, 80, 2}, {809, 80, 3}, {879, 95, 3},
      {650, 73.9, 0}, {650, 95.1, 0}, {600, 80, 0}, {880, 80, 0}, {500, 40, 0},
  };
  for (const ButtonCase& c : cases) EXPECT_EQ(presetButtonAt(c.x, c.y), c.button) << where(c.x, c.y);
}

struct ControlCase {
  int page;
  double x;
  double y;
  int row;
};

TEST(ControlHitTest, FindsTheRowsOfThePageShownAndThoseOnEveryPage) {
  const ControlCase cases[] = {
      // Rows on every page: the direction Selector (its box edges), OUTPUT, TIMING, LENGTH, CURVE.
      {0, 490, 112, 0},
      {1, 660, 137, 0},
      {2, 575, 125, 0},
      {0, 489.9, 125, -1},
      {2, 971, 49, 1},
      {1, 720, 170, 2},
      {0, 930, 190, 3},
      {2, 855, 248, 5},
      // NOISE LEVEL (centre 180, 559, radius 42): its area is x 124..236, y 505..627.
      {0, 180, 559, 8},
      {0, 124, 505, 8},
      {0, 236, 627, 8},
      {0, 123.9, 559, -1},
      {0, 236.1, 559, -1},
      {0, 180, 504.9, -1},
      {0, 180, 627.1, -1},
      {1, 180, 559, -1},
      // PITCH RANGE has one row on page 0 and another on page 1.
      {0, 938, 559, 15},
      {1, 938, 559, -1},
      {1, 765, 486, 20},
      {0, 765, 486, -1},
      {2, 765, 486, -1},
      // Page 1's Selectors and knobs, page 2's knobs.
      {1, 100, 640, 22},
      {1, 880, 625, 26},
      {0, 100, 640, -1},
      {2, 160, 540, 27},
      {2, 880, 540, 30},
      {0, 880, 540, -1},
      // Nothing there.
      {0, 350, 350, -1},
      {0, 10, 10, -1},
      {0, 1030, 770, -1},
  };
  for (const ControlCase& c : cases) {
    EXPECT_EQ(findControlAt(kEditorControls, c.page, c.x, c.y), c.row) << "page " << c.page << " " << where(c.x, c.y);
  }
}

TEST(ControlHitTest, AKnobsAreaReachesFurtherBelowThanAboveForItsValueText) {
  // TONE LEVEL, centre (435, 554), radius 29: 12 units above the dial, 26 below, 14 either side.
  EXPECT_EQ(findControlAt(kEditorControls, 0, 435, 554 - 29 - 12), 10);
  EXPECT_EQ(findControlAt(kEditorControls, 0, 435, 554 - 29 - 12.5), -1);
  EXPECT_EQ(findControlAt(kEditorControls, 0, 435, 554 + 29 + 26), 10);
  EXPECT_EQ(findControlAt(kEditorControls, 0, 435, 554 + 29 + 26.5), -1);
  EXPECT_EQ(findControlAt(kEditorControls, 0, 435 - 29 - 14, 554), 10);
  EXPECT_EQ(findControlAt(kEditorControls, 0, 435 + 29 + 14.5, 554), -1);
}

TEST(ScaledClientPointTest, ScalesAndTruncatesTowardZero) {
  const ClientPoint menu = scaledClientPoint(478, 72, 1.5);
  EXPECT_EQ(menu.x, 717);
  EXPECT_EQ(menu.y, 108);
  const ClientPoint odd = scaledClientPoint(42, 655, 1.25);  // 52.5, 818.75
  EXPECT_EQ(odd.x, 52);
  EXPECT_EQ(odd.y, 818);
}

}  // namespace
}  // namespace riser
