// The test host's poll() run loop: descriptors and timers called as a Linux host calls them,
// never after they were unregistered (also from inside a callback), and every misuse noted.

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "host/host_ref_count.h"
#include "host/run_loop_linux.h"

namespace riser::host {
namespace {

using Steinberg::kResultOk;

/// An fd handler and a timer handler in one, counting its calls; `onCall` runs inside each.
class CountingHandler final : public Steinberg::Linux::IEventHandler, public Steinberg::Linux::ITimerHandler {
 public:
  int fdCalls = 0;
  int timerCalls = 0;
  // Lets a test change the loop's registrations from inside a callback. The call is counted first,
  // so it shows even when the callback unregisters this handler.
  std::function<void()> onCall;

  void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor /*fd*/) override {
    ++fdCalls;
    if (onCall) onCall();
  }
  void PLUGIN_API onTimer() override {
    ++timerCalls;
    if (onCall) onCall();
  }
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID /*_iid*/, void** obj) override {
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
  // The counter starts at 1 for the test itself. Handlers live on the test's stack, so release
  // just counts and deletes nothing.
  Steinberg::uint32 PLUGIN_API addRef() override { return refs.add(); }
  Steinberg::uint32 PLUGIN_API release() override { return refs.remove(); }

  HostRefCount refs;
};

/// A pipe whose read end is readable once something was written.
struct Pipe {
  // EXPECT and not ASSERT, because an ASSERT returns from the function and cannot be used in a
  // constructor.
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  ~Pipe() {
    // A negative entry is skipped, either because the pipe was never opened or because a test
    // closed that end itself.
    if (fds[0] >= 0) close(fds[0]);
    if (fds[1] >= 0) close(fds[1]);
  }
  // No handler reads the byte, so the descriptor stays readable in later rounds and a registration
  // left behind would keep being called.
  void makeReadable() { ASSERT_EQ(write(fds[1], "x", 1), 1); }
  int readEnd() const { return fds[0]; }
  int fds[2] = {-1, -1};
};

TEST(PollRunLoop, CallsAnFdHandlerOnlyWhileItsDescriptorIsReadable) {
  PollRunLoop loop;
  CountingHandler handler;
  Pipe pipe;
  ASSERT_EQ(loop.registerEventHandler(&handler, pipe.readEnd()), kResultOk);
  EXPECT_EQ(handler.refs.count(), 2) << "the loop holds a reference while registered";

  loop.runOnce(20);
  EXPECT_EQ(handler.fdCalls, 0);
  pipe.makeReadable();
  // A long limit costs nothing here, since the waiting byte ends the wait at once; the round
  // before had nothing to wake it.
  loop.runOnce(1000);
  EXPECT_EQ(handler.fdCalls, 1);

  EXPECT_EQ(loop.unregisterEventHandler(&handler), kResultOk);
  EXPECT_EQ(handler.refs.count(), 1);
  loop.runOnce(20);
  EXPECT_EQ(handler.fdCalls, 1) << "still readable, but no longer registered";
  EXPECT_TRUE(loop.problems().empty());
}

TEST(PollRunLoop, TicksTimersRepeatedlyUntilUnregistered) {
  PollRunLoop loop;
  CountingHandler timer;
  ASSERT_EQ(loop.registerTimer(&timer, 5), kResultOk);
  EXPECT_TRUE(loop.runUntil([&] { return timer.timerCalls >= 3; }, 5000));
  EXPECT_EQ(loop.unregisterTimer(&timer), kResultOk);
  // Taken after the unregistration. The 30 ms that follow would hold several 5 ms periods, so a
  // timer still running would raise the count.
  const int ticks = timer.timerCalls;
  loop.runFor(30);
  EXPECT_EQ(timer.timerCalls, ticks);
  EXPECT_EQ(timer.refs.count(), 1);
  EXPECT_EQ(loop.timerCalls(), static_cast<std::uint64_t>(ticks));
}

TEST(PollRunLoop, AHandlerUnregisteringItselfInItsCallbackIsNotCalledAgain) {
  PollRunLoop loop;
  CountingHandler handler;
  Pipe pipe;
  pipe.makeReadable();
  ASSERT_EQ(loop.registerEventHandler(&handler, pipe.readEnd()), kResultOk);
  ASSERT_EQ(loop.registerTimer(&handler, 1), kResultOk);
  handler.onCall = [&] {
    loop.unregisterEventHandler(&handler);
    loop.unregisterTimer(&handler);
  };
  // The byte stays unread and the timer period is 1 ms, so 40 ms give both registrations many
  // chances to be called again.
  loop.runFor(40);
  // The descriptor call came first and took the timer with it.
  EXPECT_EQ(handler.fdCalls, 1);
  EXPECT_EQ(handler.timerCalls, 0);
  EXPECT_EQ(handler.refs.count(), 1);
  EXPECT_EQ(loop.eventHandlerCount(), 0u);
  EXPECT_EQ(loop.timerCount(), 0u);
  EXPECT_TRUE(loop.problems().empty());
}

TEST(PollRunLoop, AHandlerUnregisteredByAnotherInTheSameRoundIsSkipped) {
  // Both descriptors are readable and both timers are due in the same round; whichever runs
  // first unregisters the other.
  PollRunLoop loop;
  CountingHandler first;
  CountingHandler second;
  Pipe pipeA;
  Pipe pipeB;
  pipeA.makeReadable();
  pipeB.makeReadable();
  ASSERT_EQ(loop.registerEventHandler(&first, pipeA.readEnd()), kResultOk);
  ASSERT_EQ(loop.registerEventHandler(&second, pipeB.readEnd()), kResultOk);
  first.onCall = [&] { loop.unregisterEventHandler(&second); };
  second.onCall = [&] { loop.unregisterEventHandler(&first); };
  loop.runOnce(100);
  // The sum does not depend on which handler runs first: 1 means the other was skipped, although
  // poll had already found its descriptor readable.
  EXPECT_EQ(first.fdCalls + second.fdCalls, 1);
  // The handler that ran is the one still registered, as it removed the other. It has to go before
  // the timer half, or its descriptor would fire there too.
  loop.unregisterEventHandler(first.fdCalls == 1 ? &first : &second);

  first.onCall = [&] { loop.unregisterTimer(&second); };
  second.onCall = [&] { loop.unregisterTimer(&first); };
  ASSERT_EQ(loop.registerTimer(&first, 1), kResultOk);
  ASSERT_EQ(loop.registerTimer(&second, 1), kResultOk);
  // 5 ms is well past the 1 ms periods, so both timers are due when the next round starts, and
  // that round need not wait.
  usleep(5000);
  loop.runOnce(0);
  EXPECT_EQ(first.timerCalls + second.timerCalls, 1);
  loop.unregisterTimer(first.timerCalls == 1 ? &first : &second);
  EXPECT_TRUE(loop.problems().empty());
  EXPECT_EQ(first.refs.count(), 1);
  EXPECT_EQ(second.refs.count(), 1);
}

TEST(PollRunLoop, NotesMisuseAndWhatIsLeftRegistered) {
  CountingHandler handler;
  CountingHandler leftover;
  {
    // The inner scope destroys the loop before the handlers, so the counts after it show what its
    // destructor released.
    PollRunLoop loop;
    EXPECT_NE(loop.unregisterEventHandler(&handler), kResultOk);
    EXPECT_NE(loop.unregisterTimer(&handler), kResultOk);
    EXPECT_NE(loop.registerTimer(&handler, 0), kResultOk);
    EXPECT_NE(loop.registerEventHandler(&handler, -1), kResultOk);
    ASSERT_EQ(loop.registerTimer(&handler, 10), kResultOk);
    EXPECT_NE(loop.registerTimer(&handler, 10), kResultOk);
    loop.unregisterTimer(&handler);
    // Two unregistrations of an unknown handler, a zero interval, a negative descriptor and a
    // doubled timer make five. The valid unregistration adds none.
    EXPECT_EQ(loop.problems().size(), 5u);

    Pipe pipe;
    ASSERT_EQ(loop.registerEventHandler(&leftover, pipe.readEnd()), kResultOk);
    ASSERT_EQ(loop.registerTimer(&leftover, 50), kResultOk);
    // The list also names what is registered at the moment of the call, so the two live
    // registrations follow the five notes at indices 5 and 6.
    const std::vector<std::string> problems = loop.problems();
    ASSERT_EQ(problems.size(), 7u);
    EXPECT_EQ(problems[5], "the handler of descriptor " + std::to_string(pipe.readEnd()) + " is still registered");
    EXPECT_EQ(problems[6], "a timer of 50 ms is still registered");

    // A descriptor closed under a registered handler is a plug-in bug the loop reports.
    close(pipe.fds[0]);
    // Keeps the pipe's destructor from closing the same number again, which could by then belong
    // to another open file.
    pipe.fds[0] = -1;
    loop.runOnce(0);
    EXPECT_EQ(loop.problems().size(), 8u);
    // poll marks a closed descriptor as invalid, not as readable, so the handler must not be
    // called for it.
    EXPECT_EQ(leftover.fdCalls, 0);
  }
  EXPECT_EQ(leftover.refs.count(), 1) << "the loop releases what was left registered";
  EXPECT_EQ(handler.refs.count(), 1);
}

TEST(PollRunLoop, AHostThatNeverSignalsDescriptorsStillTicksTimers) {
  PollRunLoop loop(PollRunLoop::FdDelivery::never);
  CountingHandler handler;
  Pipe pipe;
  pipe.makeReadable();
  ASSERT_EQ(loop.registerEventHandler(&handler, pipe.readEnd()), kResultOk);
  ASSERT_EQ(loop.registerTimer(&handler, 2), kResultOk);
  // The pipe is readable from the start, so two timer ticks prove that rounds ran in which the
  // descriptor could have been signalled and was not.
  EXPECT_TRUE(loop.runUntil([&] { return handler.timerCalls >= 2; }, 5000));
  EXPECT_EQ(handler.fdCalls, 0);
  loop.unregisterEventHandler(&handler);
  loop.unregisterTimer(&handler);
}

}  // namespace
}  // namespace riser::host
