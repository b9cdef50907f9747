// Window services for a build whose editor has no window back-end: no window can be created,
// so attaching fails cleanly; every other request answers "nothing happened".

#include "editor/window_services.h"

namespace riser {
namespace {

class HeadlessWindowServices final : public WindowServices {
 public:
  const char* platformType() const override { return nullptr; }
  std::uintptr_t startGraphics() override { return 0; }
  void shutdownGraphics(std::uintptr_t /*token*/) override {}
  NativeWindow createWindow(NativeWindow /*parent*/, int /*width*/, int /*height*/, WindowEvents& /*events*/) override {
    return nullptr;
  }
  void destroyWindow(NativeWindow /*window*/) override {}
  void setWindowSize(NativeWindow /*window*/, int /*width*/, int /*height*/) override {}
  void invalidate(NativeWindow /*window*/) override {}
  void startTimer(NativeWindow /*window*/, int /*timerId*/, int /*intervalMs*/) override {}
  void stopTimer(NativeWindow /*window*/, int /*timerId*/) override {}
  void captureMouse(NativeWindow /*window*/) override {}
  void releaseMouse() override {}
  void trackMouseLeave(NativeWindow /*window*/) override {}
  bool isShiftDown() override { return false; }
  Point screenToClient(NativeWindow /*window*/, Point screen) override { return screen; }
  std::optional<Point> pointerPosition(NativeWindow /*window*/) override { return std::nullopt; }
  void showPopupMenu(NativeWindow /*window*/, const PopupMenu& /*menu*/, int /*clientX*/, int /*clientY*/,
                     std::function<void(int command)> done) override {
    if (done) done(0);
  }
  void showFileDialog(NativeWindow /*window*/, const FileDialogRequest& /*request*/,
                      std::function<void(const FileDialogResult& result)> done) override {
    if (done) done(FileDialogResult{FileDialogOutcome::failed, {}});
  }
  bool openFolder(NativeWindow /*window*/, const std::filesystem::path& /*folder*/) override { return false; }
  void showWarning(NativeWindow owner, const std::string& caption, const std::string& message) override {
    systemMessageBoxes().showWarning(owner, caption, message);
  }
};

}  // namespace

WindowServices& headlessWindowServices() {
  static HeadlessWindowServices services;
  return services;
}

}  // namespace riser
