#pragma once
// The plug-in's own view: one window drawn by the editor itself on a fixed design canvas,
// scaled to the host's content scale. It reads everything it shows from the controller and
// sends every change to it as a host edit. Window-system calls go through WindowServices.

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/editor_controller.h"
#include "editor/editor_layout.h"
#include "editor/hit_test.h"
#include "editor/message_panel.h"
#include "editor/momentary_press.h"
#include "editor/paint_editor.h"
#include "editor/palette.h"
#include "editor/window_services.h"
#include "params/param_ids.h"
#include "presets/preset_browser.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

namespace riser {

/// The refresh timer: about 20 ticks a second.
inline constexpr int kEditorTimerId = 1;
inline constexpr int kEditorTimerIntervalMs = 50;

class Editor : public Steinberg::Vst::EditorView, public Steinberg::IPlugViewContentScaleSupport, public WindowEvents {
 public:
  /// A detached editor of the design size for `controller`, whose SDK controller it keeps a
  /// reference to.
  Editor(EditorController& controller, WindowServices& services);
  /// Closes a window that the host left open, then stops the drawing library.
  ~Editor() override;
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  /// True only for the window system's own view type ("HWND" on Windows, "X11EmbedWindowID"
  /// on Linux).
  Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
  /// Creates the child window in `parent` and starts the refresh timer, on window services of
  /// their own for the host's frame when the given ones make such (X11: on the frame's run
  /// loop). When a content scale came before and the host's window still has the size it was
  /// told earlier, asks the host's frame for the scaled size.
  Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
  /// Ends a knob drag, stops the timer and destroys the window, and with it what hangs on it:
  /// its menus, dialogs and warnings, and the services made for the attach.
  Steinberg::tresult PLUGIN_API removed() override;
  /// Takes the host's new size and resizes the window to it.
  Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) override;
  /// The view rectangle, which the host then knows as the view's size.
  Steinberg::tresult PLUGIN_API getSize(Steinberg::ViewRect* size) override;
  /// Scales the view: asks the host's frame for the scaled size, or takes it at once without one.
  Steinberg::tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) override;

  void onPaint(Canvas& canvas, int width, int height) override;
  void onTimer() override;

  /// Polls the 34 values and the preset text; repaints when either differs from the last poll.
  void refreshFromController();

  /// Starts a knob drag on `row` pressed at client y `clientY`: remembers where it began,
  /// opens the parameter's edit and captures the mouse. The value does not change yet.
  void startDrag(int row, int clientY);
  /// Ends a drag in progress with its one endEdit, or releases TRIGGER or STOP at once with its
  /// 0 and endEdit; false when neither was in progress. Releases no capture: callers that hold
  /// it release it themselves afterwards.
  bool finishDrag();

  /// What a paint needs of this editor's state.
  EditorPaintState paintState() const;

  // Mouse input (editor_interaction.cpp). Positions in client pixels.

  /// Drags the held knob, or follows the pointer's hover over controls and preset buttons.
  void onMouseMove(int x, int y) override;
  /// Starts what lies under the pointer: a preset action, TRIGGER, STOP, a tab, a Selector's
  /// menu or a knob drag. A drag still held (its release went elsewhere) ends first.
  void onLeftButtonDown(int x, int y) override;
  /// Ends a knob drag, or releases TRIGGER or STOP (after the shortest hold, see MomentaryPress).
  void onLeftButtonUp(int x, int y) override;
  /// Resets the control under the pointer to its default; on the preset arrows, TRIGGER and
  /// STOP it is a second click.
  void onLeftButtonDoubleClick(int x, int y) override;
  /// Nudges the control under the pointer by one step per notch; over the dragged knob's
  /// parameter the step is part of the drag's edit.
  void onMouseWheel(int screenX, int screenY, int delta, bool shiftFlag) override;
  /// Ends a knob drag or a button press whose capture was taken away.
  void onCaptureChanged() override;
  /// Clears the hover state.
  void onMouseLeave() override;
  /// Shows the warning in a panel over the editor, after those already shown are closed. While
  /// a panel is shown only its OK button acts; a knob drag ends when it opens.
  void onWarning(const std::string& caption, const std::string& message) override;

  /// The row of `controls` shown on the current page under a design point, or -1.
  int hitTestControl(double x, double y) const;
  /// One complete host edit of one parameter, clamped and stepped, with a repaint.
  void setParameterFromEditor(std::uint32_t id, double value);
  /// The choice menu of the Selector in `row`; a choice becomes one edit.
  void openSelectorMenu(int row);

  // Preset actions (preset_actions.cpp). Menus, dialogs and warnings are owned by the window;
  // what follows a menu or a dialog happens when it reports, which may be after the call.

  /// The preset menu: factory and user presets with the current one checked, and the file actions.
  void showPresetMenu();
  /// Steps to the previous (-1) or next (+1) preset across the factory bank and the user folder.
  /// A user preset that cannot be loaded is warned about and becomes the place the next step
  /// starts from, while the sound stays.
  void stepPreset(int direction);
  /// The save dialog (true) storing the current sound under a chosen name, or the load dialog.
  void showPresetFileDialog(bool forSaving);
  /// Reads a preset file and makes it the active user preset, named after the file; false
  /// after a warning, with the sound unchanged. A .vstpreset file gives its user preset's name,
  /// or is the factory preset whose sound it holds, or else is named after the file.
  bool loadUserPresetFile(const std::filesystem::path& path);
  /// Opens the user preset folder in the system's file manager.
  void openUserPresetFolder();
  /// A warning box with the preset actions' caption.
  void showPresetWarning(const std::string& text);

  /// Replaces the source of the user preset folder's base (tests point it at a folder of
  /// their own); the default is systemUserFolderBase.
  void setUserFolderBase(UserFolderBaseSource source) { presets_.setUserFolderBase(std::move(source)); }

  EditorController* controller() const { return controller_; }
  NativeWindow window() const { return window_; }
  std::uintptr_t graphicsToken() const { return graphicsToken_; }
  double contentScale() const { return contentScale_; }
  const std::vector<ControlSpec>& controls() const { return controls_; }
  const std::array<double, kParamCount>& valueCache() const { return valueCache_; }
  int dragIndex() const { return dragIndex_; }
  /// True while a tap of TRIGGER or STOP waits for the timer to send its release.
  bool buttonReleaseWaiting() const { return press_.releaseWaiting(); }
  int hoverIndex() const { return hoverIndex_; }
  int dragStartY() const { return dragStartY_; }
  int currentPage() const { return currentPage_; }
  int hoveredButton() const { return hoveredButton_; }
  double dragStartValue() const { return dragStartValue_; }
  const std::string& presetText() const { return presetText_; }
  /// The warning shown over the editor, or null.
  const EditorMessage* shownMessage() const { return messages_.empty() ? nullptr : &messages_.front(); }
  const EditorPalette& palette() const { return palette_; }

  // clang-format off
  OBJ_METHODS(Editor, CPluginView)
  DEFINE_INTERFACES
    DEF_INTERFACE(Steinberg::IPlugViewContentScaleSupport)
    DEF_INTERFACE(Steinberg::IPlugView)
  END_DEFINE_INTERFACES(FObject)
  REFCOUNT_METHODS(CPluginView)
  // clang-format on

 private:
  /// Repaints the whole window, when there is one.
  void invalidate();
  /// The teardown shared by removed and the destructor: drag, timer, window.
  void closeWindow();

  void pressAt(int x, int y);
  /// A press while a warning is shown: on the OK button it closes the warning.
  void pressOnMessage(int x, int y);
  void moveTo(int x, int y);
  /// The hover of the control and preset button under a client point.
  void hoverAt(int x, int y);
  /// The hover of where the pointer is now (none outside the window), for when the window
  /// may have missed its moves.
  void hoverAtPointer();
  void resetAt(int x, int y);
  void wheelAt(int screenX, int screenY, int delta, bool shiftFlag);
  /// Clamps, steps, sets and sends the value within an edit opened elsewhere, and repaints.
  void applyEditSteps(std::uint32_t id, double value);
  /// Ends a drag in progress and releases the mouse capture it took.
  void endDrag();
  /// Shows a popup menu at a client point, at the content scale, ending a drag first; `chosen`
  /// gets the chosen command or 0.
  void showMenu(PopupMenu menu, ClientPoint at, std::function<void(int command)> chosen);
  /// What the editor does when a menu or a dialog shown for window `shownFor` reports: `then`,
  /// unless that window has gone since. A report that comes later from the window system's
  /// loop (`fromLoop`), not from inside the request, is handled as a press is: a drag begun
  /// meanwhile ends first, and the hover follows the pointer afterwards.
  void takeReport(NativeWindow shownFor, bool fromLoop, const std::function<void()>& then);
  /// What the save (true) or load dialog reported.
  void takeDialogResult(bool forSaving, const FileDialogResult& result);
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

  void savePresetAs(const std::filesystem::path& path);
  /// The preset of a .vstpreset file, through the controller; false after a warning.
  bool readVstPresetFile(const std::filesystem::path& path, PresetData& preset);
  /// The factory preset the sound is, looked up only while no user preset is active; -1 otherwise.
  int currentFactoryIndex(const std::string& currentName) const;

  /// The preset browser's warnings go through the window services of the moment.
  class Warnings final : public MessageBoxes {
   public:
    explicit Warnings(Editor& editor) : editor_(editor) {}
    void showWarning(NativeWindow owner, const std::string& caption, const std::string& message) override {
      editor_.windowServices().showWarning(owner, caption, message);
    }

   private:
    Editor& editor_;
  };

  /// The services of the window: those made for the host's frame at the attach, else those the
  /// editor was given.
  WindowServices& windowServices() { return attachedServices_ ? *attachedServices_ : services_; }

  WindowServices& services_;
  std::unique_ptr<WindowServices> attachedServices_;
  EditorController* controller_;
  Warnings warnings_{*this};
  PresetBrowser presets_;
  NativeWindow window_ = nullptr;
  std::uintptr_t graphicsToken_ = 0;
  double contentScale_ = 1.0;
  // The size for the content scale, and the size the host last learnt (from getSize or onSize):
  // while they differ, the host's window has not been told the scaled size.
  Steinberg::ViewRect scaledSize_{0, 0, kDesignWidth, kDesignHeight};
  Steinberg::ViewRect hostSize_{0, 0, kDesignWidth, kDesignHeight};
  std::vector<ControlSpec> controls_;
  std::array<double, kParamCount> valueCache_{};
  std::int32_t dragIndex_ = -1;
  // TRIGGER or STOP while it is down, and until its release has been sent.
  MomentaryPress press_;
  std::int32_t hoverIndex_ = -1;
  std::int32_t dragStartY_ = 0;
  std::int32_t currentPage_ = 0;
  std::int32_t hoveredButton_ = 0;
  double dragStartValue_ = 0.0;
  // The pointer's client y at the drag's last move (or its press), and whether the drag moves
  // by the fine factor since then.
  std::int32_t dragLastY_ = 0;
  bool dragFine_ = false;
  std::string presetText_;
  // The warnings shown in the editor, the one on top first; and whether the last press closed
  // one, so that the second press of a double click there is a press of its own, as it is after
  // a message box.
  std::deque<EditorMessage> messages_;
  bool pressClosedMessage_ = false;
  const EditorPalette palette_ = kEditorPalette;
};

}  // namespace riser
