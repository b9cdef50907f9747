#pragma once
// Everything the editor asks of the window system, behind one seam: the desktop's scale, its
// child window, the refresh timer, repaints, mouse capture and leave tracking, the pointer's
// position, the Shift key, popup menus, file dialogs, warning boxes and opening a folder in the
// file manager. The window system in turn delivers paints, timer ticks and mouse events to a
// WindowEvents receiver.
//
// Every call takes the window it concerns, so one implementation serves any number of editors.
// Texts are UTF-8; an implementation converts them at the window-system boundary.
//
// Menus and file dialogs report how they ended through a function: a window system whose
// menus and dialogs are modal (Win32) calls it before the request returns; one that must not
// stop the host's loop (X11) calls it later, from that loop. Either way it is called once, and
// never once the window it was shown for has been destroyed.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/canvas.h"
#include "editor/file_dialog.h"
#include "editor/popup_menu.h"
#include "editor/window_events.h"
#include "os/message_box.h"
#include "os/native_window.h"

namespace Steinberg {
class IPlugFrame;
}  // namespace Steinberg

namespace riser {

class WindowServices : public MessageBoxes {
 public:
  /// The platform view type whose parents this window system can hold ("HWND",
  /// "X11EmbedWindowID"), or null when it can hold none.
  virtual const char* platformType() const = 0;

  /// Services of their own for an editor attached in the host whose frame is `frame` (null when
  /// the host set none), which the editor uses until it is removed; null when these services
  /// serve it themselves, as most window systems' do. The X11 services make a set on the
  /// host's run loop, which only the frame hands out.
  virtual std::unique_ptr<WindowServices> servicesForFrame(Steinberg::IPlugFrame* /*frame*/) { return nullptr; }

  /// The scale the desktop asks of programs (2: twice the pixels), for an editor whose host
  /// gives no content scale: 1 where the window system has no such setting or where hosts give
  /// the scale themselves (Win32).
  virtual double systemScale() { return 1.0; }

  /// Starts the drawing library for one editor; 0 when it did not start. Painting still
  /// works without it, it just draws nothing.
  virtual std::uintptr_t startGraphics() = 0;
  virtual void shutdownGraphics(std::uintptr_t token) = 0;

  /// Creates the editor's visible child window of width x height pixels in `parent`, sending
  /// its messages to `events`. Null when it cannot be created.
  virtual NativeWindow createWindow(NativeWindow parent, int width, int height, WindowEvents& events) = 0;
  virtual void destroyWindow(NativeWindow window) = 0;
  /// Resizes the window, keeping its position and stacking order.
  virtual void setWindowSize(NativeWindow window, int width, int height) = 0;
  /// Asks for a repaint of the whole window, without erasing.
  virtual void invalidate(NativeWindow window) = 0;
  /// Asks for a repaint of at least the part `box` of the window, without erasing: less to
  /// paint where the window system repaints in parts, the whole window where it does not.
  virtual void invalidatePart(NativeWindow window, const PixelBox& box) {
    static_cast<void>(box);
    invalidate(window);
  }

  virtual void startTimer(NativeWindow window, int timerId, int intervalMs) = 0;
  virtual void stopTimer(NativeWindow window, int timerId) = 0;

  virtual void captureMouse(NativeWindow window) = 0;
  virtual void releaseMouse() = 0;
  /// Asks for one onMouseLeave when the pointer next leaves the window.
  virtual void trackMouseLeave(NativeWindow window) = 0;
  /// Whether the Shift key is down now.
  virtual bool isShiftDown() = 0;
  /// Gives the window the keyboard focus, remembering where it was, so that typed keys come to
  /// the window's own events; restoreKeyboardFocus gives it back. Nothing grabs the keyboard.
  virtual void takeKeyboardFocus(NativeWindow /*window*/) {}
  /// Gives the focus back to where takeKeyboardFocus found it, if the window still has it.
  virtual void restoreKeyboardFocus(NativeWindow /*window*/) {}
  /// Screen pixels to the window's client pixels.
  virtual Point screenToClient(NativeWindow window, Point screen) = 0;
  /// Where the pointer is now, in the window's client pixels; none when that cannot be told.
  virtual std::optional<Point> pointerPosition(NativeWindow window) = 0;

  /// Shows the menu with its top-left corner at a client point of the window; `done` gets the
  /// chosen command, or 0 when the menu was dismissed or could not open.
  virtual void showPopupMenu(NativeWindow window, const PopupMenu& menu, int clientX, int clientY,
                             std::function<void(int command)> done) = 0;
  /// An open or save dialog owned by the window; `done` gets how it ended.
  virtual void showFileDialog(NativeWindow window, const FileDialogRequest& request,
                              std::function<void(const FileDialogResult& result)> done) = 0;
  /// Opens the folder in the system's file manager; false when that could not be started.
  virtual bool openFolder(NativeWindow window, const std::filesystem::path& folder) = 0;
  /// What users of this window system call its file manager, as a message names it.
  virtual const char* fileManagerName() const { return "the file manager"; }
  // Warning boxes: MessageBoxes::showWarning (owner, caption, message).
};

/// The services of a build without a window back-end: no platform view type, no window can be
/// made, and warnings go to the system's boxes. The window back-ends provide the real ones.
WindowServices& headlessWindowServices();

}  // namespace riser
