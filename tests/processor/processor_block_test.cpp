// Block processing: sample-accurate points and events, broken host input, output writing and
// the phrase position report.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "params/command_params.h"
#include "params/value_mapping.h"
#include "processor_harness.h"

namespace riser::test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr double kRate = 48000.0;
constexpr double kFrameSeconds = 1.0 / kRate;

// Seconds mode with an 8 s phrase: elapsed counts seconds, so frames are easy to read back.
ProcessorHarness secondsHarness(std::int32_t sampleSize = kSample32) {
  return ProcessorHarness({{kTiming, 1}, {kFreeDuration, 8}}, kRate, sampleSize);
}

double framesElapsed(const ProcessorHarness& h) { return h.engine().phrase().elapsed() / kFrameSeconds; }

TEST(ProcessorBlock, TriggerPointStartsThePhraseAtItsOffset) {
  ProcessorHarness h = secondsHarness();
  ProcessBlock block(256, kSample32);
  block.inputChanges.addQueue(kTrigger)->add(100, 1.0);
  h.process(block);

  ASSERT_TRUE(h.engine().phrase().isActive());
  // Frames 100..255 are the phrase's first 156 frames.
  EXPECT_NEAR(framesElapsed(h), 156.0, 1e-6);
  const auto reported = block.reportedPhrasePosition();
  ASSERT_TRUE(reported.has_value());
  EXPECT_EQ(reported->sampleOffset, 255);
  EXPECT_NEAR(reported->value, 156.0 / kRate / 8.0, 1e-12);
}

TEST(ProcessorBlock, ParameterPointsApplyBeforeEventsAtTheSameOffset) {
  struct Case {
    std::int32_t directionOffset;
    bool expectReverse;
  };
  // Same offset: the point comes first, so the note's phrase is captured as DOWN.
  // One frame later: the note has already started the phrase going UP.
  for (const Case& c : {Case{10, true}, Case{11, false}}) {
    SCOPED_TRACE(c.directionOffset);
    ProcessorHarness h = secondsHarness();
    ProcessBlock block(64, kSample32);
    block.events.add(host::noteOnEvent(10, 64, 1.0f));
    block.inputChanges.addQueue(kDirection)->add(c.directionOffset, 1.0);
    h.process(block);
    ASSERT_TRUE(h.engine().phrase().isActive());
    EXPECT_EQ(h.engine().phrase().isReverse(), c.expectReverse);
    EXPECT_EQ(h.engine().phrase().notePitch(), 64);
  }
}

// No valid block has a negative frame count; the processor takes one as an empty block. The
// most negative count once made the report's offset overflow.
TEST(ProcessorBlock, EmptyBlockAppliesEverythingRendersNothingAndReportsAtZero) {
  for (const std::int32_t frames : {0, -1, -4096, std::numeric_limits<std::int32_t>::min()}) {
    SCOPED_TRACE(frames);
    ProcessorHarness h = secondsHarness();
    ProcessBlock block(256, kSample32);
    h.trigger(block, 256);
    ASSERT_NEAR(framesElapsed(h), 256.0, 1e-6);

    block.clearChanges();
    block.setNumSamples(frames);
    block.fillOutputs(0.5);
    // Offsets beyond the (empty) block are applied all the same.
    block.inputChanges.addQueue(kFreeDuration)->add(1000, plainToNormalized(kFreeDuration, 2.0));
    block.events.add(host::noteOnEvent(700, 67, 0.5f));
    h.process(block);

    EXPECT_TRUE(h.engine().phrase().isActive());
    EXPECT_EQ(h.engine().phrase().notePitch(), 67);
    EXPECT_NEAR(h.engine().phrase().length(), 2.0, 1e-9) << "the point came before the note";
    EXPECT_EQ(h.engine().phrase().elapsed(), 0.0) << "nothing rendered";
    EXPECT_EQ(block.sample(0, 0), 0.5);
    const auto reported = block.reportedPhrasePosition();
    ASSERT_TRUE(reported.has_value());
    EXPECT_EQ(reported->sampleOffset, 0);
    EXPECT_EQ(reported->value, 0.0);
  }
}

TEST(ProcessorBlock, SkipsUnusableQueuesAndStillTakesTheRest) {
  ProcessorHarness h = secondsHarness();
  ProcessBlock block(128, kSample32);
  block.inputChanges.addQueue(36)->add(0, 1.0);  // the first id that names nothing
  block.inputChanges.addQueue(1000)->add(0, 1.0);
  block.inputChanges.addMissingQueue();
  block.inputChanges.addQueue(kDirection);  // no points
  block.inputChanges.addQueue(kPhrasePosition)->add(0, 1.0);
  block.inputChanges.addQueue(kTrigger)->add(20, 1.0);
  h.process(block);

  EXPECT_TRUE(h.engine().phrase().isActive());
  EXPECT_NEAR(framesElapsed(h), 108.0, 1e-6);
  // The host's phrase position point is not taken: the report is the engine's own.
  const auto reported = block.reportedPhrasePosition();
  ASSERT_TRUE(reported.has_value());
  EXPECT_NEAR(reported->value, 108.0 / kRate / 8.0, 1e-12);
}

TEST(ProcessorBlock, TracksAtMostOneQueuePerParameterItTakes) {
  ProcessorHarness h = secondsHarness();
  ProcessBlock block(64, kSample32);
  for (std::size_t i = 0; i < kProcessedParamCount; ++i) block.inputChanges.addQueue(kNoiseLevel)->add(0, 0.5);
  block.inputChanges.addQueue(kTrigger)->add(0, 1.0);  // one queue too many
  h.process(block);
  EXPECT_FALSE(h.engine().phrase().isActive());
}

TEST(ProcessorBlock, FailingGetPointDropsTheRestOfThatQueue) {
  struct Case {
    const char* name;
    std::int32_t failFrom;
    bool expectActive;
    double expectFrames;
  };
  // Points: a press at 0 released at 40, a second press at 50, which restarts the phrase
  // unless it is lost.
  const Case cases[] = {
      {"all points readable", -1, true, 206.0},
      {"second point fails", 1, true, 256.0},
      {"first point fails", 0, false, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessorHarness h = secondsHarness();
    ProcessBlock block(256, kSample32);
    host::ParamValueQueue* trigger = block.inputChanges.addQueue(kTrigger);
    trigger->add(0, 1.0).add(40, 0.0).add(50, 1.0);
    trigger->failGetPointFrom(c.failFrom);
    block.inputChanges.addQueue(kDirection)->add(0, 1.0);  // a later queue is unaffected
    h.process(block);
    EXPECT_EQ(h.engine().phrase().isActive(), c.expectActive);
    EXPECT_NEAR(framesElapsed(h), c.expectFrames, 1e-6);
    const std::vector<std::uint8_t> saved = savedState(h.processor());
    ASSERT_EQ(saved.size(), 284u);
    EXPECT_EQ(storedValue(saved, kDirection), 1.0) << "the next queue was still taken";
  }
}

TEST(ProcessorBlock, AFailedPointIsNeverApplied) {
  ProcessorHarness h = secondsHarness();
  ProcessBlock block(64, kSample32);
  host::ParamValueQueue* duration = block.inputChanges.addQueue(kFreeDuration);
  duration->add(0, 0.25).add(10, 0.75);
  duration->failGetPointFrom(1);
  h.process(block);
  const std::vector<std::uint8_t> saved = savedState(h.processor());
  ASSERT_EQ(saved.size(), 284u);
  EXPECT_EQ(storedValue(saved, kFreeDuration), 0.25);
}

TEST(ProcessorBlock, AQueueClaimingMorePointsThanItHasEndsAtTheFirstUnreadablePoint) {
  ProcessorHarness h = secondsHarness();
  ProcessBlock block(256, kSample32);
  host::ParamValueQueue* trigger = block.inputChanges.addQueue(kTrigger);
  trigger->add(0, 1.0);
  trigger->reportPointCount(5);
  h.process(block);
  EXPECT_TRUE(h.engine().phrase().isActive());
  EXPECT_NEAR(framesElapsed(h), 256.0, 1e-6);
}

TEST(ProcessorBlock, FailingGetEventDropsTheRemainingEvents) {
  struct Case {
    const char* name;
    std::int32_t failFrom;
    bool expectActive;
    std::int32_t expectPitch;
    double expectFrames;
  };
  const Case cases[] = {
      {"all events readable", -1, true, 64, 206.0},
      {"second event fails", 1, true, 62, 256.0},
      {"first event fails", 0, false, 60, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessorHarness h = secondsHarness();
    ProcessBlock block(256, kSample32);
    block.events.add(host::noteOnEvent(0, 62, 1.0f)).add(host::noteOnEvent(50, 64, 1.0f));
    block.events.failGetEventFrom(c.failFrom);
    h.process(block);
    EXPECT_EQ(h.engine().phrase().isActive(), c.expectActive);
    EXPECT_EQ(h.engine().phrase().notePitch(), c.expectPitch);
    EXPECT_NEAR(framesElapsed(h), c.expectFrames, 1e-6);
  }
}

TEST(ProcessorBlock, IgnoresOtherBusesAndEventTypes) {
  ProcessorHarness h = secondsHarness();
  ProcessBlock block(64, kSample32);
  block.events.add(host::noteOnEvent(0, 64, 1.0f, -1, 1));
  Event data{};
  data.type = Event::kDataEvent;
  block.events.add(data);
  Event pressure{};
  pressure.type = Event::kPolyPressureEvent;
  block.events.add(pressure);
  h.process(block);
  EXPECT_FALSE(h.engine().phrase().isActive());
}

TEST(ProcessorBlock, NonFinitePointValuesCountAsZero) {
  const double inf = std::numeric_limits<double>::infinity();
  for (double bad : {std::nan(""), inf, -inf}) {
    SCOPED_TRACE(bad);
    ProcessorHarness h = secondsHarness();
    ProcessBlock block(64, kSample32);
    block.inputChanges.addQueue(kFreeDuration)->add(0, bad);
    block.inputChanges.addQueue(kTrigger)->add(0, 1.0);
    h.process(block);
    ASSERT_TRUE(h.engine().phrase().isActive());
    EXPECT_EQ(h.engine().phrase().length(), 0.25) << "normalized 0 is the shortest free duration";

    const std::vector<std::uint8_t> saved = savedState(h.processor());
    ASSERT_EQ(saved.size(), 284u);
    EXPECT_EQ(storedValue(saved, kFreeDuration), 0.0);
  }
}

TEST(ProcessorBlock, TheStopButtonFadesWhereItIsPressedAndNothingOfItIsSaved) {
  ProcessorHarness h = secondsHarness();
  ProcessBlock block(100, kSample32);
  const auto stopButton = [&](double value) {
    block.clearChanges();
    block.inputChanges.addQueue(kStopButtonParamId)->add(0, value);
    h.process(block);
  };
  h.trigger(block, 100);
  const std::vector<std::uint8_t> saved = savedState(h.processor());
  stopButton(std::nan(""));  // counts as 0: no press
  EXPECT_TRUE(h.engine().phrase().isActive());
  stopButton(1.0);
  EXPECT_TRUE(h.engine().phrase().isFading());
  EXPECT_NEAR(h.engine().phrase().releaseFramesLeft(), 576.0 - 100.0, 1e-9);
  // The button is a command: nothing of it is saved.
  stopButton(0.0);
  EXPECT_EQ(savedState(h.processor()), saved);
}

TEST(ProcessorBlock, NonFiniteTriggerValueCountsAsZeroAndIsNoChange) {
  ProcessorHarness h = secondsHarness();
  ProcessBlock block(64, kSample32);
  block.inputChanges.addQueue(kTrigger)->add(0, std::nan(""));
  h.process(block);
  EXPECT_FALSE(h.engine().phrase().isActive());
}

class ProcessorOutput : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(ProcessorOutput, WritesTheFirstTwoChannelsOfTheBlockOnly) {
  ProcessorHarness h = secondsHarness(GetParam());
  ProcessBlock block(256, GetParam(), 3);
  block.fillOutputs(0.5);
  block.setNumSamples(200);
  h.process(block);
  EXPECT_EQ(block.data().outputs[0].silenceFlags, 0u);
  for (std::int32_t i = 0; i < 200; ++i) {
    ASSERT_EQ(block.sample(0, i), 0.0) << i;
    ASSERT_EQ(block.sample(1, i), 0.0) << i;
    ASSERT_EQ(block.sample(2, i), 0.5) << "third channel touched at " << i;
  }
  EXPECT_EQ(block.sample(0, 200), 0.5) << "written past numSamples";
}

TEST_P(ProcessorOutput, MissingChannelPointerMeansNothingIsWritten) {
  ProcessorHarness h = secondsHarness(GetParam());
  ProcessBlock block(64, GetParam());
  block.fillOutputs(0.5);
  block.setChannelPresent(1, false);
  block.inputChanges.addQueue(kTrigger)->add(0, 1.0);
  h.process(block);
  EXPECT_EQ(block.sample(0, 0), 0.5);
  EXPECT_NEAR(framesElapsed(h), 64.0, 1e-6) << "the engine still runs";
}

INSTANTIATE_TEST_SUITE_P(SampleSizes, ProcessorOutput, ::testing::Values(kSample32, kSample64),
                         sampleSizeName);

TEST(ProcessorBlock, MonoOrMissingOutputGetsNothingButThePositionIsReported) {
  struct Case {
    const char* name;
    std::int32_t channels;
    bool busPresent;
  };
  for (const Case& c : {Case{"mono bus", 1, true}, Case{"no bus", 2, false}}) {
    SCOPED_TRACE(c.name);
    ProcessorHarness h = secondsHarness();
    ProcessBlock block(128, kSample32, c.channels);
    block.setOutputBusPresent(c.busPresent);
    block.fillOutputs(0.5);
    block.inputChanges.addQueue(kTrigger)->add(0, 1.0);
    h.process(block);

    EXPECT_EQ(block.sample(0, 0), 0.5);
    if (c.busPresent) {
      EXPECT_NE(block.data().outputs[0].silenceFlags, 0u) << "silence flags untouched";
    }
    const auto reported = block.reportedPhrasePosition();
    ASSERT_TRUE(reported.has_value());
    EXPECT_EQ(reported->sampleOffset, 127);
    EXPECT_NEAR(reported->value, 128.0 / kRate / 8.0, 1e-12);
  }
}

TEST(ProcessorBlock, NoPositionWithoutAnOutputQueue) {
  ProcessorHarness h = secondsHarness();
  ProcessBlock block(64, kSample32);
  block.outputChanges.refuseNewQueues(true);
  EXPECT_EQ(h.process(block), kResultOk);
  EXPECT_FALSE(block.reportedPhrasePosition().has_value());

  block.data().outputParameterChanges = nullptr;
  block.data().inputParameterChanges = nullptr;
  block.data().inputEvents = nullptr;
  EXPECT_EQ(h.process(block), kResultOk);
}

TEST(ProcessorBlock, PositionRunsFromZeroToOneInBothDirectionsAndIsZeroWhenIdle) {
  for (double direction : {0.0, 1.0}) {
    SCOPED_TRACE(direction);
    ProcessorHarness h({{kTiming, 1}, {kFreeDuration, 1}, {kDirection, direction}});
    ProcessBlock block(4800, kSample32);
    h.trigger(block, 4800);
    auto reported = block.reportedPhrasePosition();
    ASSERT_TRUE(reported.has_value());
    EXPECT_NEAR(reported->value, 0.1, 1e-9);
    h.advance(block, 4800 * 4);
    reported = block.reportedPhrasePosition();
    EXPECT_NEAR(reported->value, 0.5, 1e-9);
    h.advance(block, 4800 * 6);  // past the end: the phrase has cut off
    reported = block.reportedPhrasePosition();
    EXPECT_EQ(reported->value, 0.0);
  }
}

}  // namespace
}  // namespace riser::test
