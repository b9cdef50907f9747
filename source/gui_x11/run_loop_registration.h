#pragma once
// Registrations with a Linux host's run loop (Steinberg::Linux::IRunLoop) that last as long as
// the object: an fd handler or a timer that calls a function. Destroying the object
// unregisters it, also from inside its own callback, and the function is never called again.

#include <cstdint>
#include <functional>

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

namespace riser {

class RunLoopCallback;

/// Calls a function whenever the host finds a descriptor readable.
class RunLoopFd {
 public:
  RunLoopFd(Steinberg::Linux::IRunLoop& loop, int fd, std::function<void()> onReadable);
  ~RunLoopFd();
  RunLoopFd(const RunLoopFd&) = delete;
  RunLoopFd& operator=(const RunLoopFd&) = delete;

  /// Whether the host accepted the registration.
  bool registered() const { return registered_; }

 private:
  Steinberg::IPtr<Steinberg::Linux::IRunLoop> loop_;
  Steinberg::IPtr<RunLoopCallback> callback_;
  bool registered_ = false;
};

/// Calls a function at an interval.
class RunLoopTimer {
 public:
  RunLoopTimer(Steinberg::Linux::IRunLoop& loop, std::uint64_t intervalMs, std::function<void()> onTick);
  ~RunLoopTimer();
  RunLoopTimer(const RunLoopTimer&) = delete;
  RunLoopTimer& operator=(const RunLoopTimer&) = delete;

  bool registered() const { return registered_; }

 private:
  Steinberg::IPtr<Steinberg::Linux::IRunLoop> loop_;
  Steinberg::IPtr<RunLoopCallback> callback_;
  bool registered_ = false;
};

}  // namespace riser
