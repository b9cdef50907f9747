// View size and content scale: the size asked for, the limits, refused factors, the host frame,
// the 4:3 sizes a host may resize to, where the picture lies in a window of any size, and the
// desktop's scale as the first size.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "editor/view_size.h"
#include "editor_test_support.h"
#include "fake_plug_frame.h"

namespace riser::test {
namespace {

using Steinberg::kInvalidArgument;
using Steinberg::kResultOk;
using Steinberg::ViewRect;

// One row feeds both the editor test and the scaledViewSize test, so the two must agree. The
// factor is what a host passes in; the other fields are what must come out after limiting it to
// 0.5 to 3.0, so 0.01 gives 0.5 and 520 x 390.
struct ScaleCase {
  float factor;
  // Compared exactly. The limited float is widened to double, so 1.1f needs 1.100000023841858
  // here; a plain 1.1 would fail.
  double scale;
  int width;
  int height;
};

// Sizes are the design size 1040 x 780 times the scale, truncated.
constexpr ScaleCase kScaleCases[] = {
    {1.0f, 1.0, 1040, 780},
    {1.25f, 1.25, 1300, 975},
    {1.5f, 1.5, 1560, 1170},
    {2.0f, 2.0, 2080, 1560},
    {0.5f, 0.5, 520, 390},
    {3.0f, 3.0, 3120, 2340},
    {0.25f, 0.5, 520, 390},
    {0.01f, 0.5, 520, 390},
    {3.5f, 3.0, 3120, 2340},
    {100.0f, 3.0, 3120, 2340},
    {0.75f, 0.75, 780, 585},
    // 1.1f is 1.10000002384...: 1144.0000248 and 858.0000186 truncate to whole pixels.
    {1.1f, 1.100000023841858, 1144, 858},
    // 1.3f is 1.29999995232...: 1351.99995 and 1013.99996 truncate down, not round up.
    {1.3f, 1.2999999523162842, 1351, 1013},
};

class EditorScaleTest : public EditorFixture {
 protected:
  // The rectangle starts at (0, 0), so the tests read right and bottom as width and height.
  ViewRect size() {
    ViewRect r;
    editor->getSize(&r);
    return r;
  }
};

// One editor runs through all the rows, which also shows that a factor replaces the last one
// instead of multiplying it: 0.5 after 2.0 gives 520, not 1040.
TEST_F(EditorScaleTest, WithoutAFrameTheScaledSizeIsTakenAtOnce) {
  for (const ScaleCase& c : kScaleCases) {
    ASSERT_EQ(editor->setContentScaleFactor(c.factor), kResultOk) << c.factor;
    EXPECT_EQ(editor->contentScale(), c.scale) << c.factor;
    const ViewRect r = size();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, c.width) << c.factor;
    EXPECT_EQ(r.bottom, c.height) << c.factor;
  }
}

TEST_F(EditorScaleTest, RefusedFactorsChangeNothing) {
  ASSERT_EQ(editor->setContentScaleFactor(1.5f), kResultOk);
  // NaN compares false with everything, so a check such as factor <= 0 does not catch it. Infinity
  // is refused, while a large finite factor such as 100 is limited to 3.0.
  for (const float factor : {0.0f, -0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
    EXPECT_EQ(editor->setContentScaleFactor(factor), kInvalidArgument) << factor;
    EXPECT_EQ(editor->contentScale(), 1.5);
    EXPECT_EQ(size().right, 1560);
    EXPECT_EQ(size().bottom, 1170);
  }
}

// The frame first only records the request, then answers it with onSize, which separates asking
// for a size from taking it.
TEST_F(EditorScaleTest, WithAFrameTheHostIsAskedAndItsAnswerSetsTheSize) {
  FakePlugFrame frame;
  editor->setFrame(&frame);
  ASSERT_EQ(editor->setContentScaleFactor(1.25f), kResultOk);
  ASSERT_EQ(frame.requests.size(), 1u);
  EXPECT_EQ(frame.requests[0].left, 0);
  EXPECT_EQ(frame.requests[0].top, 0);
  EXPECT_EQ(frame.requests[0].right, 1300);
  EXPECT_EQ(frame.requests[0].bottom, 975);
  // The scale changes at once even though the host has not answered yet.
  EXPECT_EQ(editor->contentScale(), 1.25);
  EXPECT_EQ(size().right, 1040) << "the view rectangle waits for the host's onSize";

  // From here resizeView calls onSize before it returns, so the new size is in place when
  // setContentScaleFactor returns.
  frame.answerWithOnSize = true;
  const NativeWindow window = attach();
  // Drops what attaching recorded, so that the list below holds the rescale alone.
  services.clearCalls();
  ASSERT_EQ(editor->setContentScaleFactor(3.5f), kResultOk);
  EXPECT_EQ(size().right, 3120);
  EXPECT_EQ(size().bottom, 2340);
  // The whole list is compared: an extra call, or a repaint asked for before the resize, fails.
  EXPECT_EQ(services.calls(), (std::vector<ServiceCall>{
                                  {ServiceCallKind::setWindowSize, window, 3120, 2340},
                                  {ServiceCallKind::invalidate, window},
                              }));
  // The frame is a local that ends before TearDown releases the editor, and its addRef keeps
  // nothing alive, so the editor has to let go of it here.
  editor->removed();
  editor->setFrame(nullptr);
}

// The host sizes its window from getSize, sets the content scale and only then gives the view
// its frame and attaches it, as the VST 3 SDK's editorhost does at 120 and 144 DPI.
TEST_F(EditorScaleTest, AScaleBeforeTheFrameAndTheAttachIsAskedForOnceAttached) {
  struct Case {
    float factor;
    int width;
    int height;
  };
  for (const Case& c : {Case{1.25f, 1300, 975}, Case{1.5f, 1560, 1170}}) {
    SCOPED_TRACE(c.factor);
    Editor* view = new Editor(*controller, services, noDataFolder);
    ViewRect told;
    ASSERT_EQ(view->getSize(&told), Steinberg::kResultTrue);
    ASSERT_EQ(told.getWidth(), 1040);
    ASSERT_EQ(view->setContentScaleFactor(c.factor), kResultOk);
    FakePlugFrame frame;
    frame.answerWithOnSize = true;
    frame.skipTheViewsOwnSize = true;
    view->setFrame(&frame);
    services.clearCalls();
    ASSERT_EQ(view->attached(kParent, "HWND"), kResultOk);
    const NativeWindow window = view->window();

    ASSERT_EQ(frame.requests.size(), 1u);
    EXPECT_EQ(frame.requests[0].getWidth(), c.width);
    EXPECT_EQ(frame.requests[0].getHeight(), c.height);
    ViewRect now;
    view->getSize(&now);
    EXPECT_EQ(now.getWidth(), c.width);
    EXPECT_EQ(now.getHeight(), c.height);
    // The window first fits the host's, then takes the size the host answered with.
    const std::vector<ServiceCall>& calls = services.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), (ServiceCall{ServiceCallKind::createWindow, kParent, 1040, 780}));
    EXPECT_EQ(services.count(ServiceCallKind::setWindowSize), 1);
    const ServiceCall resized{ServiceCallKind::setWindowSize, window, c.width, c.height};
    EXPECT_NE(std::find(calls.begin(), calls.end(), resized), calls.end());
    view->removed();
    view->setFrame(nullptr);
    EXPECT_EQ(view->release(), 0u);
  }
}

TEST_F(EditorScaleTest, AHostThatAskedTheScaledSizeBeforeAttachingIsNotAskedAgain) {
  ASSERT_EQ(editor->setContentScaleFactor(1.5f), kResultOk);
  // This call is part of the scenario, not just a check: reading the size after scaling is what
  // tells the host about 1560 x 1170. In the test above the size is read only before scaling, and
  // there the attach does ask.
  EXPECT_EQ(size().right, 1560) << "the host sizes its window from this";
  FakePlugFrame frame;
  frame.answerWithOnSize = true;
  editor->setFrame(&frame);
  services.clearCalls();
  attach();
  EXPECT_TRUE(frame.requests.empty());
  EXPECT_EQ(services.calls().front(), (ServiceCall{ServiceCallKind::createWindow, kParent, 1560, 1170}));
  EXPECT_EQ(services.count(ServiceCallKind::setWindowSize), 0);
  editor->removed();
  editor->setFrame(nullptr);
}

TEST_F(EditorScaleTest, AScaleAfterTheAttachResizesThroughTheFrame) {
  FakePlugFrame frame;
  frame.answerWithOnSize = true;
  frame.skipTheViewsOwnSize = true;
  editor->setFrame(&frame);
  const NativeWindow window = attach();
  EXPECT_TRUE(frame.requests.empty()) << "nothing to ask at the design size";
  // Each factor differs from the one before, so the frame does not skip the request; ending at 1.0
  // covers the way back to the design size.
  for (const float factor : {1.25f, 1.5f, 1.0f}) {
    services.clearCalls();
    ASSERT_EQ(editor->setContentScaleFactor(factor), kResultOk);
    // These factors are exact in binary and give whole pixels, such as 780 * 1.25 = 975, so the
    // cast loses nothing.
    const auto width = static_cast<int>(1040 * factor);
    const auto height = static_cast<int>(780 * factor);
    ASSERT_FALSE(frame.requests.empty());
    EXPECT_EQ(frame.requests.back().getWidth(), width);
    EXPECT_EQ(size().right, width);
    EXPECT_EQ(size().bottom, height);
    EXPECT_EQ(services.calls().front(), (ServiceCall{ServiceCallKind::setWindowSize, window, width, height}));
  }
  // The requests are not cleared between factors, so this shows exactly one for each.
  EXPECT_EQ(frame.requests.size(), 3u);
  editor->removed();
  editor->setFrame(nullptr);
}

TEST(ScaledViewSize, MatchesTheEditorsRule) {
  for (const ScaleCase& c : kScaleCases) {
    const std::optional<ScaledViewSize> s = scaledViewSize(c.factor);
    // Stops here on an empty result, because reading through an empty optional is undefined.
    ASSERT_TRUE(s.has_value()) << c.factor;
    EXPECT_EQ(s->scale, c.scale);
    EXPECT_EQ(s->width, c.width);
    EXPECT_EQ(s->height, c.height);
  }
  // Where the editor answers kInvalidArgument, the function returns no value.
  EXPECT_FALSE(scaledViewSize(0.0f).has_value());
  EXPECT_FALSE(scaledViewSize(std::numeric_limits<float>::quiet_NaN()).has_value());
}

TEST_F(EditorScaleTest, TheViewIsResizableToTheNearestFourToThreeSize) {
  EXPECT_EQ(editor->canResize(), Steinberg::kResultTrue);
  EXPECT_EQ(editor->checkSizeConstraint(nullptr), kInvalidArgument);

  struct Case {
    ViewRect asked;
    ViewRect answered;
  };
  constexpr int kMax = std::numeric_limits<int>::max();
  const Case cases[] = {
      {{0, 0, 1040, 780}, {0, 0, 1040, 780}},        // 4:3 already
      {{0, 0, 1300, 975}, {0, 0, 1300, 975}},
      {{0, 0, 520, 390}, {0, 0, 520, 390}},          // the least scale
      {{0, 0, 3120, 2340}, {0, 0, 3120, 2340}},      // the largest
      // (4w + 3h) / 25 steps of 4 x 3 pixels, rounded; a whole number of 25ths is never a half.
      {{0, 0, 1300, 1000}, {0, 0, 1312, 984}},       // 328 steps
      {{0, 0, 1040, 781}, {0, 0, 1040, 780}},        // 260.12
      {{0, 0, 1041, 781}, {0, 0, 1040, 780}},        // 260.28
      {{0, 0, 1042, 781}, {0, 0, 1040, 780}},        // 260.44
      {{0, 0, 1043, 781}, {0, 0, 1044, 783}},        // 260.6
      {{0, 0, 1045, 780}, {0, 0, 1044, 783}},        // 260.8
      {{0, 0, 1034, 782}, {0, 0, 1036, 777}},        // 259.28
      {{0, 0, 2, 4081}, {0, 0, 1960, 1470}},         // 490.04: only tall
      {{0, 0, 3000, 0}, {0, 0, 1920, 1440}},         // 480: only wide
      {{0, 0, 1300, 975 + 4}, {0, 0, 1300, 975}},    // 325.48
      {{0, 0, 1300, 975 + 5}, {0, 0, 1304, 978}},    // 325.6
      {{0, 0, 1301, 976}, {0, 0, 1300, 975}},        // 325.28
      {{0, 0, 1301, 978}, {0, 0, 1304, 978}},        // 325.52
      // Too small or too large: the limits.
      {{0, 0, 100, 80}, {0, 0, 520, 390}},
      {{0, 0, 10000, 8000}, {0, 0, 3120, 2340}},
      // Degenerate: no extent, reversed, enormous.
      {{0, 0, 0, 0}, {0, 0, 520, 390}},
      {{500, 400, 100, 80}, {500, 400, 1020, 790}},  // reversed: no extent, the origin kept
      {{-kMax, -kMax, kMax, kMax}, {-kMax, -kMax, -kMax + 3120, -kMax + 2340}},
      // The origin stays, also when the host's window is not at 0, 0.
      {{30, 40, 1330, 1015}, {30, 40, 1330, 1015}},
      {{-30, -40, 1270, 935}, {-30, -40, 1270, 935}},
      // A far corner that would not fit in an int moves the origin.
      {{kMax - 100, 0, kMax, 780}, {kMax - 520, 0, kMax, 390}},
  };
  for (const Case& c : cases) {
    ViewRect r = c.asked;
    EXPECT_EQ(editor->checkSizeConstraint(&r), Steinberg::kResultTrue);
    const auto text = [](const ViewRect& v) {
      return std::to_string(v.left) + "," + std::to_string(v.top) + "," + std::to_string(v.right) + "," +
             std::to_string(v.bottom);
    };
    EXPECT_EQ(text(r), text(c.answered)) << "asked " << text(c.asked);
    EXPECT_EQ(r.getWidth() * 3, r.getHeight() * 4) << text(c.asked);
  }
  EXPECT_EQ(size().right, 1040) << "asking changes nothing";
}

TEST(ConstrainedViewSize, IsTheSizeOfWholeFourByThreeStepsNearestToTheSizeAsked) {
  // Against the nearest of every 4:3 size by distance, over a grid of sizes within the limits.
  for (int w = 500; w <= 3200; w += 37) {
    for (int h = 380; h <= 2400; h += 29) {
      const ViewSize got = constrainedViewSize(w, h);
      ASSERT_EQ(got.width % 4, 0);
      ASSERT_EQ(got.width / 4 * 3, got.height);
      double nearest = 1e300;
      for (int k = 130; k <= 780; ++k) {
        const double dx = 4.0 * k - w;
        const double dy = 3.0 * k - h;
        nearest = std::min(nearest, dx * dx + dy * dy);
      }
      const double dx = static_cast<double>(got.width) - w;
      const double dy = static_cast<double>(got.height) - h;
      EXPECT_EQ(dx * dx + dy * dy, nearest) << w << " x " << h;
    }
  }
}

TEST(FittedPlacement, CentresTheLargestFourToThreePictureOnWholePixels) {
  struct Case {
    int width;
    int height;
    double scale;
    int x;
    int y;
  };
  const Case cases[] = {
      {1040, 780, 1.0, 0, 0},
      {1300, 975, 1.25, 0, 0},
      {1300, 1000, 1.25, 0, 12},    // 25 rows to spare: 12 above, 13 below
      {1400, 975, 1.25, 50, 0},     // 100 columns: 50 on each side
      {1501, 999, 999.0 / 780, 84, 0},
      {1001, 751, 0.9625, 0, 0},    // the picture 1001 x 750.75: no whole row to spare
      {1351, 1013, 1013.0 / 780, 0, 0},  // the size of content scale 1.3f
      {3300, 2400, 3.0, 90, 30},    // beyond the largest scale
      {400, 300, 0.5, 0, 0},        // below the least: the picture starts at the corner
      {400, 800, 0.5, 0, 205},      // too narrow, but room above and below
      {0, 0, 0.5, 0, 0},
      {-100, 780, 0.5, 0, 195},
  };
  for (const Case& c : cases) {
    const PicturePlacement p = fittedPlacement(c.width, c.height);
    EXPECT_DOUBLE_EQ(p.scale, c.scale) << c.width << " x " << c.height;
    EXPECT_EQ(p.x, c.x) << c.width << " x " << c.height;
    EXPECT_EQ(p.y, c.y) << c.width << " x " << c.height;
  }
}

TEST(ViewSizeForScale, GivesTheSizeAScaleWasMadeFromBackExactly) {
  // A grip's size of k steps is the scale k / 260; times a content scale and divided again
  // (the user's scale kept in the settings), it must still give k steps.
  for (int k = 130; k <= 780; ++k) {
    for (const double host : {1.0, 1.25, 1.5, 2.0}) {
      const double user = (k / 260.0) / host;
      const std::optional<ScaledViewSize> s = viewSizeForScale(user * host);
      ASSERT_TRUE(s.has_value());
      EXPECT_EQ(s->width, 4 * k) << k << " at " << host;
      EXPECT_EQ(s->height, 3 * k) << k << " at " << host;
    }
  }
}

// An editor made with the desktop's scale of the window services, as on Linux without a
// content scale from the host.
class DesktopScaleTest : public ControllerFixture {
 protected:
  ViewRect sizeOf(Editor& view) {
    ViewRect r;
    view.getSize(&r);
    return r;
  }
  FakeWindowServices services;
};

TEST_F(DesktopScaleTest, SizesTheFirstViewUntilTheHostGivesAContentScale) {
  struct Case {
    double desktop;
    int width;
    int height;
  };
  const Case cases[] = {
      {1.0, 1040, 780}, {1.5, 1560, 1170}, {2.0, 2080, 1560}, {1.25, 1300, 975},
      {4.0, 3120, 2340},  // limited as a content scale is
      {0.0, 1040, 780},   // not a scale: none
      {-2.0, 1040, 780},
      {std::numeric_limits<double>::quiet_NaN(), 1040, 780},
      {std::numeric_limits<double>::infinity(), 1040, 780},
  };
  for (const Case& c : cases) {
    services.systemScaleAnswer = c.desktop;
    Editor* view = new Editor(*controller, services, noDataFolder);
    EXPECT_EQ(sizeOf(*view).getWidth(), c.width) << c.desktop;
    EXPECT_EQ(sizeOf(*view).getHeight(), c.height) << c.desktop;
    // The host's scale replaces the desktop's.
    ASSERT_EQ(view->setContentScaleFactor(1.0f), kResultOk);
    EXPECT_EQ(sizeOf(*view).getWidth(), 1040) << c.desktop;
    EXPECT_EQ(view->contentScale(), 1.0);
    EXPECT_EQ(view->release(), 0u);
  }
}

}  // namespace
}  // namespace riser::test
