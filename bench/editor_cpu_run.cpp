/*
 * Loads a plug-in bundle, opens its editor and prints the CPU time of three spans: without the
 * editor, with it idle, and with it following a playing phrase. editorCpuMain turns argv into
 * options for runEditorCpu, which reaches the window system only through EditorCpuHost. Each span
 * goes through measure, which reads running totals before and after host.run, and print turns the
 * differences into rates. Meanwhile Playback drives the processor on its own thread and passes its
 * figures to the UI thread through atomics. Order matters: the scale is set before the size is
 * read, and the module is unloaded last.
 */
#include "editor_cpu_run.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <time.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "cli/number_text.h"
#include "host/factory_classes.h"
#include "host/module.h"
#include "host/parameter_changes.h"
#include "host/plugin_pair.h"
#include "host/process_context.h"
#include "params/number_text.h"
#include "params/param_ids.h"
#include "params/value_mapping.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"

namespace riser::bench {
namespace {

using namespace Steinberg;

constexpr double kSampleRate = 48000.0;
// Also given to the processor as maxSamplesPerBlock, so Playback never asks for a longer block
// than was announced.
constexpr int32 kBlockFrames = 512;
// Longer than any span measured, so that the phrase runs throughout.
constexpr double kPhraseSeconds = 60.0;

/// An audio thread that plays one long phrase in real time, block by block, and hands on the
/// phrase position the processor reports.
class Playback {
 public:
  explicit Playback(host::PluginPair& pair) : pair_(pair) {}
  // Destroying a std::thread that is still joinable ends the program, so the thread is joined here
  // even when stop() was not called.
  ~Playback() { stop(); }
  Playback(const Playback&) = delete;
  Playback& operator=(const Playback&) = delete;

  void start() {
    // Set before the thread exists, because run() leaves its loop as soon as it reads false.
    running_ = true;
    thread_ = std::thread([this] { run(); });
  }
  // May be called more than once: after the first join the thread is no longer joinable. It waits
  // for the block in hand and the sleep after it, about 11 ms in all when the thread keeps pace.
  void stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
  }
  // Relaxed order is enough here and below, since each figure stands alone and no other data is
  // published through it.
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
    // Read on the audio thread itself, because threadCpuSeconds() counts only the thread that
    // calls it.
    const double cpuStart = threadCpuSeconds();
    const auto blockTime = std::chrono::duration<double>(kBlockFrames / kSampleRate);
    auto due = std::chrono::steady_clock::now();
    while (running_) {
      pair_.process(kBlockFrames, &changes, nullptr, &context);
      // The parameter points go in with the first block only; later blocks carry none, so the
      // trigger is not sent again.
      changes.clear();
      host::advanceProcessContext(context, kBlockFrames);
      int32 offset = 0;
      Vst::ParamValue value = 0.0;
      // A block that reports no position leaves the last one standing.
      if (pair_.outputChanges().lastPoint(kPhrasePosition, offset, value)) {
        position_.store(value, std::memory_order_relaxed);
      }
      cpu_.store(threadCpuSeconds() - cpuStart, std::memory_order_relaxed);
      // The deadline moves on from the previous deadline, not from the present time, so lateness
      // does not add up. One block lasts 512 / 48000 s, about 10.67 ms; after a late block
      // sleep_until returns at once until the thread has caught up.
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
  double hostThreadCpu = 0.0;       // seconds
  std::vector<double> watchedCpu;   // seconds, one per watched process
  std::uint64_t timerTicks = 0;
};

std::vector<double> watchedCpuNow(const std::vector<WatchedProcess>& watched) {
  std::vector<double> seconds;
  for (const WatchedProcess& process : watched) seconds.push_back(processCpuSeconds(process.statFile));
  return seconds;
}

// All the sources are running totals, so each figure is a reading after the run less one before
// it. The list of processes is taken once, which keeps both readings in the same order. watchedCpu
// first holds the starting totals and is then overwritten with the differences.
Span measure(EditorCpuHost& host, double seconds, const std::function<void()>& eachRound) {
  const std::vector<WatchedProcess> watched = host.watched();
  Span span;
  const double cpu = threadCpuSeconds();
  span.watchedCpu = watchedCpuNow(watched);
  const std::uint64_t ticks = host.timerTicks();
  const auto start = std::chrono::steady_clock::now();
  host.run(seconds, eachRound);
  // The time really elapsed, not the time asked for, since the loop may run over; the rates are
  // divided by this.
  span.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  span.hostThreadCpu = threadCpuSeconds() - cpu;
  const std::vector<double> after = watchedCpuNow(watched);
  for (std::size_t i = 0; i < after.size(); ++i) span.watchedCpu[i] = after[i] - span.watchedCpu[i];
  span.timerTicks = host.timerTicks() - ticks;
  return span;
}

// Milliseconds of CPU time per second of real time: 0.05 s used over a 10 s span gives 5 ms/s,
// which print also shows as 0.5 % of a core.
double perSecond(double cpuSeconds, const Span& span) { return cpuSeconds * 1000.0 / span.seconds; }

void print(const char* name, const Span& span, const std::vector<WatchedProcess>& watched) {
  std::printf("%-10s host thread %7s ms/s (%5s %% of a core)", name,
              formatFixed(perSecond(span.hostThreadCpu, span), 2).c_str(),
              formatFixed(span.hostThreadCpu * 100.0 / span.seconds, 2).c_str());
  for (std::size_t i = 0; i < watched.size(); ++i) {
    std::printf("   %s %7s ms/s", watched[i].name.c_str(), formatFixed(perSecond(span.watchedCpu[i], span), 2).c_str());
  }
  std::printf("   timer ticks %6s/s\n", formatFixed(static_cast<double>(span.timerTicks) / span.seconds, 1).c_str());
}

std::string signedFixed(double value) {
  std::string text = value >= 0.0 ? "+" : "";
  text.append(formatFixed(value, 2));
  return text;
}

}  // namespace

std::optional<EditorCpuOptions> readEditorCpuOptions(int argc, char** argv, const std::filesystem::path& defaultBundle,
                                                     std::string& error) {
  EditorCpuOptions options;
  options.bundle = argc > 1 ? std::filesystem::path(argv[1]) : defaultBundle;
  // A number above 0 from argument `index`, when there is one.
  const auto positive = [&](int index, const char* name, double& value) {
    if (argc <= index) return true;
    const std::optional<double> given = cli::readNumber(argv[index]);
    if (given && *given > 0.0) {
      value = *given;
      return true;
    }
    error = std::string(name) + " must be a number above 0";
    return false;
  };
  if (!positive(2, "SECONDS", options.seconds) || !positive(3, "SCALE", options.scale)) return std::nullopt;
  return options;
}

double threadCpuSeconds() {
#ifdef _WIN32
  FILETIME created{};
  FILETIME exited{};
  FILETIME kernel{};
  FILETIME user{};
  if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return 0.0;
  // A FILETIME comes in two 32-bit halves; a high half of 1 alone stands for 2^32 units of 100 ns,
  // about 429.5 s.
  const auto ticks = [](const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  return static_cast<double>(ticks(kernel) + ticks(user)) * 100e-9;  // 100 ns units
#else
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
#endif
}

double processCpuSeconds(const std::filesystem::path& statFile) {
  std::ifstream stat(statFile);
  std::string line;
  if (!std::getline(stat, line)) return 0.0;
  // The fields after the command, which is in parentheses and may hold spaces.
  const std::size_t close = line.rfind(')');
  // substr throws when its start lies past the end, so a line cut off right after the parenthesis
  // is turned away here.
  if (close == std::string::npos || close + 2 > line.size()) return 0.0;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  double ticks = 0.0;
  // Counting starts at 3 because the process ID and the command are fields 1 and 2. With 150 user
  // and 50 system ticks at 100 a second, the result is 2.0 s.
  for (int i = 3; fields >> field && i <= 15; ++i) {
    if (i == 14 || i == 15) {  // utime, stime
      const std::optional<long long> value = cli::readWhole(field);
      if (value) ticks += static_cast<double>(*value);
    }
  }
#ifdef _WIN32
  // Read through Wine: Linux's USER_HZ.
  constexpr double kTicksPerSecond = 100.0;
#else
  const double kTicksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
#endif
  return ticks / kTicksPerSecond;
}

int failEditorCpu(const std::string& what) {
  std::fprintf(stderr, "ascentra_editor_cpu: %s\n", what.c_str());
  return 1;
}

int editorCpuMain(int argc, char** argv, const std::filesystem::path& defaultBundle, EditorCpuHost& host) {
  std::string error;
  const std::optional<EditorCpuOptions> options = readEditorCpuOptions(argc, argv, defaultBundle, error);
  if (!options) return failEditorCpu(error);
  return runEditorCpu(*options, host);
}

int runEditorCpu(const EditorCpuOptions& options, EditorCpuHost& host) {
  std::string error;
  std::unique_ptr<host::Module> module = host::Module::load(options.bundle, error);
  if (module == nullptr) return failEditorCpu(error);
  const auto processorClass = host::findClassByCategory(*module->factory(), kVstAudioEffectClass);
  if (!processorClass) return failEditorCpu("the bundle has no audio processor class");
  std::unique_ptr<host::PluginPair> pair = host::PluginPair::create(*module->factory(), *processorClass, error);
  if (pair == nullptr) return failEditorCpu(error);
  host::ProcessSettings settings;
  settings.sampleRate = kSampleRate;
  settings.maxSamplesPerBlock = kBlockFrames;
  if (pair->startProcessing(settings) != kResultOk) return failEditorCpu("the processor did not start");

  // The view first, to learn its size at the scale: as hosts do, the scale goes before
  // attached and the frame answers its resize request.
  IPlugView* view = pair->controller()->createView("editor");
  if (view == nullptr || view->setFrame(&host.frame()) != kResultTrue) return failEditorCpu("no editor view");
  IPlugViewContentScaleSupport* scaling = nullptr;
  if (view->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scaling)) != kResultOk ||
      scaling == nullptr || scaling->setContentScaleFactor(static_cast<float>(options.scale)) != kResultOk) {
    return failEditorCpu("the editor did not take the content scale");
  }
  // Gives back the reference queryInterface added; the view itself is held until its own release
  // at the end.
  scaling->release();
  ViewRect size;
  if (view->getSize(&size) != kResultTrue) return failEditorCpu("the editor has no size");
  if (!host.prepare(size.getWidth(), size.getHeight())) return failEditorCpu(host.failure());
  // Asked for only after prepare, since the X11 host reads the process ID from the server it
  // starts there.
  const std::vector<WatchedProcess> watched = host.watched();

  std::printf("%s s each, editor at content scale %s (%d x %d) on %s\n", formatFixed(options.seconds, 1).c_str(),
              formatFixed(options.scale, 2).c_str(), size.getWidth(), size.getHeight(), host.systemName().c_str());
  // Taken while the view exists but is not attached, so it shows the host loop alone and serves as
  // the base subtracted at the end.
  const Span none = measure(host, options.seconds, nullptr);
  print("no editor", none, watched);

  if (view->attached(host.parentWindow(), host.platformType()) != kResultOk) {
    return failEditorCpu("the editor did not open");
  }
  // The first paints settle before anything is measured.
  host.run(0.5, nullptr);
  const Span idle = measure(host, options.seconds, nullptr);
  print("idle", idle, watched);

  Playback playback(*pair);
  playback.start();
  Vst::IEditController& controller = *pair->controller();
  // The callback runs on this thread, before each round of the loop, so the audio thread never
  // touches the controller.
  const Span playing = measure(host, options.seconds, [&] {
    // As a host does with output parameters: on its own thread, into the controller.
    controller.setParamNormalized(kPhrasePosition, playback.position());
  });
  // Must come before the teardown below: the audio thread uses the pair, and the destructor of
  // playback would run only after pair.reset().
  playback.stop();
  print("playing", playing, watched);
  std::printf("audio thread %s ms/s; the phrase reached %s %%\n",
              formatFixed(playback.cpuSeconds() * 1000.0 / playing.seconds, 2).c_str(),
              formatFixed(playback.position() * 100.0, 1).c_str());
  // Rates are compared rather than raw seconds, because the spans may differ slightly in length.
  // With 1.5 ms/s for the bare loop and 6.5 idle, the extra cost prints as +5.00.
  const double base = perSecond(none.hostThreadCpu, none);
  std::printf("the editor's extra cost on the host thread: idle %s ms/s, playing %s ms/s\n",
              signedFixed(perSecond(idle.hostThreadCpu, idle) - base).c_str(),
              signedFixed(perSecond(playing.hostThreadCpu, playing) - base).c_str());

  // Undoes the setup in reverse: the view leaves its window and frame, then the pair goes, then
  // the factory. The module is unloaded last because the code of all these objects lives in it.
  view->removed();
  view->setFrame(nullptr);
  view->release();
  pair->teardown();
  pair.reset();
  module->releaseFactory();
  module->unload(error);
  return 0;
}

}  // namespace riser::bench
