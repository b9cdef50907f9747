// ascentra_editor_cpu for the Windows bundle: the same measurement as editor_cpu.cpp, in a host
// of its own under Win32 (run under Wine by bench/editor_cpu_wine.sh). The editor is attached to
// a top-level window of the program, whose message loop is the host's UI thread; the program
// measures that thread's CPU time (GetThreadTimes), as editor_cpu_run.h describes. Under Wine
// it also shows the CPU time of the Linux processes named by ASCENTRA_XSERVER_PID and
// ASCENTRA_WINESERVER_PID, read from their /proc files through Wine's drive Z:.
// Usage: ascentra_editor_cpu.exe [BUNDLE] [SECONDS] [SCALE]   (defaults: this tree's bundle, 10, 1)

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "../tests/editor/fake_plug_frame.h"
#include "../tests/editor/host_window_win32.h"
#include "editor_cpu_run.h"

namespace {

using namespace riser;

class Win32Host final : public bench::EditorCpuHost {
 public:
  Win32Host() { frame_.answerWithOnSize = true; }
  ~Win32Host() override {
    if (window_ != nullptr) DestroyWindow(window_);
  }
  Win32Host(const Win32Host&) = delete;
  Win32Host& operator=(const Win32Host&) = delete;

  const char* platformType() const override { return "HWND"; }
  bool prepare(int width, int height) override {
    // A client area of the editor's size.
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, test::kHostWindowStyle, FALSE, 0);
    window_ = test::createHostWindow(outer.right - outer.left, outer.bottom - outer.top);
    return window_ != nullptr;
  }
  std::string failure() const override { return "no host window"; }
  void* parentWindow() const override { return window_; }
  Steinberg::IPlugFrame& frame() override { return frame_; }
  void run(double seconds, const std::function<void()>& eachRound) override {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                            std::chrono::duration<double>(seconds));
    for (;;) {
      if (eachRound) eachRound();
      const auto left = end - std::chrono::steady_clock::now();
      if (left <= std::chrono::steady_clock::duration::zero()) break;
      // Sleeps until a message comes, as a host's loop does.
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(left).count();
      MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(wait), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_TIMER) ++ticks_;
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    }
  }
  std::uint64_t timerTicks() const override { return ticks_; }
  std::vector<bench::WatchedProcess> watched() const override {
    std::vector<bench::WatchedProcess> processes;
    const auto add = [&](const char* variable, const char* name) {
      const char* pid = std::getenv(variable);
      if (pid != nullptr && *pid != '\0') processes.push_back({name, std::string("Z:/proc/") + pid + "/stat"});
    };
    add("ASCENTRA_XSERVER_PID", "X server");
    add("ASCENTRA_WINESERVER_PID", "wineserver");
    return processes;
  }
  std::string systemName() const override { return "Win32"; }

 private:
  HWND window_ = nullptr;
  test::FakePlugFrame frame_;
  std::uint64_t ticks_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  Win32Host host;
  return bench::editorCpuMain(argc, argv, ASCENTRA_BUNDLE_PATH, host);
}
