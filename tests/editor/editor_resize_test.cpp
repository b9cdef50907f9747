// The editor in a window of the host's size: a picture fitted at 4:3 with a border, where
// presses and menus go through it; and the resize grip, whose drag asks the host's frame for
// 4:3 sizes, edits nothing, holds the mouse like a drag, and leaves its size in the settings
// file for the editors made next.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor/preset_menu.h"
#include "fake_plug_frame.h"
#include "interaction_test_support.h"
#include "presets/editor_settings.h"

namespace riser::test {
namespace {

using Steinberg::ViewRect;

constexpr int kNoiseLevelRow = 8;
constexpr double kNoiseLevelX = 180, kNoiseLevelY = 559;
// A press on the grip at the design size: 8 pixels in from the canvas's corner.
constexpr int kGripX = 1032, kGripY = 772;

class EditorResizeTest : public InteractionFixture {
 protected:
  void SetUp() override {
    settingsBase = [this](NativeWindow) -> std::optional<std::filesystem::path> { return data.path(); };
    InteractionFixture::SetUp();
  }
  void TearDown() override {
    if (editor != nullptr) {
      editor->removed();
      editor->setFrame(nullptr);
    }
    InteractionFixture::TearDown();
  }

  ViewRect size() const {
    ViewRect r;
    editor->getSize(&r);
    return r;
  }
  std::filesystem::path settingsFile() const { return editorSettingsFile(data.path()); }
  /// The settings file's text; empty when there is none.
  std::string settingsText() const {
    if (!std::filesystem::exists(settingsFile())) return {};
    const std::vector<std::uint8_t> bytes = readBytes(settingsFile());
    return std::string(bytes.begin(), bytes.end());
  }
  /// The size of a view made now, as the host reads it before the attach.
  std::pair<int, int> sizeOfANewEditor(float contentScale = 0.0f) {
    Editor* next = new Editor(*controller, services, settingsBase);
    if (contentScale > 0.0f) {
      EXPECT_EQ(next->setContentScaleFactor(contentScale), Steinberg::kResultOk);
    }
    ViewRect r;
    next->getSize(&r);
    EXPECT_EQ(next->release(), 0u);
    return {r.getWidth(), r.getHeight()};
  }

  TempFolder data;
  FakePlugFrame frame;
};

TEST_F(EditorResizeTest, AGripDragAsksTheHostForFourToThreeSizesEditsNothingAndIsRememberedForTheNextEditor) {
  frame.answerWithOnSize = true;
  editor->setFrame(&frame);

  editor->onLeftButtonDown(kGripX, kGripY);
  EXPECT_EQ(services.calls(), (std::vector<ServiceCall>{{ServiceCallKind::captureMouse, window}}));
  EXPECT_EQ(editor->interaction().dragIndex(), -1) << "no knob is dragged";

  struct Step {
    int dx;
    int dy;
    int width;  // of the request; 0 for none
    int height;
  };
  const Step steps[] = {
      {260, 195, 1300, 975},    // the pointer's travel is the change of size
      {262, 195, 0, 0},         // 1302 x 975 is 325 steps again: nothing new to ask
      {260, 300, 1352, 1014},   // 1300 x 1080 is 337.6 steps
      {-600, -600, 520, 390},   // the least scale
      {-900, -900, 0, 0},       // still the least
      {5000, 5000, 3120, 2340}, // the largest
      {468, 351, 1508, 1131},   // 377 steps
  };
  std::size_t asked = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.dx) + ", " + std::to_string(step.dy));
    services.clearCalls();
    editor->onMouseMove(kGripX + step.dx, kGripY + step.dy);
    if (step.width == 0) {
      EXPECT_EQ(frame.requests.size(), asked);
      EXPECT_TRUE(services.calls().empty());
      continue;
    }
    ASSERT_EQ(frame.requests.size(), ++asked);
    EXPECT_EQ(frame.requests.back().left, 0);
    EXPECT_EQ(frame.requests.back().top, 0);
    EXPECT_EQ(frame.requests.back().getWidth(), step.width);
    EXPECT_EQ(frame.requests.back().getHeight(), step.height);
    EXPECT_EQ(size().getWidth(), step.width) << "the host's onSize";
    EXPECT_EQ(size().getHeight(), step.height);
    EXPECT_EQ(services.calls(), (std::vector<ServiceCall>{{ServiceCallKind::setWindowSize, window, step.width,
                                                           step.height},
                                                          {ServiceCallKind::invalidate, window}}));
  }
  EXPECT_EQ(settingsText(), "") << "written when the drag ends";

  services.clearCalls();
  editor->onLeftButtonUp(kGripX + 468, kGripY + 351);
  EXPECT_EQ(services.calls(), (std::vector<ServiceCall>{{ServiceCallKind::releaseMouse}}));
  EXPECT_TRUE(handler.calls().empty()) << "no beginEdit, performEdit or endEdit";
  EXPECT_EQ(settingsText(), "scale=1.45\n");
  EXPECT_EQ(editor->userScale(), 1.45);

  // Editors made later start at that size, times the host's content scale within 0.5..3.
  EXPECT_EQ(sizeOfANewEditor(), std::make_pair(1508, 1131));
  EXPECT_EQ(sizeOfANewEditor(2.0f), std::make_pair(3016, 2262));
  EXPECT_EQ(sizeOfANewEditor(3.0f), std::make_pair(3120, 2340));
  EXPECT_EQ(sizeOfANewEditor(0.25f), std::make_pair(520, 390));
}

TEST_F(EditorResizeTest, WhereTheHostDoesNotAnswerWithOnSizeTheViewTakesTheSizeItself) {
  // A host that agrees but never calls onSize back, and a view without a frame.
  for (const bool withFrame : {true, false}) {
    SCOPED_TRACE(withFrame ? "a frame that does not answer" : "no frame");
    editor->setFrame(withFrame ? &frame : nullptr);
    ViewRect start(0, 0, 1040, 780);
    ASSERT_EQ(editor->onSize(&start), Steinberg::kResultOk);
    services.clearCalls();
    editor->onLeftButtonDown(kGripX, kGripY);
    editor->onMouseMove(kGripX + 520, kGripY + 390);
    EXPECT_EQ(size().getWidth(), 1560);
    EXPECT_EQ(size().getHeight(), 1170);
    EXPECT_EQ(services.count(ServiceCallKind::setWindowSize), 1);
    EXPECT_EQ(firstCall(ServiceCallKind::setWindowSize), (ServiceCall{ServiceCallKind::setWindowSize, window, 1560,
                                                                       1170}));
    editor->onLeftButtonUp(kGripX + 520, kGripY + 390);
    EXPECT_EQ(settingsText(), "scale=1.5\n");
    EXPECT_EQ(editor->contentScale(), 1.5);
  }
  EXPECT_EQ(frame.requests.size(), 1u);
  EXPECT_TRUE(handler.calls().empty());
}

TEST_F(EditorResizeTest, AHostThatRefusesTheSizeKeepsTheViewAsItIs) {
  frame.result = Steinberg::kResultFalse;
  editor->setFrame(&frame);
  editor->onLeftButtonDown(kGripX, kGripY);
  editor->onMouseMove(kGripX + 260, kGripY + 195);
  ASSERT_EQ(frame.requests.size(), 1u);
  EXPECT_EQ(size().getWidth(), 1040);
  EXPECT_EQ(services.count(ServiceCallKind::setWindowSize), 0);
  editor->onLeftButtonUp(kGripX + 260, kGripY + 195);
  EXPECT_EQ(settingsText(), "scale=1\n") << "the size the view kept";
  EXPECT_EQ(sizeOfANewEditor(), std::make_pair(1040, 780));
}

TEST_F(EditorResizeTest, AClickOnTheGripAsksAndRemembersNothing) {
  editor->setFrame(&frame);
  click(1035, 775);
  EXPECT_EQ(services.count(ServiceCallKind::captureMouse), 1);
  EXPECT_EQ(services.count(ServiceCallKind::releaseMouse), 1);
  EXPECT_TRUE(frame.requests.empty());
  EXPECT_EQ(settingsText(), "");
  // Left of the grip and above it, the footer: nothing at all.
  services.clearCalls();
  for (const auto& [x, y] : {std::pair{1015, 775}, std::pair{1035, 755}}) {
    click(x, y);
    editor->onMouseMove(x + 100, y + 100);
  }
  EXPECT_EQ(services.count(ServiceCallKind::captureMouse), 0);
  EXPECT_TRUE(frame.requests.empty());
  EXPECT_TRUE(handler.calls().empty());
}

TEST_F(EditorResizeTest, TheSecondPressOfADoubleClickOnTheGripDragsItToo) {
  frame.answerWithOnSize = true;
  editor->setFrame(&frame);
  click(1035, 775);
  editor->onLeftButtonDoubleClick(1035, 775);
  EXPECT_EQ(services.count(ServiceCallKind::captureMouse), 2);
  editor->onMouseMove(1035 + 260, 775 + 195);
  ASSERT_EQ(frame.requests.size(), 1u);
  EXPECT_EQ(frame.requests[0].getWidth(), 1300);
  editor->onLeftButtonUp(1035 + 260, 775 + 195);
  EXPECT_EQ(services.count(ServiceCallKind::releaseMouse), 2);
  EXPECT_TRUE(handler.calls().empty());
}

TEST_F(EditorResizeTest, ACaptureTakenAwayOrAClosedWindowEndsTheGripDragWithItsSize) {
  frame.answerWithOnSize = true;
  editor->setFrame(&frame);
  editor->onLeftButtonDown(kGripX, kGripY);
  editor->onMouseMove(kGripX + 260, kGripY + 195);
  services.clearCalls();
  editor->onCaptureChanged();
  EXPECT_EQ(settingsText(), "scale=1.25\n");
  editor->onMouseMove(kGripX + 520, kGripY + 390);
  EXPECT_EQ(frame.requests.size(), 1u) << "the drag is over";
  EXPECT_EQ(services.count(ServiceCallKind::releaseMouse), 0) << "the capture was gone already";

  // Pressed again at the grip's new place, the window closes during the drag.
  editor->onLeftButtonDown(1300 - 8, 975 - 8);
  editor->onMouseMove(1300 - 8 - 260, 975 - 8 - 195);
  ASSERT_EQ(frame.requests.size(), 2u);
  EXPECT_EQ(frame.requests.back().getWidth(), 1040);
  editor->removed();
  EXPECT_EQ(settingsText(), "scale=1\n");
  EXPECT_TRUE(handler.calls().empty());
}

TEST_F(EditorResizeTest, InAWindowOfAnotherShapeMenusAndPressesGoThroughThePictureAndTheBorderIsInert) {
  struct Case {
    int width;
    int height;
    double scale;
    int x;
    int y;
    std::vector<std::pair<int, int>> border;  // client points outside the picture
  };
  const Case cases[] = {
      {1300, 1000, 1.25, 0, 12, {{650, 5}, {650, 995}, {1295, 990}}},
      {1400, 975, 1.25, 50, 0, {{20, 500}, {1380, 500}, {1395, 970}}},
      {1501, 999, 999.0 / 780, 84, 0, {{40, 300}, {1460, 990}}},
      {3300, 2400, 3.0, 90, 30, {{45, 1200}, {1650, 15}, {3250, 2390}}},
      {1040, 780, 1.0, 0, 0, {}},
      {400, 300, 0.5, 0, 0, {}},  // smaller than the least scale: the picture's top-left part
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    ViewRect given(0, 0, c.width, c.height);
    ASSERT_EQ(editor->onSize(&given), Steinberg::kResultOk);
    const auto clientX = [&](double design) { return c.x + static_cast<int>(design * c.scale); };
    const auto clientY = [&](double design) { return c.y + static_cast<int>(design * c.scale); };

    // The preset menu under the preset field, at the picture's scale.
    services.clearCalls();
    editor->presets().showPresetMenu();
    ASSERT_EQ(services.count(ServiceCallKind::showPopupMenu), 1);
    const ServiceCall shown = firstCall(ServiceCallKind::showPopupMenu);
    EXPECT_EQ(shown.a, clientX(kPresetMenuAnchorX));
    EXPECT_EQ(shown.b, clientY(kPresetMenuAnchorY));
    EXPECT_DOUBLE_EQ(services.shownMenus().back().scale, c.scale);

    // A press on a knob drags it, one edit.
    handler.clear();
    editor->onLeftButtonDown(clientX(kNoiseLevelX), clientY(kNoiseLevelY));
    EXPECT_EQ(editor->interaction().dragIndex(), kNoiseLevelRow);
    editor->onLeftButtonUp(clientX(kNoiseLevelX), clientY(kNoiseLevelY));
    EXPECT_EQ(editCount(host::HandlerCallKind::beginEdit, kNoiseLevel), 1);
    EXPECT_EQ(editCount(host::HandlerCallKind::endEdit, kNoiseLevel), 1);

    // The border: no edit, no capture, no menu, no size.
    handler.clear();
    services.clearCalls();
    for (const auto& [x, y] : c.border) {
      editor->onLeftButtonDown(x, y);
      editor->onMouseMove(x - 30, y - 30);
      editor->onLeftButtonUp(x - 30, y - 30);
      editor->onLeftButtonDoubleClick(x, y);
    }
    EXPECT_TRUE(handler.calls().empty());
    EXPECT_EQ(services.count(ServiceCallKind::captureMouse), 0);
    EXPECT_EQ(services.count(ServiceCallKind::showPopupMenu), 0);
    EXPECT_EQ(services.count(ServiceCallKind::setWindowSize), 0);
  }
}

TEST_F(EditorResizeTest, InALetterboxedWindowTheGripIsAtThePicturesCornerAndAsksFromThePicturesSize) {
  editor->setFrame(&frame);
  ViewRect given(0, 0, 1300, 1000);  // the picture at 1.25, 12 rows below the window's top
  ASSERT_EQ(editor->onSize(&given), Steinberg::kResultOk);
  services.clearCalls();
  editor->onLeftButtonDown(1290, 995);  // below the picture's corner
  EXPECT_EQ(services.count(ServiceCallKind::captureMouse), 0);
  editor->onLeftButtonUp(1290, 995);
  editor->onLeftButtonDown(1290, 12 + 970);
  EXPECT_EQ(services.count(ServiceCallKind::captureMouse), 1);
  editor->onMouseMove(1290 - 260, 12 + 970 - 195);
  ASSERT_EQ(frame.requests.size(), 1u);
  EXPECT_EQ(frame.requests[0].getWidth(), 1040) << "1300 x 975 less the travel";
  EXPECT_EQ(frame.requests[0].getHeight(), 780);
  editor->onLeftButtonUp(1290 - 260, 12 + 970 - 195);
  EXPECT_EQ(size().getWidth(), 1040) << "taken: the frame did not answer";
  EXPECT_EQ(size().getHeight(), 780);
}

}  // namespace
}  // namespace riser::test
