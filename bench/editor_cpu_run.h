#pragma once
// What ascentra_editor_cpu does on every window system: load the bundle, open its editor in a
// host window at a content scale, and measure the host's UI thread for a span of seconds each
//   - no editor: the host's own loop, for comparison;
//   - idle: the editor open, its refresh timer ticking, nothing changing;
//   - playing: a phrase running on an audio thread that processes 512-frame blocks in real
//     time, whose phrase position the host hands to the controller from its UI thread (as
//     hosts do with output parameters), so that the editor repaints its motion graph.
// The window system's part (the host window and its loop) is an EditorCpuHost:
// editor_cpu.cpp on X11, editor_cpu_win32.cpp on Win32.
// A measurement, not a test: it prints figures and passes no judgement on them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pluginterfaces/gui/iplugview.h"

namespace riser::bench {

/// The command line: [BUNDLE] [SECONDS] [SCALE].
struct EditorCpuOptions {
  std::filesystem::path bundle;
  double seconds = 10.0;
  double scale = 1.0;
};

/// The options from argv, with `defaultBundle` when none is named; none, with `error` set,
/// when a number is not valid.
std::optional<EditorCpuOptions> readEditorCpuOptions(int argc, char** argv, const std::filesystem::path& defaultBundle,
                                                     std::string& error);

/// The CPU time the calling thread has used, in seconds.
double threadCpuSeconds();

/// The CPU time of a Linux process from its /proc stat file (user and system ticks at 100 a
/// second); 0 when it cannot be read.
double processCpuSeconds(const std::filesystem::path& statFile);

/// Another process whose CPU time is shown beside the host thread's (the X server).
struct WatchedProcess {
  std::string name;
  std::filesystem::path statFile;
};

/// The host side of one window system.
class EditorCpuHost {
 public:
  virtual ~EditorCpuHost() = default;
  /// The platform type the editor is attached with.
  virtual const char* platformType() const = 0;
  /// Sets up the window system and a host window for an editor of width x height pixels;
  /// false, with failure() saying why, when it cannot.
  virtual bool prepare(int width, int height) = 0;
  virtual std::string failure() const = 0;
  /// The host window the editor goes into, once prepared.
  virtual void* parentWindow() const = 0;
  /// The host's frame for the view: answers resize requests with onSize.
  virtual Steinberg::IPlugFrame& frame() = 0;
  /// Runs the host's UI loop on this thread until `seconds` have passed, calling `eachRound`
  /// (when set) before every round.
  virtual void run(double seconds, const std::function<void()>& eachRound) = 0;
  /// How many timer ticks the loop has delivered so far.
  virtual std::uint64_t timerTicks() const = 0;
  virtual std::vector<WatchedProcess> watched() const { return {}; }
  /// What the editor runs on, for the heading ("Xvfb", "Wine").
  virtual std::string systemName() const = 0;
};

/// The whole measurement, printed on standard output; the program's exit code.
int runEditorCpu(const EditorCpuOptions& options, EditorCpuHost& host);

/// main() of either program: the options from the command line, then the measurement.
int editorCpuMain(int argc, char** argv, const std::filesystem::path& defaultBundle, EditorCpuHost& host);

/// A failure on standard error; 1.
int failEditorCpu(const std::string& what);

}  // namespace riser::bench
