#pragma once
// The editor's window inside a host's X window: a child window on an X connection of its own,
// living in the host's run loop. The connection's descriptor, a wake-up descriptor of its own
// and every timer are registered with the host's IRunLoop; each callback reads and handles every
// event in the queue, without blocking, and then paints what was invalidated. Xlib may read
// events off the connection whenever it sends (the descriptor then never signals them), so
// whatever leaves events queued outside a callback uses the wake-up descriptor. Painting goes
// through an off-screen picture (X11Picture), input becomes WindowEvents calls as the Windows
// editor gets them.
//
// XEmbed: the window carries _XEMBED_INFO with the mapped flag and maps itself; the embedder's
// XEMBED_EMBEDDED_NOTIFY repaints it. Destroying the object unregisters everything from the run
// loop, releases a pointer grab and closes the connection, also from inside any callback.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "editor/canvas.h"
#include "editor/window_services.h"
#include "gui_x11/pointer_input.h"
#include "gui_x11/x11_picture.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

typedef struct _XDisplay Display;
typedef union _XEvent XEvent;

namespace riser {

class RunLoopFd;
class RunLoopTimer;

class X11Window {
 public:
  /// Opens a connection to the display DISPLAY names and creates, in `parent`, a mapped child
  /// window of width x height pixels whose events go to `events`. Null when the display cannot
  /// be opened, the parent does not exist or the run loop refuses the connection's descriptor.
  static std::unique_ptr<X11Window> create(Steinberg::Linux::IRunLoop& loop, unsigned long parent, int width,
                                           int height, WindowEvents& events);
  ~X11Window();
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  Display* display() const { return display_; }
  /// The receiver the window delivers to.
  WindowEvents& events() const { return events_; }
  unsigned long window() const { return window_; }
  unsigned long root() const { return root_; }
  /// The screen the window is on; its windows have that screen's default visual and colormap.
  int screen() const { return screen_; }
  Steinberg::Linux::IRunLoop& runLoop() const { return *loop_; }
  int width() const { return width_; }
  int height() const { return height_; }

  void setSize(int width, int height);
  /// Repaints the whole window: at the end of the callback in progress, or in a round of its
  /// own soon after when called from outside one.
  void invalidate();
  /// Repaints at least the part `box` of the window, as invalidate does the whole of it.
  void invalidate(const PixelBox& box);

  /// A run-loop timer calling WindowEvents::onTimer; starting a running id restarts it.
  void startTimer(int timerId, int intervalMs);
  void stopTimer(int timerId);

  /// Takes the pointer: every pointer event comes to this window until ungrabPointer, also
  /// outside it. False when the server refused (another client holds the pointer).
  bool grabPointer();
  /// Gives the pointer back; nothing when this window does not hold it.
  void ungrabPointer();
  bool holdsPointer() const { return grabbed_; }

  /// Gives the window the keyboard focus, remembering which window had it; restoreFocus gives
  /// it back to that window while the focus is still this window's. Neither grabs the keyboard.
  void takeFocus();
  void restoreFocus();

  /// One onMouseLeave when the pointer next leaves the window.
  void trackLeave() { trackLeave_ = true; }
  /// Whether Shift was down at the last input event, and when the process took that event,
  /// counted over every window (on the host's user-interface thread, which all of them use).
  bool shiftDown() const { return shiftDown_; }
  std::uint64_t lastInputOrder() const { return lastInputOrder_; }

  // Questions to the server. Each is a round trip; called outside a callback, it makes sure
  // that whatever events the round trip queued get a round of their own.
  Point screenToClient(Point screen);
  Point clientToScreen(Point client);
  /// Where the pointer is, in the window's pixels; none while it is on another screen or the
  /// window is gone.
  std::optional<Point> pointerPosition();
  /// The width and height of the screen the window is on.
  int screenWidth();
  int screenHeight();
  /// The top-level window around this one (the child of the root that holds it), which a
  /// dialog program can be made transient for; the window itself when it cannot be told.
  unsigned long topLevelWindow();

  /// Gives every event to `filter` first; an event it answers true for is not handled here.
  /// Popups take the pointer and the keyboard this way. Null removes it.
  void setEventFilter(std::function<bool(const XEvent&)> filter) { filter_ = std::move(filter); }

  /// For code that makes requests on the connection itself (popups): after requests made
  /// outside a round, any flush or round trip may have read events off the connection, which
  /// its descriptor then never signals; they get a round of their own.
  void afterRequests();

 private:
  /// Set when the window object is destroyed while a callback of it is on the stack.
  struct Watch {
    explicit Watch(X11Window& window);
    ~Watch();
    X11Window* window;
    Watch* outer;
    bool destroyed = false;
  };

  X11Window(Steinberg::Linux::IRunLoop& loop, Display* display, WindowEvents& events);
  bool open(unsigned long parent, int width, int height);
  /// One round of a callback: the queue, then the timer's tick when it is one, then paints.
  void round(bool timerTick);
  /// Handles the queue until it is empty; false when the window went meanwhile.
  bool drainQueue(Watch& watch);
  void handle(const XEvent& event);
  void paint(Watch& watch);
  /// Paints only the parts invalidated, onto the picture kept of the last paint.
  void paintPart(Watch& watch);
  void present();
  /// Makes the window's own wake-up descriptor readable, so that the host calls a round soon.
  void wakeUp();
  int rootSize(bool width);
  /// A point from the root's pixels to the window's, or back; unchanged when the window is gone.
  Point translate(Point point, bool fromScreen);
  void noteInput(unsigned state);

  Steinberg::IPtr<Steinberg::Linux::IRunLoop> loop_;
  Display* display_;
  WindowEvents& events_;
  unsigned long window_ = 0;
  unsigned long root_ = 0;
  int screen_ = 0;
  unsigned long xembedAtom_ = 0;
  int width_ = 0;
  int height_ = 0;

  std::unique_ptr<RunLoopFd> connection_;
  int wakeFd_ = -1;  // an eventfd
  std::unique_ptr<RunLoopFd> wake_;
  std::map<int, std::unique_ptr<RunLoopTimer>> timers_;
  std::function<bool(const XEvent&)> filter_;
  std::unique_ptr<X11Picture> picture_;
  DoubleClickDetector doubleClick_;

  Watch* watches_ = nullptr;
  bool dirty_ = true;         // the picture must be painted anew
  std::optional<PixelBox> dirtyPart_;  // or, when it is not, this part of it
  bool exposed_ = false;      // the picture must be copied to the window again
  bool windowGone_ = false;   // destroyed with the host's window
  bool grabbed_ = false;
  unsigned long grabSerial_ = 0;  // the request that took the pointer
  bool trackLeave_ = false;
  unsigned long focusBefore_ = 0;  // the window that had the focus before takeFocus
  int focusRevertBefore_ = 0;
  bool shiftDown_ = false;
  std::uint64_t lastInputOrder_ = 0;
};

}  // namespace riser
