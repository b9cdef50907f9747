#include "gui_x11/run_loop_registration.h"

#include <atomic>
#include <utility>

namespace riser {

using namespace Steinberg;

/// What the host holds and calls: forwards to a function until detached. Reference counted,
/// because the host may keep its reference a little longer than the registration lasts.
class RunLoopCallback final : public Linux::IEventHandler, public Linux::ITimerHandler {
 public:
  explicit RunLoopCallback(std::function<void()> call) : call_(std::move(call)) {}

  /// No call after this one. Inside a call, the function lives until that call returns.
  void detach() {
    detached_ = true;
    if (depth_ == 0) call_ = nullptr;
  }

  void PLUGIN_API onFDIsSet(Linux::FileDescriptor /*fd*/) override { invoke(); }
  void PLUGIN_API onTimer() override { invoke(); }

  tresult PLUGIN_API queryInterface(const TUID _iid, void** obj) override {
    if (FUnknownPrivate::iidEqual(_iid, Linux::IEventHandler::iid) ||
        FUnknownPrivate::iidEqual(_iid, FUnknown::iid)) {
      *obj = static_cast<Linux::IEventHandler*>(this);
    } else if (FUnknownPrivate::iidEqual(_iid, Linux::ITimerHandler::iid)) {
      *obj = static_cast<Linux::ITimerHandler*>(this);
    } else {
      *obj = nullptr;
      return kNoInterface;
    }
    addRef();
    return kResultOk;
  }
  uint32 PLUGIN_API addRef() override { return ++refs_; }
  uint32 PLUGIN_API release() override {
    const uint32 left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  void invoke() {
    if (detached_ || !call_) return;
    // The owner may destroy the registration inside the call; this reference keeps the object,
    // and the depth keeps the function, until the call has returned.
    IPtr<RunLoopCallback> keep(this);
    ++depth_;
    call_();
    --depth_;
    if (detached_ && depth_ == 0) call_ = nullptr;
  }

  std::function<void()> call_;
  bool detached_ = false;
  int depth_ = 0;
  std::atomic<uint32> refs_{1};
};

RunLoopFd::RunLoopFd(Linux::IRunLoop& loop, int fd, std::function<void()> onReadable)
    : loop_(&loop), callback_(owned(new RunLoopCallback(std::move(onReadable)))) {
  registered_ = loop_->registerEventHandler(callback_.get(), fd) == kResultOk;
}

RunLoopFd::~RunLoopFd() {
  callback_->detach();
  if (registered_) loop_->unregisterEventHandler(callback_.get());
}

RunLoopTimer::RunLoopTimer(Linux::IRunLoop& loop, std::uint64_t intervalMs, std::function<void()> onTick)
    : loop_(&loop), callback_(owned(new RunLoopCallback(std::move(onTick)))) {
  registered_ = loop_->registerTimer(callback_.get(), intervalMs) == kResultOk;
}

RunLoopTimer::~RunLoopTimer() {
  callback_->detach();
  if (registered_) loop_->unregisterTimer(callback_.get());
}

}  // namespace riser
