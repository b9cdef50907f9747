/*
 * Serves a plug-in's descriptor handlers and timers from rounds of poll() that the caller runs on
 * its own thread. Registering takes a reference and stores an entry with a fresh serial;
 * unregistering removes the entry and then drops the reference. runOnce() works from snapshots and
 * looks each serial up again before calling, because callbacks may change the lists. runUntil()
 * and runFor() repeat such rounds, and misuse is collected as text for problems().
 */
#include "host/run_loop_linux.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace riser::host {

using Steinberg::kInvalidArgument;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::tresult;
using Steinberg::Linux::FileDescriptor;
using Steinberg::Linux::IEventHandler;
using Steinberg::Linux::ITimerHandler;
using Steinberg::Linux::TimerInterval;

PollRunLoop::PollRunLoop(FdDelivery delivery) : delivery_(delivery) {}

PollRunLoop::~PollRunLoop() {
  for (const FdEntry& entry : handlers_) entry.handler->release();
  for (const TimerEntry& entry : timers_) entry.handler->release();
}

tresult PLUGIN_API PollRunLoop::registerEventHandler(IEventHandler* handler, FileDescriptor fd) {
  if (handler == nullptr || fd < 0) {
    note("registerEventHandler with a null handler or a negative descriptor");
    return kInvalidArgument;
  }
  // Only the same handler with the same descriptor counts as a duplicate; one handler may register
  // for several descriptors, and each entry holds its own reference.
  for (const FdEntry& entry : handlers_) {
    if (entry.handler == handler && entry.fd == fd) {
      note("registerEventHandler: descriptor " + std::to_string(fd) + " registered twice for one handler");
      return kResultFalse;
    }
  }
  // Like a host that keeps what it calls, the loop holds a reference while it is registered.
  handler->addRef();
  handlers_.push_back(FdEntry{nextSerial_++, handler, fd});
  return kResultOk;
}

tresult PLUGIN_API PollRunLoop::unregisterEventHandler(IEventHandler* handler) {
  // One handler may watch several descriptors; all of its registrations go.
  std::vector<FdEntry> removed;
  std::erase_if(handlers_, [&](const FdEntry& entry) {
    if (entry.handler != handler) return false;
    removed.push_back(entry);
    return true;
  });
  if (removed.empty()) {
    note("unregisterEventHandler of a handler that is not registered");
    return kResultFalse;
  }
  // Released after the bookkeeping, in case the last reference goes and the object with it.
  for (const FdEntry& entry : removed) entry.handler->release();
  return kResultOk;
}

tresult PLUGIN_API PollRunLoop::registerTimer(ITimerHandler* handler, TimerInterval milliseconds) {
  if (handler == nullptr || milliseconds == 0) {
    note("registerTimer with a null handler or an interval of 0");
    return kInvalidArgument;
  }
  for (const TimerEntry& entry : timers_) {
    if (entry.handler == handler) {
      note("registerTimer: one handler registered twice");
      return kResultFalse;
    }
  }
  handler->addRef();
  const auto interval = std::chrono::milliseconds(milliseconds);
  // The first tick comes one full interval after registration, not at once.
  timers_.push_back(TimerEntry{nextSerial_++, handler, interval, Clock::now() + interval});
  return kResultOk;
}

tresult PLUGIN_API PollRunLoop::unregisterTimer(ITimerHandler* handler) {
  const auto found =
      std::find_if(timers_.begin(), timers_.end(), [&](const TimerEntry& entry) { return entry.handler == handler; });
  if (found == timers_.end()) {
    note("unregisterTimer of a timer that is not registered");
    return kResultFalse;
  }
  // Erased before the release, since release() may destroy the handler and run plug-in code that
  // comes back to this loop.
  timers_.erase(found);
  handler->release();
  return kResultOk;
}

bool PollRunLoop::fdRegistered(std::uint64_t serial) const {
  return std::any_of(handlers_.begin(), handlers_.end(), [&](const FdEntry& entry) { return entry.serial == serial; });
}

PollRunLoop::TimerEntry* PollRunLoop::findTimer(std::uint64_t serial) {
  for (TimerEntry& entry : timers_) {
    if (entry.serial == serial) return &entry;
  }
  return nullptr;
}

void PollRunLoop::runOnce(int maxWaitMs) {
  const Clock::time_point start = Clock::now();
  auto wait = std::chrono::milliseconds(std::max(maxWaitMs, 0));
  for (const TimerEntry& entry : timers_) {
    // Rounded up so that poll() does not wake just before the timer is due: with 3.2 ms left and a
    // maxWaitMs of 10, the wait is 4 ms. An overdue timer gives 0, so poll() returns at once.
    const auto untilDue = std::chrono::ceil<std::chrono::milliseconds>(entry.due - start);
    wait = std::min(wait, std::max(untilDue, std::chrono::milliseconds(0)));
  }

  // The registrations as this round found them; a callback may change the lists at any time.
  std::vector<FdEntry> watched;
  std::vector<pollfd> fds;
  // With FdDelivery::never both lists stay empty, and poll() merely sleeps until the next timer or
  // the end of the wait.
  if (delivery_ == FdDelivery::whenReadable) {
    watched = handlers_;
    for (const FdEntry& entry : watched) fds.push_back(pollfd{entry.fd, POLLIN, 0});
  }
  int ready = 0;
  do {
    ready = poll(fds.data(), fds.size(), static_cast<int>(wait.count()));
  } while (ready < 0 && errno == EINTR);

  for (std::size_t i = 0; ready > 0 && i < fds.size(); ++i) {
    // Any reported event leads to the handler, not just POLLIN: poll() also reports hang-ups and
    // errors, which were not asked for. On a timeout or a failed poll(), ready is not positive and
    // the loop is skipped.
    if (fds[i].revents == 0) continue;
    if ((fds[i].revents & POLLNVAL) != 0) {
      if (fdRegistered(watched[i].serial)) {
        note("descriptor " + std::to_string(watched[i].fd) + " was closed while its handler was registered");
      }
      continue;
    }
    if (!fdRegistered(watched[i].serial)) continue;
    ++fdCalls_;
    // The loop's own reference keeps the handler alive while it runs, even when it unregisters
    // itself inside the call.
    IEventHandler* handler = watched[i].handler;
    handler->addRef();
    handler->onFDIsSet(watched[i].fd);
    handler->release();
  }

  const Clock::time_point now = Clock::now();
  // Serials are collected first because a callback may add or remove timers, which would
  // invalidate an iterator over timers_. A timer registered during this round waits for a later
  // one.
  std::vector<std::uint64_t> due;
  for (const TimerEntry& entry : timers_) {
    if (entry.due <= now) due.push_back(entry.serial);
  }
  for (const std::uint64_t serial : due) {
    TimerEntry* entry = findTimer(serial);
    if (entry == nullptr) continue;  // unregistered by an earlier callback of this round
    // Rescheduled before the callback, as entry may dangle once onTimer() has changed timers_.
    // Counting from now drops missed ticks: a 10 ms timer served 35 ms late fires once and is next
    // due 10 ms after now.
    entry->due = now + entry->interval;
    ++timerCalls_;
    ITimerHandler* handler = entry->handler;
    handler->addRef();
    handler->onTimer();
    handler->release();
  }
}

bool PollRunLoop::runUntil(const std::function<bool()>& done, int timeoutMs) {
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    // Rounded up, so a remaining 0.4 ms still gets a round of 1 ms instead of ending early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return false;
    // Short rounds, so that `done` is asked soon after whatever made it true.
    runOnce(static_cast<int>(std::min<long long>(left, 10)));
  }
  return true;
}

void PollRunLoop::runFor(int ms) {
  // The condition is never met, so only the timeout ends the rounds.
  runUntil([] { return false; }, ms);
}

std::vector<std::string> PollRunLoop::problems() const {
  std::vector<std::string> all = problems_;
  for (const FdEntry& entry : handlers_) {
    all.push_back("the handler of descriptor " + std::to_string(entry.fd) + " is still registered");
  }
  for (const TimerEntry& entry : timers_) {
    all.push_back("a timer of " + std::to_string(entry.interval.count()) + " ms is still registered");
  }
  return all;
}

tresult PLUGIN_API PollRunLoop::queryInterface(const Steinberg::TUID _iid, void** obj) {
  if (Steinberg::FUnknownPrivate::iidEqual(_iid, IRunLoop::iid) ||
      Steinberg::FUnknownPrivate::iidEqual(_iid, Steinberg::FUnknown::iid)) {
    addRef();
    *obj = this;
    return kResultOk;
  }
  *obj = nullptr;
  return Steinberg::kNoInterface;
}

}  // namespace riser::host
