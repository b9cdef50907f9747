#pragma once
// The plug-in's own view: one window drawn by the editor itself on a fixed design canvas,
// scaled to fit the window, which the host may give any size. Its first size is the user's
// last choice (from the settings beside the user presets) times the host's content scale, or
// the desktop's scale where the host gives none. It reads everything it shows from the
// controller and sends every change to it as a host edit. Window-system calls go through
// WindowServices.
//
// The view holds the window, its size and the refresh timer; what the user does in it is the
// interaction's, and the preset bar's actions are the preset actions'.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "editor/editor_controller.h"
#include "editor/editor_interaction.h"
#include "editor/editor_layout.h"
#include "editor/editor_window.h"
#include "editor/palette.h"
#include "editor/preset_actions.h"
#include "editor/window_services.h"
#include "params/param_ids.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "presets/preset_browser.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

namespace riser {

/// The refresh timer: about 20 ticks a second.
inline constexpr int kEditorTimerId = 1;
inline constexpr int kEditorTimerIntervalMs = 50;

class Editor : public Steinberg::Vst::EditorView,
               public Steinberg::IPlugViewContentScaleSupport,
               public WindowEvents,
               private EditorWindow {
 public:
  /// A detached editor for `controller`, whose SDK controller it keeps a reference to, at the
  /// size of the user's settings below the data folder `settingsBase` gives (none: the design
  /// size) times the desktop's scale.
  Editor(EditorController& controller, WindowServices& services,
         UserFolderBaseSource settingsBase = systemUserFolderBase);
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
  /// Takes the host's new size, whatever it is, and resizes the window to it; the picture fits
  /// into it at 4:3 with the background around it.
  Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) override;
  /// Yes: the user may resize the host's window, or drag the editor's grip.
  Steinberg::tresult PLUGIN_API canResize() override { return Steinberg::kResultTrue; }
  /// Moves the rectangle's far corner to the nearest 4:3 size at a content scale of 0.5 to 3.
  Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* wanted) override;
  /// The view rectangle, which the host then knows as the view's size.
  Steinberg::tresult PLUGIN_API getSize(Steinberg::ViewRect* size) override;
  /// Scales the view by the factor in place of the desktop's scale, times the user's: asks the
  /// host's frame for the scaled size, or takes it at once without one.
  Steinberg::tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) override;

  /// Draws the editor fitted into the client area it is given.
  void onPaint(Canvas& canvas, int width, int height) override;
  void onTimer() override;

  /// Polls the 34 values and the preset text; repaints when either differs from the last poll.
  void refreshFromController();

  // The window's mouse input goes to the interaction.
  void onMouseMove(int x, int y) override { interaction_.onMouseMove(x, y); }
  void onLeftButtonDown(int x, int y) override { interaction_.onLeftButtonDown(x, y); }
  void onLeftButtonUp(int x, int y) override { interaction_.onLeftButtonUp(x, y); }
  void onLeftButtonDoubleClick(int x, int y) override { interaction_.onLeftButtonDoubleClick(x, y); }
  void onMouseWheel(int screenX, int screenY, int delta, bool shiftFlag) override {
    interaction_.onMouseWheel(screenX, screenY, delta, shiftFlag);
  }
  void onCaptureChanged() override { interaction_.onCaptureChanged(); }
  void onMouseLeave() override { interaction_.onMouseLeave(); }
  void onRightButtonDown(int x, int y) override { interaction_.onRightButtonDown(x, y); }
  bool onKeyDown(const KeyStroke& press) override { return interaction_.onKeyDown(press); }
  void onFocusLost() override { interaction_.onFocusLost(); }
  bool takesKeys() const override { return interaction_.valueEntryField() != nullptr; }

  /// Keys the host forwards: those the editor uses at the moment (typing in a value field) are
  /// kResultTrue, every other key kResultFalse, so that the host's shortcuts keep working.
  Steinberg::tresult PLUGIN_API onKeyDown(Steinberg::char16 key, Steinberg::int16 keyCode,
                                          Steinberg::int16 modifiers) override;
  Steinberg::tresult PLUGIN_API onKeyUp(Steinberg::char16 key, Steinberg::int16 keyCode,
                                        Steinberg::int16 modifiers) override;
  void onWarning(const std::string& caption, const std::string& message) override {
    interaction_.onWarning(caption, message);
  }

  EditorInteraction& interaction() { return interaction_; }
  const EditorInteraction& interaction() const { return interaction_; }
  PresetActions& presets() { return presets_; }

  EditorController* controller() const { return controller_; }
  NativeWindow window() const override { return window_; }
  std::uintptr_t graphicsToken() const { return graphicsToken_; }
  /// The scale of the size the view asks for: the user's times the host's (or desktop's), or a
  /// size chosen with the grip.
  double contentScale() const { return contentScale_; }
  /// The user's size as a scale, before the host's content scale multiplies it.
  double userScale() const { return userScale_; }
  const std::array<double, kParamCount>& valueCache() const { return valueCache_; }
  const std::string& presetText() const { return presetText_; }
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
  // What the interaction and the preset actions ask of the view.
  WindowServices& services() override { return attachedServices_ ? *attachedServices_ : services_; }
  PicturePlacement placement() const override;
  bool holdsClientPoint(int x, int y) const override;
  void invalidate() override;
  Steinberg::IPtr<Steinberg::Vst::IContextMenu> hostContextMenu(Steinberg::Vst::ParamID id) override;
  void requestSize(int width, int height) override;
  void rememberSize() override;

  /// Asks for the size of the user's scale times the host's: through the frame, which answers
  /// with onSize, or at once without one.
  void askScaledSize();
  /// Takes a size as the host's own: the rectangle, what the host knows of it, and the window's.
  void takeSize(const Steinberg::ViewRect& size);

  /// The teardown shared by removed and the destructor: drag, timer, window.
  void closeWindow();

  WindowServices& services_;
  std::unique_ptr<WindowServices> attachedServices_;
  EditorController* controller_;
  NativeWindow window_ = nullptr;
  std::uintptr_t graphicsToken_ = 0;
  UserFolderBaseSource settingsBase_;
  double contentScale_ = 1.0;
  // The host's content scale once it gave one, the desktop's before; and the user's own.
  double hostScale_ = 1.0;
  double userScale_ = 1.0;
  // Set by onSize: whether the host answered a request with it.
  bool sizeAnswered_ = false;
  // The size the view asks for, and the size the host last learnt (from getSize or onSize):
  // while they differ, the host's window has not been told the size asked for.
  Steinberg::ViewRect scaledSize_{0, 0, kDesignWidth, kDesignHeight};
  Steinberg::ViewRect hostSize_{0, 0, kDesignWidth, kDesignHeight};
  std::array<double, kParamCount> valueCache_{};
  std::string presetText_;
  const EditorPalette palette_ = kEditorPalette;
  // Declared before the preset actions it holds a reference to; neither uses the other while
  // they are made.
  EditorInteraction interaction_{*controller_, *this, presets_};
  PresetActions presets_{*controller_, *this, interaction_};
};

}  // namespace riser
