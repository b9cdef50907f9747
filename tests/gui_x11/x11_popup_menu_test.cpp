// The editor's own popup menus under Xvfb: their pictures on the screen, hover, choosing with
// XTest clicks, every way of closing, submenus, staying on the screen, and giving the pointer
// and the keyboard back each time.

#include "gui_x11/x11_popup_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/palette.h"
#include "gui_x11/menu_paint.h"
#include "gui_x11/x11_window.h"
#include "host/run_loop_linux.h"
#include "gui_cairo/canvas_cairo.h"
#include "menu_items.h"
#include "support/x11_parent_window.h"
#include "support/x11_pixels.h"
#include "support/xtest_input.h"
#include "support/xvfb_server.h"
#include "x11_test_support.h"

// Last: Xlib's macros (None, Bool, Status) would clash with GoogleTest's names.
#include <X11/Xlib.h>

namespace riser::test {
namespace {

constexpr int kWait = 5000;
// The anchor lies over the owner's window, which covers x 100 to 419 and y 80 to 279 on the
// screen, so input that slipped past the menu would show up in events.
constexpr int kMenuX = 300;
constexpr int kMenuY = 200;

// The commands are non-zero because a report of 0 means that the menu closed without a choice.
PopupMenu testMenu() {
  return PopupMenu{{menuCommand("First", 11), menuCommand("Checked", 12, true), menuSeparator(),
                    menuCommand("Grayed", 13, false, true),
                    menuSubmenu("More", {menuCommand("Inner A", 21), menuCommand("Inner B", 22)})}};
}

// Row indices into testMenu, where the separator counts as a row too. They must follow any change
// to the order there.
constexpr int kFirst = 0;
constexpr int kSeparator = 2;
constexpr int kGrayed = 3;
constexpr int kMore = 4;

// Repeats the menu's layout at scale 1.0, the scale that the tests open it with; at another scale
// the points and pictures worked out from it would not match the window.
MenuLayout layoutOf(const std::vector<MenuItem>& items) {
  const MenuMetrics metrics = menuMetrics(1.0);
  return layoutMenu(items, menuTextWidths(items, metrics), metrics);
}

/// Whether a window of these ids is still a child of the root.
bool onScreen(Display* display, unsigned long window) {
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  // XQueryTree lists direct children of the root, mapped or not, so a menu window that was merely
  // hidden would still be found. If the call fails, the list stays empty and the answer is false.
  XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
  bool found = false;
  for (unsigned i = 0; i < count; ++i) found = found || children[i] == window;
  if (children != nullptr) XFree(children);
  return found;
}

// Opens menus on an owner window embedded in a foreign parent. The loop is declared first and so
// outlives the windows that run on it; XTestInput acts as a second client, which is how the tests
// can tell whether the menu still holds a grab.
class X11PopupMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(input.ok());
    ASSERT_TRUE(parent.ok());
    owner = X11Window::create(loop, parent.id(), 320, 200, events);
    ASSERT_NE(owner, nullptr);
    ASSERT_TRUE(loop.runUntil([&] { return events.paints > 0; }, kWait));
  }
  void TearDown() override {
    // The menu was opened on the owner, so it goes first. The loop's problems are read after both,
    // which covers their teardown as well.
    menu.reset();
    owner.reset();
    EXPECT_EQ(loop.problems(), std::vector<std::string>{});
  }

  void open(int x = kMenuX, int y = kMenuY) {
    menu = X11PopupMenu::open(*owner, items, x, y, 1.0, [&](int command) { reports.push_back(command); });
    ASSERT_NE(menu, nullptr);
  }
  bool runUntil(const std::function<bool()>& done) { return loop.runUntil(done, kWait); }
  /// The screen point in the middle of a row of an open level.
  void moveToRow(std::size_t level, const std::vector<MenuItem>& levelItems, int row) {
    // Boxes are in screen pixels and rows are relative to their window, so the sum is a screen
    // point. Level 0 is the outermost menu.
    const ScreenBox box = menu->boxes()[level];
    const MenuLayout layout = layoutOf(levelItems);
    const Rect& r = layout.rows[static_cast<std::size_t>(row)];
    input.moveTo(box.x + static_cast<int>(r.x + r.w / 2), box.y + static_cast<int>(r.y + r.h / 2));
  }
  // Waits for the menu to close, then lets the second client try both grabs. False means that the
  // menu stayed open or that something is still held.
  bool closedAndFree() {
    if (!runUntil([&] { return !menu->isOpen(); })) return false;
    // The server has the menu's release before the other client asks.
    XSync(owner->display(), False);
    // XSync can move events from the socket into Xlib's own queue, where waiting on the socket
    // would not notice them; the window is therefore told after such a round trip.
    owner->afterRequests();
    return input.pointerFree() && input.keyboardFree();
  }
  /// How many pixels of a level's window differ from the menu painted off screen.
  int pixelsDifferingFromPaint(std::size_t level, const std::vector<MenuItem>& levelItems, int hovered) {
    const WindowPixels shown = readWindowPixels(parent.display(), menu->windows()[level]);
    const MenuLayout layout = layoutOf(levelItems);
    CairoCanvas expected(layout.width, layout.height);
    // A hovered row of -1 paints the menu with no row highlighted.
    paintMenu(expected, levelItems, layout, hovered, menuMetrics(1.0), kEditorPalette);
    return pixelsDiffering(shown, canvasPixels(expected));
  }

  host::PollRunLoop loop;
  X11ParentWindow parent{100, 80, 400, 300};
  RecordingEvents events;
  XTestInput input;
  std::unique_ptr<X11Window> owner;
  PopupMenu items = testMenu();
  std::unique_ptr<X11PopupMenu> menu;
  std::vector<int> reports;
};

TEST_F(X11PopupMenuTest, ShowsItsPictureAboveEverythingAndHoldsPointerAndKeyboard) {
  open();
  const unsigned long window = menu->windows().front();
  XWindowAttributes attributes{};
  ASSERT_NE(XGetWindowAttributes(parent.display(), window, &attributes), 0);
  // Override-redirect keeps a window manager from moving or framing the menu, so it must appear
  // exactly where it was asked to.
  EXPECT_TRUE(attributes.override_redirect);
  EXPECT_EQ(attributes.map_state, IsViewable);
  // XGetWindowAttributes gives a position relative to the parent window; it equals the screen
  // position here because the menu is a child of the root.
  EXPECT_EQ(attributes.x, kMenuX);
  EXPECT_EQ(attributes.y, kMenuY);
  EXPECT_TRUE(runUntil([&] { return pixelsDifferingFromPaint(0, items.items, -1) == 0; }));
  EXPECT_FALSE(input.pointerFree());
  EXPECT_FALSE(input.keyboardFree());
  EXPECT_TRUE(reports.empty());
}

TEST_F(X11PopupMenuTest, HoverHighlightsARowAndAClickReportsItsCommandOnceFromTheRunLoop) {
  open();
  moveToRow(0, items.items, kFirst);
  // hoveredRows has one entry for each open level, so a single entry also says that no submenu is
  // open.
  ASSERT_TRUE(runUntil([&] { return menu->hoveredRows() == std::vector<int>{kFirst}; }));
  EXPECT_EQ(pixelsDifferingFromPaint(0, items.items, kFirst), 0);
  const unsigned long window = menu->windows().front();

  input.click();
  EXPECT_TRUE(reports.empty()) << "nothing is reported outside the run loop";
  ASSERT_TRUE(runUntil([&] { return !reports.empty(); }));
  EXPECT_TRUE(closedAndFree());
  EXPECT_FALSE(onScreen(parent.display(), window));
  // Leaves time for a second report, which the exact comparison below would catch.
  loop.runFor(30);
  EXPECT_EQ(reports, std::vector<int>{11});
  EXPECT_TRUE(events.input.empty()) << "the owner saw none of the menu's input";
}

enum class Dismissal { clickOutside, clickOnTheOwner, escape };

// Takes its parameter through WithParamInterface so that it can keep the fixture of the plain
// tests.
class X11PopupMenuDismissal : public X11PopupMenuTest, public ::testing::WithParamInterface<Dismissal> {};

TEST_P(X11PopupMenuDismissal, ReportsZeroAndGivesTheInputBack) {
  open();
  switch (GetParam()) {
    case Dismissal::clickOutside:
      // Clear of both the menu and the parent, which ends at x 499 and y 379.
      input.moveTo(900, 600);
      input.click();
      break;
    case Dismissal::clickOnTheOwner:
      // The point (110, 90) is inside the owner but left of the menu at x 300, so without the
      // menu's grab the owner would get this click.
      input.moveTo(parent.x() + 10, parent.y() + 10);
      input.click();
      break;
    case Dismissal::escape:
      input.keyDown("Escape");
      input.keyUp("Escape");
      break;
  }
  ASSERT_TRUE(runUntil([&] { return !reports.empty(); }));
  EXPECT_EQ(reports, std::vector<int>{0});
  EXPECT_TRUE(closedAndFree());
  loop.runFor(30);
  EXPECT_FALSE(events.has(EventKind::down)) << "the click that closed the menu went nowhere else";
}

INSTANTIATE_TEST_SUITE_P(EveryWay, X11PopupMenuDismissal,
                         ::testing::Values(Dismissal::clickOutside, Dismissal::clickOnTheOwner, Dismissal::escape));

TEST_F(X11PopupMenuTest, GrayedRowsAndSeparatorsChooseNothing) {
  open();
  for (const int row : {kGrayed, kSeparator}) {
    moveToRow(0, items.items, row);
    input.click();
  }
  // Nothing is expected to happen, so there is no condition to wait for; the loop runs for a fixed
  // time to let a wrong report arrive.
  loop.runFor(100);
  EXPECT_TRUE(menu->isOpen());
  EXPECT_TRUE(reports.empty());
  // A grayed row is never drawn highlighted.
  EXPECT_EQ(pixelsDifferingFromPaint(0, items.items, -1), 0);
}

TEST_F(X11PopupMenuTest, TheReleaseOfThePressThatOpenedItChoosesNothing) {
  // The menu opens under the pointer while the button is down, as a press in the editor does.
  input.moveTo(kMenuX + 30, kMenuY + 10);
  input.press();
  open();
  // This release lands on the first row, but its press came before the menu existed. The full
  // click below, at the same point, reports 11 and so proves that the pointer was on a row that
  // can be chosen.
  input.release();
  loop.runFor(100);
  EXPECT_TRUE(menu->isOpen());
  EXPECT_TRUE(reports.empty());
  input.click();
  ASSERT_TRUE(runUntil([&] { return !reports.empty(); }));
  EXPECT_EQ(reports, std::vector<int>{11});
}

TEST_F(X11PopupMenuTest, ASubmenuOpensBesideItsRowOnHoverAndClosesWhenLeft) {
  open();
  const std::vector<MenuItem>& inner = items.items[kMore].submenu;
  moveToRow(0, items.items, kMore);
  ASSERT_TRUE(runUntil([&] { return menu->windows().size() == 2; }));
  const ScreenBox outer = menu->boxes()[0];
  const ScreenBox sub = menu->boxes()[1];
  const MenuLayout layout = layoutOf(items.items);
  const Rect& moreRow = layout.rows[kMore];
  EXPECT_EQ(sub.x, outer.x + outer.w);
  // The submenu's top is one padding above the top of its row, so that a first inner row placed
  // one padding down is level with it.
  EXPECT_EQ(sub.y, outer.y + static_cast<int>(moreRow.y) - static_cast<int>(menuMetrics(1.0).padding));
  EXPECT_TRUE(runUntil([&] { return pixelsDifferingFromPaint(1, inner, -1) == 0; }));

  moveToRow(0, items.items, kFirst);
  ASSERT_TRUE(runUntil([&] { return menu->windows().size() == 1; }));
  moveToRow(0, items.items, kMore);
  ASSERT_TRUE(runUntil([&] { return menu->windows().size() == 2; }));
  moveToRow(1, inner, 1);
  // The outer row stays hovered while the pointer is in its submenu: {4, 1} is "More" and, inside
  // it, "Inner B" with command 22.
  ASSERT_TRUE(runUntil([&] { return menu->hoveredRows() == std::vector<int>{kMore, 1}; }));
  input.click();
  ASSERT_TRUE(runUntil([&] { return !reports.empty(); }));
  EXPECT_EQ(reports, std::vector<int>{22});
  EXPECT_TRUE(closedAndFree());
}

TEST_F(X11PopupMenuTest, StaysOnTheScreenAtItsEdges) {
  // Five pixels from the corner the menu fits neither to the right nor downwards.
  open(kTestScreenWidth - 5, kTestScreenHeight - 5);
  const ScreenBox box = menu->boxes().front();
  EXPECT_LE(box.x + box.w, kTestScreenWidth);
  EXPECT_LE(box.y + box.h, kTestScreenHeight);
  // The bottom edge sits on the anchor itself, which tells flipping upwards from merely sliding up
  // until the menu fits.
  EXPECT_EQ(box.y + box.h, kTestScreenHeight - 5) << "opened upwards from its anchor";
  moveToRow(0, items.items, kMore);
  ASSERT_TRUE(runUntil([&] { return menu->windows().size() == 2; }));
  const ScreenBox sub = menu->boxes()[1];
  EXPECT_EQ(sub.x + sub.w, box.x) << "the submenu opens to the left";
  EXPECT_LE(sub.y + sub.h, kTestScreenHeight);
}

TEST_F(X11PopupMenuTest, DestroyedOpenItReportsNothingAndGivesTheInputBack) {
  open();
  moveToRow(0, items.items, kMore);
  ASSERT_TRUE(runUntil([&] { return menu->windows().size() == 2; }));
  // The ids are copied because they are needed after the menu is gone.
  const std::vector<unsigned long> windows = menu->windows();
  menu.reset();
  XSync(owner->display(), False);
  owner->afterRequests();
  // The loop has not run since the reset, so it is the destruction itself that must give up both
  // grabs.
  EXPECT_TRUE((input.pointerFree() && input.keyboardFree()));
  for (const unsigned long window : windows) EXPECT_FALSE(onScreen(parent.display(), window));
  input.moveTo(parent.x() + 10, parent.y() + 10);
  input.click();
  ASSERT_TRUE(runUntil([&] { return events.has(EventKind::up); })) << "the owner gets its input again";
  EXPECT_TRUE(reports.empty());
}

// The callback destroys the menu that is calling it and then the owner, so the code that makes the
// report must not touch either once the call returns.
TEST_F(X11PopupMenuTest, AReportThatClosesMenuAndOwnerIsSafe) {
  menu = X11PopupMenu::open(*owner, items, kMenuX, kMenuY, 1.0, [&](int command) {
    reports.push_back(command);
    menu.reset();
    owner.reset();
  });
  ASSERT_NE(menu, nullptr);
  moveToRow(0, items.items, kFirst);
  input.click();
  // Waits for the owner rather than for the report, since resetting it is the callback's last
  // step.
  ASSERT_TRUE(runUntil([&] { return owner == nullptr; }));
  EXPECT_EQ(reports, std::vector<int>{11});
  EXPECT_EQ(loop.eventHandlerCount(), 0u);
  EXPECT_TRUE((input.pointerFree() && input.keyboardFree()));
}

TEST_F(X11PopupMenuTest, DoesNotOpenWhileAnotherClientHoldsThePointer) {
  Display* other = input.display();
  // An active grab by another client makes the menu's own grab fail. Opening then returns null and
  // the callback is not called.
  ASSERT_EQ(XGrabPointer(other, DefaultRootWindow(other), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None,
                         None, CurrentTime),
            GrabSuccess);
  XSync(other, False);
  EXPECT_EQ(X11PopupMenu::open(*owner, items, kMenuX, kMenuY, 1.0, [&](int command) { reports.push_back(command); }),
            nullptr);
  XUngrabPointer(other, CurrentTime);
  // The ungrab has no reply and may sit in Xlib's buffer. Once it is synced, the null for the
  // empty menu below cannot come from the grab.
  XSync(other, False);
  loop.runFor(30);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(X11PopupMenu::open(*owner, PopupMenu{}, kMenuX, kMenuY, 1.0, nullptr), nullptr) << "an empty menu";
}

}  // namespace
}  // namespace riser::test
