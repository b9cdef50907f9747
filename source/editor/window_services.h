#pragma once
// Everything the editor asks of the window system, behind one seam: its child window, the
// refresh timer, repaints, mouse capture and leave tracking, the pointer's position, the Shift
// key, popup menus, file dialogs, warning boxes and opening a folder in the file manager. The
// window system in turn delivers paints, timer ticks and mouse events to a WindowEvents
// receiver.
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
#include "os/message_box.h"
#include "os/native_window.h"

namespace Steinberg {
class IPlugFrame;
}  // namespace Steinberg

namespace riser {

/// What a window delivers to its editor. Positions are in client pixels unless said otherwise.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;

  /// Draw the whole client area, width x height pixels, onto the canvas. After invalidatePart
  /// the canvas may be clipped to the parts asked for: what is drawn is the same either way.
  virtual void onPaint(Canvas& canvas, int width, int height) = 0;
  /// A tick of the refresh timer.
  virtual void onTimer() = 0;

  // Mouse input. A receiver without mouse handling ignores it.
  virtual void onMouseMove(int /*x*/, int /*y*/) {}
  virtual void onLeftButtonDown(int /*x*/, int /*y*/) {}
  virtual void onLeftButtonUp(int /*x*/, int /*y*/) {}
  /// The second press of a double click, delivered instead of a second button-down.
  virtual void onLeftButtonDoubleClick(int /*x*/, int /*y*/) {}
  /// A wheel turn: the pointer in screen pixels, the signed delta (120 a notch) and whether
  /// the wheel message's key flags hold Shift.
  virtual void onMouseWheel(int /*screenX*/, int /*screenY*/, int /*delta*/, bool /*shiftFlag*/) {}
  /// The mouse capture was taken away (by another window, or by the window's destruction).
  virtual void onCaptureChanged() {}
  /// The pointer left the window after trackMouseLeave asked to hear of it.
  virtual void onMouseLeave() {}

  /// A warning owned by the window, from a window system without message boxes of its own
  /// (X11): the receiver shows it in the window until the user closes it.
  virtual void onWarning(const std::string& /*caption*/, const std::string& /*message*/) {}
};

/// One entry of a popup menu.
struct MenuItem {
  enum class Kind { command, separator, submenu };

  Kind kind = Kind::command;
  std::string text;  // UTF-8, shown as it is (an implementation doubles nothing)
  int command = 0;   // returned when chosen; 0 for separators and submenus
  bool checked = false;
  bool grayed = false;
  std::vector<MenuItem> submenu;  // the entries of a submenu
};

struct PopupMenu {
  std::vector<MenuItem> items;
  /// The editor's content scale, for menus the plug-in draws itself (X11); system menus (Win32)
  /// have the system's size.
  double scale = 1.0;
};

/// An open or save dialog, with the settings an implementation passes on to the system's dialog
/// (on Windows, the fields of OPENFILENAMEW of the same meaning).
struct FileDialogRequest {
  bool forSaving = false;
  std::string title;              // UTF-8
  std::string filterDescription;  // e.g. "Presets (*.ext, *.other)"
  std::vector<std::string> filterPatterns;  // e.g. "*.ext", "*.other"; the filter shows them all
  int filterIndex = 0;            // which filter pair is selected; 0 is the first
  std::string defaultExtension;   // without the dot; appended to a typed name without extension
  std::filesystem::path initialFolder;
  std::filesystem::path initialName;  // may be empty
  std::size_t fileBufferChars = 0;    // capacity of the file name buffer, in UTF-16 units
  std::uint32_t flags = 0;            // the OFN_ flags
};

/// How a file dialog ended: a file chosen, cancelled by the user, failed to open, or not
/// available at all (no dialog program installed, on X11).
enum class FileDialogOutcome { chosen, cancelled, failed, unavailable };

struct FileDialogResult {
  FileDialogOutcome outcome = FileDialogOutcome::cancelled;
  std::filesystem::path path;  // the chosen file when chosen
};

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
  // Warning boxes: MessageBoxes::showWarning (owner, caption, message).
};

/// The services of a build without a window back-end: no platform view type, no window can be
/// made, and warnings go to the system's boxes. The window back-ends provide the real ones.
WindowServices& headlessWindowServices();

}  // namespace riser
