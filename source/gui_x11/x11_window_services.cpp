/*
 * Answers the editor's window requests on X11 by keeping a list of windows, each with the popup
 * menu and file dialog that hang on it. The handle a caller holds is the address of the X11Window,
 * and requests that name a window look it up in that list first. A handle that is not listed gets
 * a quiet fallback: nothing happens, the input comes back unchanged, or the callback is told of
 * failure. Windows can be created only with a host's run loop, since their events arrive through
 * it.
 */
#include "gui_x11/x11_window_services.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "gui_x11/child_environment.h"
#include "gui_x11/child_process.h"
#include "gui_x11/x11_popup_menu.h"
#include "gui_x11/x11_window.h"
#include "gui_x11/xft_dpi.h"

namespace riser {

// Members go in reverse order: what hangs on the window goes before it.
struct X11WindowServices::Entry {
  // Never null in a listed entry: createWindow lists a window only once it has opened.
  std::unique_ptr<X11Window> window;
  // Stays here after the menu has closed, until the next showPopupMenu or the end of the window.
  std::unique_ptr<X11PopupMenu> menu;
  std::unique_ptr<FileDialogRun> dialog;
};

X11WindowServices::X11WindowServices(Steinberg::Linux::IRunLoop& loop) : loop_(&loop) {}

std::unique_ptr<WindowServices> X11WindowServices::servicesForFrame(Steinberg::IPlugFrame* frame) {
  if (frame == nullptr) return nullptr;
  // Asks the frame for its IRunLoop interface; a host whose frame has none gets no services.
  const Steinberg::FUnknownPtr<Steinberg::Linux::IRunLoop> loop(frame);
  if (!loop) return nullptr;
  return std::make_unique<X11WindowServices>(*loop);
}

double X11WindowServices::systemScale() {
  // A connection of its own, for this question only: the services may have no window yet.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1.0;
  // The string belongs to the connection, so it is parsed before XCloseDisplay frees it.
  const char* resources = XResourceManagerString(display);
  const double scale = resources != nullptr ? scaleFromXftDpi(resources) : 1.0;
  XCloseDisplay(display);
  return scale;
}

X11WindowServices::~X11WindowServices() {
  while (!windows_.empty()) destroyWindow(windows_.back()->window.get());
}

// The handle is only compared, not dereferenced, so one whose window has been destroyed can still
// be asked about and gives null.
X11WindowServices::Entry* X11WindowServices::find(NativeWindow window) const {
  for (const std::unique_ptr<Entry>& entry : windows_) {
    if (entry->window.get() == window) return entry.get();
  }
  return nullptr;
}

X11Window* X11WindowServices::x11Window(NativeWindow window) const {
  const Entry* entry = find(window);
  return entry != nullptr ? entry->window.get() : nullptr;
}

// A menu that has closed but is still kept in the entry counts as none.
X11PopupMenu* X11WindowServices::popupMenu(NativeWindow window) const {
  const Entry* entry = find(window);
  return entry != nullptr && entry->menu != nullptr && entry->menu->isOpen() ? entry->menu.get() : nullptr;
}

FileDialogRun* X11WindowServices::fileDialog(NativeWindow window) const {
  const Entry* entry = find(window);
  return entry != nullptr ? entry->dialog.get() : nullptr;
}

// The two handles differ in kind: `parent` carries the host's X window id in a pointer, while the
// result is the address of an X11Window. A result can therefore not be passed back as a parent.
NativeWindow X11WindowServices::createWindow(NativeWindow parent, int width, int height, WindowEvents& events) {
  if (!loop_) return nullptr;
  const auto parentId = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(parent));
  std::unique_ptr<X11Window> window = X11Window::create(*loop_, parentId, width, height, events);
  if (window == nullptr) return nullptr;
  auto entry = std::make_unique<Entry>();
  entry->window = std::move(window);
  windows_.push_back(std::move(entry));
  return windows_.back()->window.get();
}

void X11WindowServices::destroyWindow(NativeWindow window) {
  const auto found = std::find_if(windows_.begin(), windows_.end(),
                                  [&](const std::unique_ptr<Entry>& entry) { return entry->window.get() == window; });
  if (found == windows_.end()) return;
  // Out of the list before it goes, so that whatever runs while it goes cannot find it.
  std::unique_ptr<Entry> entry = std::move(*found);
  // Nothing may run between the move and this: the slot now holds a null entry, which find would
  // dereference.
  windows_.erase(found);
  entry.reset();
}

void X11WindowServices::setWindowSize(NativeWindow window, int width, int height) {
  if (X11Window* x11 = x11Window(window)) x11->setSize(width, height);
}

void X11WindowServices::invalidate(NativeWindow window) {
  if (X11Window* x11 = x11Window(window)) x11->invalidate();
}

void X11WindowServices::invalidatePart(NativeWindow window, const PixelBox& box) {
  if (X11Window* x11 = x11Window(window)) x11->invalidate(box);
}

void X11WindowServices::startTimer(NativeWindow window, int timerId, int intervalMs) {
  if (X11Window* x11 = x11Window(window)) x11->startTimer(timerId, intervalMs);
}

void X11WindowServices::stopTimer(NativeWindow window, int timerId) {
  if (X11Window* x11 = x11Window(window)) x11->stopTimer(timerId);
}

void X11WindowServices::captureMouse(NativeWindow window) {
  if (X11Window* x11 = x11Window(window)) x11->grabPointer();
}

// No window is named, so each is asked; ungrabPointer does nothing for one that does not hold the
// pointer.
void X11WindowServices::releaseMouse() {
  for (const std::unique_ptr<Entry>& entry : windows_) entry->window->ungrabPointer();
}

void X11WindowServices::takeKeyboardFocus(NativeWindow window) {
  if (X11Window* x11 = x11Window(window)) x11->takeFocus();
}

void X11WindowServices::restoreKeyboardFocus(NativeWindow window) {
  if (X11Window* x11 = x11Window(window)) x11->restoreFocus();
}

void X11WindowServices::trackMouseLeave(NativeWindow window) {
  if (X11Window* x11 = x11Window(window)) x11->trackLeave();
}

// Each window knows Shift only as of its own last input, so the window with the highest input
// order decides. With A at order 7 and Shift down, and B at order 9 without it, the answer is
// false. It is false too with no windows.
bool X11WindowServices::isShiftDown() {
  const X11Window* latest = nullptr;
  for (const std::unique_ptr<Entry>& entry : windows_) {
    if (latest == nullptr || entry->window->lastInputOrder() > latest->lastInputOrder()) latest = entry->window.get();
  }
  return latest != nullptr && latest->shiftDown();
}

Point X11WindowServices::screenToClient(NativeWindow window, Point screen) {
  X11Window* x11 = x11Window(window);
  return x11 != nullptr ? x11->screenToClient(screen) : screen;
}

std::optional<Point> X11WindowServices::pointerPosition(NativeWindow window) {
  X11Window* x11 = x11Window(window);
  return x11 != nullptr ? x11->pointerPosition() : std::nullopt;
}

// `done` gets 0 when the window is unknown or the menu cannot open.
void X11WindowServices::showPopupMenu(NativeWindow window, const PopupMenu& menu, int clientX, int clientY,
                                      std::function<void(int command)> done) {
  Entry* entry = find(window);
  if (entry == nullptr) {
    if (done) done(0);
    return;
  }
  // The old menu goes first: its closing gives the pointer back, which the new one takes.
  entry->menu.reset();
  // The menu is placed in the root window's pixels: a click at 10 in a window whose left edge is
  // at 200 opens it at 210.
  const Point at = entry->window->clientToScreen({static_cast<float>(clientX), static_cast<float>(clientY)});
  entry->menu =
      X11PopupMenu::open(*entry->window, menu, static_cast<int>(at.x), static_cast<int>(at.y), menu.scale, done);
  if (entry->menu == nullptr && done) done(0);
}

void X11WindowServices::showFileDialog(NativeWindow window, const FileDialogRequest& request,
                                       std::function<void(const FileDialogResult& result)> done) {
  Entry* entry = find(window);
  if (entry == nullptr) {
    if (done) done(FileDialogResult{FileDialogOutcome::failed, {}});
    return;
  }
  // One dialog per window: the previous run is dropped before another starts.
  entry->dialog.reset();
  FileDialogResult failure;
  entry->dialog = FileDialogRun::start(*loop_, request, entry->window->topLevelWindow(), environ, done, failure);
  // `done` was handed to start without a move, so it can still be called here with the reason
  // start left in `failure`.
  if (entry->dialog == nullptr && done) done(failure);
}

// True means that the launch succeeded, not that a folder was shown; false also when PATH has no
// xdg-open.
bool X11WindowServices::openFolder(NativeWindow /*window*/, const std::filesystem::path& folder) {
  const std::filesystem::path program = findProgram("xdg-open", environmentValue(environ, "PATH"));
  return !program.empty() && startDetached(program, {folder.string()}, childEnvironment(environ));
}

void X11WindowServices::showWarning(NativeWindow owner, const std::string& caption, const std::string& message) {
  systemMessageBoxes().showWarning(owner, caption, message);
  // Looked up only after the message box call, so an owner destroyed in the meantime is not
  // called.
  if (X11Window* x11 = x11Window(owner)) x11->events().onWarning(caption, message);
}

// One instance for the process, built at the first call and given no run loop.
WindowServices& x11WindowServices() {
  static X11WindowServices services;
  return services;
}

}  // namespace riser
