// Warnings shown in the editor itself: the lines a message is broken into, the panel's look
// over the dimmed editor, and the editor while a panel is shown, where only OK acts.

#include "editor/message_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interaction_test_support.h"
#include "recording_canvas.h"

namespace riser::test {
namespace {

using host::HandlerCall;
using host::HandlerCallKind;

constexpr const char* kCaption = "Velkor Ascentra 1.1 - Presets";
// The middle of the OK button, in design units.
constexpr double kOkX = 718, kOkY = 445;

TEST(MessageLines, BreakAtSpacesWithinTheWidth) {
  struct Case {
    const char* text;
    std::size_t width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"Cannot open this preset file.", 64, {"Cannot open this preset file."}},
      {"aaa bbb ccc", 7, {"aaa bbb", "ccc"}},
      {"aaa bbb ccc", 6, {"aaa", "bbb", "ccc"}},
      {"a verylongword b", 4, {"a", "verylongword", "b"}},
      {"  two  spaces  ", 64, {"two spaces"}},
      {"", 64, {}},
      // Bytes of a UTF-8 sequence stay together: only spaces break.
      {"\xC3\x84\xC3\x84 \xC3\x96", 4, {"\xC3\x84\xC3\x84", "\xC3\x96"}},
  };
  for (const Case& c : cases) EXPECT_EQ(messageLines(c.text, c.width), c.lines) << c.text;
}

TEST(MessagePanel, DimsTheEditorAndShowsTheCaptionTheMessageAndOk) {
  RecordingCanvas canvas;
  const std::string text =
      "Use a non-empty name (up to 512 UTF-8 bytes), without control characters. Then try again, please.";
  drawMessagePanel(canvas, kEditorPalette, EditorMessage{kCaption, text});
  ASSERT_FALSE(canvas.ops().empty());
  const DrawOp& dim = canvas.ops().front();
  EXPECT_EQ(dim.kind, DrawKind::fillRect);
  EXPECT_TRUE(sameBox(dim.box, {0, 0, 1040, 780}));
  EXPECT_EQ(dim.colour & 0x00FFFFFFu, kEditorPalette.background & 0x00FFFFFFu);
  EXPECT_GT(dim.colour >> 24, 0x80u) << "the editor shows through, dimmed";
  EXPECT_LT(dim.colour >> 24, 0xFFu);

  ASSERT_NE(canvas.findText(kCaption), nullptr);
  const std::vector<std::string> lines = messageLines(text, kMessageLineBytes);
  ASSERT_EQ(lines.size(), 2u);
  float previousY = 0;
  for (const std::string& line : lines) {
    const DrawOp* drawn = canvas.findText(line);
    ASSERT_NE(drawn, nullptr) << line;
    EXPECT_GT(drawn->box.y, previousY) << "lines go down";
    previousY = drawn->box.y;
    EXPECT_GE(drawn->box.x, kMessagePanelBox.x);
    EXPECT_LE(drawn->box.x + drawn->box.w, kMessagePanelBox.x + kMessagePanelBox.w);
    EXPECT_LT(drawn->box.y + drawn->box.h, kMessageOkButton.y) << "above the button";
  }
  const DrawOp* ok = canvas.findText("OK");
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(sameBox(ok->box, kMessageOkButton));
  EXPECT_TRUE(isOnMessageOkButton(kOkX, kOkY));
  EXPECT_TRUE(isOnMessageOkButton(kMessageOkButton.x, kMessageOkButton.y));
  EXPECT_FALSE(isOnMessageOkButton(kMessageOkButton.x - 1, kOkY));
  EXPECT_FALSE(isOnMessageOkButton(kOkX, kMessageOkButton.y + kMessageOkButton.h + 1));
}

// The editor with window services that hand a window's warnings to the window, as on X11.
class MessagePanelTest : public InteractionFixture {
 protected:
  void SetUp() override {
    InteractionFixture::SetUp();
    services.warningsToWindows = true;
  }

  /// A warning as the preset actions show one: a load dialog that failed.
  void warn() {
    services.dialogAnswers = {FileDialogResult{FileDialogOutcome::failed, {}}};
    click(760, 85);
  }

  /// What a paint of the editor now draws.
  RecordingCanvas painted() {
    RecordingCanvas canvas;
    editor->onPaint(canvas, 1040, 780);
    return canvas;
  }
};

TEST_F(MessagePanelTest, AWarningOfTheWindowIsShownOverTheEditorUntilOk) {
  warn();
  ASSERT_NE(editor->interaction().shownMessage(), nullptr);
  EXPECT_EQ(editor->interaction().shownMessage()->caption, kCaption);
  EXPECT_EQ(editor->interaction().shownMessage()->text, "The file dialog could not be opened.");
  EXPECT_NE(painted().findText("The file dialog could not be opened."), nullptr);

  // Nothing but OK acts: presses, double clicks, the wheel and moves over controls.
  handler.clear();
  services.clearCalls();
  click(180, 559);                                           // NOISE LEVEL
  click(600, 45);                                            // the preset menu
  click(520, 353);                                           // a tab
  editor->onLeftButtonDoubleClick(client(180), client(559));  // a reset
  editor->onMouseWheel(client(180), client(559), 120, false);
  editor->onMouseMove(client(180), client(559));
  EXPECT_TRUE(handler.calls().empty());
  EXPECT_TRUE(services.shownMenus().empty());
  EXPECT_EQ(services.count(ServiceCallKind::captureMouse), 0);
  EXPECT_EQ(editor->interaction().currentPage(), 0);
  EXPECT_EQ(editor->interaction().hoverIndex(), -1);
  ASSERT_NE(editor->interaction().shownMessage(), nullptr);

  click(kOkX, kOkY);
  EXPECT_EQ(editor->interaction().shownMessage(), nullptr);
  EXPECT_EQ(painted().findText("OK"), nullptr);
  EXPECT_GE(repaints(), 1);
  click(180, 559);
  EXPECT_EQ(handler.calls().size(), 2u) << "the knob works again";
}

TEST_F(MessagePanelTest, WarningsWaitTheirTurnAndGoWithTheWindow) {
  warn();
  services.dialogAnswers = {FileDialogResult{FileDialogOutcome::unavailable, {}}};
  editor->presets().showPresetFileDialog(true);
  ASSERT_NE(editor->interaction().shownMessage(), nullptr);
  EXPECT_EQ(editor->interaction().shownMessage()->text, "The file dialog could not be opened.");
  click(kOkX, kOkY);
  ASSERT_NE(editor->interaction().shownMessage(), nullptr);
  EXPECT_EQ(editor->interaction().shownMessage()->text,
            "No file dialog program was found. Install the package zenity or kdialog.");

  editor->removed();
  EXPECT_EQ(editor->interaction().shownMessage(), nullptr);
  ASSERT_EQ(editor->attached(kParent, "HWND"), Steinberg::kResultOk);
  EXPECT_EQ(editor->interaction().shownMessage(), nullptr);
}

TEST_F(MessagePanelTest, AWarningEndsAKnobDragAsAMessageBoxTakesTheMouse) {
  press(180, 559);
  editor->onMouseMove(client(180), client(534));
  editor->onWarning(kCaption, "Cannot read this preset file.");
  EXPECT_EQ(editor->interaction().dragIndex(), -1);
  EXPECT_EQ(services.count(ServiceCallKind::releaseMouse), 1);
  EXPECT_EQ(handler.calls().back(), (HandlerCall{HandlerCallKind::endEdit, kNoiseLevel}));
  const std::size_t edits = handler.calls().size();
  editor->onMouseMove(client(180), client(500));
  release(180, 500);
  EXPECT_EQ(handler.calls().size(), edits);
}

TEST_F(MessagePanelTest, TheSecondPressOfADoubleClickThatClosedAWarningIsAPressOfItsOwn) {
  // Below the lower part of OK lies the TEXTURE Selector: the second press opens its menu
  // instead of resetting it.
  constexpr double kLowOnOk = 455;
  ASSERT_TRUE(isOnMessageOkButton(kOkX, kLowOnOk));
  ASSERT_GE(editor->interaction().hitTestControl(kOkX, kLowOnOk), 0);
  controller->setParamNormalized(kFxType, 0.5);
  warn();
  handler.clear();
  click(kOkX, kLowOnOk);
  editor->onLeftButtonDoubleClick(client(kOkX), client(kLowOnOk));
  EXPECT_EQ(services.shownMenus().size(), 1u);
  EXPECT_TRUE(handler.calls().empty()) << "no reset";
  EXPECT_EQ(controller->getParamNormalized(kFxType), 0.5);
}

}  // namespace
}  // namespace riser::test
