// The editor's mouse handling over a real controller: knob drags with Shift and content scale,
// the wheel, double-click resets, Selector menus, TRIGGER and STOP, the tabs, hover and leave,
// and the edits the host sees for each.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <optional>
#include <vector>

#include "interaction_test_support.h"
#include "params/command_params.h"
#include "vst/component_state.h"
#include "params/value_mapping.h"
#include "params/value_text.h"
#include "public.sdk/source/common/memorystream.h"

namespace riser::test {
namespace {

using host::HandlerCall;
using host::HandlerCallKind;

// Rows of the control table.
constexpr int kCurveRow = 5;
// These are the indices that dragIndex() and hoverIndex() report, where -1 stands for no control.
// They have to follow the order of the control table: a row put in before one of them shifts it.
constexpr int kNoiseLevelRow = 8;
constexpr int kTransposeRow = 11;

// Where things are, in design units.
constexpr double kNoiseLevelX = 180, kNoiseLevelY = 559;
// At content scale 1 a design unit is one client pixel, which is why tests at that scale may hand
// such numbers to the editor as they are. At another scale they have to go through client() first.
constexpr double kTransposeX = 600, kTransposeY = 554;
constexpr double kOutputX = 971, kOutputY = 49;
constexpr double kLengthX = 930, kLengthY = 177;
// GATE START is on page 1, so a test has to click the tab at (500, 350) before it presses here; on
// the first page the same click would not reach it.
constexpr double kGateStartX = 100, kGateStartY = 640;
constexpr double kTriggerX = 98, kTriggerY = 285;
constexpr double kStopX = 209, kStopY = 285;

// Design units, in contrast to Point, which the tests fill with client or screen pixels. Where an
// event is sent to the editor directly, both coordinates go through client().
struct DesignPoint {
  double x;
  double y;
};

class EditorInteractionTest : public InteractionFixture {
 protected:
  /// A drag of the knob at (x, y) that moves the pointer to each of the client y positions.
  void drag(double x, double y, const std::vector<int>& clientYs) {
    // The press and the release take design units but the moves take client pixels, so the caller
    // has to scale those. The release comes at the place of the press, far from the last move, and
    // must not send a value: the callers expect exactly one value for each entry of clientYs.
    press(x, y);
    for (const int clientY : clientYs) editor->onMouseMove(client(x), clientY);
    release(x, y);
  }
};

TEST_F(EditorInteractionTest, ADragEditsBetweenOneBeginAndOneEnd) {
  // Setting the controller directly leaves no trace in the handler, so the call list below can
  // start with the beginEdit of the press.
  controller->setParamNormalized(kNoiseLevel, 0.5);
  press(kNoiseLevelX, kNoiseLevelY);
  EXPECT_EQ(editor->interaction().dragIndex(), kNoiseLevelRow);
  EXPECT_EQ(editor->interaction().dragStartY(), 559);
  EXPECT_EQ(handler.calls(), (std::vector<HandlerCall>{{HandlerCallKind::beginEdit, kNoiseLevel}}))
      << "the press changes no value";
  // The whole list is compared: the press takes the capture, so that moves outside the window
  // still arrive, and asks for nothing else, not even a repaint.
  EXPECT_EQ(services.calls(), (std::vector<ServiceCall>{{ServiceCallKind::captureMouse, window}}));

  editor->onMouseMove(180, 559 - 25);  // 25 design units upward
  release(kNoiseLevelX, kNoiseLevelY - 25);
  ASSERT_EQ(handler.calls().size(), 3u);
  EXPECT_EQ(handler.calls()[0], (HandlerCall{HandlerCallKind::beginEdit, kNoiseLevel}));
  EXPECT_EQ(handler.calls()[1].kind, HandlerCallKind::performEdit);
  // The full range is 250 design units of travel, 0.004 for each: 25 units add 0.1 to the 0.5 at
  // the press.
  EXPECT_NEAR(handler.calls()[1].value, 0.6, 1e-12);
  EXPECT_EQ(handler.calls()[2], (HandlerCall{HandlerCallKind::endEdit, kNoiseLevel}));
  EXPECT_NEAR(controller->getParamNormalized(kNoiseLevel), 0.6, 1e-12);
  EXPECT_EQ(editor->interaction().dragIndex(), -1);
  EXPECT_EQ(services.count(ServiceCallKind::releaseMouse), 1);
  // The one repaint belongs to the move that sent a value; the press and the release add none.
  EXPECT_EQ(services.count(ServiceCallKind::invalidate), 1) << "each edit repaints at once";
}

TEST_F(EditorInteractionTest, ShiftDragsEightTimesFinerAndContentScaleKeepsDesignUnits) {
  struct DragCase {
    double scale;
    bool shift;
    int pixelsUp;
    double expected;
  };
  // Without Shift a unit is worth 0.004, with Shift an eighth of that, 0.0005: 25 units give 0.1
  // or 0.0125. At scale 2 it takes 50 pixels to make 25 units, so the results are the same as at
  // scale 1.
  const DragCase cases[] = {
      {1.0, false, 25, 0.6},
      {1.0, true, 25, 0.5125},
      {2.0, false, 50, 0.6},  // the same 25 design units
      {2.0, true, 50, 0.5125},
      {1.0, false, -25, 0.4},
  };
  for (const DragCase& c : cases) {
    ASSERT_EQ(editor->setContentScaleFactor(static_cast<float>(c.scale)), Steinberg::kResultOk);
    // The case before has moved the value, and a drag counts from the value it finds at the press.
    controller->setParamNormalized(kNoiseLevel, 0.5);
    services.shiftDown = c.shift;
    handler.clear();
    // Taken after the new scale is set, since client() depends on it: at scale 2 design 559
    // becomes 1118, and 50 pixels up from there is 1068, or design 534.
    const int startY = client(kNoiseLevelY);
    drag(kNoiseLevelX, kNoiseLevelY, {startY - c.pixelsUp});
    const std::vector<double> sent = performedValues(kNoiseLevel);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NEAR(sent[0], c.expected, 1e-12) << "scale " << c.scale << " shift " << c.shift;
  }
}

TEST_F(EditorInteractionTest, ShiftChangingDuringADragContinuesFromTheValueAndPositionReached) {
  struct Move {
    bool shift;
    // Counted from the press, not from the move before. Two moves with the same number are
    // therefore a pointer that stands still while Shift changes.
    int designUp;  // above the press
    double expected;
  };
  struct Case {
    const char* label;
    double start;
    std::vector<Move> moves;
  };
  // In the third case the fine 25 units up add 0.0125 to 0.95, and the 25 back down at the normal
  // factor take off 0.1, which leaves 0.8625. In the last, 100 units up would be 1.3 and become 1;
  // 20 units down with Shift then take off 0.01. The drag thus starts anew, from the value and
  // place reached, whenever Shift changes.
  const Case cases[] = {
      // From 0.5: 25 units up give 0.6; Shift at the same place changes nothing, 25 more give
      // 0.0125; without Shift again 25 more give 0.1.
      {"press and release Shift", 0.5,
       {{false, 25, 0.6}, {true, 25, 0.6}, {true, 50, 0.6125}, {false, 50, 0.6125}, {false, 75, 0.7125}}},
      // The move that first sees Shift down measures its whole travel with the fine factor.
      {"Shift down before the first move", 0.5, {{true, 20, 0.51}, {false, 20, 0.51}, {false, 45, 0.61}}},
      // Shift changes between two moves: the old factor up to the last position, the new one after.
      {"Shift down between moves", 0.95, {{false, 0, 0.95}, {true, 25, 0.9625}, {false, 0, 0.8625}}},
      // Past the top the value is 1; Shift continues from 1, not from the overshoot.
      {"Shift after an overshoot", 0.9, {{false, 100, 1.0}, {true, 80, 0.99}, {false, 80, 0.99}}},
  };
  for (const Case& c : cases) {
    controller->setParamNormalized(kNoiseLevel, c.start);
    handler.clear();
    // The press itself is made without Shift in each case; in the second one the key goes down
    // between the press and the first move.
    services.shiftDown = false;
    press(kNoiseLevelX, kNoiseLevelY);
    for (const Move& move : c.moves) {
      services.shiftDown = move.shift;
      editor->onMouseMove(client(kNoiseLevelX), client(kNoiseLevelY - move.designUp));
    }
    release(kNoiseLevelX, kNoiseLevelY);
    const std::vector<double> sent = performedValues(kNoiseLevel);
    // A move that leaves the value where it was still sends it, as the second one of the first
    // case does, so the values and the moves pair up by index.
    ASSERT_EQ(sent.size(), c.moves.size()) << c.label;
    for (std::size_t i = 0; i < sent.size(); ++i) {
      EXPECT_NEAR(sent[i], c.moves[i].expected, 1e-12) << c.label << ", move " << i;
    }
  }
}

TEST_F(EditorInteractionTest, ASteppedKnobMovesOnlyByWholeSteps) {
  // TRANSPOSE has 48 steps and starts at 0 st (0.5): 2 units are 0.008, under half a step;
  // 3 units are 0.012, over it.
  ASSERT_EQ(controller->getParamNormalized(kTranspose), 0.5);
  press(kTransposeX, kTransposeY);
  EXPECT_EQ(editor->interaction().dragIndex(), kTransposeRow);
  editor->onMouseMove(600, 554 - 2);
  editor->onMouseMove(600, 554 - 3);
  release(kTransposeX, kTransposeY);
  // In steps, 0.508 x 48 is 24.38 and rounds to 24, while 0.512 x 48 is 24.58 and rounds to 25.
  // The travel is summed from the press before it is rounded; rounding move by move would lose
  // such small movements. The first move still sends its unchanged 0.5.
  EXPECT_EQ(performedValues(kTranspose), (std::vector<double>{0.5, 25.0 / 48.0}));
}

// While Shift stays as it is, the value is computed from the start of the drag and clamped only
// afterwards. If each move went on from the clamped value instead, coming back from 200 to 130
// units would already give 1 - 70 / 250 = 0.72, and the knob would no longer match the pointer.
TEST_F(EditorInteractionTest, AnOvershootIsMeasuredFromTheStartAndClampedAtBothEnds) {
  controller->setParamNormalized(kNoiseLevel, 0.5);
  // Up 200 units (1.3), back to 130 (1.02), then to 100 (0.9); down 200 below the start (-0.3).
  drag(kNoiseLevelX, kNoiseLevelY, {559 - 200, 559 - 130, 559 - 100, 559 + 200});
  const std::vector<double> sent = performedValues(kNoiseLevel);
  ASSERT_EQ(sent.size(), 4u);
  // Compared exactly, as is the 0 at the other end: clamping gives the limit itself, with no
  // rounding left over.
  EXPECT_EQ(sent[0], 1.0);
  EXPECT_EQ(sent[1], 1.0) << "still beyond the top";
  EXPECT_NEAR(sent[2], 0.9, 1e-12);
  EXPECT_EQ(sent[3], 0.0);
}

TEST_F(EditorInteractionTest, TheDragStaysWithItsKnobAndLeavesTheHoverAlone) {
  controller->setParamNormalized(kNoiseLevel, 0.5);
  press(kNoiseLevelX, kNoiseLevelY);
  // Across the TONE LEVEL knob: the drag still edits NOISE LEVEL and nothing hovers.
  editor->onMouseMove(435, 554);
  EXPECT_EQ(editor->interaction().hoverIndex(), -1);
  // Leaving the window must not end the drag, because the capture goes on delivering the moves and
  // the release.
  editor->onMouseLeave();
  EXPECT_EQ(editor->interaction().dragIndex(), kNoiseLevelRow);
  release(435, 554);
  // The pointer went 5 units up on its way across, so the knob that was pressed gets one value
  // although another one lies under the pointer.
  EXPECT_EQ(performedValues(kNoiseLevel).size(), 1u);
  EXPECT_TRUE(performedValues(kToneLevel).empty());
}

TEST_F(EditorInteractionTest, LosingTheCaptureEndsTheDragOnce) {
  press(kNoiseLevelX, kNoiseLevelY);
  // The window system reports that the capture has gone, for instance to another window. No button
  // release can be relied on after that, so the gesture has to be closed here or the host would
  // keep it open.
  editor->onCaptureChanged();
  EXPECT_EQ(editor->interaction().dragIndex(), -1);
  // Both of these come too late to find a drag. A second endEdit from either would have no
  // beginEdit to match.
  release(kNoiseLevelX, kNoiseLevelY);
  editor->onCaptureChanged();
  EXPECT_EQ(handler.calls(), (std::vector<HandlerCall>{{HandlerCallKind::beginEdit, kNoiseLevel},
                                                       {HandlerCallKind::endEdit, kNoiseLevel}}));
  EXPECT_EQ(services.count(ServiceCallKind::releaseMouse), 0) << "the capture was gone already";

  // A move after the drag edits nothing.
  editor->onMouseMove(180, 400);
  // From the press to y = 400 is 159 units up, so a drag that was still alive would show here as a
  // large edit.
  EXPECT_TRUE(performedValues(kNoiseLevel).empty());
}

// A double click arrives as press, release, double click, release. The first press has already
// opened and closed a gesture without a value, the reset is a complete gesture of its own, and the
// last release finds nothing to end.
TEST_F(EditorInteractionTest, ADoubleClickResetsWithTwoEditPairs) {
  controller->setParamNormalized(kOutput, 0.2);
  click(kOutputX, kOutputY);
  editor->onLeftButtonDoubleClick(client(kOutputX), client(kOutputY));
  release(kOutputX, kOutputY);
  EXPECT_EQ(handler.calls(), (std::vector<HandlerCall>{
                                 {HandlerCallKind::beginEdit, kOutput},
                                 {HandlerCallKind::endEdit, kOutput},
                                 {HandlerCallKind::beginEdit, kOutput},
                                 {HandlerCallKind::performEdit, kOutput, 0.75},  // -9 dB of -36..0
                                 {HandlerCallKind::endEdit, kOutput},
                             }));
  EXPECT_EQ(controller->getParamNormalized(kOutput), 0.75);
}

TEST_F(EditorInteractionTest, ADoubleClickDuringADragEndsItFirst) {
  controller->setParamNormalized(kNoiseLevel, 0.1);
  press(kNoiseLevelX, kNoiseLevelY);
  // Here the double click comes with no release before it. The drag still has its gesture open and
  // holds the capture, and both have to go before the reset opens a gesture for the same
  // parameter; otherwise two would be nested.
  editor->onLeftButtonDoubleClick(client(kNoiseLevelX), client(kNoiseLevelY));
  EXPECT_EQ(editor->interaction().dragIndex(), -1);
  EXPECT_EQ(services.count(ServiceCallKind::releaseMouse), 1);
  EXPECT_EQ(handler.calls(), (std::vector<HandlerCall>{
                                 {HandlerCallKind::beginEdit, kNoiseLevel},
                                 {HandlerCallKind::endEdit, kNoiseLevel},
                                 {HandlerCallKind::beginEdit, kNoiseLevel},
                                 {HandlerCallKind::performEdit, kNoiseLevel, 0.75},  // 75 % of 0..100
                                 {HandlerCallKind::endEdit, kNoiseLevel},
                             }));
}

TEST_F(EditorInteractionTest, ADoubleClickResetsSelectorsButNotButtonsOrTabs) {
  controller->setParamNormalized(kDuration, 1.0);
  editor->onLeftButtonDoubleClick(client(kLengthX), client(kLengthY));
  // LENGTH has eight options, so option i has the normalized value i / 7, and the default is the
  // fifth of them, with index 4.
  EXPECT_EQ(performedValues(kDuration), (std::vector<double>{4.0 / 7.0}));  // 4 BARS

  // The tabs, SAVE AS..., LOAD..., FOLDER, the preset name and the gap between tabs.
  handler.clear();
  services.clearCalls();
  const DesignPoint elsewhere[] = {{500, 350}, {650, 80}, {760, 80}, {840, 85}, {600, 45}, {350, 350}};
  // None of these places takes a double click: no dialog or menu opens, and the tab under (500,
  // 350) does not become the current page.
  for (const DesignPoint& at : elsewhere) editor->onLeftButtonDoubleClick(client(at.x), client(at.y));
  EXPECT_TRUE(handler.calls().empty());
  EXPECT_TRUE(services.calls().empty());
  EXPECT_EQ(editor->interaction().currentPage(), 0);
}

TEST_F(EditorInteractionTest, EveryPressOfFastClicksOnTheArrowsTriggerAndStopCounts) {
  // How the window system delivers clicks in quick succession: the second press of each pair
  // comes as a double click.
  const auto fastClicks = [this](double x, double y, int count) {
    // Presses with an even index arrive as plain presses, those with an odd index as double
    // clicks, and a release follows each of them. An editor that took the double click for a reset
    // only would lose every second click.
    for (int i = 0; i < count; ++i) {
      if (i % 2 == 0) {
        press(x, y);
      } else {
        editor->onLeftButtonDoubleClick(client(x), client(y));
      }
      release(x, y);
    }
  };
  fastClicks(kTriggerX, kTriggerY, 2);
  fastClicks(kStopX, kStopY, 2);
  // The release of the last STOP tap still waits for the timer at this point, and without the
  // ticks its final 0 would be missing.
  tick();
  EXPECT_EQ(performedValues(kTrigger), (std::vector<double>{1.0, 0.0, 1.0, 0.0}));
  EXPECT_EQ(performedValues(kStopButtonParamId), (std::vector<double>{1.0, 0.0, 1.0, 0.0}));

  struct ArrowCase {
    double x;
    int clicks;
    int from;
    int to;
  };
  // The arrow at 860 steps forward, the one at 830 back, by one preset a click. The last case
  // passes the start of the list: from 1 to 0, round to the last preset, 19, and then to 18.
  const ArrowCase arrows[] = {{860, 2, 0, 2}, {860, 4, 3, 7}, {830, 2, 5, 3}, {830, 3, 1, 18}};
  for (const ArrowCase& c : arrows) {
    controller->applyFactoryPreset(c.from);
    fastClicks(c.x, 45, c.clicks);
    EXPECT_EQ(controller->findFactoryPreset(), c.to) << c.clicks << " clicks at " << c.x << " from " << c.from;
  }
}

TEST_F(EditorInteractionTest, TheWheelStepsContinuousAndSteppedControls) {
  // Wheel events carry screen positions, unlike the other mouse events. An origin away from zero
  // makes the test fail if the conversion to client coordinates is left out.
  services.screenOrigin = Point{100, 200};
  struct WheelCase {
    ParamId id;
    double x;
    double y;
    double start;
    int delta;
    bool shift;
    double expected;
  };
  // One notch is a delta of 120 and moves a continuous control by 0.015, or by 0.001 with Shift;
  // -240 is two notches down, 0.03. A stepped control moves by one whole step a notch, with Shift
  // or without: TRANSPOSE goes from step 24 to 23 of 48.
  const WheelCase cases[] = {
      {kNoiseLevel, kNoiseLevelX, kNoiseLevelY, 0.5, 120, false, 0.515},
      {kNoiseLevel, kNoiseLevelX, kNoiseLevelY, 0.5, 120, true, 0.501},
      {kNoiseLevel, kNoiseLevelX, kNoiseLevelY, 0.5, -240, false, 0.47},
      {kNoiseLevel, kNoiseLevelX, kNoiseLevelY, 0.995, 120, false, 1.0},
      {kDuration, kLengthX, kLengthY, 4.0 / 7.0, 120, false, 5.0 / 7.0},  // 4 BARS to 8 BARS
      {kDuration, kLengthX, kLengthY, 4.0 / 7.0, 120, true, 5.0 / 7.0},   // Shift changes no step count
      {kDuration, kLengthX, kLengthY, 0.0, -120, false, 0.0},
      {kTranspose, kTransposeX, kTransposeY, 0.5, -120, false, 23.0 / 48.0},
  };
  for (const WheelCase& c : cases) {
    controller->setParamNormalized(c.id, c.start);
    handler.clear();
    editor->onMouseWheel(static_cast<int>(c.x) + 100, static_cast<int>(c.y) + 200, c.delta, c.shift);
    // A notch at the end of the range is a complete gesture too: LENGTH at its first option still
    // sends 0.
    ASSERT_EQ(handler.calls().size(), 3u) << "id " << c.id;
    const auto id = static_cast<Steinberg::Vst::ParamID>(c.id);
    EXPECT_EQ(handler.calls()[0], (HandlerCall{HandlerCallKind::beginEdit, id}));
    EXPECT_EQ(handler.calls()[1].kind, HandlerCallKind::performEdit);
    EXPECT_NEAR(handler.calls()[1].value, c.expected, 1e-12) << "id " << c.id << " delta " << c.delta;
    EXPECT_EQ(handler.calls()[2], (HandlerCall{HandlerCallKind::endEdit, id}));
  }
  // Ties the bare fraction of the cases above to the option it stands for.
  EXPECT_EQ(formatParameterValue(kDuration, 5.0 / 7.0), "8 BARS");

  // The wheel over no control edits nothing.
  handler.clear();
  editor->onMouseWheel(350 + 100, 350 + 200, 120, false);
  EXPECT_TRUE(handler.calls().empty());
}

TEST_F(EditorInteractionTest, TheWheelPositionIsConvertedFromTheScreenAndScaled) {
  ASSERT_EQ(editor->setContentScaleFactor(2.0f), Steinberg::kResultOk);
  services.screenOrigin = Point{1000, 50};
  controller->setParamNormalized(kNoiseLevel, 0.5);
  // Setting the scale and the parameter may have left calls of their own, and the check below
  // looks at the first one in the list.
  services.clearCalls();
  editor->onMouseWheel(1000 + 360, 50 + 1118, 120, false);  // client (360, 1118) is design (180, 559)
  // The position goes to the service unscaled, because the window's origin is in pixels: first
  // 1360 - 1000 = 360, then 360 / 2 = 180. Divided first, 680 - 1000 would lie left of the window
  // and no knob would be hit.
  EXPECT_EQ(services.calls().front(), (ServiceCall{ServiceCallKind::screenToClient, window, 1360, 1168}));
  EXPECT_NEAR(controller->getParamNormalized(kNoiseLevel), 0.515, 1e-12);
}

TEST_F(EditorInteractionTest, ASelectorMenuListsTheOptionsAndAChoiceIsOneEdit) {
  click(500, 350);  // page 1
  controller->setParamNormalized(kGateStart, 0.25);  // "1/8"
  // A command is 200 plus the index of the option, so 202 picks the third of the five, 1/16, whose
  // normalized value is 2 / 4 = 0.5. Starting at 200 keeps 0 free for a menu that was dismissed.
  services.menuAnswers = {202};
  services.clearCalls();
  handler.clear();
  click(kGateStartX, kGateStartY);

  ASSERT_EQ(services.shownMenus().size(), 1u);
  const std::vector<MenuItem>& items = services.shownMenus()[0].items;
  const char* const texts[] = {"1/4", "1/8", "1/16", "1/32", "1/64"};
  ASSERT_EQ(items.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(items[i].kind, MenuItem::Kind::command);
    EXPECT_EQ(items[i].text, texts[i]);
    EXPECT_EQ(items[i].command, 200 + i);
    EXPECT_EQ(items[i].checked, i == 1) << texts[i];
    EXPECT_FALSE(items[i].grayed);
  }
  // Below the box (42, 625, 146, 30).
  EXPECT_EQ(services.calls().front(), (ServiceCall{ServiceCallKind::showPopupMenu, window, 42, 655}));
  EXPECT_EQ(handler.calls(), (std::vector<HandlerCall>{{HandlerCallKind::beginEdit, kGateStart},
                                                       {HandlerCallKind::performEdit, kGateStart, 0.5},
                                                       {HandlerCallKind::endEdit, kGateStart}}));
  EXPECT_EQ(editor->interaction().dragIndex(), -1) << "a Selector is not dragged";
}

TEST_F(EditorInteractionTest, ADismissedOrUnknownMenuAnswerChangesNothing) {
  click(500, 350);
  // With five options the valid commands are 200 to 204. 199 and 205 lie just outside at either
  // end, 0 means dismissed, and -1 must not be taken for an index either.
  services.menuAnswers = {0, 199, 205, -1};
  handler.clear();
  for (int i = 0; i < 4; ++i) click(kGateStartX, kGateStartY);
  // Each click used up one answer, so all four were tried and not just the first.
  EXPECT_EQ(services.shownMenus().size(), 4u);
  EXPECT_TRUE(handler.calls().empty());
}

TEST_F(EditorInteractionTest, SelectorMenusNameEveryOptionAndOpenBelowTheScaledBox) {
  ASSERT_EQ(editor->setContentScaleFactor(1.5f), Steinberg::kResultOk);
  controller->setParamNormalized(kDirection, 1.0);
  services.menuAnswers = {200};
  // click() takes design units, so the point stays the same at scale 1.5; only the menu's position
  // below comes out in pixels.
  click(575, 125);  // the direction Selector (490, 112, 170, 25)
  ASSERT_EQ(services.shownMenus().size(), 1u);
  const std::vector<MenuItem>& items = services.shownMenus()[0].items;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, "UP");
  EXPECT_FALSE(items[0].checked);
  EXPECT_EQ(items[1].text, "REVERSE / DOWN");
  EXPECT_TRUE(items[1].checked);
  const ServiceCall shown = firstCall(ServiceCallKind::showPopupMenu);
  EXPECT_EQ(shown.a, 735);  // 490 x 1.5
  EXPECT_EQ(shown.b, 205);  // 137 x 1.5 = 205.5, truncated
  EXPECT_EQ(performedValues(kDirection), (std::vector<double>{0.0}));

  // LENGTH lists its eight options.
  services.menuAnswers = {207};
  click(kLengthX, kLengthY);
  ASSERT_EQ(services.shownMenus().size(), 2u);
  const std::vector<MenuItem>& lengths = services.shownMenus()[1].items;
  ASSERT_EQ(lengths.size(), 8u);
  EXPECT_EQ(lengths[0].text, "1/4 BAR");
  EXPECT_EQ(lengths[7].text, "32 BARS");
  EXPECT_TRUE(lengths[4].checked);  // the default, 4 BARS
  // Command 207 is index 7 of eight options, and 7 / 7 is the top of the range.
  EXPECT_EQ(performedValues(kDuration), (std::vector<double>{1.0}));
}

TEST_F(EditorInteractionTest, TriggerAndStopAreMomentaryButtonsOfOneGestureEach) {
  press(kTriggerX, kTriggerY);
  EXPECT_EQ(handler.calls(), (std::vector<HandlerCall>{{HandlerCallKind::beginEdit, kTrigger},
                                                       {HandlerCallKind::performEdit, kTrigger, 1.0}}));
  EXPECT_EQ(controller->getParamNormalized(kTrigger), 1.0);
  EXPECT_EQ(services.count(ServiceCallKind::captureMouse), 1) << "the release must reach the editor";
  // Held over the shortest hold, moving on the button or off it edits nothing; the release
  // comes at once.
  tick();
  // A momentary button does not care where the pointer is once it is down. The release far from it
  // must still send the 0, or the parameter would stay on.
  editor->onMouseMove(client(500), client(500));
  release(500, 500);
  EXPECT_EQ(handler.calls(), (std::vector<HandlerCall>{{HandlerCallKind::beginEdit, kTrigger},
                                                       {HandlerCallKind::performEdit, kTrigger, 1.0},
                                                       {HandlerCallKind::performEdit, kTrigger, 0.0},
                                                       {HandlerCallKind::endEdit, kTrigger}}));
  EXPECT_EQ(controller->getParamNormalized(kTrigger), 0.0);
  EXPECT_EQ(services.count(ServiceCallKind::releaseMouse), 1);

  // A tap: the mouse is let go at once, and the release waits until the 1 has stood for one
  // whole interval of the timer.
  handler.clear();
  services.clearCalls();
  click(kStopX, kStopY);
  EXPECT_EQ(services.count(ServiceCallKind::releaseMouse), 1) << "the capture goes with the mouse";
  editor->onCaptureChanged();  // what releasing the capture reports
  // One tick short of the shortest hold, the host has seen the 1 but neither the 0 nor the
  // endEdit. The capture change reported just before must not cut the wait short, since the mouse
  // button is up already.
  tick(MomentaryPress::kMinimumHoldTicks - 1);
  EXPECT_EQ(handler.calls(), (std::vector<HandlerCall>{{HandlerCallKind::beginEdit, kStopButtonParamId},
                                                       {HandlerCallKind::performEdit, kStopButtonParamId, 1.0}}));
  tick(1);
  EXPECT_EQ(performedValues(kStopButtonParamId), (std::vector<double>{1.0, 0.0}));
  EXPECT_EQ(editCount(HandlerCallKind::endEdit, kStopButtonParamId), 1);
  EXPECT_EQ(controller->getParamNormalized(kStopButtonParamId), 0.0);
  // The waiting release is used up by the tick that sends it; further ticks must not send it
  // again.
  tick(3);
  EXPECT_EQ(handler.calls().size(), 4u);

  // A trigger left on by automation goes off first, so that the press is a rise.
  controller->setParamNormalized(kTrigger, 0.7);
  handler.clear();
  click(kTriggerX, kTriggerY);
  tick();
  // The leading 0 is sent inside the same gesture as the press. Going from 0.7 straight to 1 would
  // be no rise from off to on.
  EXPECT_EQ(performedValues(kTrigger), (std::vector<double>{0.0, 1.0, 0.0}));
  EXPECT_EQ(editCount(HandlerCallKind::beginEdit, kTrigger), 1);
  EXPECT_EQ(editCount(HandlerCallKind::endEdit, kTrigger), 1);
}

TEST_F(EditorInteractionTest, AButtonIsReleasedAtOnceWhenItsReleaseCannotWait) {
  // The complete gesture of one press. Each situation below has to produce exactly this, with no
  // tick of the timer in between, and nothing more when a late release arrives.
  const std::vector<HandlerCall> pressAndRelease{{HandlerCallKind::beginEdit, kTrigger},
                                                 {HandlerCallKind::performEdit, kTrigger, 1.0},
                                                 {HandlerCallKind::performEdit, kTrigger, 0.0},
                                                 {HandlerCallKind::endEdit, kTrigger}};
  // The capture taken away while held: the release went to another window.
  press(kTriggerX, kTriggerY);
  editor->onCaptureChanged();
  release(kTriggerX, kTriggerY);
  EXPECT_EQ(handler.calls(), pressAndRelease);

  // A press elsewhere while held (its release lost) or while a tap's release waits: the
  // release goes before the tab changes.
  for (const bool tapped : {false, true}) {
    SCOPED_TRACE(tapped ? "tapped" : "held");
    handler.clear();
    // The round before ended on page 1. Going back to the first page makes the press on the tab a
    // real change of page again, and the tab click itself adds no handler call.
    click(182, 353);
    press(kTriggerX, kTriggerY);
    if (tapped) release(kTriggerX, kTriggerY);
    press(520, 350);
    EXPECT_EQ(handler.calls(), pressAndRelease);
    EXPECT_EQ(editor->interaction().currentPage(), 1);
    release(520, 350);
  }

  // A second tap while the first one's release waits: two gestures, one after the other.
  handler.clear();
  click(kTriggerX, kTriggerY);
  editor->onLeftButtonDoubleClick(client(kTriggerX), client(kTriggerY));
  release(kTriggerX, kTriggerY);
  // The second press has already sent the first tap's release; this lets the second one out as
  // well.
  tick();
  std::vector<HandlerCall> twice = pressAndRelease;
  // The lists are joined in order, so a second beginEdit before the first endEdit would fail the
  // comparison even though the number of calls were right.
  twice.insert(twice.end(), pressAndRelease.begin(), pressAndRelease.end());
  EXPECT_EQ(handler.calls(), twice);

  // The editor removed while held, or while the release waits.
  for (const bool tapped : {false, true}) {
    SCOPED_TRACE(tapped ? "tapped" : "held");
    handler.clear();
    press(kTriggerX, kTriggerY);
    if (tapped) release(kTriggerX, kTriggerY);
    ASSERT_EQ(editor->removed(), Steinberg::kResultOk);
    EXPECT_EQ(handler.calls(), pressAndRelease);
    // Attached again so that the next round, and the teardown after the last, find an editor with
    // a window.
    ASSERT_EQ(editor->attached(kParent, "HWND"), Steinberg::kResultOk);
  }
}

TEST_F(EditorInteractionTest, UnderTheFirstReleasesTriggerRuleTriggerFlipsOnEveryClick) {
  // A project of the first release: its component state has version 1.
  std::array<std::atomic<double>, kParamCount> values;
  for (std::uint32_t id = 0; id < kParamCount; ++id) values[id].store(defaultNormalized(id));
  // owned() takes over the reference that new created without adding one, so the stream is freed
  // when the pointer goes out of scope.
  auto stream = Steinberg::owned(new Steinberg::MemoryStream());
  ASSERT_EQ(writeComponentState(stream, values, TriggerRule::everyChange), Steinberg::kResultOk);
  // Writing leaves the position at the end of the stream; without going back the controller would
  // find nothing to read.
  stream->seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
  ASSERT_EQ(controller->setComponentState(stream), Steinberg::kResultOk);
  // The rest of the test means something only under this rule, so it stops here if the state did
  // not bring it.
  ASSERT_EQ(controller->triggerRule(), TriggerRule::everyChange);
  handler.clear();

  // Under this rule a change in either direction counts, so one click is one gesture with a single
  // value, on and then off again. There is no release to wait for. STOP is not affected by the
  // rule and keeps its 1 and 0, which is why the ticks are still needed.
  click(kTriggerX, kTriggerY);
  click(kTriggerX, kTriggerY);
  click(kStopX, kStopY);
  tick();

  EXPECT_EQ(handler.calls(), (std::vector<HandlerCall>{
                                 {HandlerCallKind::beginEdit, kTrigger},
                                 {HandlerCallKind::performEdit, kTrigger, 1.0},
                                 {HandlerCallKind::endEdit, kTrigger},
                                 {HandlerCallKind::beginEdit, kTrigger},
                                 {HandlerCallKind::performEdit, kTrigger, 0.0},
                                 {HandlerCallKind::endEdit, kTrigger},
                                 {HandlerCallKind::beginEdit, kStopButtonParamId},
                                 {HandlerCallKind::performEdit, kStopButtonParamId, 1.0},
                                 {HandlerCallKind::performEdit, kStopButtonParamId, 0.0},
                                 {HandlerCallKind::endEdit, kStopButtonParamId},
                             }));

  // A value between the two (from automation) still lands on 0 or 1.
  controller->setParamNormalized(kTrigger, 0.7);
  handler.clear();
  click(kTriggerX, kTriggerY);
  // 0.7 counts as on, so the click turns it off.
  EXPECT_EQ(performedValues(kTrigger), (std::vector<double>{0.0}));
}

TEST_F(EditorInteractionTest, TabsChangeThePageAndClearTheHover) {
  editor->onMouseMove(855, 248);  // CURVE, on every page
  EXPECT_EQ(editor->interaction().hoverIndex(), kCurveRow);
  services.clearCalls();

  struct TabCase {
    double x;
    int page;
  };
  const TabCase tabs[] = {{500, 1}, {1018, 2}, {22, 0}, {22, 0}};
  for (const TabCase& tab : tabs) {
    // Read afresh for each click, so every case checks just its own repaint, also the last one,
    // which clicks the tab of the page already shown.
    const int before = repaints();
    click(tab.x, 350);
    EXPECT_EQ(editor->interaction().currentPage(), tab.page);
    EXPECT_EQ(editor->interaction().hoverIndex(), -1);
    EXPECT_EQ(repaints(), before + 1) << "a click on the page shown still repaints";
  }
  EXPECT_TRUE(handler.calls().empty());
}

TEST_F(EditorInteractionTest, AClickInTheGapBetweenTabsFallsThroughToTheControls) {
  click(350, 350);
  EXPECT_EQ(editor->interaction().currentPage(), 0);
  // Not even a capture or a repaint: the gap belongs to no tab, and on the first page no control
  // lies under it.
  EXPECT_TRUE(services.calls().empty());
  EXPECT_TRUE(handler.calls().empty());

  // On page 1 the same rows of pixels below the tabs hold knobs: a click there starts a drag.
  click(500, 350);
  handler.clear();
  press(105, 486);  // LOW LEVEL
  EXPECT_EQ(handler.calls(), (std::vector<HandlerCall>{{HandlerCallKind::beginEdit, kLowLevel}}));
  release(105, 486);
}

TEST_F(EditorInteractionTest, HoverFollowsControlsAndButtonsAndLeavingClearsIt) {
  struct HoverCase {
    double x;
    double y;
    int row;
    int button;
  };
  // Rows count from 0 and use -1 for none, while buttons count from 1 and use 0 for none. At (729,
  // 80) the pointer is between two buttons, so both are clear.
  const HoverCase cases[] = {
      {855, 248, kCurveRow, 0}, {855, 250, kCurveRow, 0}, {650, 80, -1, 1}, {760, 80, -1, 2},
      {840, 80, -1, 3},         {729, 80, -1, 0},         {180, 559, kNoiseLevelRow, 0},
  };
  for (const HoverCase& c : cases) {
    editor->onMouseMove(client(c.x), client(c.y));
    EXPECT_EQ(editor->interaction().hoverIndex(), c.row);
    EXPECT_EQ(editor->interaction().hoveredButton(), c.button);
  }
  // Every move but the second changes the hover.
  const int expectedRepaints = 6;
  EXPECT_EQ(repaints(), expectedRepaints) << "a repaint only when the hover changes";
  // On Windows a request for the leave message serves for one leave. Asking on each move, also
  // when the hover stays the same, means the next leave is always reported.
  EXPECT_EQ(services.count(ServiceCallKind::trackMouseLeave), 7) << "leave tracking is asked on every move";

  editor->onMouseLeave();
  EXPECT_EQ(editor->interaction().hoverIndex(), -1);
  EXPECT_EQ(editor->interaction().hoveredButton(), 0);
  EXPECT_EQ(repaints(), expectedRepaints + 1);
  EXPECT_TRUE(handler.calls().empty());
}

TEST_F(EditorInteractionTest, AfterAMenuOrDialogTheHoverFollowsWhereThePointerIsNow) {
  constexpr double kSaveAsX = 670, kButtonY = 85;
  const Point offCanvas{-4, 100};
  // The window is 1040 pixels wide, so 1039 is the last column inside it. A position to the right
  // of that, or a negative one, must clear the hover instead of being matched against the
  // controls.
  const Point beyondTheWindow{1040 + 3, 100};
  struct Case {
    const char* label;
    DesignPoint pressed;           // where the pointer was when the press opened something
    std::optional<Point> pointer;  // where it is when that returns, in client pixels
    int row;
    int button;
  };
  // SAVE AS opens a dialog and LENGTH a menu, so both kinds of interruption are covered. When the
  // pointer's position is not known, the hover from before the press stays, which is why the last
  // case still expects button 1.
  const Case cases[] = {
      {"moved off SAVE AS during its dialog", {kSaveAsX, kButtonY}, Point{10, 10}, -1, 0},
      {"still on SAVE AS", {kSaveAsX, kButtonY}, Point{kSaveAsX, kButtonY}, -1, 1},
      {"onto LOAD during the save dialog", {kSaveAsX, kButtonY}, Point{760, kButtonY}, -1, 2},
      {"onto NOISE LEVEL during a Selector menu", {kLengthX, kLengthY}, Point{kNoiseLevelX, kNoiseLevelY},
       kNoiseLevelRow, 0},
      {"out of the window", {kSaveAsX, kButtonY}, offCanvas, -1, 0},
      {"beyond the window's width", {kSaveAsX, kButtonY}, beyondTheWindow, -1, 0},
      {"not known", {kSaveAsX, kButtonY}, std::nullopt, -1, 1},
  };
  for (const Case& c : cases) {
    editor->onMouseMove(client(c.pressed.x), client(c.pressed.y));
    // Set before the click, because the dialog or menu opens and returns within it; the editor
    // asks for the position only after that.
    services.pointer = c.pointer;
    services.clearCalls();
    click(c.pressed.x, c.pressed.y);
    EXPECT_EQ(editor->interaction().hoverIndex(), c.row) << c.label;
    EXPECT_EQ(editor->interaction().hoveredButton(), c.button) << c.label;
    EXPECT_EQ(services.count(ServiceCallKind::showFileDialog) + services.count(ServiceCallKind::showPopupMenu), 1)
        << c.label;
    // Tracking is renewed only for a pointer that is known and inside the window; for one outside
    // there is no leave to come. The height needs no test, since it is inside in all the cases.
    if (c.pointer && c.pointer->x >= 0 && c.pointer->x < 1040) {
      EXPECT_EQ(services.count(ServiceCallKind::trackMouseLeave), 1) << c.label << ": the leave is asked for again";
    }
  }
}

TEST_F(EditorInteractionTest, AMenuThatReportsLaterActsThenAndTheHoverFollowsThePointerAfterIt) {
  services.reportLater = true;
  click(500, 350);  // page 1
  services.menuAnswers = {202};
  services.clearCalls();
  handler.clear();
  click(kGateStartX, kGateStartY);
  ASSERT_TRUE(services.menuOpen());
  EXPECT_TRUE(handler.calls().empty()) << "nothing is chosen yet";

  // Meanwhile the pointer has gone onto the LENGTH Selector; the window heard nothing of it.
  services.pointer = Point{kLengthX, kLengthY};
  // Cleared so that the calls checked below are those made when the menu reports, and not those
  // made when it opened.
  services.clearCalls();
  ASSERT_TRUE(services.finishMenu());
  EXPECT_EQ(handler.calls(), (std::vector<HandlerCall>{{HandlerCallKind::beginEdit, kGateStart},
                                                       {HandlerCallKind::performEdit, kGateStart, 0.5},
                                                       {HandlerCallKind::endEdit, kGateStart}}));
  // Compared with the hit test instead of a fixed row: what matters is that the hover matches the
  // pointer's new place and not the Selector that opened the menu.
  EXPECT_EQ(editor->interaction().hoverIndex(), editor->interaction().hitTestControl(kLengthX, kLengthY));
  ASSERT_FALSE(services.calls().empty());
  EXPECT_EQ(services.calls().back(), (ServiceCall{ServiceCallKind::trackMouseLeave, window}))
      << "the hover is taken after the choice";

  // Closed while a menu is open, the editor hears nothing of it any more and edits nothing.
  services.menuAnswers = {201};
  click(kGateStartX, kGateStartY);
  ASSERT_TRUE(services.menuOpen());
  // The answer 201 is still outstanding here, so the menu outlives the editor's window.
  editor->removed();
  EXPECT_FALSE(services.finishMenu());
  handler.clear();
  EXPECT_EQ(editor->attached(kParent, "HWND"), Steinberg::kResultOk);
  EXPECT_TRUE(handler.calls().empty());
}

TEST_F(EditorInteractionTest, ClicksOnNothingDoNothing) {
  // The last is the footer just left of the corner's resize grip.
  const DesignPoint nothing[] = {{10, 10}, {600, 71}, {729, 80}, {159, 285}, {1018, 770}};
  // These lie between or beside things that react, such as the gap between TRIGGER and STOP at x =
  // 159, so a box that grew by a few units would show up here.
  for (const DesignPoint& at : nothing) click(at.x, at.y);
  EXPECT_TRUE(services.calls().empty());
  EXPECT_TRUE(handler.calls().empty());
}

TEST_F(EditorInteractionTest, RemovingTheEditorWhileAKnobIsHeldEndsTheEditOnce) {
  press(kNoiseLevelX, kNoiseLevelY);
  editor->onMouseMove(180, 500);
  // The host may remove the editor with the mouse button still down. The gesture has to be closed
  // during this call, as the release may never come.
  editor->removed();
  // Messages that may still arrive for the destroyed window edit nothing.
  editor->onCaptureChanged();
  editor->onLeftButtonUp(180, 500);
  // Counted one by one: the move 59 units up gave the single value, and the endEdit is the one
  // sent on removal, not repeated by the late messages.
  EXPECT_EQ(editCount(HandlerCallKind::beginEdit, kNoiseLevel), 1);
  EXPECT_EQ(editCount(HandlerCallKind::performEdit, kNoiseLevel), 1);
  EXPECT_EQ(editCount(HandlerCallKind::endEdit, kNoiseLevel), 1);
}

}  // namespace
}  // namespace riser::test
