#pragma once
// The run loop a Linux host hands a plug-in view through its frame (Steinberg::Linux::IRunLoop),
// on poll(): an fd handler is called when its descriptor is readable, a timer at its interval.
// One thread, the caller's; nothing runs between the caller's rounds.
//
// It watches how the plug-in uses it: a handler that is unregistered is never called again,
// even when that happens inside a round or inside its own callback; registering twice,
// unregistering what is not registered, and a descriptor closed while still registered are
// noted as problems, and so is whatever is still registered when the test asks at the end.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/host_ref_count.h"
#include "pluginterfaces/gui/iplugview.h"

namespace riser::host {

class PollRunLoop final : public Steinberg::Linux::IRunLoop {
 public:
  /// When the loop calls fd handlers: when poll() reports the descriptor readable, as most hosts
  /// do, or never, as some hosts do (a plug-in must then read its events on its timer ticks).
  enum class FdDelivery { whenReadable, never };

  explicit PollRunLoop(FdDelivery delivery = FdDelivery::whenReadable);
  /// Releases whatever is still registered.
  ~PollRunLoop();
  PollRunLoop(const PollRunLoop&) = delete;
  PollRunLoop& operator=(const PollRunLoop&) = delete;

  /// One round: waits at most `maxWaitMs` for a readable descriptor or the next due timer, then
  /// calls each readable descriptor's handler once and each due timer once.
  void runOnce(int maxWaitMs);
  /// Runs rounds until `done` answers true (asked before every round) or `timeoutMs` have
  /// passed; whether `done` answered true.
  bool runUntil(const std::function<bool()>& done, int timeoutMs);
  /// Runs rounds for `ms` milliseconds.
  void runFor(int ms);

  std::size_t eventHandlerCount() const { return handlers_.size(); }
  std::size_t timerCount() const { return timers_.size(); }
  /// How often handlers and timers were called in all.
  std::uint64_t fdCalls() const { return fdCalls_; }
  std::uint64_t timerCalls() const { return timerCalls_; }

  /// Every misuse noted so far, one line each, then one line per registration still present.
  std::vector<std::string> problems() const;

  Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                     Steinberg::Linux::FileDescriptor fd) override;
  Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
  Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                              Steinberg::Linux::TimerInterval milliseconds) override;
  Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID _iid, void** obj) override;
  // Lives with the test; a plug-in's references are counted but never delete it.
  Steinberg::uint32 PLUGIN_API addRef() override { return refs_.add(); }
  Steinberg::uint32 PLUGIN_API release() override { return refs_.remove(); }
  Steinberg::int32 refCount() const { return refs_.count(); }

 private:
  using Clock = std::chrono::steady_clock;

  // Every registration has a serial number of its own, so that a round can tell whether the
  // registration it is about to call is still the one it saw when the round began.
  struct FdEntry {
    std::uint64_t serial;
    Steinberg::Linux::IEventHandler* handler;
    int fd;
  };
  struct TimerEntry {
    std::uint64_t serial;
    Steinberg::Linux::ITimerHandler* handler;
    std::chrono::milliseconds interval;
    Clock::time_point due;
  };

  bool fdRegistered(std::uint64_t serial) const;
  TimerEntry* findTimer(std::uint64_t serial);
  void note(std::string problem) { problems_.push_back(std::move(problem)); }

  FdDelivery delivery_;
  HostRefCount refs_;
  std::vector<FdEntry> handlers_;
  std::vector<TimerEntry> timers_;
  std::vector<std::string> problems_;
  std::uint64_t nextSerial_ = 1;
  std::uint64_t fdCalls_ = 0;
  std::uint64_t timerCalls_ = 0;
};

}  // namespace riser::host
