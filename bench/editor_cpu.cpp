// ascentra_editor_cpu: what an open editor of the Linux bundle costs a host, measured in the
// test host under an Xvfb of its own. The editor is attached to an X window of the host and
// lives in the host's poll() run loop; the program measures the CPU time of the run loop's
// thread (CLOCK_THREAD_CPUTIME_ID) and of the X server (/proc) for a span of seconds each:
//   - no editor: the host's own run loop, for comparison;
//   - idle: the editor open, its refresh timer ticking, nothing changing;
//   - playing: a phrase running on an audio thread that processes 512-frame blocks in real
//     time, whose phrase position the host hands to the controller from its run loop (as
//     hosts do with output parameters), so that the editor repaints its motion graph.
// Usage: ascentra_editor_cpu [BUNDLE] [SECONDS]   (defaults: this tree's bundle, 10)
// A measurement, not a test: it prints figures and passes no judgement on them.

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "../tests/editor/fake_plug_frame.h"
#include "cli/number_text.h"
#include "host/factory_classes.h"
#include "host/module.h"
#include "host/parameter_changes.h"
#include "host/plugin_pair.h"
#include "host/process_context.h"
#include "host/run_loop_linux.h"
#include "params/number_text.h"
#include "params/param_ids.h"
#include "params/value_mapping.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "support/x11_parent_window.h"
#include "support/xvfb_server.h"

namespace {

using namespace Steinberg;
using namespace riser;

constexpr double kSampleRate = 48000.0;
constexpr int32 kBlockFrames = 512;
// Longer than any span measured, so that the phrase runs throughout.
constexpr double kPhraseSeconds = 60.0;

double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// The CPU time a process has used, from its /proc stat line (user and system ticks); 0 when
/// it cannot be read.
double processCpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0.0;
  // The fields after the command, which is in parentheses and may hold spaces.
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return 0.0;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  double ticks = 0.0;
  for (int i = 3; fields >> field && i <= 15; ++i) {
    if (i == 14 || i == 15) ticks += static_cast<double>(std::stoll(field));  // utime, stime
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

/// An audio thread that plays one long phrase in real time, block by block, and hands on the
/// phrase position the processor reports.
class Playback {
 public:
  explicit Playback(host::PluginPair& pair) : pair_(pair) {}
  ~Playback() { stop(); }

  void start() {
    running_ = true;
    thread_ = std::thread([this] { run(); });
  }
  void stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
  }
  double position() const { return position_.load(std::memory_order_relaxed); }
  double cpuSeconds() const { return cpu_.load(std::memory_order_relaxed); }

 private:
  void run() {
    host::ParameterChanges changes;
    host::Transport transport;
    Vst::ProcessContext context = host::makeProcessContext(kSampleRate, transport);
    // A phrase of its own length in seconds, started by the trigger.
    changes.addChange(kTiming, 0, 1.0);
    changes.addChange(kFreeDuration, 0, plainToNormalized(kFreeDuration, kPhraseSeconds));
    changes.addChange(kTrigger, 0, 1.0);
    const double cpuStart = threadCpuSeconds();
    const auto blockTime = std::chrono::duration<double>(kBlockFrames / kSampleRate);
    auto due = std::chrono::steady_clock::now();
    while (running_) {
      pair_.process(kBlockFrames, &changes, nullptr, &context);
      changes.clear();
      host::advanceProcessContext(context, kBlockFrames);
      int32 offset = 0;
      Vst::ParamValue value = 0.0;
      if (pair_.outputChanges().lastPoint(kPhrasePosition, offset, value)) {
        position_.store(value, std::memory_order_relaxed);
      }
      cpu_.store(threadCpuSeconds() - cpuStart, std::memory_order_relaxed);
      due += std::chrono::duration_cast<std::chrono::steady_clock::duration>(blockTime);
      std::this_thread::sleep_until(due);
    }
  }

  host::PluginPair& pair_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<double> position_{0.0};
  std::atomic<double> cpu_{0.0};
};

struct Span {
  double seconds = 0.0;
  double hostThreadCpu = 0.0;  // seconds
  double serverCpu = 0.0;      // seconds
  std::uint64_t timerTicks = 0;
};

/// Runs the host's loop for `seconds`, calling `eachRound` before every round.
Span measure(host::PollRunLoop& loop, pid_t server, double seconds, const std::function<void()>& eachRound) {
  Span span;
  const double cpu = threadCpuSeconds();
  const double serverCpu = processCpuSeconds(server);
  const std::uint64_t ticks = loop.timerCalls();
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(seconds));
  loop.runUntil(
      [&] {
        if (eachRound) eachRound();
        return std::chrono::steady_clock::now() >= end;
      },
      static_cast<int>(seconds * 1000.0) + 1000);
  span.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  span.hostThreadCpu = threadCpuSeconds() - cpu;
  span.serverCpu = processCpuSeconds(server) - serverCpu;
  span.timerTicks = loop.timerCalls() - ticks;
  return span;
}

void print(const char* name, const Span& span) {
  const double perSecond = 1000.0 / span.seconds;
  std::printf("%-10s host thread %7s ms/s (%5s %% of a core)   X server %7s ms/s   timer ticks %6s/s\n", name,
              formatFixed(span.hostThreadCpu * perSecond, 2).c_str(),
              formatFixed(span.hostThreadCpu * 100.0 / span.seconds, 2).c_str(),
              formatFixed(span.serverCpu * perSecond, 2).c_str(),
              formatFixed(static_cast<double>(span.timerTicks) / span.seconds, 1).c_str());
}

int fail(const std::string& what) {
  std::fprintf(stderr, "ascentra_editor_cpu: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path bundle = argc > 1 ? argv[1] : ASCENTRA_BUNDLE_PATH;
  double seconds = 10.0;
  if (argc > 2) {
    const std::optional<double> given = cli::readNumber(argv[2]);
    if (!given || *given <= 0.0) return fail("SECONDS must be a number above 0");
    seconds = *given;
  }

  test::XvfbServer server;
  if (!server.running()) return fail(server.error());
  server.exportDisplay();

  std::string error;
  std::unique_ptr<host::Module> module = host::Module::load(bundle, error);
  if (module == nullptr) return fail(error);
  const auto processorClass = host::findClassByCategory(*module->factory(), kVstAudioEffectClass);
  if (!processorClass) return fail("the bundle has no audio processor class");
  std::unique_ptr<host::PluginPair> pair = host::PluginPair::create(*module->factory(), *processorClass, error);
  if (pair == nullptr) return fail(error);
  host::ProcessSettings settings;
  settings.sampleRate = kSampleRate;
  settings.maxSamplesPerBlock = kBlockFrames;
  if (pair->startProcessing(settings) != kResultOk) return fail("the processor did not start");

  host::PollRunLoop loop;
  test::X11ParentWindow parent(0, 0, 1040, 780);
  if (!parent.ok()) return fail("no host window");
  test::FakePlugFrame frame;
  frame.answerWithOnSize = true;
  frame.runLoop = &loop;

  std::printf("%s s each, editor at 1040 x 780 on Xvfb\n", formatFixed(seconds, 1).c_str());
  print("no editor", measure(loop, server.pid(), seconds, nullptr));

  IPlugView* view = pair->controller()->createView("editor");
  if (view == nullptr || view->setFrame(&frame) != kResultTrue ||
      view->attached(parent.parentHandle(), "X11EmbedWindowID") != kResultOk) {
    return fail("the editor did not open");
  }
  // The first paints settle before anything is measured.
  loop.runFor(500);
  print("idle", measure(loop, server.pid(), seconds, nullptr));

  Playback playback(*pair);
  playback.start();
  Vst::IEditController& controller = *pair->controller();
  const Span playing = measure(loop, server.pid(), seconds, [&] {
    // As a host does with output parameters: on its own thread, into the controller.
    controller.setParamNormalized(kPhrasePosition, playback.position());
  });
  playback.stop();
  print("playing", playing);
  std::printf("audio thread %s ms/s; the phrase reached %s %%\n",
              formatFixed(playback.cpuSeconds() * 1000.0 / playing.seconds, 2).c_str(),
              formatFixed(playback.position() * 100.0, 1).c_str());

  view->removed();
  view->setFrame(nullptr);
  view->release();
  pair->teardown();
  pair.reset();
  module->releaseFactory();
  module->unload(error);
  return 0;
}
