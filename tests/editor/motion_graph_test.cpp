// The motion graph's points for edge values of its three parameters, and the marker's place.

#include "editor/motion_graph.h"
#include "editor/view_size.h"

#include <gtest/gtest.h>

#include "editor/editor_layout.h"

#include <cmath>
#include <limits>

namespace riser {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// y of a level (0 floor of the graph, 1 its top).
double levelY(double level) { return 254.0 - 106.0 * level; }

TEST(MotionGraph, SpansTheGraphAreaInOneHundredSteps) {
  const MotionGraphPoints points = motionGraphPoints(0.5, 0.3, 0.0);
  for (std::size_t j = 0; j < points.size(); ++j) {
    EXPECT_NEAR(points[j].x, 42.0 + 618.0 * static_cast<double>(j) / 100.0, 1e-3) << j;
  }
  EXPECT_EQ(points.front().x, 42.0f);
  EXPECT_EQ(points.back().x, 660.0f);
}

TEST(MotionGraph, TheCurveExponentBendsTheRise) {
  struct Case {
    double curve;  // normalized
    double exponent;
  };
  // 0.25 x at 0, 1 x at 0.5, 4 x at 1; out-of-range and NaN values are held at the ends.
  const Case cases[] = {{0.0, 0.25}, {0.5, 1.0}, {1.0, 4.0}, {-3.0, 0.25}, {kNaN, 0.25}, {7.0, 4.0}};
  constexpr double kFloor = 1e-3;  // low level 0: -60 dB
  for (const Case& c : cases) {
    const MotionGraphPoints points = motionGraphPoints(c.curve, 0.0, 0.0);
    for (const int j : {0, 25, 50, 90, 100}) {
      const double t = j / 100.0;
      EXPECT_NEAR(points[static_cast<std::size_t>(j)].y, levelY(kFloor + (1 - kFloor) * std::pow(t, c.exponent)), 1e-3)
          << "curve " << c.curve << ", point " << j;
    }
  }
}

TEST(MotionGraph, TheLowLevelSetsTheFloor) {
  struct Case {
    double lowLevel;
    double floor;
  };
  // -60 dB at 0, -30 dB at 0.5, 0 dB (a flat line at the top) at 1 and above; NaN as -60 dB.
  const Case cases[] = {{0.0, 0.001}, {0.5, 0.0316228}, {1.0, 1.0}, {1.5, 1.0}, {-0.5, 0.001}, {kNaN, 0.001}};
  for (const Case& c : cases) {
    const MotionGraphPoints points = motionGraphPoints(0.5, c.lowLevel, 0.0);
    EXPECT_NEAR(points.front().y, levelY(c.floor), 1e-3) << c.lowLevel;
    EXPECT_NEAR(points[50].y, levelY(c.floor + (1 - c.floor) * 0.5), 1e-3) << c.lowLevel;
    EXPECT_NEAR(points.back().y, 148.0, 1e-4) << c.lowLevel;
  }
}

TEST(MotionGraph, DownMirrorsUpFromHalfTheDirectionRange) {
  const MotionGraphPoints up = motionGraphPoints(0.3, 0.2, 0.0);
  for (const double direction : {0.5, 1.0}) {
    const MotionGraphPoints down = motionGraphPoints(0.3, 0.2, direction);
    for (std::size_t j = 0; j < up.size(); ++j) {
      EXPECT_NEAR(down[j].y, up[up.size() - 1 - j].y, 1e-4) << j;
      EXPECT_EQ(down[j].x, up[j].x);
    }
  }
  const MotionGraphPoints almost = motionGraphPoints(0.3, 0.2, 0.49);
  EXPECT_EQ(almost.front().y, up.front().y);
}

TEST(PhraseMarker, StandsAtThePositionAcrossTheGraphAndOnlyAboveZero) {
  EXPECT_FALSE(phraseMarkerX(0.0).has_value());
  EXPECT_FALSE(phraseMarkerX(-0.2).has_value());
  EXPECT_FALSE(phraseMarkerX(kNaN).has_value());
  EXPECT_NEAR(*phraseMarkerX(0.5), 351.0, 1e-4);
  EXPECT_NEAR(*phraseMarkerX(1.0), 660.0, 1e-4);
  EXPECT_NEAR(*phraseMarkerX(1e-9), 42.0, 1e-4);
}

TEST(MotionGraph, TheMarkersPixelsHoldItWhereverItStandsAtEverySizeAndPlacement) {
  struct Case {
    int width;
    int height;
  };
  // Windows of the design's shape, and others whose picture has a border above and below or
  // at the sides.
  for (const Case size : {Case{1040, 780}, Case{520, 390}, Case{1300, 975}, Case{1560, 1170}, Case{3120, 2340},
                          Case{1041, 779}, Case{1300, 1000}, Case{1600, 780}, Case{3400, 2400}}) {
    const PicturePlacement placement = fittedPlacement(size.width, size.height);
    const PixelBox box = phraseMarkerPixels(placement, size.width, size.height);
    const double s = placement.scale;
    // Every pixel the marker's stroke covers in part, 2 units wide with butt ends, at either end of the graph.
    EXPECT_LE(box.x, placement.x + std::floor((kGraphLeft - 1.0) * s)) << size.width;
    EXPECT_GE(box.x + box.width, placement.x + std::ceil((kGraphRight + 1.0) * s)) << size.width;
    EXPECT_LE(box.y, placement.y + std::floor(kGraphTop * s)) << size.height;
    EXPECT_GE(box.y + box.height, placement.y + std::ceil(kGraphBottom * s)) << size.height;
    EXPECT_GE(box.x, 0);
    EXPECT_LE(box.x + box.width, size.width);
    // And it is the graph, not the window: far less to paint.
    EXPECT_LT(static_cast<double>(box.width) * box.height, 0.1 * size.width * size.height) << size.width;
  }
}

}  // namespace
}  // namespace riser
