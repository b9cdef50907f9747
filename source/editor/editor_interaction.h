#pragma once
// What the user does in the editor: knob drags and wheel nudges, double-click resets, the tabs,
// Selector menus, TRIGGER and STOP, the preset bar's buttons, the resize grip, a control's context
// menu, the field a value is typed in, and the warnings shown over the editor. Every change goes to
// the controller as a host edit. Positions are in
// client pixels; the window's placement turns them into design units.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/control_menu.h"
#include "editor/editor_controller.h"
#include "editor/editor_layout.h"
#include "editor/editor_window.h"
#include "editor/message_panel.h"
#include "editor/modal_requests.h"
#include "editor/momentary_press.h"
#include "editor/paint_editor.h"
#include "editor/palette.h"
#include "editor/preset_actions.h"
#include "editor/resize_grip.h"
#include "editor/text_field.h"

namespace riser {

class EditorInteraction final : public ModalRequests {
 public:
  EditorInteraction(EditorController& controller, EditorWindow& window, PresetActions& presets);
  EditorInteraction(const EditorInteraction&) = delete;
  EditorInteraction& operator=(const EditorInteraction&) = delete;

  /// Drags the held knob, or follows the pointer's hover over controls and preset buttons.
  void onMouseMove(int x, int y);
  /// Starts what lies under the pointer: a preset action, TRIGGER, STOP, a tab, a Selector's
  /// menu or a knob drag. A drag still held (its release went elsewhere) ends first.
  void onLeftButtonDown(int x, int y);
  /// Ends a knob drag, or releases TRIGGER or STOP (after the shortest hold, see MomentaryPress).
  void onLeftButtonUp(int x, int y);
  /// Resets the control under the pointer to its default; on the preset arrows, TRIGGER and
  /// STOP it is a second click.
  void onLeftButtonDoubleClick(int x, int y);
  /// Nudges the control under the pointer by one step per notch; over the dragged knob's
  /// parameter the step is part of the drag's edit.
  void onMouseWheel(int screenX, int screenY, int delta, bool shiftFlag);
  /// Ends a knob drag or a button press whose capture was taken away.
  void onCaptureChanged();
  /// Clears the hover state.
  void onMouseLeave();
  /// Shows the warning in a panel over the editor, after those already shown are closed. While
  /// a panel is shown only its OK button acts; a knob drag ends when it opens.
  void onWarning(const std::string& caption, const std::string& message);
  /// Opens the context menu of the control under the pointer: the host's with the editor's items
  /// added, or the editor's own. Elsewhere it does nothing.
  void onRightButtonDown(int x, int y);
  /// Types into the open value field; false, leaving the key to the host, whenever the editor
  /// has no use for it (no field is open, or it is a shortcut or a key the field ignores).
  bool onKeyDown(const KeyStroke& press);
  /// Whether the release of a key is the editor's: it is when its press would be.
  bool usesKey(const KeyStroke& press) const;
  /// The keyboard focus went elsewhere: an open field is cancelled.
  void onFocusLost();
  /// Opens the field for typing the value of the control in `row`, holding its value text, all
  /// selected; the window takes the keyboard focus. Enter applies the text as one edit, Escape
  /// or a press elsewhere cancels.
  void openValueEntry(int row);
  /// The open field's text, or null.
  const TextField* valueEntryField() const { return entry_ ? &entry_->field : nullptr; }
  /// Whether the last Enter found no value in the open field's text.
  bool valueEntryRefused() const { return entry_ && entry_->refused; }

  /// A tick of the refresh timer: sends the release of a tap that waited for it.
  void onTimer();
  /// The window is about to go: ends a drag or a press, and forgets the warnings and the hover
  /// that belonged to it.
  void windowClosing();

  /// Starts a knob drag on `row` pressed at client y `clientY`: remembers where it began,
  /// opens the parameter's edit and captures the mouse. The value does not change yet.
  void startDrag(int row, int clientY);
  /// Ends a drag in progress with its one endEdit, or releases TRIGGER or STOP at once with its
  /// 0 and endEdit, or ends a drag of the resize grip, remembering the size it chose; false when
  /// none was in progress. Releases no capture: callers that hold it release it themselves
  /// afterwards.
  bool finishDrag();
  /// The row of `controls` shown on the current page under a design point, or -1.
  int hitTestControl(double x, double y) const;
  /// One complete host edit of one parameter, clamped and stepped, with a repaint.
  void setParameterFromEditor(std::uint32_t id, double value);
  /// The choice menu of the Selector in `row`; a choice becomes one edit.
  void openSelectorMenu(int row);

  void showMenu(PopupMenu menu, ClientPoint at, std::function<void(int command)> chosen) override;
  void showFileDialog(const FileDialogRequest& request,
                      std::function<void(const FileDialogResult& result)> done) override;

  /// What a paint needs of the interaction's state.
  EditorPaintState paintState(const EditorPalette& palette) const;
  /// The warning shown over the editor, or null.
  const EditorMessage* shownMessage() const { return messages_.empty() ? nullptr : &messages_.front(); }

  const std::vector<ControlSpec>& controls() const { return controls_; }
  int dragIndex() const { return dragIndex_; }
  /// True while a tap of TRIGGER or STOP waits for the timer to send its release.
  bool buttonReleaseWaiting() const { return press_.releaseWaiting(); }
  int hoverIndex() const { return hoverIndex_; }
  int dragStartY() const { return dragStartY_; }
  int currentPage() const { return currentPage_; }
  int hoveredButton() const { return hoveredButton_; }
  double dragStartValue() const { return dragStartValue_; }

 private:
  void pressAt(int x, int y);
  /// A press while a warning is shown: on the OK button it closes the warning.
  void pressOnMessage(int x, int y);
  void moveTo(int x, int y);
  /// The hover of the control and preset button under a client point.
  void hoverAt(int x, int y);
  /// The hover of where the pointer is now (none outside the window), for when the window
  /// may have missed its moves.
  void hoverAtPointer();
  void clearHover();
  void resetAt(int x, int y);
  void wheelAt(int screenX, int screenY, int delta, bool shiftFlag);
  /// Clamps, steps, sets and sends the value within an edit opened elsewhere, and repaints.
  void applyEditSteps(std::uint32_t id, double value);
  /// Ends a drag in progress and releases the mouse capture it took.
  void endDrag();
  /// What the editor does when a menu or a dialog shown for window `shownFor` reports: `then`,
  /// unless that window has gone since. A report that comes later from the window system's
  /// loop (`fromLoop`), not from inside the request, is handled as a press is: a drag begun
  /// meanwhile ends first, and the hover follows the pointer afterwards.
  void takeReport(NativeWindow shownFor, bool fromLoop, const std::function<void()>& then);
  /// Measures the drag from here on from `value` at the pointer's last position, so that a
  /// change of the factor or a wheel step is not undone by the next move.
  void restartDragFrom(double value);
  /// A click on TRIGGER: a momentary press, or under the first release's trigger rule a flip
  /// of kTrigger between 0 and 1 in one edit, every click a change.
  void pressTrigger();
  /// Presses the momentary button of `id` (TRIGGER or STOP): opens its edit, sends 1 and holds
  /// the mouse until the release. A value that stands at 1 already (an automation lane left it
  /// there) is sent 0 first, so that the press rises.
  void pressButton(std::uint32_t id);
  /// The release of the button pressed: sends 0 and closes its edit.
  void sendButtonRelease();
  /// What a chosen item of a control's menu does.
  void controlMenuChosen(int row, int command);
  /// Enter in the field: the value the text stands for as one edit, or the field says the text
  /// does not read and stays open.
  void applyValueEntry();
  /// Closes the field without an edit and gives the keyboard focus back.
  void closeValueEntry();

  EditorController& controller_;
  EditorWindow& window_;
  PresetActions& presets_;
  std::vector<ControlSpec> controls_;
  std::int32_t dragIndex_ = -1;
  // TRIGGER or STOP while it is down, and until its release has been sent.
  MomentaryPress press_;
  // A drag of the resize grip: no edit, only the window's size.
  ResizeGripDrag grip_;
  std::int32_t hoverIndex_ = -1;
  std::int32_t dragStartY_ = 0;
  std::int32_t currentPage_ = 0;
  std::int32_t hoveredButton_ = 0;
  double dragStartValue_ = 0.0;
  // The pointer's client y at the drag's last move (or its press), and whether the drag moves
  // by the fine factor since then.
  std::int32_t dragLastY_ = 0;
  bool dragFine_ = false;
  // The warnings shown in the editor, the one on top first; and whether the last press closed
  // one, so that the second press of a double click there is a press of its own, as it is after
  // a message box.
  std::deque<EditorMessage> messages_;
  bool pressClosedMessage_ = false;

  struct OpenEntry {
    int row = -1;
    std::uint32_t id = 0;
    TextField field;
    bool refused = false;
  };
  std::optional<OpenEntry> entry_;
  // The target of the host menu shown last, which the host may keep after the window has gone.
  Steinberg::IPtr<ControlMenuTarget> menuTarget_;
};

}  // namespace riser
