// ascentra_editor_cpu: what an open editor of the Linux bundle costs a host, measured in the
// test host under an Xvfb of its own. The editor is attached to an X window of the host and
// lives in the host's poll() run loop; the program measures the CPU time of the run loop's
// thread (CLOCK_THREAD_CPUTIME_ID) and of the X server (/proc), as editor_cpu_run.h describes.
// Usage: ascentra_editor_cpu [BUNDLE] [SECONDS] [SCALE]   (defaults: this tree's bundle, 10, 1)

#include <chrono>
#include <memory>
#include <string>

#include "../tests/editor/fake_plug_frame.h"
#include "editor_cpu_run.h"
#include "host/run_loop_linux.h"
#include "support/x11_parent_window.h"
#include "support/xvfb_server.h"

namespace {

using namespace riser;

class X11Host final : public bench::EditorCpuHost {
 public:
  X11Host() {
    frame_.answerWithOnSize = true;
    frame_.runLoop = &loop_;
  }

  const char* platformType() const override { return "X11EmbedWindowID"; }
  bool prepare(int width, int height) override {
    // Room for the editor at the largest scales measured.
    server_ = std::make_unique<test::XvfbServer>(test::kTestScreenWidth, test::kTestScreenHeight);
    if (!server_->running()) {
      failure_ = server_->error();
      return false;
    }
    server_->exportDisplay();
    parent_ = std::make_unique<test::X11ParentWindow>(0, 0, width, height);
    failure_ = parent_->ok() ? "" : "no host window";
    return parent_->ok();
  }
  std::string failure() const override { return failure_; }
  void* parentWindow() const override { return parent_->parentHandle(); }
  Steinberg::IPlugFrame& frame() override { return frame_; }
  void run(double seconds, const std::function<void()>& eachRound) override {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                            std::chrono::duration<double>(seconds));
    loop_.runUntil(
        [&] {
          if (eachRound) eachRound();
          return std::chrono::steady_clock::now() >= end;
        },
        static_cast<int>(seconds * 1000.0) + 1000);
  }
  std::uint64_t timerTicks() const override { return loop_.timerCalls(); }
  std::vector<bench::WatchedProcess> watched() const override {
    return {{"X server", "/proc/" + std::to_string(server_->pid()) + "/stat"}};
  }
  std::string systemName() const override { return "Xvfb"; }

 private:
  host::PollRunLoop loop_;
  test::FakePlugFrame frame_;
  std::unique_ptr<test::XvfbServer> server_;
  std::unique_ptr<test::X11ParentWindow> parent_;
  std::string failure_;
};

}  // namespace

int main(int argc, char** argv) {
  X11Host host;
  return bench::editorCpuMain(argc, argv, ASCENTRA_BUNDLE_PATH, host);
}
