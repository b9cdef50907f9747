// A right-click on a control: the host's context menu with the editor's items added where the
// host has one (IComponentHandler3), the editor's own menu where it has not, and the field in
// which a value is typed, with the keys it takes and those it leaves to the host.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor/control_menu.h"
#include "editor/key_stroke.h"
#include "editor/value_entry.h"
#include "interaction_test_support.h"
#include "params/param_ids.h"
#include "params/value_mapping.h"
#include "recording_canvas.h"

namespace riser::test {
namespace {

using host::HandlerCall;
using host::HandlerCallKind;
using Steinberg::kResultFalse;
using Steinberg::kResultTrue;

// NOISE LEVEL (%, 0..100) is a knob of the first page; NOISE TYPE a Selector above it.
constexpr double kNoiseLevelX = 180, kNoiseLevelY = 559;
constexpr int kNoiseLevelRow = 8;
constexpr int kReset = static_cast<int>(ControlMenuCommand::resetToDefault);
constexpr int kType = static_cast<int>(ControlMenuCommand::typeValue);

class ControlMenuTest : public InteractionFixture {
 protected:
  void rightClick(double x, double y) { editor->onRightButtonDown(client(x), client(y)); }
  /// The field over NOISE LEVEL, opened through the editor's own menu.
  void openNoiseLevelField() {
    services.menuAnswers.push_back(kType);
    rightClick(kNoiseLevelX, kNoiseLevelY);
    ASSERT_NE(editor->interaction().valueEntryField(), nullptr);
    handler.clear();
  }
  /// Types a text into the field as the host forwards keys; '\b' is Backspace.
  void type(const std::string& text) {
    for (const char c : text) {
      const Steinberg::tresult used = c == '\b' ? key(kVstKeyBack) : editor->onKeyDown(static_cast<Steinberg::char16>(c), 0, 0);
      EXPECT_EQ(used, kResultTrue) << c;
    }
  }
  Steinberg::tresult key(std::int16_t keyCode, std::int16_t modifiers = 0) {
    return editor->onKeyDown(0, keyCode, modifiers);
  }
  /// The calls of one complete edit of `id` to `value`.
  static std::vector<HandlerCall> oneEdit(std::uint32_t id, double value) {
    return {{HandlerCallKind::beginEdit, id}, {HandlerCallKind::performEdit, id, value}, {HandlerCallKind::endEdit, id}};
  }
};

TEST_F(ControlMenuTest, TheHostsMenuKeepsItsItemsAndGetsOursWhichReachTheEditor) {
  handler.offersContextMenus = true;
  controller->setParamNormalized(kNoiseLevel, 0.2);
  ASSERT_EQ(editor->setContentScaleFactor(1.5f), Steinberg::kResultOk);
  rightClick(kNoiseLevelX, kNoiseLevelY);

  ASSERT_FALSE(handler.calls().empty());
  EXPECT_EQ(handler.calls().front(), (HandlerCall{HandlerCallKind::createContextMenu, kNoiseLevel}));
  ASSERT_NE(handler.lastContextMenu, nullptr);
  const host::RecordingContextMenu& menu = *handler.lastContextMenu;
  ASSERT_EQ(menu.entries().size(), 5u);
  EXPECT_EQ(menu.entries()[0].name, "Automation");
  EXPECT_EQ(menu.entries()[1].name, "MIDI Learn");
  EXPECT_EQ(menu.entries()[1].tag, 1001) << "the host's items are left as they were";
  EXPECT_NE(menu.entries()[2].flags & Steinberg::Vst::IContextMenuItem::kIsSeparator, 0);
  EXPECT_EQ(menu.entries()[3].name, "Reset to default");
  EXPECT_EQ(menu.entries()[3].tag, kReset);
  EXPECT_EQ(menu.entries()[4].name, "Type a value...");
  EXPECT_NE(menu.entries()[3].target, nullptr);
  // At the click, in the host's pixels: the content scale included.
  ASSERT_TRUE(menu.poppedAt().has_value());
  EXPECT_EQ(menu.poppedAt()->x, client(kNoiseLevelX));
  EXPECT_EQ(menu.poppedAt()->y, client(kNoiseLevelY));
  EXPECT_EQ(services.count(ServiceCallKind::showPopupMenu), 0) << "no menu of our own besides the host's";

  // A host menu that reports after popup returned, as one that stays open does.
  handler.clear();
  EXPECT_FALSE(handler.lastContextMenu->choose(1000)) << "the host's own items are the host's business";
  EXPECT_TRUE(handler.lastContextMenu->choose(kReset));
  EXPECT_EQ(handler.calls(), oneEdit(kNoiseLevel, 0.75));
}

TEST_F(ControlMenuTest, AnItemChosenWhileTheHostsMenuPopsUpActsAtOnce) {
  handler.offersContextMenus = true;
  handler.chooseOnPopup = kType;
  rightClick(kNoiseLevelX, kNoiseLevelY);
  const TextField* field = editor->interaction().valueEntryField();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), "75 %");
  EXPECT_TRUE(field->allSelected());
  EXPECT_EQ(services.focusedWindow(), window) << "typed keys must reach the window";
}

TEST_F(ControlMenuTest, WithoutAHostMenuTheEditorsOwnMenuOpensAtTheClick) {
  controller->setParamNormalized(kNoiseLevel, 0.2);
  services.menuAnswers = {kReset, 0};
  rightClick(kNoiseLevelX, kNoiseLevelY);
  ASSERT_EQ(services.shownMenus().size(), 1u);
  const PopupMenu& menu = services.shownMenus()[0];
  ASSERT_EQ(menu.items.size(), 2u);
  EXPECT_EQ(menu.items[0].text, "Reset to default");
  EXPECT_EQ(menu.items[1].text, "Type a value...");
  const ServiceCall shown = firstCall(ServiceCallKind::showPopupMenu);
  EXPECT_EQ(shown.a, client(kNoiseLevelX));
  EXPECT_EQ(shown.b, client(kNoiseLevelY));
  // A host without IComponentHandler3 is not asked for a menu.
  EXPECT_EQ(handler.calls(), oneEdit(kNoiseLevel, 0.75));

  // Dismissed: nothing changes.
  handler.clear();
  rightClick(kNoiseLevelX, kNoiseLevelY);
  EXPECT_TRUE(handler.calls().empty());
  EXPECT_EQ(editor->interaction().valueEntryField(), nullptr);
}

TEST_F(ControlMenuTest, ARightClickAwayFromTheControlsDoesNothing) {
  handler.offersContextMenus = true;
  for (const auto& [x, y] : {std::pair{520.0, 30.0}, std::pair{1030.0, 770.0}, std::pair{60.0, 600.0}}) {
    rightClick(x, y);
  }
  EXPECT_TRUE(handler.calls().empty());
  EXPECT_EQ(services.count(ServiceCallKind::showPopupMenu), 0);
}

TEST_F(ControlMenuTest, AHostThatKeepsItsMenuAfterTheWindowWentReachesNothing) {
  handler.offersContextMenus = true;
  rightClick(kNoiseLevelX, kNoiseLevelY);
  ASSERT_EQ(editor->removed(), Steinberg::kResultOk);
  handler.clear();
  EXPECT_TRUE(handler.lastContextMenu->choose(kReset));
  destroyEditor();
  EXPECT_TRUE(handler.lastContextMenu->choose(kType));
  EXPECT_TRUE(handler.calls().empty());
}

// The texts as getParamValueByString reads them: units optional, no locale, clamped to the range.
TEST_F(ControlMenuTest, EnterAppliesTheTypedTextAsOneEditOrSaysItDoesNotRead) {
  struct Case {
    const char* typed;
    double plain;  // NaN: the text does not read
  };
  const Case cases[] = {
      {"40 %", 40},  {"40", 40},      {"12.5%", 12.5}, {"12,5", 12},  // the number ends at the comma
      {"250", 100},  {"-3 %", 0},     {"abc", NAN},    {"\b", NAN},  {"% 40", NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    controller->setParamNormalized(kNoiseLevel, 0.5);
    openNoiseLevelField();
    type(c.typed);
    EXPECT_EQ(key(kVstKeyReturn), kResultTrue);
    if (std::isnan(c.plain)) {
      EXPECT_TRUE(handler.calls().empty()) << "the value stays as it was";
      EXPECT_EQ(controller->getParamNormalized(kNoiseLevel), 0.5);
      ASSERT_NE(editor->interaction().valueEntryField(), nullptr) << "the field stays open";
      EXPECT_TRUE(editor->interaction().valueEntryRefused());
      EXPECT_EQ(editor->interaction().valueEntryField()->text(), c.typed == std::string("\b") ? "" : c.typed);
      EXPECT_EQ(key(kVstKeyEscape), kResultTrue);
    } else {
      ASSERT_EQ(handler.calls().size(), 3u);
      EXPECT_EQ(handler.calls()[0], (HandlerCall{HandlerCallKind::beginEdit, kNoiseLevel}));
      EXPECT_NEAR(normalizedToPlain(kNoiseLevel, handler.calls()[1].value), c.plain, 1e-9);
      EXPECT_EQ(handler.calls()[2], (HandlerCall{HandlerCallKind::endEdit, kNoiseLevel}));
      EXPECT_EQ(editor->interaction().valueEntryField(), nullptr);
    }
    EXPECT_EQ(services.focusedWindow(), nullptr) << "the focus went back";
    handler.clear();
  }
}

TEST_F(ControlMenuTest, ASelectorTakesItsOptionTextsAndPlainNumbers) {
  // NOISE COLOUR: WHITE, PINK, AIR.
  const ControlSpec& spec = editor->interaction().controls()[kNoiseLevelRow - 1];
  ASSERT_EQ(spec.paramId, static_cast<std::int32_t>(kNoiseType));
  for (const auto& [typed, expected] : {std::pair{"PINK", 0.5}, std::pair{"2", 1.0}}) {
    SCOPED_TRACE(typed);
    controller->setParamNormalized(kNoiseType, 0.0);
    services.menuAnswers.push_back(kType);
    rightClick(spec.x + spec.w / 2, spec.y + spec.h / 2);
    ASSERT_NE(editor->interaction().valueEntryField(), nullptr);
    handler.clear();
    type(typed);
    key(kVstKeyEnter);
    EXPECT_EQ(handler.calls(), oneEdit(kNoiseType, expected));
  }
}

TEST_F(ControlMenuTest, EscapeAPressElsewhereOrTheFocusLeavingCancelsWithoutAnEdit) {
  const auto cancels = [&](const std::function<void()>& cancel, const char* what) {
    SCOPED_TRACE(what);
    openNoiseLevelField();
    type("10");
    cancel();
    EXPECT_EQ(editor->interaction().valueEntryField(), nullptr);
    for (const HandlerCall& call : handler.calls()) EXPECT_NE(call.kind, HandlerCallKind::performEdit);
    EXPECT_EQ(services.focusedWindow(), nullptr);
  };
  cancels([&] { EXPECT_EQ(key(kVstKeyEscape), kResultTrue); }, "Escape");
  cancels([&] { editor->onFocusLost(); }, "focus lost");
  cancels([&] { click(600, 300); }, "a press elsewhere");
  cancels([&] { ASSERT_EQ(editor->removed(), Steinberg::kResultOk); }, "the window closing");
}

TEST_F(ControlMenuTest, APressInTheFieldKeepsItOpen) {
  openNoiseLevelField();
  const Rect box = valueEntryBox(editor->interaction().controls()[kNoiseLevelRow]);
  click(box.x + box.w / 2, box.y + box.h / 2);
  editor->onLeftButtonDoubleClick(client(box.x + 4), client(box.y + 4));
  EXPECT_NE(editor->interaction().valueEntryField(), nullptr);
  EXPECT_TRUE(handler.calls().empty());
}

TEST_F(ControlMenuTest, OnlyKeysTheOpenFieldUsesAreTakenFromTheHost) {
  // No field: every key is the host's (Space for play, and so on).
  EXPECT_EQ(editor->onKeyDown(u' ', kVstKeySpace, 0), kResultFalse);
  EXPECT_EQ(editor->onKeyDown(u'a', 0, 0), kResultFalse);
  EXPECT_EQ(key(kVstKeyReturn), kResultFalse);
  EXPECT_EQ(key(kVstKeyEscape), kResultFalse);
  EXPECT_EQ(editor->onKeyUp(u'a', 0, 0), kResultFalse);

  openNoiseLevelField();
  EXPECT_EQ(editor->onKeyDown(u'4', 0, 0), kResultTrue);
  EXPECT_EQ(editor->onKeyUp(u'4', 0, 0), kResultTrue);
  EXPECT_EQ(key(kVstKeyLeft), kResultTrue);
  // Shortcuts and keys the field has no use for stay the host's.
  EXPECT_EQ(editor->onKeyDown(u's', 0, kVstModifierControl), kResultFalse);
  EXPECT_EQ(editor->onKeyUp(u's', 0, kVstModifierControl), kResultFalse);
  EXPECT_EQ(editor->onKeyDown(0, 12, 0), kResultFalse) << "the up arrow";
  EXPECT_EQ(editor->onKeyDown(0, 41, 0), kResultFalse) << "a function key";
  EXPECT_EQ(editor->interaction().valueEntryField()->text(), "4");
  // The window's own key events, while it has the focus, take the same path.
  EXPECT_TRUE(editor->onKeyDown(KeyStroke{EditKey::character, U'2', false}));
  EXPECT_FALSE(editor->onKeyDown(KeyStroke{EditKey::character, U'2', true}));
  EXPECT_EQ(editor->interaction().valueEntryField()->text(), "24");
  EXPECT_EQ(key(kVstKeyEscape), kResultTrue);
  EXPECT_EQ(editor->onKeyDown(u'4', 0, 0), kResultFalse) << "the field is closed";
}

TEST_F(ControlMenuTest, TheFieldIsDrawnOverTheValueWithItsCaretOrSelectionAndItsNote) {
  openNoiseLevelField();
  const ControlSpec& control = editor->interaction().controls()[kNoiseLevelRow];
  const Rect box = valueEntryBox(control);
  RecordingCanvas canvas;
  editor->onPaint(canvas, 1040, 780);
  // The field's text, in the field, over the knob's own value text drawn before it.
  const std::vector<DrawOp> texts = canvas.texts();
  ASSERT_FALSE(texts.empty());
  const DrawOp& text = texts.back();
  EXPECT_EQ(text.text, "75 %");
  EXPECT_GE(text.box.x, box.x);
  EXPECT_LE(text.box.x + text.box.w, box.x + box.w);
  EXPECT_GE(text.box.y, box.y);
  EXPECT_LE(text.box.y + text.box.h, box.y + box.h);
  EXPECT_EQ(canvas.findText(kValueEntryRefusedNote), nullptr);

  type("5");
  key(kVstKeyReturn);  // "5" reads: the field closes
  openNoiseLevelField();
  type("x");
  key(kVstKeyReturn);
  canvas.clearOps();
  editor->onPaint(canvas, 1040, 780);
  EXPECT_NE(canvas.findText(kValueEntryRefusedNote), nullptr) << "the field says the text does not read";
  // The caret after the "x": half an em per byte on the recording canvas, past a sixth of an em.
  const float caretX = box.x + 1 + kValueEntryTextSize / 6 + kValueEntryTextSize / 2;
  bool caret = false;
  for (const DrawOp& op : canvas.ops()) {
    if (op.kind == DrawKind::drawLine && std::abs(op.from.x - caretX) < 1e-3f && std::abs(op.to.x - caretX) < 1e-3f) {
      caret = true;
    }
  }
  EXPECT_TRUE(caret);
}

}  // namespace
}  // namespace riser::test
