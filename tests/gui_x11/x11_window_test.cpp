// The editor's X11 child window under Xvfb: embedding, paints read back from the server,
// XTest input as WindowEvents, the pointer grab, timers and the queue in the host's run loop,
// and closing on every path with nothing left registered.

#include "gui_x11/x11_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/run_loop_linux.h"
#include "gui_cairo/canvas_cairo.h"
#include "support/x11_parent_window.h"
#include "support/x11_pixels.h"
#include "support/xtest_input.h"
#include "x11_test_support.h"

// Last: Xlib's macros (None, Bool, Status) would clash with GoogleTest's names.
#include <X11/Xlib.h>

namespace riser::test {
namespace {

// The parent is 400 by 300 with its corner at (100, 80) on the screen, and the child of 320 by 200
// fills only its upper left part. A client point such as (350, 20) is therefore outside the child
// but still over the parent, which several tests rely on.
constexpr int kParentX = 100;
constexpr int kParentY = 80;
constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kWait = 5000;

/// How many pixels of the window differ from the test picture painted off screen at the
/// window's size (all of them when the window could not be read).
int pixelsDifferingFromPicture(const WindowPixels& shown, Argb background) {
  // The reference is painted afresh at each call, so `background` must be the colour that was set
  // when the window last painted, not merely the colour at opening.
  CairoCanvas expected(kWidth, kHeight);
  paintTestPicture(expected, kWidth, kHeight, background);
  return pixelsDiffering(shown, canvasPixels(expected));
}

// The window keeps using `loop`, `parent` and `events`, so it is declared after them and would be
// destroyed before them. The recorder and the loop live through the whole test, which means their
// counts add up over several openings.
class X11WindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The order matters: the window goes first, `closed` then marks everything that follows as
    // late, and the extra turn of the loop gives a timer or descriptor that is still registered
    // the chance to show itself.
    window.reset();
    events.closed = true;
    loop.runFor(20);
    EXPECT_EQ(events.afterClose, 0) << "a delivery after the window was closed";
    EXPECT_EQ(loop.problems(), std::vector<std::string>{});
  }

  // The ASSERT macros can only leave a function that returns void, so the new window is handed
  // back through `into`.
  void open(host::PollRunLoop& runLoop, X11ParentWindow& host, RecordingEvents& receiver,
            std::unique_ptr<X11Window>& into) {
    ASSERT_TRUE(host.ok());
    into = X11Window::create(runLoop, host.id(), kWidth, kHeight, receiver);
    ASSERT_NE(into, nullptr);
  }
  void open() { open(loop, parent, events, window); }
  bool runUntil(const std::function<bool()>& done) { return loop.runUntil(done, kWait); }
  // `count` is the total since the recorder was made, not the number of paints since the last
  // call. More paints than asked for also satisfy it, so tests that need an exact number compare
  // `events.paints` afterwards.
  bool painted(int count = 1) {
    return runUntil([&] { return events.paints >= count; });
  }
  /// Screen point of a client point of the window (which sits at the parent's corner).
  int screenX(int x) const { return kParentX + x; }
  int screenY(int y) const { return kParentY + y; }

  host::PollRunLoop loop;
  X11ParentWindow parent{kParentX, kParentY, 400, 300};
  RecordingEvents events;
  std::unique_ptr<X11Window> window;
  XTestInput input;
};

TEST_F(X11WindowTest, IsAMappedChildOfTheHostsWindowWithTheXEmbedInfo) {
  open();
  ASSERT_TRUE(painted());
  // The questions go through the parent's connection, so the answers are what the server tells
  // another client and not what the window believes of itself.
  Display* host = parent.display();
  Window root = None;
  Window parentOfOurs = None;
  Window* children = nullptr;
  unsigned count = 0;
  ASSERT_NE(XQueryTree(host, window->window(), &root, &parentOfOurs, &children, &count), 0);
  // Only the parent is of interest. Xlib allocates the list of children, and leaves it null when
  // there are none.
  if (children != nullptr) XFree(children);
  EXPECT_EQ(parentOfOurs, parent.id());
  EXPECT_EQ(window->topLevelWindow(), parent.id());

  XWindowAttributes attributes{};
  ASSERT_NE(XGetWindowAttributes(host, window->window(), &attributes), 0);
  EXPECT_EQ(attributes.map_state, IsViewable);
  EXPECT_EQ(attributes.width, kWidth);
  EXPECT_EQ(attributes.height, kHeight);

  // With True the atom is looked up but not created, so None here means that nobody on this server
  // has ever named it and the window cannot have set the property.
  const Atom info = XInternAtom(host, "_XEMBED_INFO", True);
  ASSERT_NE(info, static_cast<Atom>(None));
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // The property's type is the same atom as its name. The length of 2 counts units of 32 bits: the
  // version and the flags.
  ASSERT_EQ(XGetWindowProperty(host, window->window(), info, 0, 2, False, info, &type, &format, &items, &after, &data),
            Success);
  ASSERT_EQ(items, 2u);
  // Xlib hands out items of format 32 as an array of long, even where a long has 64 bits. Reading
  // them as 32-bit integers would take the upper half of the first item for the second.
  const long* values = reinterpret_cast<const long*>(data);
  EXPECT_EQ(values[0], 0) << "XEmbed version";
  EXPECT_EQ(values[1], 1) << "the mapped flag";
  XFree(data);
}

TEST_F(X11WindowTest, PaintsAtOnceAndShowsExactlyTheOffScreenPicture) {
  // No timer runs: the first paint comes from the server's Expose alone, with no input.
  open();
  ASSERT_TRUE(painted());
  const WindowPixels shown = readWindowPixels(parent.display(), window->window());
  ASSERT_EQ(shown.width, kWidth);
  EXPECT_EQ(pixelsDifferingFromPicture(shown, events.background), 0);

  // An invalidate from outside any callback (the host resizing, say) repaints soon, too.
  events.background = 0xFF603020u;
  // The colour changes before the request, so pixels left over from the first paint would differ
  // from the new reference.
  window->invalidate();
  ASSERT_TRUE(painted(2));
  EXPECT_EQ(pixelsDifferingFromPicture(readWindowPixels(parent.display(), window->window()), events.background), 0);
}

TEST_F(X11WindowTest, APartInvalidatedRepaintsThatPartAloneAndAWholeInvalidateTheWhole) {
  open();
  ASSERT_TRUE(painted());
  const Argb first = events.background;
  // Two parts asked for before the round: one paint covers both, and only them.
  events.background = 0xFF305060u;
  // The boxes cover x 40 to 140, y 30 to 80 and x 200 to 220, y 150 to 160. The smallest box
  // around both starts at (40, 30) and ends at (220, 160), which is the 180 by 130 clip used
  // below.
  window->invalidate(PixelBox{40, 30, 100, 50});
  window->invalidate(PixelBox{200, 150, 20, 10});
  ASSERT_TRUE(painted(2));
  // The reference is built as the window should have been: the whole picture in the first colour,
  // then the new colour inside the clip only. A repaint that is too large or too small shows as
  // differing pixels.
  CairoCanvas expected(kWidth, kHeight);
  paintTestPicture(expected, kWidth, kHeight, first);
  expected.restart();
  expected.clipToPixels(PixelBox{40, 30, 180, 130});
  paintTestPicture(expected, kWidth, kHeight, events.background);
  const WindowPixels shown = readWindowPixels(parent.display(), window->window());
  ASSERT_EQ(shown.width, kWidth);
  EXPECT_EQ(pixelsDiffering(shown, canvasPixels(expected)), 0);
  loop.runFor(100);
  EXPECT_EQ(events.paints, 2) << "a part is painted once";

  // A part and the whole together: the whole.
  events.background = 0xFF603020u;
  window->invalidate(PixelBox{0, 0, 10, 10});
  window->invalidate();
  ASSERT_TRUE(painted(3));
  EXPECT_EQ(pixelsDifferingFromPicture(readWindowPixels(parent.display(), window->window()), events.background), 0);
  // An empty part asks for nothing.
  window->invalidate(PixelBox{5, 5, 0, 10});
  // Nothing can be waited for when nothing should happen, so the loop simply runs for a while and
  // the count must still be 3.
  loop.runFor(100);
  EXPECT_EQ(events.paints, 3);
}

TEST_F(X11WindowTest, AnExposeShowsThePictureAgainWithoutAPaint) {
  open();
  ASSERT_TRUE(painted());
  // Another window covers ours and goes away again.
  Display* host = parent.display();
  // The cover has the place and size of our window exactly. Each XSync waits until the server has
  // worked through the requests, so the covering and uncovering are both over before the loop
  // looks at the pixels.
  const Window cover = XCreateSimpleWindow(host, DefaultRootWindow(host), kParentX, kParentY, kWidth, kHeight, 0,
                                           WhitePixel(host, 0), WhitePixel(host, 0));
  XMapRaised(host, cover);
  XSync(host, False);
  XDestroyWindow(host, cover);
  XSync(host, False);
  // The pixels are polled instead of the paint count, because the picture has to come back while
  // the count stays at 1.
  EXPECT_TRUE(runUntil([&] {
    return pixelsDifferingFromPicture(readWindowPixels(host, window->window()), events.background) == 0;
  }));
  EXPECT_EQ(events.paints, 1);
}

TEST_F(X11WindowTest, TheEmbeddersNotifyRepaints) {
  open();
  ASSERT_TRUE(painted());
  Display* host = parent.display();
  // The event starts zeroed, so the fields not set below, the detail and the protocol version in
  // `data.l[2]` and `data.l[4]`, are 0. Format 32 is what makes `data.l` the valid view of the
  // data.
  XEvent notify{};
  notify.xclient.type = ClientMessage;
  notify.xclient.window = window->window();
  notify.xclient.message_type = XInternAtom(host, "_XEMBED", False);
  notify.xclient.format = 32;
  notify.xclient.data.l[0] = CurrentTime;
  notify.xclient.data.l[1] = 0;  // XEMBED_EMBEDDED_NOTIFY
  notify.xclient.data.l[3] = static_cast<long>(parent.id());
  // With an empty event mask the server sends the event to the client that created the window,
  // whatever events that client has selected.
  XSendEvent(host, window->window(), False, NoEventMask, &notify);
  XSync(host, False);
  EXPECT_TRUE(painted(2));
}

TEST_F(X11WindowTest, MouseInputArrivesInClientPixelsWithTheShiftState) {
  ASSERT_TRUE(input.ok());
  open();
  ASSERT_TRUE(painted());
  // Screen (115, 105) less the parent's corner (100, 80) gives client (15, 25).
  EXPECT_EQ(window->screenToClient({static_cast<float>(screenX(15)), static_cast<float>(screenY(25))}).x, 15.0f);
  EXPECT_EQ(window->screenToClient({static_cast<float>(screenX(15)), static_cast<float>(screenY(25))}).y, 25.0f);

  input.moveTo(screenX(30), screenY(40));
  input.press();
  input.release();
  input.wheel(true);
  input.keyDown("Shift_L");
  input.moveTo(screenX(31), screenY(41));
  input.wheel(false);
  // The second wheel step is the last event of interest, so once it is in, the whole list can be
  // compared. Shift is let go only after `shiftDown` has been asked, since that must see the key
  // held.
  ASSERT_TRUE(runUntil([&] { return events.of(EventKind::wheel).size() == 2; }));
  EXPECT_TRUE(window->shiftDown());
  input.keyUp("Shift_L");

  // Moves and buttons carry client pixels, but the wheel carries screen pixels: client (30, 40) is
  // reported as (130, 120). A step up is 120 and a step down -120, and the last field is the Shift
  // state. Comparing whole lists also rules out extra events.
  const std::vector<WindowEvent> expected = {
      {EventKind::move, 30, 40},
      {EventKind::down, 30, 40},
      {EventKind::up, 30, 40},
      {EventKind::wheel, screenX(30), screenY(40), 120, false},
      {EventKind::move, 31, 41},
      {EventKind::wheel, screenX(31), screenY(41), -120, true},
  };
  EXPECT_EQ(events.input, expected);
}

TEST_F(X11WindowTest, ThePointerIsToldInClientPixelsInsideTheWindowAndBeyondIt) {
  ASSERT_TRUE(input.ok());
  open();
  ASSERT_TRUE(painted());
  struct Case {
    int x;
    int y;
  };
  // The cases are a point inside, the last pixel (319, 199), a point right of the child but over
  // the parent, and one at screen (80, 70), which is up and left of the parent too. Negative
  // results must come through unclamped.
  for (const Case c : {Case{30, 40}, Case{kWidth - 1, kHeight - 1}, Case{kWidth + 30, 40}, Case{-20, -10}}) {
    input.moveTo(screenX(c.x), screenY(c.y));
    const std::optional<Point> pointer = window->pointerPosition();
    ASSERT_TRUE(pointer.has_value()) << c.x << ", " << c.y;
    EXPECT_EQ(pointer->x, static_cast<float>(c.x));
    EXPECT_EQ(pointer->y, static_cast<float>(c.y));
  }
  // Once the host's window has gone with ours, nothing can be told.
  parent.destroy();
  loop.runFor(50);
  EXPECT_FALSE(window->pointerPosition().has_value());
}

TEST_F(X11WindowTest, ASecondPressSoonAndCloseByIsADoubleClickAndTheThirdStartsAfresh) {
  ASSERT_TRUE(input.ok());
  open();
  ASSERT_TRUE(painted());
  // The second click is one pixel off in each direction and still pairs with the first. The third,
  // at the same spot, is a plain press again, so a fourth close by could have paired with it; nine
  // pixels to the right it does not.
  input.moveTo(screenX(50), screenY(50));
  input.click();
  input.moveTo(screenX(51), screenY(49));
  input.click();
  input.click();
  // Too far from the last press for a double click.
  input.moveTo(screenX(60), screenY(49));
  input.click();
  // Each release follows its press, so four releases mean that all four presses have been
  // recorded.
  ASSERT_TRUE(runUntil([&] { return events.of(EventKind::up).size() == 4; }));
  std::vector<EventKind> presses;
  for (const WindowEvent& event : events.input) {
    if (event.kind == EventKind::down || event.kind == EventKind::doubleClick) presses.push_back(event.kind);
  }
  EXPECT_EQ(presses, (std::vector<EventKind>{EventKind::down, EventKind::doubleClick, EventKind::down, EventKind::down}));
  // The double click reports the place of its own press, (51, 49), not that of the first one at
  // (50, 50).
  EXPECT_EQ(events.of(EventKind::doubleClick).front(), (WindowEvent{EventKind::doubleClick, 51, 49}));
}

TEST_F(X11WindowTest, LeavingIsReportedOnceAndOnlyWhenAskedFor) {
  ASSERT_TRUE(input.ok());
  open();
  ASSERT_TRUE(painted());
  input.moveTo(screenX(20), screenY(20));
  input.moveTo(screenX(kWidth + 30), screenY(20));  // out, unasked
  input.moveTo(screenX(20), screenY(20));
  // The point outside gives no move event without a grab, so the second move is the return to (20,
  // 20), and by then the first exit has been passed.
  ASSERT_TRUE(runUntil([&] { return events.of(EventKind::move).size() >= 2; }));
  EXPECT_FALSE(events.has(EventKind::leave));

  // One request, then two exits with a return between them: only the first exit may be reported,
  // as a request is used up by the leave it brings.
  window->trackLeave();
  input.moveTo(screenX(kWidth + 30), screenY(20));
  input.moveTo(screenX(20), screenY(20));
  input.moveTo(screenX(kWidth + 30), screenY(20));
  // The third move is the return between the two exits. The loop runs on after it so that a wrong
  // second leave would have time to arrive and be counted.
  ASSERT_TRUE(runUntil([&] { return events.of(EventKind::move).size() >= 3; }));
  loop.runFor(50);
  EXPECT_EQ(events.of(EventKind::leave).size(), 1u);
}

TEST_F(X11WindowTest, TheGrabKeepsThePointerOutsideTheWindowUntilReleased) {
  ASSERT_TRUE(input.ok());
  open();
  ASSERT_TRUE(painted());
  input.moveTo(screenX(40), screenY(40));
  input.press();
  // The press has to be handled before the grab is taken, as it would be when a control starts a
  // drag from its press handler.
  ASSERT_TRUE(runUntil([&] { return events.has(EventKind::down); }));
  ASSERT_TRUE(window->grabPointer());

  // Past the parent's edge, and the press ends there.
  input.moveTo(screenX(40), screenY(350));
  input.release();
  ASSERT_TRUE(runUntil([&] { return events.has(EventKind::up); }));
  EXPECT_EQ(events.of(EventKind::move).back(), (WindowEvent{EventKind::move, 40, 350}));
  EXPECT_EQ(events.of(EventKind::up).back(), (WindowEvent{EventKind::up, 40, 350}));

  // Nobody else gets the pointer while the window holds it, everybody after.
  EXPECT_FALSE(input.pointerFree());
  window->ungrabPointer();
  EXPECT_FALSE(window->holdsPointer());
  XSync(window->display(), False);  // the server has the release before the other request
  EXPECT_TRUE(input.pointerFree());
  // A loss reported late would come through the loop, so it gets some time before its absence is
  // checked.
  loop.runFor(30);
  EXPECT_FALSE(events.has(EventKind::captureChanged)) << "giving the pointer back is no loss of it";
}

TEST_F(X11WindowTest, LosingTheGrabIsReported) {
  ASSERT_TRUE(input.ok());
  open();
  ASSERT_TRUE(painted());
  input.moveTo(screenX(40), screenY(40));
  ASSERT_TRUE(window->grabPointer());
  // The host hides its window: the server ends the grab.
  parent.unmap();
  EXPECT_TRUE(runUntil([&] { return events.has(EventKind::captureChanged); }));
  // The window never called `ungrabPointer` here, so its own record of the grab has to follow the
  // server's news.
  EXPECT_FALSE(window->holdsPointer());
}

TEST_F(X11WindowTest, ClosingWhileHoldingThePointerGivesItBack) {
  ASSERT_TRUE(input.ok());
  open();
  ASSERT_TRUE(painted());
  input.moveTo(screenX(40), screenY(40));
  input.press();
  ASSERT_TRUE(window->grabPointer());
  // The window closes with the button still down, so the grab and the press are both under way at
  // that moment.
  window.reset();
  input.release();
  EXPECT_TRUE(input.pointerFree());
}

TEST_F(X11WindowTest, TimersTickInTheRunLoopUntilStopped) {
  open();
  window->startTimer(1, 20);
  window->startTimer(2, 30);
  EXPECT_EQ(loop.timerCount(), 2u);
  // The ticks of both timers go into one count, so this shows that ticking happens, not how it is
  // shared between them.
  ASSERT_TRUE(runUntil([&] { return events.ticks >= 4; }));
  window->stopTimer(1);
  window->stopTimer(2);
  // The loop has not run since the stops, so both timers must have been taken out of it within the
  // calls themselves.
  EXPECT_EQ(loop.timerCount(), 0u);
  const int ticks = events.ticks;
  // This is three periods of the first timer and two of the second, long enough for one that was
  // not really stopped to tick.
  loop.runFor(60);
  EXPECT_EQ(events.ticks, ticks);
}

TEST_F(X11WindowTest, EventsReadDuringARoundTripAreHandledInTheSameCall) {
  // No timer: only the descriptor brings the window its events. The press's handler makes
  // the rest of the input arrive and then a round trip, which reads it into the queue; the
  // descriptor then has nothing left to signal.
  ASSERT_TRUE(input.ok());
  open();
  ASSERT_TRUE(painted());
  input.moveTo(screenX(60), screenY(60));
  ASSERT_TRUE(runUntil([&] { return events.has(EventKind::move); }));
  // The handler is set only after the first move has been recorded. It acts on the press alone, so
  // the events it causes do not start it again.
  events.afterInput = [&](const WindowEvent& event) {
    if (event.kind != EventKind::down) return;
    input.release();
    input.moveTo(screenX(61), screenY(62));
    // The result is dropped; the call is made for the round trip to the server, which reads the
    // waiting release and move into Xlib's queue.
    window->screenToClient({0, 0});
  };
  input.press();
  // The first move was (60, 60) and the second is the one made inside the handler, so this
  // succeeds only if the queue is emptied without a new signal from the descriptor.
  EXPECT_TRUE(runUntil([&] { return events.of(EventKind::move).size() == 2; }));
  EXPECT_TRUE(events.has(EventKind::up));
}

TEST(X11WindowHostsWithoutDescriptorCalls, GetPaintsAndInputOnTimerTicks) {
  host::PollRunLoop loop(host::PollRunLoop::FdDelivery::never);
  X11ParentWindow parent(kParentX, kParentY, 400, 300);
  RecordingEvents events;
  XTestInput input;
  ASSERT_TRUE(input.ok());
  auto window = X11Window::create(loop, parent.id(), kWidth, kHeight, events);
  ASSERT_NE(window, nullptr);
  // This loop never calls descriptor handlers, so the timer is the only thing that gives the
  // window a turn to read its events, the first Expose included.
  window->startTimer(1, 50);
  ASSERT_TRUE(loop.runUntil([&] { return events.paints >= 1; }, kWait));
  EXPECT_EQ(pixelsDifferingFromPicture(readWindowPixels(parent.display(), window->window()), events.background), 0);
  input.moveTo(kParentX + 10, kParentY + 10);
  input.click();
  EXPECT_TRUE(loop.runUntil([&] { return events.has(EventKind::up); }, kWait));
  EXPECT_EQ(loop.fdCalls(), 0u);
  // The test does not use the fixture, so it closes the window and looks at the loop's problems
  // itself.
  window.reset();
  EXPECT_EQ(loop.problems(), std::vector<std::string>{});
}

// Each way a callback can close the window it came from.
enum class CloseInside { paint, tick, press };

// The fixture's TearDown runs here as well. Its reset finds the window already gone and does
// nothing, and it then checks that no delivery followed the close.
class X11WindowClosingInsideACallback : public X11WindowTest, public ::testing::WithParamInterface<CloseInside> {};

TEST_P(X11WindowClosingInsideACallback, LeavesNothingRegisteredAndDeliversNothingMore) {
  ASSERT_TRUE(input.ok());
  open();
  // Every case has a running timer, so closing always has something to take out of the loop
  // besides the event handler.
  window->startTimer(1, 10);
  bool closedInside = false;
  // The window is destroyed while a call from it is still on the stack, so its code must not touch
  // its members once the callback returns. `closed` is set inside the callback, so even a delivery
  // later in the same round counts as late.
  const auto close = [&] {
    window.reset();
    events.closed = true;
    closedInside = true;
  };
  switch (GetParam()) {
    case CloseInside::paint: events.afterPaint = close; break;
    case CloseInside::tick: events.afterTick = close; break;
    case CloseInside::press:
      events.afterInput = [&](const WindowEvent& event) {
        if (event.kind == EventKind::down) close();
      };
      input.moveTo(screenX(20), screenY(20));
      // The release and the move that follow the press may already be queued when the press closes
      // the window. They must be dropped, not delivered.
      input.click();
      input.moveTo(screenX(25), screenY(20));
      break;
  }
  ASSERT_TRUE(runUntil([&] { return closedInside; }));
  EXPECT_EQ(loop.eventHandlerCount(), 0u);
  EXPECT_EQ(loop.timerCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryCallback, X11WindowClosingInsideACallback,
                         ::testing::Values(CloseInside::paint, CloseInside::tick, CloseInside::press));

TEST_F(X11WindowTest, OpensAndClosesTenTimesPaintingEachTimeAtOnce) {
  for (int i = 0; i < 10; ++i) {
    // The recorder keeps its count from one opening to the next, so each round waits for one paint
    // more than it started with.
    const int before = events.paints;
    open();
    ASSERT_TRUE(runUntil([&] { return events.paints > before; })) << "open number " << i;
    window->startTimer(1, 50);
    window.reset();
    // Checking after every close, with a timer still running, shows the first round that leaves
    // something behind, not just a sum at the end.
    EXPECT_EQ(loop.eventHandlerCount(), 0u);
    EXPECT_EQ(loop.timerCount(), 0u);
  }
}

TEST_F(X11WindowTest, TwoWindowsOnTwoConnectionsWorkSideBySide) {
  ASSERT_TRUE(input.ok());
  // The first parent spans x 100 to 500, so the second one at 600 does not overlap it and neither
  // window hides the other.
  X11ParentWindow secondParent(600, 80, 400, 300);
  RecordingEvents secondEvents;
  // The colours differ, so a picture painted into the wrong window would fail the comparison.
  secondEvents.background = 0xFF305020u;
  std::unique_ptr<X11Window> second;
  open();
  open(loop, secondParent, secondEvents, second);
  EXPECT_NE(window->display(), second->display());
  ASSERT_TRUE(runUntil([&] { return events.paints >= 1 && secondEvents.paints >= 1; }));
  EXPECT_EQ(pixelsDifferingFromPicture(readWindowPixels(parent.display(), window->window()), events.background), 0);
  EXPECT_EQ(pixelsDifferingFromPicture(readWindowPixels(secondParent.display(), second->window()),
                                       secondEvents.background),
            0);

  input.moveTo(secondParent.x() + 5, secondParent.y() + 6);
  input.click();
  input.moveTo(screenX(7), screenY(8));
  input.click();
  ASSERT_TRUE(runUntil([&] { return events.has(EventKind::up) && secondEvents.has(EventKind::up); }));
  // Screen (605, 86) is (5, 6) in the second window. Each list must hold exactly one press, so a
  // click that went to both windows would fail too.
  EXPECT_EQ(secondEvents.of(EventKind::down), (std::vector<WindowEvent>{{EventKind::down, 5, 6}}));
  EXPECT_EQ(events.of(EventKind::down), (std::vector<WindowEvent>{{EventKind::down, 7, 8}}));
  // TearDown closes only the fixture's window; this one belongs to the test and must go before the
  // final check for anything left in the loop.
  second.reset();
}

TEST_F(X11WindowTest, TheHostDestroyingItsWindowFirstIsHarmless) {
  open();
  window->startTimer(1, 20);
  ASSERT_TRUE(painted());
  // Requests on the window after it went with its parent fail on the server; none of that may
  // reach Xlib's default handler, which would end the process.
  parent.destroy();
  // These requests are made before the loop has run, when the window cannot yet have read that it
  // is gone. The later invalidate and the reset come after it had the chance to, so both states
  // are covered.
  window->invalidate();
  window->setSize(200, 100);
  loop.runFor(100);
  window->invalidate();
  window.reset();
}

TEST_F(X11WindowTest, CreationFailsCleanlyWithoutAParent) {
  RecordingEvents unused;
  EXPECT_EQ(X11Window::create(loop, 0, kWidth, kHeight, unused), nullptr);
  // An id that no window has.
  EXPECT_EQ(X11Window::create(loop, parent.id() + 0x1234, kWidth, kHeight, unused), nullptr);
  // A creation that fails must take back whatever it registered on the way, as the caller gets no
  // object to close.
  EXPECT_EQ(loop.eventHandlerCount(), 0u);
}

}  // namespace
}  // namespace riser::test
