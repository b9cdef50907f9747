/*
 * Plays the window system for a test: each service call is logged first and then changes only the
 * state a test can look at or drive. A window exists while windows_ maps its handle to a receiver,
 * and timer ticks and warnings reach the editor through that map. The receivers are raw pointers,
 * so each must stay alive until its window is destroyed. Menus and dialogs take a scripted answer
 * when they open, then report at once or wait in a slot for finishMenu or finishDialog.
 */
#include "fake_window_services.h"

#include <algorithm>
#include <utility>

namespace riser::test {

int FakeWindowServices::count(ServiceCallKind kind) const {
  return static_cast<int>(
      std::count_if(calls_.begin(), calls_.end(), [&](const ServiceCall& call) { return call.kind == kind; }));
}

std::vector<NativeWindow> FakeWindowServices::openWindows() const {
  std::vector<NativeWindow> open;
  for (const auto& [window, events] : windows_) open.push_back(window);
  return open;
}

// Null covers both a handle never created and one already destroyed; tick and showWarning rely on
// this to skip delivery.
WindowEvents* FakeWindowServices::eventsOf(NativeWindow window) const {
  const auto found = windows_.find(window);
  return found == windows_.end() ? nullptr : found->second;
}

// Needs both an existing window and a running timer. The receiver is called last, so its onTimer
// may stop the timer or destroy the window.
void FakeWindowServices::tick(NativeWindow window) {
  const auto timer = timers_.find(window);
  WindowEvents* events = eventsOf(window);
  if (events != nullptr && timer != timers_.end() && timer->second) events->onTimer();
}

void FakeWindowServices::record(ServiceCallKind kind, NativeWindow window, int a, int b, std::string text) {
  calls_.push_back(ServiceCall{kind, window, a, b, std::move(text)});
}

std::uintptr_t FakeWindowServices::startGraphics() {
  record(ServiceCallKind::startGraphics, nullptr, static_cast<int>(graphicsToken));
  return graphicsToken;
}

void FakeWindowServices::shutdownGraphics(std::uintptr_t token) {
  record(ServiceCallKind::shutdownGraphics, nullptr, static_cast<int>(token));
}

// The attempt is logged even when creation fails, but then no handle is used up and no receiver is
// kept. Handles run 0x1000, 0x1010, 0x1020 and are not reused, so a stale one cannot match a later
// window.
NativeWindow FakeWindowServices::createWindow(NativeWindow parent, int width, int height, WindowEvents& events) {
  record(ServiceCallKind::createWindow, parent, width, height);
  if (failWindowCreation) return nullptr;
  NativeWindow window = reinterpret_cast<NativeWindow>(nextWindow_);
  nextWindow_ += 0x10;
  windows_[window] = &events;
  return window;
}

void FakeWindowServices::destroyWindow(NativeWindow window) {
  record(ServiceCallKind::destroyWindow, window);
  windows_.erase(window);
  timers_.erase(window);
  // What hangs on the window goes with it, unreported.
  if (openMenu_.window == window) openMenu_ = HeldReport{};
  if (openDialog_.window == window) openDialog_ = HeldReport{};
}

void FakeWindowServices::setWindowSize(NativeWindow window, int width, int height) {
  record(ServiceCallKind::setWindowSize, window, width, height);
}

void FakeWindowServices::invalidate(NativeWindow window) { record(ServiceCallKind::invalidate, window); }

void FakeWindowServices::invalidatePart(NativeWindow window, const PixelBox& box) {
  record(ServiceCallKind::invalidatePart, window, box.x, box.y);
  parts_.push_back(box);
}

void FakeWindowServices::startTimer(NativeWindow window, int timerId, int intervalMs) {
  record(ServiceCallKind::startTimer, window, timerId, intervalMs);
  // One flag per window, whatever the timer id: a second id shares it, and stopping either id
  // stops the ticks.
  timers_[window] = true;
}

void FakeWindowServices::stopTimer(NativeWindow window, int timerId) {
  record(ServiceCallKind::stopTimer, window, timerId);
  timers_[window] = false;
}

void FakeWindowServices::captureMouse(NativeWindow window) { record(ServiceCallKind::captureMouse, window); }

void FakeWindowServices::releaseMouse() { record(ServiceCallKind::releaseMouse, nullptr); }

void FakeWindowServices::trackMouseLeave(NativeWindow window) { record(ServiceCallKind::trackMouseLeave, window); }

void FakeWindowServices::takeKeyboardFocus(NativeWindow window) {
  record(ServiceCallKind::takeKeyboardFocus, window);
  focused_ = window;
}

void FakeWindowServices::restoreKeyboardFocus(NativeWindow window) {
  record(ServiceCallKind::restoreKeyboardFocus, window);
  // Only the window that holds the focus can give it back; a call for another window is logged and
  // changes nothing else.
  if (focused_ == window) focused_ = nullptr;
}

bool FakeWindowServices::isShiftDown() {
  record(ServiceCallKind::isShiftDown, nullptr, shiftDown ? 1 : 0);
  return shiftDown;
}

Point FakeWindowServices::screenToClient(NativeWindow window, Point screen) {
  // The log keeps the screen position as whole numbers, not the result. With screenOrigin at (100,
  // 50), screen (130, 75) gives client (30, 25).
  record(ServiceCallKind::screenToClient, window, static_cast<int>(screen.x), static_cast<int>(screen.y));
  return Point{screen.x - screenOrigin.x, screen.y - screenOrigin.y};
}

std::optional<Point> FakeWindowServices::pointerPosition(NativeWindow window) {
  record(ServiceCallKind::pointerPosition, window);
  return pointer;
}

namespace {

// The script's next answer, or `fallback` once it is used up.
template <typename Answer>
Answer nextAnswer(std::deque<Answer>& answers, Answer fallback) {
  // With menuAnswers holding just 3, the first menu gets 3 and the next gets the fallback 0.
  if (answers.empty()) return fallback;
  Answer answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

}  // namespace

// reportLater is read at each opening, so changing it afterwards neither releases nor delays a
// report already held.
void FakeWindowServices::reportOrHold(std::function<void()> report, HeldReport& held, NativeWindow window) {
  if (!reportLater) {
    report();
    return;
  }
  held = HeldReport{std::move(report), window};
}

bool FakeWindowServices::finish(HeldReport& held) {
  if (!held.report) return false;
  // Taken out first: the report may open the next menu or dialog.
  const std::function<void()> report = std::move(held.report);
  // A moved-from std::function may still hold something, so the slot is emptied explicitly.
  // Clearing it after report() instead would wipe out a menu or dialog that the report had just
  // opened.
  held = HeldReport{};
  report();
  return true;
}

void FakeWindowServices::showPopupMenu(NativeWindow window, const PopupMenu& menu, int clientX, int clientY,
                                       std::function<void(int command)> done) {
  record(ServiceCallKind::showPopupMenu, window, clientX, clientY);
  // Stored before any report runs, so a callback that opens another menu leaves both in opening
  // order.
  menus_.push_back(menu);
  const int answer = nextAnswer(menuAnswers, 0);
  reportOrHold(
      [done = std::move(done), answer] {
        // An empty callback still uses up its scripted answer, so later menus keep their place in
        // the script.
        if (done) done(answer);
      },
      openMenu_, window);
}

void FakeWindowServices::showFileDialog(NativeWindow window, const FileDialogRequest& request,
                                        std::function<void(const FileDialogResult& result)> done) {
  record(ServiceCallKind::showFileDialog, window, request.kind == FileDialogKind::save ? 1 : 0);
  dialogs_.push_back(request);
  // Dialogs have their own script and their own slot, so a menu and a dialog can wait at the same
  // time.
  const FileDialogResult answer = nextAnswer(dialogAnswers, FileDialogResult{FileDialogOutcome::cancelled, {}});
  reportOrHold(
      [done = std::move(done), answer] {
        if (done) done(answer);
      },
      openDialog_, window);
}

bool FakeWindowServices::finishMenu() { return finish(openMenu_); }

bool FakeWindowServices::finishDialog() { return finish(openDialog_); }

bool FakeWindowServices::openFolder(NativeWindow window, const std::filesystem::path& folder) {
  const std::u8string utf8 = folder.u8string();
  // The path is logged as UTF-8 bytes, copied one by one because u8string yields char8_t in C++20
  // and the log holds char.
  record(ServiceCallKind::openFolder, window, openFolderAnswer ? 1 : 0, 0, std::string(utf8.begin(), utf8.end()));
  return openFolderAnswer;
}

void FakeWindowServices::showWarning(NativeWindow owner, const std::string& caption, const std::string& message) {
  record(ServiceCallKind::showWarning, owner, 0, 0, caption + "|" + message);
  // A null or destroyed owner has no receiver, so its warning is only logged.
  WindowEvents* events = eventsOf(owner);
  if (warningsToWindows && events != nullptr) events->onWarning(caption, message);
}

}  // namespace riser::test
