#pragma once
// Window services that record every call and answer menus and dialogs from a script.
// Windows are numbered handles; the fake keeps each window's event receiver so that a test can
// deliver timer ticks and paints the way the window system would.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/window_services.h"

namespace riser::test {

enum class ServiceCallKind {
  startGraphics,
  shutdownGraphics,
  createWindow,
  destroyWindow,
  setWindowSize,
  invalidate,
  invalidatePart,
  startTimer,
  stopTimer,
  captureMouse,
  releaseMouse,
  trackMouseLeave,
  takeKeyboardFocus,
  restoreKeyboardFocus,
  isShiftDown,
  screenToClient,
  pointerPosition,
  showPopupMenu,
  showFileDialog,
  openFolder,
  showWarning,
};

struct ServiceCall {
  ServiceCall(ServiceCallKind kind_, NativeWindow window_ = nullptr, int a_ = 0, int b_ = 0, std::string text_ = {})
      : kind(kind_), window(window_), a(a_), b(b_), text(std::move(text_)) {}

  ServiceCallKind kind;
  NativeWindow window = nullptr;  // the window concerned (createWindow: the parent)
  int a = 0;                      // width, timer id, x, or a token's value
  int b = 0;                      // height, interval, y
  std::string text;               // warnings: caption + "|" + message; folders: the path

  bool operator==(const ServiceCall&) const = default;
};

class FakeWindowServices final : public WindowServices {
 public:
  FakeWindowServices() = default;
  ~FakeWindowServices() override {
    if (onDestroyed) onDestroyed();
  }
  FakeWindowServices(const FakeWindowServices&) = delete;
  FakeWindowServices& operator=(const FakeWindowServices&) = delete;

  // --- The script ---
  const char* platformTypeAnswer = "HWND";
  std::uintptr_t graphicsToken = 0x5EED;
  bool failWindowCreation = false;
  bool shiftDown = false;
  double systemScaleAnswer = 1.0;              // the desktop's scale
  Point screenOrigin{0, 0};                    // where client (0, 0) lies on the screen
  std::optional<Point> pointer;                // where the pointer is, in client pixels; none: unknown
  std::deque<int> menuAnswers;                 // one per showPopupMenu; 0 (dismissed) once used up
  std::deque<FileDialogResult> dialogAnswers;  // one per showFileDialog; cancelled once used up
  bool openFolderAnswer = true;
  /// Menus and dialogs report before showPopupMenu and showFileDialog return, as modal ones
  /// do; with this set they stay open until the test reports them, as on X11. The answer is
  /// the script's when the menu or dialog opens; a new one, or its window's destruction, drops
  /// the one still open without a report.
  bool reportLater = false;
  /// A warning owned by a window also goes to the window's receiver, as on X11.
  bool warningsToWindows = false;
  /// What servicesForFrame answers (none: nothing, these serve every frame); it is asked with
  /// the frame.
  std::function<std::unique_ptr<WindowServices>(Steinberg::IPlugFrame* frame)> servicesForFrameAnswer;
  /// Called when the services go.
  std::function<void()> onDestroyed;

  // --- What happened ---
  const std::vector<ServiceCall>& calls() const { return calls_; }
  int count(ServiceCallKind kind) const;
  void clearCalls() {
    calls_.clear();
    parts_.clear();
  }
  const std::vector<PopupMenu>& shownMenus() const { return menus_; }
  const std::vector<FileDialogRequest>& dialogRequests() const { return dialogs_; }
  /// The boxes of the invalidatePart calls, in order.
  const std::vector<PixelBox>& invalidatedParts() const { return parts_; }
  /// The windows that exist now.
  std::vector<NativeWindow> openWindows() const;
  /// The receiver of a window that exists; null otherwise.
  WindowEvents* eventsOf(NativeWindow window) const;
  /// A timer tick for a window, as the window system delivers it while its timer runs.
  void tick(NativeWindow window);
  /// Whether a menu, or a dialog, waits to report (reportLater).
  bool menuOpen() const { return static_cast<bool>(openMenu_.report); }
  bool dialogOpen() const { return static_cast<bool>(openDialog_.report); }
  /// Reports the menu, or the dialog, that waits; false when none does.
  bool finishMenu();
  bool finishDialog();

  const char* platformType() const override { return platformTypeAnswer; }
  double systemScale() override { return systemScaleAnswer; }
  std::unique_ptr<WindowServices> servicesForFrame(Steinberg::IPlugFrame* frame) override {
    return servicesForFrameAnswer ? servicesForFrameAnswer(frame) : nullptr;
  }
  std::uintptr_t startGraphics() override;
  void shutdownGraphics(std::uintptr_t token) override;
  NativeWindow createWindow(NativeWindow parent, int width, int height, WindowEvents& events) override;
  void destroyWindow(NativeWindow window) override;
  void setWindowSize(NativeWindow window, int width, int height) override;
  void invalidate(NativeWindow window) override;
  void invalidatePart(NativeWindow window, const PixelBox& box) override;
  void startTimer(NativeWindow window, int timerId, int intervalMs) override;
  void stopTimer(NativeWindow window, int timerId) override;
  void captureMouse(NativeWindow window) override;
  void releaseMouse() override;
  void trackMouseLeave(NativeWindow window) override;
  void takeKeyboardFocus(NativeWindow window) override;
  void restoreKeyboardFocus(NativeWindow window) override;
  /// The window that has the keyboard focus after takeKeyboardFocus, until it is given back.
  NativeWindow focusedWindow() const { return focused_; }
  bool isShiftDown() override;
  Point screenToClient(NativeWindow window, Point screen) override;
  std::optional<Point> pointerPosition(NativeWindow window) override;
  void showPopupMenu(NativeWindow window, const PopupMenu& menu, int clientX, int clientY,
                     std::function<void(int command)> done) override;
  void showFileDialog(NativeWindow window, const FileDialogRequest& request,
                      std::function<void(const FileDialogResult& result)> done) override;
  bool openFolder(NativeWindow window, const std::filesystem::path& folder) override;
  void showWarning(NativeWindow owner, const std::string& caption, const std::string& message) override;

 private:
  /// A menu's or a dialog's report that waits, and the window it belongs to.
  struct HeldReport {
    std::function<void()> report;
    NativeWindow window = nullptr;
  };

  void record(ServiceCallKind kind, NativeWindow window, int a = 0, int b = 0, std::string text = {});
  /// Reports at once, or holds the report in `held` while reportLater.
  void reportOrHold(std::function<void()> report, HeldReport& held, NativeWindow window);
  static bool finish(HeldReport& held);

  std::vector<ServiceCall> calls_;
  std::vector<PopupMenu> menus_;
  std::vector<FileDialogRequest> dialogs_;
  std::vector<PixelBox> parts_;
  std::map<NativeWindow, WindowEvents*> windows_;
  std::map<NativeWindow, bool> timers_;
  std::uintptr_t nextWindow_ = 0x1000;
  NativeWindow focused_ = nullptr;
  HeldReport openMenu_;
  HeldReport openDialog_;
};

}  // namespace riser::test
