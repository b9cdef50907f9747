#pragma once
// The editor's window services on X11, for the editors of one host run loop: each window an
// X11Window on a connection of its own, timers in the host's run loop, the pointer grab as the
// mouse capture, popup menus of our own, file dialogs by a dialog program, folders opened with
// xdg-open and warnings handed to the window. A NativeWindow of these services is its
// X11Window; the parent handed to createWindow is the host's X window id. Menus and dialogs
// hang on their window: closing it closes them.
//
// The run loop is the host's, from the frame it gives a view before attaching it. The module's
// controllers get the services without one (x11WindowServices), which answer the platform type
// and make a set on the frame's run loop for each editor that attaches (servicesForFrame).

#include <functional>
#include <memory>
#include <vector>

#include "editor/window_services.h"
#include "gui_x11/file_dialog_run.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

namespace riser {

class X11PopupMenu;
class X11Window;

class X11WindowServices final : public WindowServices {
 public:
  /// Without a run loop: no window can be made here, only services for a frame that has one.
  X11WindowServices() = default;
  explicit X11WindowServices(Steinberg::Linux::IRunLoop& loop);
  /// Destroys the windows left open.
  ~X11WindowServices() override;
  X11WindowServices(const X11WindowServices&) = delete;
  X11WindowServices& operator=(const X11WindowServices&) = delete;

  const char* platformType() const override { return "X11EmbedWindowID"; }
  /// The Xft.dpi resource of the X server of DISPLAY, over 96; 1 without the resource or the
  /// server.
  double systemScale() override;
  /// Services on the run loop that the frame hands out (Steinberg::Linux::IRunLoop); none
  /// without one, and then these make no window either.
  std::unique_ptr<WindowServices> servicesForFrame(Steinberg::IPlugFrame* frame) override;
  /// Cairo needs no start; every editor gets the same token.
  std::uintptr_t startGraphics() override { return 1; }
  void shutdownGraphics(std::uintptr_t /*token*/) override {}

  /// Null without a run loop.
  NativeWindow createWindow(NativeWindow parent, int width, int height, WindowEvents& events) override;
  void destroyWindow(NativeWindow window) override;
  void setWindowSize(NativeWindow window, int width, int height) override;
  void invalidate(NativeWindow window) override;
  void invalidatePart(NativeWindow window, const PixelBox& box) override;
  void startTimer(NativeWindow window, int timerId, int intervalMs) override;
  void stopTimer(NativeWindow window, int timerId) override;
  void captureMouse(NativeWindow window) override;
  void releaseMouse() override;
  void takeKeyboardFocus(NativeWindow window) override;
  void restoreKeyboardFocus(NativeWindow window) override;
  void trackMouseLeave(NativeWindow window) override;
  /// Shift as the latest input event of any of the windows had it.
  bool isShiftDown() override;
  Point screenToClient(NativeWindow window, Point screen) override;
  std::optional<Point> pointerPosition(NativeWindow window) override;
  /// Shows the menu, at its scale, with its top-left corner at a client point of the window
  /// and reports the chosen command (0: dismissed) through `done`, later, from the host's run
  /// loop; at once, with 0, when the menu cannot open. A menu still open when its window
  /// closes, or when the window's next menu opens, closes without a report.
  void showPopupMenu(NativeWindow window, const PopupMenu& menu, int clientX, int clientY,
                     std::function<void(int command)> done) override;
  /// Shows the open or save dialog of the request, transient for the window's top-level
  /// window, and reports how it ended through `done`, later, from the host's run loop; at once
  /// when no dialog program is installed (unavailable) or it did not start (failed). A dialog
  /// still open when its window closes, or when the window's next dialog opens, is ended
  /// without a report.
  void showFileDialog(NativeWindow window, const FileDialogRequest& request,
                      std::function<void(const FileDialogResult& result)> done) override;
  /// Starts xdg-open on the folder, detached; false when it is not installed or did not start.
  bool openFolder(NativeWindow window, const std::filesystem::path& folder) override;
  /// X11 has no message boxes: a warning owned by a window of these services goes to the
  /// window's receiver (WindowEvents::onWarning), which shows it; every warning also goes to
  /// standard error, for the host's log.
  void showWarning(NativeWindow owner, const std::string& caption, const std::string& message) override;

  /// The X window behind a window of these services, its open menu and its running dialog;
  /// null for any other handle, and when none is open.
  X11Window* x11Window(NativeWindow window) const;
  X11PopupMenu* popupMenu(NativeWindow window) const;
  FileDialogRun* fileDialog(NativeWindow window) const;

 private:
  struct Entry;
  Entry* find(NativeWindow window) const;

  Steinberg::IPtr<Steinberg::Linux::IRunLoop> loop_;
  std::vector<std::unique_ptr<Entry>> windows_;
};

/// The services the module's controllers are made with: no run loop of their own, so no window
/// and no state; each attach gets a set of its own on the host's run loop.
WindowServices& x11WindowServices();

}  // namespace riser
