#include "gui_x11/x11_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "gui_x11/key_input.h"
#include "gui_x11/run_loop_registration.h"
#include "gui_x11/x11_error_trap.h"

namespace riser {
namespace {

// XEmbed: the info property's flag and the embedder's first message.
constexpr long kXEmbedVersion = 0;
constexpr long kXEmbedMapped = 1;
constexpr long kXEmbedEmbeddedNotify = 0;

constexpr long kEventMask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | LeaveWindowMask | KeyPressMask | FocusChangeMask;
constexpr unsigned kGrabMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

}  // namespace

X11Window::Watch::Watch(X11Window& owner) : window(&owner), outer(owner.watches_) { owner.watches_ = this; }

X11Window::Watch::~Watch() {
  if (!destroyed) window->watches_ = outer;
}

std::unique_ptr<X11Window> X11Window::create(Steinberg::Linux::IRunLoop& loop, unsigned long parent, int width,
                                             int height, WindowEvents& events) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return nullptr;
  std::unique_ptr<X11Window> window(new X11Window(loop, display, events));
  if (!window->open(parent, width, height)) return nullptr;
  return window;
}

X11Window::X11Window(Steinberg::Linux::IRunLoop& loop, Display* display, WindowEvents& events)
    : loop_(&loop), display_(display), events_(events) {}

bool X11Window::open(unsigned long parent, int width, int height) {
  XErrorTrap trap(display_);
  XWindowAttributes parentAttributes{};
  if (parent == 0 || XGetWindowAttributes(display_, parent, &parentAttributes) == 0) return false;
  screen_ = XScreenNumberOfScreen(parentAttributes.screen);
  root_ = RootWindow(display_, screen_);
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);

  // No background: the server never clears the window before a paint, so nothing flickers.
  // The colormap and border are given so that a parent of another depth is no BadMatch.
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;
  attributes.border_pixel = 0;
  attributes.colormap = DefaultColormap(display_, screen_);
  attributes.bit_gravity = NorthWestGravity;
  attributes.event_mask = kEventMask;
  window_ = XCreateWindow(display_, parent, 0, 0, static_cast<unsigned>(width_), static_cast<unsigned>(height_), 0,
                          DefaultDepth(display_, screen_), InputOutput, DefaultVisual(display_, screen_),
                          CWBackPixmap | CWBorderPixel | CWColormap | CWBitGravity | CWEventMask, &attributes);

  char infoName[] = "_XEMBED_INFO";
  char messageName[] = "_XEMBED";
  char* names[] = {infoName, messageName};
  Atom atoms[2] = {None, None};
  // Not "only if exists": a fresh server has no _XEMBED_INFO until someone interns it.
  XInternAtoms(display_, names, 2, False, atoms);
  xembedAtom_ = atoms[1];
  const long info[2] = {kXEmbedVersion, kXEmbedMapped};
  XChangeProperty(display_, window_, atoms[0], atoms[0], 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(info), 2);
  XMapWindow(display_, window_);
  // The one round trip that tells whether the window exists; the parent may have gone since.
  if (trap.errors() != 0) return false;

  connection_ = std::make_unique<RunLoopFd>(*loop_, ConnectionNumber(display_), [this] { round(false); });
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (!connection_->registered() || wakeFd_ < 0) return false;
  wake_ = std::make_unique<RunLoopFd>(*loop_, wakeFd_, [this] {
    std::uint64_t count = 0;
    while (read(wakeFd_, &count, sizeof count) > 0) {
    }
    round(false);
  });
  if (!wake_->registered()) return false;
  // The round trip above has read the first events into the queue already.
  wakeUp();
  return true;
}

X11Window::~X11Window() {
  for (Watch* watch = watches_; watch != nullptr; watch = watch->outer) watch->destroyed = true;
  // Out of the run loop first, so that nothing calls in while the rest goes.
  timers_.clear();
  connection_.reset();
  wake_.reset();
  if (wakeFd_ >= 0) close(wakeFd_);
  filter_ = nullptr;
  XErrorTrap trap(display_);
  // The picture's surface of the window goes before the window (its host's window may be gone).
  picture_.reset();
  if (grabbed_) XUngrabPointer(display_, CurrentTime);
  if (window_ != 0 && !windowGone_) XDestroyWindow(display_, window_);
  // Closing waits for the server; what failed (the host's window went first) is trapped.
  XCloseDisplay(display_);
}

void X11Window::setSize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  XErrorTrap trap(display_);
  if (!windowGone_) XResizeWindow(display_, window_, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
  invalidate();
}

void X11Window::invalidate() {
  dirty_ = true;
  if (watches_ == nullptr) wakeUp();
}

void X11Window::invalidate(const PixelBox& box) {
  if (box.width <= 0 || box.height <= 0) return;
  if (dirtyPart_) {
    const int right = std::max(dirtyPart_->x + dirtyPart_->width, box.x + box.width);
    const int bottom = std::max(dirtyPart_->y + dirtyPart_->height, box.y + box.height);
    dirtyPart_->x = std::min(dirtyPart_->x, box.x);
    dirtyPart_->y = std::min(dirtyPart_->y, box.y);
    dirtyPart_->width = right - dirtyPart_->x;
    dirtyPart_->height = bottom - dirtyPart_->y;
  } else {
    dirtyPart_ = box;
  }
  if (watches_ == nullptr) wakeUp();
}

void X11Window::wakeUp() {
  // A full counter is a wake-up already on its way.
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
}

void X11Window::afterRequests() {
  if (watches_ == nullptr && XEventsQueued(display_, QueuedAfterReading) > 0) wakeUp();
}

void X11Window::startTimer(int timerId, int intervalMs) {
  timers_.erase(timerId);
  timers_[timerId] = std::make_unique<RunLoopTimer>(*loop_, static_cast<std::uint64_t>(std::max(intervalMs, 1)),
                                                    [this] { round(true); });
}

void X11Window::stopTimer(int timerId) { timers_.erase(timerId); }

bool X11Window::grabPointer() {
  if (windowGone_) return false;
  XErrorTrap trap(display_);
  grabSerial_ = NextRequest(display_);
  grabbed_ = XGrabPointer(display_, window_, False, kGrabMask, GrabModeAsync, GrabModeAsync, None, None,
                          CurrentTime) == GrabSuccess;
  afterRequests();
  return grabbed_;
}

void X11Window::ungrabPointer() {
  if (!grabbed_) return;
  // Cleared first: the crossing event the release causes is then no loss of the grab.
  grabbed_ = false;
  XErrorTrap trap(display_);
  XUngrabPointer(display_, CurrentTime);
  XFlush(display_);
  afterRequests();
}

void X11Window::takeFocus() {
  if (windowGone_) return;
  XErrorTrap trap(display_);
  Window current = None;
  int revert = RevertToParent;
  XGetInputFocus(display_, &current, &revert);
  if (current != window_) {
    focusBefore_ = current;
    focusRevertBefore_ = revert;
  }
  XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
  XFlush(display_);
  afterRequests();
}

void X11Window::restoreFocus() {
  const unsigned long before = focusBefore_;
  focusBefore_ = 0;
  if (windowGone_) return;
  XErrorTrap trap(display_);
  Window current = None;
  int revert = RevertToParent;
  XGetInputFocus(display_, &current, &revert);
  // Only while the focus is still ours: the user may have given it to another window meanwhile.
  // A window that has gone since fails harmlessly under the trap.
  if (current == window_ && before != None) XSetInputFocus(display_, before, focusRevertBefore_, CurrentTime);
  XFlush(display_);
  afterRequests();
}

Point X11Window::translate(Point point, bool fromScreen) {
  XErrorTrap trap(display_);
  int x = 0;
  int y = 0;
  Window child = None;
  const bool done = !windowGone_ && XTranslateCoordinates(display_, fromScreen ? root_ : window_,
                                                          fromScreen ? window_ : root_,
                                                          static_cast<int>(std::lround(point.x)),
                                                          static_cast<int>(std::lround(point.y)), &x, &y, &child);
  afterRequests();
  return done ? Point{static_cast<float>(x), static_cast<float>(y)} : point;
}

Point X11Window::screenToClient(Point screen) { return translate(screen, true); }

Point X11Window::clientToScreen(Point client) { return translate(client, false); }

std::optional<Point> X11Window::pointerPosition() {
  XErrorTrap trap(display_);
  Window rootReturn = None;
  Window child = None;
  int rootX = 0;
  int rootY = 0;
  int x = 0;
  int y = 0;
  unsigned mask = 0;
  const bool sameScreen =
      !windowGone_ && XQueryPointer(display_, window_, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask) != 0;
  afterRequests();
  if (!sameScreen) return std::nullopt;
  return Point{static_cast<float>(x), static_cast<float>(y)};
}

int X11Window::rootSize(bool width) {
  XErrorTrap trap(display_);
  XWindowAttributes attributes{};
  const bool done = XGetWindowAttributes(display_, root_, &attributes) != 0;
  afterRequests();
  if (!done) return 0;
  return width ? attributes.width : attributes.height;
}

int X11Window::screenWidth() { return rootSize(true); }

int X11Window::screenHeight() { return rootSize(false); }

unsigned long X11Window::topLevelWindow() {
  XErrorTrap trap(display_);
  Window current = window_;
  for (;;) {
    Window rootReturn = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    const bool done = XQueryTree(display_, current, &rootReturn, &parent, &children, &count) != 0;
    if (children != nullptr) XFree(children);
    if (!done || parent == None || parent == rootReturn) {
      afterRequests();
      return done ? current : window_;
    }
    current = parent;
  }
}

void X11Window::round(bool timerTick) {
  Watch watch(*this);
  XErrorTrap trap(display_);
  if (!drainQueue(watch)) return;
  if (timerTick) {
    events_.onTimer();
    if (watch.destroyed) return;
  }
  // Painting may read the connection (cairo asks the server about itself once), so the queue
  // is emptied again until a pass finds nothing: a queued event never waits for the next call.
  do {
    if (!drainQueue(watch)) return;
    const bool pictureFits = picture_ != nullptr && picture_->width() == width_ && picture_->height() == height_;
    if ((exposed_ || dirtyPart_) && !pictureFits) dirty_ = true;
    if (dirty_) {
      paint(watch);
      if (watch.destroyed) return;
    } else if (dirtyPart_) {
      paintPart(watch);
      if (watch.destroyed) return;
    } else if (exposed_) {
      present();
    }
  } while (XPending(display_) > 0);
  // Invalidated while painting: the next round comes through the descriptor, not a loop here.
  if (dirty_ || dirtyPart_) wakeUp();
}

bool X11Window::drainQueue(Watch& watch) {
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (filter_) {
      // A copy: the filter may remove itself while it runs.
      const std::function<bool(const XEvent&)> filter = filter_;
      const bool taken = filter(event);
      if (watch.destroyed) return false;
      if (taken) continue;
    }
    handle(event);
    if (watch.destroyed) return false;
  }
  return true;
}

void X11Window::noteInput(unsigned state) {
  // The order in which this process took the events: two windows' events of one millisecond
  // carry the same server time.
  static std::uint64_t inputsTaken = 0;
  lastInputOrder_ = ++inputsTaken;
  shiftDown_ = (state & ShiftMask) != 0;
}

void X11Window::handle(const XEvent& event) {
  switch (event.type) {
    case Expose:
      if (event.xexpose.window == window_ && event.xexpose.count == 0) exposed_ = true;
      return;
    case ConfigureNotify:
      if (event.xconfigure.window == window_ &&
          (event.xconfigure.width != width_ || event.xconfigure.height != height_)) {
        width_ = event.xconfigure.width;
        height_ = event.xconfigure.height;
        dirty_ = true;
      }
      return;
    case DestroyNotify:
      if (event.xdestroywindow.window == window_) {
        windowGone_ = true;
        grabbed_ = false;
      }
      return;
    case ClientMessage:
      if (event.xclient.window == window_ && event.xclient.message_type == xembedAtom_ &&
          event.xclient.data.l[1] == kXEmbedEmbeddedNotify) {
        // Embedded (again): map, in case the embedder did not, and show the picture at once.
        XMapWindow(display_, window_);
        dirty_ = true;
      }
      return;
    case ButtonPress: {
      const XButtonEvent& button = event.xbutton;
      if (button.window != window_) return;
      noteInput(button.state);
      if (button.button == Button1) {
        if (doubleClick_.press(static_cast<std::uint32_t>(button.time), button.x, button.y)) {
          events_.onLeftButtonDoubleClick(button.x, button.y);
        } else {
          events_.onLeftButtonDown(button.x, button.y);
        }
      } else if (const int delta = wheelDelta(button.button); delta != 0) {
        events_.onMouseWheel(button.x_root, button.y_root, delta, (button.state & ShiftMask) != 0);
      } else {
        doubleClick_.reset();
        if (button.button == Button3) events_.onRightButtonDown(button.x, button.y);
      }
      return;
    }
    case KeyPress: {
      XKeyEvent key = event.xkey;
      if (key.window != window_) return;
      noteInput(key.state);
      KeySym keysym = NoSymbol;
      char text[8];
      XLookupString(&key, text, sizeof text, &keysym, nullptr);
      events_.onKeyDown(keyStrokeFromKeysym(keysym, key.state));
      return;
    }
    case FocusOut: {
      // Only the focus going to another window counts: not focus moving inside this one, nor a
      // grab's (a popup's), nor the end of the focus it had by the pointer before it took it.
      const int detail = event.xfocus.detail;
      const bool toAnother = detail == NotifyAncestor || detail == NotifyVirtual || detail == NotifyNonlinear ||
                             detail == NotifyNonlinearVirtual;
      if (event.xfocus.window == window_ && event.xfocus.mode == NotifyNormal && toAnother) events_.onFocusLost();
      return;
    }
    case ButtonRelease:
      if (event.xbutton.window != window_) return;
      noteInput(event.xbutton.state);
      if (event.xbutton.button == Button1) events_.onLeftButtonUp(event.xbutton.x, event.xbutton.y);
      return;
    case MotionNotify: {
      if (event.xmotion.window != window_) return;
      // Only the latest of a run of moves matters, as with the moves Windows coalesces.
      XEvent latest = event;
      while (XEventsQueued(display_, QueuedAlready) > 0) {
        XEvent next;
        XPeekEvent(display_, &next);
        if (next.type != MotionNotify || next.xmotion.window != window_) break;
        XNextEvent(display_, &latest);
      }
      noteInput(latest.xmotion.state);
      events_.onMouseMove(latest.xmotion.x, latest.xmotion.y);
      return;
    }
    case LeaveNotify: {
      const XCrossingEvent& crossing = event.xcrossing;
      if (crossing.window != window_) return;
      if (grabbed_) {
        // The grab reports no crossings, so one that the server sent after it began means the
        // grab has ended: the server ended it when the window stopped being viewable.
        if (crossing.serial >= grabSerial_) {
          grabbed_ = false;
          events_.onCaptureChanged();
        }
        return;
      }
      if (trackLeave_ && crossing.detail != NotifyInferior) {
        trackLeave_ = false;
        events_.onMouseLeave();
      }
      return;
    }
    default: return;
  }
}

void X11Window::paint(Watch& watch) {
  dirty_ = false;
  dirtyPart_.reset();
  exposed_ = false;
  if (windowGone_) return;
  // A picture of the window's size is painted over: a new image each time would cost the
  // allocation, its page faults and its clearing on every repaint.
  if (picture_ != nullptr && picture_->width() == width_ && picture_->height() == height_) {
    events_.onPaint(picture_->repaint(), width_, height_);
  } else {
    picture_.reset();
    auto picture = std::make_unique<X11Picture>(width_, height_);
    events_.onPaint(picture->canvas(), width_, height_);
    if (watch.destroyed) return;
    picture_ = std::move(picture);
  }
  if (watch.destroyed) return;
  present();
}

void X11Window::paintPart(Watch& watch) {
  const PixelBox box = *dirtyPart_;
  dirtyPart_.reset();
  if (windowGone_) return;
  events_.onPaint(picture_->repaintPart(box), width_, height_);
  if (watch.destroyed || windowGone_) return;
  if (exposed_) {
    present();
  } else {
    picture_->copyTo(display_, window_, screen_, box);
  }
}

void X11Window::present() {
  exposed_ = false;
  if (windowGone_ || picture_ == nullptr) return;
  picture_->copyTo(display_, window_, screen_);
}

}  // namespace riser
