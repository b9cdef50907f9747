// The editor's edit gestures under random input: after every event, for each parameter at most
// one gesture is open, every endEdit closes one and every performEdit lies inside one; closing
// the editor leaves none open.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "gesture_pairing.h"
#include "interaction_test_support.h"
#include "random_input.h"

namespace riser::test {
namespace {

using host::HandlerCall;
using host::HandlerCallKind;

constexpr int kSequences = 3000;
constexpr int kEventsPerSequence = 40;

class EditGestureTest : public InteractionFixture {
 protected:
  void deliver(const InputEvent& event, std::mt19937& answers) {
    const int x = client(event.x);
    const int y = client(event.y);
    switch (event.kind) {
      case InputKind::press:
      case InputKind::pageSwitch: editor->onLeftButtonDown(x, y); break;
      case InputKind::selectorMenu:
      case InputKind::presetAction:
        // Dismissed, one of a Selector's first options, or one of the first factory presets
        // (each menu ignores the other's commands).
        services.menuAnswers = {static_cast<int>(answers() % 3 == 0 ? 0 : (answers() % 2 + 1) * 100 + answers() % 3)};
        editor->onLeftButtonDown(x, y);
        break;
      case InputKind::move: editor->onMouseMove(x, y); break;
      case InputKind::release: editor->onLeftButtonUp(x, y); break;
      case InputKind::wheel: editor->onMouseWheel(x, y, event.delta, services.shiftDown); break;
      case InputKind::doubleClick: editor->onLeftButtonDoubleClick(x, y); break;
      case InputKind::shiftDown: services.shiftDown = true; break;
      case InputKind::shiftUp: services.shiftDown = false; break;
      case InputKind::captureLost: editor->onCaptureChanged(); break;
      case InputKind::closeEditor:
        editor->removed();
        ASSERT_EQ(editor->attached(kParent, "HWND"), Steinberg::kResultOk);
        break;
      case InputKind::leave: editor->onMouseLeave(); break;
      case InputKind::timerTick: editor->onTimer(); break;
    }
  }

  /// The random input of sequences 1..count, the gestures checked after every event, after
  /// what `afterEvent` then does, and after the host removes the editor at each end.
  /// `beforeEvent` sees each event before it is delivered.
  void playSequences(std::uint32_t count, const std::function<void(const InputEvent&)>& beforeEvent,
                     const std::function<void(std::mt19937& answers)>& afterEvent) {
    GesturePairing pairing;
    for (std::uint32_t seed = 1; seed <= count; ++seed) {
      handler.clear();
      pairing.reset();
      services.shiftDown = false;
      std::mt19937 answers(seed);
      const std::vector<InputEvent> events = randomInput(seed, kEventsPerSequence, true);
      for (std::size_t i = 0; i < events.size(); ++i) {
        if (beforeEvent) beforeEvent(events[i]);
        deliver(events[i], answers);
        ASSERT_TRUE(pairing.check(handler.calls()))
            << "seed " << seed << ", event " << i << " (" << inputName(events[i].kind) << ")";
        if (!afterEvent) continue;
        afterEvent(answers);
        ASSERT_TRUE(pairing.check(handler.calls())) << "seed " << seed << ", after event " << i;
      }
      // What the host does at the end of a session.
      editor->removed();
      ASSERT_TRUE(pairing.check(handler.calls())) << "seed " << seed << ", removal";
      ASSERT_TRUE(pairing.open().empty()) << "seed " << seed << ": a gesture outlived the editor";
      ASSERT_EQ(editor->attached(kParent, "HWND"), Steinberg::kResultOk);
    }
  }
};

TEST_F(EditGestureTest, EveryInputSequenceKeepsTheGesturesPairedAndUnnested) {
  // How often each kind of event came while a drag was held: the overlaps this test is for.
  std::map<InputKind, int> duringDrags;
  // And while a tap's release waited for the timer.
  std::map<InputKind, int> duringWaits;
  const auto countDuringDrags = [&](const InputEvent& event) {
    if (editor->interaction().dragIndex() >= 0) ++duringDrags[event.kind];
    if (editor->interaction().buttonReleaseWaiting()) ++duringWaits[event.kind];
  };
  playSequences(kSequences, countDuringDrags, nullptr);
  for (const InputKind kind : {InputKind::press, InputKind::timerTick, InputKind::captureLost, InputKind::closeEditor})
    EXPECT_GT(duringWaits[kind], 20) << inputName(kind) << " while a release waited";
  for (const InputKind kind : {InputKind::press, InputKind::move, InputKind::release, InputKind::wheel,
                               InputKind::doubleClick, InputKind::shiftDown, InputKind::captureLost,
                               InputKind::pageSwitch, InputKind::selectorMenu, InputKind::presetAction,
                               InputKind::closeEditor}) {
    EXPECT_GT(duringDrags[kind], 100) << inputName(kind) << " during a drag";
  }
}

TEST_F(EditGestureTest, MenusThatReportLaterKeepTheGesturesPairedAndUnnested) {
  // As on X11: the menus report from the window system's loop, after more input.
  services.reportLater = true;
  int reportsDuringDrags = 0;
  playSequences(kSequences / 3, nullptr, [&](std::mt19937& answers) {
    if (!services.menuOpen() || answers() % 3 != 0) return;
    if (editor->interaction().dragIndex() >= 0) ++reportsDuringDrags;
    services.finishMenu();
  });
  EXPECT_GT(reportsDuringDrags, 50);
}

// The cases the random input found, written out.
TEST_F(EditGestureTest, AWheelTurnOverTheDraggedKnobJoinsTheDragsGesture) {
  controller->setParamNormalized(kNoiseLevel, 0.5);
  press(180, 559);
  editor->onMouseMove(180, 559 - 25);  // 0.6
  editor->onMouseWheel(180, 559 - 25, 120, false);  // 0.615
  editor->onMouseMove(180, 559 - 50);  // the drag goes on from there: 0.715
  release(180, 559 - 50);
  const std::vector<HandlerCall> expected = {
      {HandlerCallKind::beginEdit, kNoiseLevel},
      {HandlerCallKind::performEdit, kNoiseLevel, 0.6},
      {HandlerCallKind::performEdit, kNoiseLevel, 0.615},
      {HandlerCallKind::performEdit, kNoiseLevel, 0.715},
      {HandlerCallKind::endEdit, kNoiseLevel},
  };
  ASSERT_EQ(handler.calls().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(handler.calls()[i].kind, expected[i].kind) << i;
    EXPECT_EQ(handler.calls()[i].id, expected[i].id) << i;
    EXPECT_NEAR(handler.calls()[i].value, expected[i].value, 1e-12) << i;
  }

  // Over another knob the wheel makes a gesture of its own beside the drag's.
  handler.clear();
  press(180, 559);
  editor->onMouseWheel(435, 554, 120, false);  // TONE LEVEL
  release(180, 559);
  EXPECT_EQ(handler.calls(), (std::vector<HandlerCall>{{HandlerCallKind::beginEdit, kNoiseLevel},
                                                       {HandlerCallKind::beginEdit, kToneLevel},
                                                       {HandlerCallKind::performEdit, kToneLevel, 0.315},
                                                       {HandlerCallKind::endEdit, kToneLevel},
                                                       {HandlerCallKind::endEdit, kNoiseLevel}}));
}

TEST_F(EditGestureTest, APressDuringADragEndsTheDragFirst) {
  struct Case {
    const char* label;
    double x;
    double y;
    std::size_t menus;
  };
  const Case cases[] = {
      {"another knob", 435, 554, 0},
      {"the same knob", 180, 559, 0},
      {"a Selector, whose menu opens", 930, 177, 1},
      {"the preset menu", 600, 45, 1},
      {"a preset arrow", 860, 45, 0},
      {"a tab", 520, 353, 0},
      {"TRIGGER", 98, 285, 0},
  };
  for (const Case& c : cases) {
    handler.clear();
    services.clearCalls();
    const std::size_t menusBefore = services.shownMenus().size();
    editor->onLeftButtonDown(180, 559);  // NOISE LEVEL, on the first page
    editor->onMouseMove(180, 540);
    editor->onLeftButtonDown(client(c.x), client(c.y));
    // The drag's gesture ended before anything else reached the host.
    const std::vector<HandlerCall>& calls = handler.calls();
    ASSERT_GE(calls.size(), 3u) << c.label;
    EXPECT_EQ(calls[2], (HandlerCall{HandlerCallKind::endEdit, kNoiseLevel})) << c.label;
    EXPECT_EQ(services.count(ServiceCallKind::releaseMouse), 1) << c.label;
    EXPECT_EQ(services.shownMenus().size() - menusBefore, c.menus) << c.label;
    editor->onLeftButtonUp(client(c.x), client(c.y));
    // A TRIGGER tap is released once it has stood for the shortest hold.
    for (int tick = 0; tick < MomentaryPress::kMinimumHoldTicks; ++tick) editor->onTimer();
    GesturePairing pairing;
    EXPECT_TRUE(pairing.check(calls)) << c.label;
    EXPECT_TRUE(pairing.open().empty()) << c.label;
    click(182, 353);  // back to the first page
  }
}

}  // namespace
}  // namespace riser::test
