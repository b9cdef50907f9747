// The X11 window services as the editor uses them, under Xvfb: windows by the host's window id,
// capture and Shift across windows, menus at client points, dialogs above the host's window,
// folders, and closing a window with a menu or a dialog open.

#include "gui_x11/x11_window_services.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <cerrno>
#include <string>
#include <vector>

#include "gui_x11/dialog_command.h"
#include "gui_x11/file_dialog_run.h"
#include "gui_x11/menu_paint.h"
#include "gui_x11/x11_popup_menu.h"
#include "gui_x11/x11_window.h"
#include "../editor/fake_plug_frame.h"
#include "host/run_loop_linux.h"
#include "support/stub_programs.h"
#include "support/x11_parent_window.h"
#include "support/xtest_input.h"
#include "x11_test_support.h"

// Last: Xlib's macros (None, Bool, Status) would clash with GoogleTest's names.
#include <X11/Xlib.h>

namespace riser::test {
namespace {

// Drives the window services against a real X server. The fixture creates a window that stands for
// the host's, embeds an editor window in it and waits for the first paint. Tests then send pointer
// and key input or call the services directly, and turn the run loop until the recording receiver
// or a callback shows the effect. Menus and dialogs belong to the window they were opened for and
// end with it, without a report. The last test starts from the module's shared services, which
// need a host's frame to get a run loop.
constexpr int kWait = 5000;

class X11WindowServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.ok());
    ASSERT_TRUE(input.ok());
    window = services->createWindow(parent.parentHandle(), 320, 200, events);
    ASSERT_NE(window, nullptr);
    // The first paint shows that the window is up before a test sends input to it.
    ASSERT_TRUE(runUntil([&] { return events.paints > 0; }));
  }
  void TearDown() override {
    // Destroying the services takes their handlers and timers off the loop, so that the loop's
    // complaints are complete when they are read.
    services.reset();
    EXPECT_EQ(loop.problems(), std::vector<std::string>{});
  }
  bool runUntil(const std::function<bool()>& done) { return loop.runUntil(done, kWait); }

  host::PollRunLoop loop;
  // Placed at (100, 80) on the screen. The editor's window sits in its corner, so screen and
  // client points differ by exactly this offset.
  X11ParentWindow parent{100, 80, 400, 300};
  RecordingEvents events;
  XTestInput input;
  // Declared after the loop and the receiver that it uses, so it is destroyed before them.
  std::unique_ptr<X11WindowServices> services = std::make_unique<X11WindowServices>(loop);
  NativeWindow window = nullptr;
};

TEST_F(X11WindowServicesTest, EmbedsInTheHostsWindowIdAndRefusesWhatIsNoWindow) {
  EXPECT_STREQ(services->platformType(), "X11EmbedWindowID");
  EXPECT_NE(services->startGraphics(), 0u);
  ASSERT_NE(services->x11Window(window), nullptr);
  EXPECT_EQ(services->x11Window(window)->topLevelWindow(), parent.id());
  // A valid pointer that is no window: the services have to look it up and may not simply cast it.
  EXPECT_EQ(services->x11Window(&events), nullptr) << "not a window of the services";
  RecordingEvents other;
  // An id that belongs to no window. Xlib's default error handler would end the whole process on
  // such an id, so getting a null window back also shows that the error was caught.
  EXPECT_EQ(services->createWindow(reinterpret_cast<NativeWindow>(std::uintptr_t{0x7ABCDE}), 100, 100, other),
            nullptr);

  services->setWindowSize(window, 240, 120);
  services->invalidate(window);
  // Read before the loop runs again, so that waiting for a higher count means waiting for a new
  // paint.
  const int paints = events.paints;
  ASSERT_TRUE(runUntil([&] { return events.paints > paints; }));
  XWindowAttributes attributes{};
  // Asked over the parent's connection, so the size is the one the X server has, not one the
  // services remember.
  XGetWindowAttributes(parent.display(), services->x11Window(window)->window(), &attributes);
  EXPECT_EQ(attributes.width, 240);
  EXPECT_EQ(attributes.height, 120);
  // 120 - 100 = 20 across and 100 - 80 = 20 down.
  EXPECT_EQ(services->screenToClient(window, {120, 100}).x, 20.0f);
  EXPECT_EQ(services->screenToClient(window, {120, 100}).y, 20.0f);
}

TEST_F(X11WindowServicesTest, CaptureShiftAndLeaveWorkAcrossTwoWindows) {
  // Well to the right of the first parent, which ends at x = 500, so each pointer position belongs
  // to one window at most.
  X11ParentWindow secondParent(600, 80, 300, 200);
  RecordingEvents secondEvents;
  const NativeWindow second = services->createWindow(secondParent.parentHandle(), 200, 100, secondEvents);
  ASSERT_NE(second, nullptr);
  // Each window has a connection of its own, so Shift and capture have to be brought together by
  // the services.
  EXPECT_NE(services->x11Window(window)->display(), services->x11Window(second)->display());

  // Shift is as the latest input of any window had it.
  input.keyDown("Shift_L");
  input.moveTo(110, 90);
  ASSERT_TRUE(runUntil([&] { return events.has(EventKind::move); }));
  EXPECT_TRUE(services->isShiftDown());
  input.keyUp("Shift_L");
  // The first window last saw Shift held. This move reaches only the second window, and its newer
  // state must win.
  input.moveTo(610, 90);
  ASSERT_TRUE(runUntil([&] { return secondEvents.has(EventKind::move); }));
  EXPECT_FALSE(services->isShiftDown());

  services->captureMouse(second);
  EXPECT_TRUE(services->x11Window(second)->holdsPointer());
  // Takes no window: the services know which one holds the pointer.
  services->releaseMouse();
  EXPECT_FALSE(services->x11Window(second)->holdsPointer());

  services->trackMouseLeave(second);
  // The second parent ends at x = 900, so this point is outside it.
  input.moveTo(950, 90);
  EXPECT_TRUE(runUntil([&] { return secondEvents.has(EventKind::leave); }));
  services->destroyWindow(second);
}

TEST_F(X11WindowServicesTest, AMenuOpensAtAClientPointAndReportsTheChoice) {
  MenuItem first;
  first.text = "First";
  first.command = 5;
  std::vector<int> reports;
  services->showPopupMenu(window, PopupMenu{{first}}, 40, 60, [&](int command) { reports.push_back(command); });
  const X11PopupMenu* menu = services->popupMenu(window);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->boxes().front().x, parent.x() + 40);
  EXPECT_EQ(menu->boxes().front().y, parent.y() + 60);
  // The menu's corner is at (40, 60) from the parent's, so this point is 20 pixels right and 10
  // down inside it, on the only item.
  input.moveTo(parent.x() + 60, parent.y() + 70);
  input.click();
  ASSERT_TRUE(runUntil([&] { return !reports.empty(); }));
  EXPECT_EQ(reports, std::vector<int>{5});
  EXPECT_EQ(services->popupMenu(window), nullptr);

  // A menu at a content scale is drawn at that scale.
  PopupMenu scaled{{first}, 2.0};
  services->showPopupMenu(window, scaled, 40, 60, [&](int command) { reports.push_back(command); });
  ASSERT_NE(services->popupMenu(window), nullptr);
  const auto heightAt = [&](double scale) {
    const MenuMetrics metrics = menuMetrics(scale);
    return layoutMenu(scaled.items, menuTextWidths(scaled.items, metrics), metrics).height;
  };
  // The expected height comes from the same layout functions the menu is built on, so the check
  // does not depend on the installed font.
  EXPECT_EQ(services->popupMenu(window)->boxes().front().h, heightAt(2.0));
  // Without this, the check above would also pass if the scale had no effect.
  EXPECT_GT(heightAt(2.0), heightAt(1.0));

  // A menu that cannot open says so at once.
  reports.clear();
  services->showPopupMenu(window, PopupMenu{}, 0, 0, [&](int command) { reports.push_back(command); });
  // The report of 0 comes during the call, without the loop running. It is the only one, so the
  // scaled menu that was still open has not reported either.
  EXPECT_EQ(reports, std::vector<int>{0});
}

TEST_F(X11WindowServicesTest, ClosingTheWindowClosesItsMenuWithoutAReportAndFreesThePointer) {
  MenuItem first;
  first.text = "First";
  first.command = 5;
  std::vector<int> reports;
  services->showPopupMenu(window, PopupMenu{{first}}, 40, 60, [&](int command) { reports.push_back(command); });
  ASSERT_NE(services->popupMenu(window), nullptr);
  services->destroyWindow(window);
  // An open menu holds pointer and keyboard; a grab left behind would keep input from the other
  // windows.
  EXPECT_TRUE(input.pointerFree());
  EXPECT_TRUE(input.keyboardFree());
  loop.runFor(50);
  EXPECT_TRUE(reports.empty());
  // The fixture's only window is gone, so nothing of the services may be left on the loop.
  EXPECT_EQ(loop.eventHandlerCount(), 0u);
}

TEST_F(X11WindowServicesTest, ADialogOpensAboveTheHostsWindowAndReports) {
  StubPath stubs;
  stubs.write("zenity", "printf '/chosen/preset.ascpreset\\n'");
  FileDialogRequest request;
  request.kind = FileDialogKind::save;
  request.title = "Save";
  std::vector<FileDialogResult> reports;
  services->showFileDialog(window, request, [&](const FileDialogResult& result) { reports.push_back(result); });
  ASSERT_NE(services->fileDialog(window), nullptr);
  ASSERT_TRUE(runUntil([&] { return !reports.empty(); }));
  EXPECT_EQ(reports[0].outcome, FileDialogOutcome::chosen);
  EXPECT_EQ(reports[0].path, "/chosen/preset.ascpreset");
  // Transient for the host's top-level window, not for the editor's child window.
  const std::string args = readText(stubs.file("args"));
  // The newline is part of the search so that the whole number has to match: without it, 123 would
  // also be found in 1234.
  EXPECT_NE(args.find("--attach=" + std::to_string(parent.id()) + "\n"), std::string::npos) << args;
}

TEST_F(X11WindowServicesTest, ClosingTheWindowEndsItsDialogWithoutAReport) {
  StubPath stubs;
  stubs.write("zenity", "exec /bin/sleep 60");
  std::vector<FileDialogResult> reports;
  services->showFileDialog(window, FileDialogRequest{}, [&](const FileDialogResult& result) { reports.push_back(result); });
  ASSERT_NE(services->fileDialog(window), nullptr);
  // Fetched now because the run is gone once the window is destroyed.
  const int pid = services->fileDialog(window)->pid();
  // The arguments file shows that the stub is really running, so closing has a live process to
  // end.
  ASSERT_TRUE(runUntil([&] { return std::filesystem::exists(stubs.file("args")); }));
  services->destroyWindow(window);
  // Signal 0 only tests for the process. A zombie would still be found, so ESRCH means that it was
  // waited for too.
  EXPECT_TRUE(kill(pid, 0) != 0 && errno == ESRCH) << "the dialog program was ended and reaped";
  loop.runFor(150);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(loop.eventHandlerCount(), 0u);
  EXPECT_EQ(loop.timerCount(), 0u);
}

TEST_F(X11WindowServicesTest, WithoutADialogProgramTheReportSaysSoAtOnce) {
  StubPath stubs;  // an empty PATH folder
  std::vector<FileDialogResult> reports;
  services->showFileDialog(window, FileDialogRequest{}, [&](const FileDialogResult& result) { reports.push_back(result); });
  // Checked without running the loop: the report is made inside the call.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].outcome, FileDialogOutcome::unavailable);
  EXPECT_FALSE(services->openFolder(window, "/tmp")) << "no xdg-open either";
}

TEST_F(X11WindowServicesTest, AWarningGoesToItsWindowsReceiverAndEveryWarningToStandardError) {
  testing::internal::CaptureStderr();
  services->showWarning(window, "Caption", "Shown in the editor.");
  // Without a window there is no receiver, so the text goes only to standard error, and the
  // recorded warnings stay at one.
  services->showWarning(nullptr, "Caption", "Only logged.");
  const std::string logged = testing::internal::GetCapturedStderr();
  EXPECT_EQ(events.warnings, std::vector<std::string>{"Caption|Shown in the editor."});
  EXPECT_EQ(logged, "Caption: Shown in the editor.\nCaption: Only logged.\n");
}

TEST_F(X11WindowServicesTest, OpensAFolderWithXdgOpen) {
  StubPath stubs;
  stubs.write("xdg-open", "exit 0");
  ASSERT_TRUE(services->openFolder(window, "/home/u/My presets"));
  ASSERT_TRUE(runUntil([&] { return std::filesystem::exists(stubs.file("args")); }));
  // The file can exist before anything is written to it, so its content is awaited separately, for
  // 200 times 10, about 2 seconds.
  for (int i = 0; i < 200 && readText(stubs.file("args")).empty(); ++i) loop.runFor(10);
  // One line, so the blank did not split the folder into two arguments.
  EXPECT_EQ(readText(stubs.file("args")), "/home/u/My presets\n");
}

TEST(X11ServicesOfTheModule, MakeWindowsOnlyOnTheRunLoopThatTheHostsFrameHandsOut) {
  host::PollRunLoop loop;
  X11ParentWindow parent{100, 80, 400, 300};
  ASSERT_TRUE(parent.ok());
  RecordingEvents events;
  WindowServices& module = x11WindowServices();
  EXPECT_STREQ(module.platformType(), "X11EmbedWindowID");
  // The parent is valid here; what is lacking is a run loop, and that is refused with a null
  // window.
  EXPECT_EQ(module.createWindow(parent.parentHandle(), 320, 200, events), nullptr) << "no run loop here";

  FakePlugFrame withoutLoop;
  EXPECT_EQ(module.servicesForFrame(nullptr), nullptr);
  // A frame that offers no run loop is treated like no frame at all.
  EXPECT_EQ(module.servicesForFrame(&withoutLoop), nullptr);

  FakePlugFrame frame;
  frame.runLoop = &loop;
  std::unique_ptr<WindowServices> own = module.servicesForFrame(&frame);
  ASSERT_NE(own, nullptr);
  EXPECT_STREQ(own->platformType(), "X11EmbedWindowID");
  const NativeWindow window = own->createWindow(parent.parentHandle(), 320, 200, events);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(loop.runUntil([&] { return events.paints > 0; }, kWait)) << "painted from the frame's run loop";
  EXPECT_GT(loop.eventHandlerCount(), 0u);
  // Destroys the services with their window still open; that alone must take the handlers off the
  // loop.
  own.reset();
  EXPECT_EQ(loop.eventHandlerCount(), 0u);
  EXPECT_EQ(loop.problems(), std::vector<std::string>{});
  // The remaining reference is the test's own. The services must give back each one they took from
  // the frame.
  EXPECT_EQ(loop.refCount(), 1) << "no reference of the loop is kept";
}

}  // namespace
}  // namespace riser::test
