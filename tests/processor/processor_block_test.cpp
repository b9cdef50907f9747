// Block processing: sample-accurate points and events, broken host input, output writing and
// the phrase position report.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "params/command_params.h"
#include "params/value_mapping.h"
#include "processor_harness.h"

namespace riser::test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Drives the processor one host block at a time and checks what comes out: samples, the reported
// phrase position and the saved state. A test makes a fresh harness, queues parameter points and
// note events on a block, processes it, and then reads results from the block or the harness.
// Phrase length in frames serves as a clock that reveals when, or whether, a press or note was
// taken. Where the exact sound matters, the processor runs with 64-bit samples and must match a
// bare engine given the same steps by hand.
constexpr double kRate = 48000.0;

// Seconds mode with an 8 s phrase: the reported position counts frames that are easy to read back.
constexpr PlainSetting kSecondsSound[] = {{kTiming, 1}, {kFreeDuration, 8}};
// Must stay equal to the kFreeDuration setting above, because the tests turn positions into frames
// with it: 8 s at 48000 Hz is 384000 frames per phrase.
constexpr double kPhraseSeconds = 8.0;

// Tests that compare against engineAlone ask for kSample64; the 32-bit default serves tests that
// look only at silence, positions or saved values.
ProcessorHarness secondsHarness(std::int32_t sampleSize = kSample32) {
  return ProcessorHarness(kSecondsSound, kRate, sampleSize);
}

/// Something the host's block does to the engine at one of its frames.
struct EngineStep {
  // Counted from the start of the whole rendering, not of a block. A step outside 0..frames-1 is
  // never applied by engineAlone.
  std::int32_t frame;
  std::function<void(Engine&)> apply;
};

/// What the engine alone renders from the seconds sound, given the steps just before their
/// frames: what a 64-bit block must hold, if the processor adds nothing and loses nothing.
Frames engineAlone(std::int32_t frames, const std::vector<EngineStep>& steps) {
  EngineHarness e(kSecondsSound, kRate);
  Frames out;
  for (std::int32_t f = 0; f < frames; ++f) {
    // Steps for the same frame run in list order, so the caller's list decides whether a point or
    // a note comes first. The scan ignores how the list is sorted by frame.
    for (const EngineStep& step : steps)
      if (step.frame == f) step.apply(e.engine());
    // Rendering a single frame at a time lets a step take effect exactly before its frame, with no
    // block splitting of its own to get wrong.
    out.push_back(e.render(1).front());
  }
  return out;
}

EngineStep noteAt(std::int32_t frame, std::int16_t pitch, float velocity = 1.0f) {
  // Captured by value, since the step is run long after this function's arguments are gone.
  return {frame, [=](Engine& e) { e.noteOn(pitch, velocity, -1); }};
}

EngineStep pointAt(std::int32_t frame, ParamId id, double normalized) {
  return {frame, [=](Engine& e) { e.setParameter(static_cast<std::uint32_t>(id), normalized); }};
}

bool silent(const std::array<double, 2>& frame) { return frame[0] == 0.0 && frame[1] == 0.0; }

TEST(ProcessorBlock, TriggerPointStartsThePhraseAtItsOffset) {
  ProcessorHarness h = secondsHarness();
  ProcessBlock block(256, kSample32);
  block.inputChanges.addQueue(kTrigger)->add(100, 1.0);
  h.process(block);

  // Frames 100..255 are the phrase's first 156 frames, and nothing sounds before them.
  const auto reported = block.reportedPhrasePosition();
  // The assertion stops the test before the empty optional could be dereferenced.
  ASSERT_TRUE(reported.has_value());
  EXPECT_EQ(reported->sampleOffset, 255);
  // The trigger at 100 leaves 256 - 100 = 156 frames of phrase, so the report is 156 / 384000 =
  // 0.00040625. It describes the state after the block's last frame, hence offset 255.
  EXPECT_NEAR(reported->value, 156.0 / kRate / kPhraseSeconds, 1e-12);
  const Frames out = blockOutput(block);
  for (std::int32_t i = 0; i < 100; ++i) ASSERT_TRUE(silent(out[static_cast<std::size_t>(i)])) << "frame " << i;
  EXPECT_FALSE(silent(out.back()));
}

TEST(ProcessorBlock, ParameterPointsApplyBeforeEventsAtTheSameOffset) {
  struct Case {
    std::int32_t directionOffset;
    bool expectReverse;
  };
  // Same offset: the point comes first, so the note's phrase is captured as DOWN.
  // One frame later: the note has already started the phrase going UP.
  const Frames down = engineAlone(64, {pointAt(10, kDirection, 1.0), noteAt(10, 64)});
  const Frames up = engineAlone(64, {noteAt(10, 64), pointAt(11, kDirection, 1.0)});
  // Without this guard, two identical references would let both cases below pass whatever order
  // the processor used.
  ASSERT_FALSE(sameFrames(down, up)) << "the two orders must sound different";
  for (const Case& c : {Case{10, true}, Case{11, false}}) {
    SCOPED_TRACE(c.directionOffset);
    ProcessorHarness h = secondsHarness(kSample64);
    ProcessBlock block(64, kSample64);
    // The note is added before the parameter queue, so the order in which the test fills the block
    // cannot be what puts the point first.
    block.events.add(host::noteOnEvent(10, 64, 1.0f));
    block.inputChanges.addQueue(kDirection)->add(c.directionOffset, 1.0);
    h.process(block);
    EXPECT_TRUE(sameFrames(blockOutput(block), c.expectReverse ? down : up));
  }
}

// No valid block has a negative frame count; the processor takes one as an empty block. The
// most negative count once made the report's offset overflow.
TEST(ProcessorBlock, EmptyBlockAppliesEverythingRendersNothingAndReportsAtZero) {
  for (const std::int32_t frames : {0, -1, -4096, std::numeric_limits<std::int32_t>::min()}) {
    SCOPED_TRACE(frames);
    ProcessorHarness h = secondsHarness(kSample64);
    ProcessBlock block(256, kSample64);
    // Gives the engine a running phrase, so the empty block has a nonzero position to replace and
    // a sound to restart.
    h.trigger(block, 256);
    ASSERT_NEAR(h.phraseFrames(kPhraseSeconds), 256.0, 1e-6);

    block.clearChanges();
    block.setNumSamples(frames);
    // 0.5 marks the buffer: a sample that still holds it afterwards was not written.
    block.fillOutputs(0.5);
    // Offsets beyond the (empty) block are applied all the same.
    block.inputChanges.addQueue(kFreeDuration)->add(1000, plainToNormalized(kFreeDuration, 2.0));
    block.events.add(host::noteOnEvent(700, 67, 0.5f));
    h.process(block);

    EXPECT_EQ(block.sample(0, 0), 0.5) << "nothing rendered";
    const auto reported = block.reportedPhrasePosition();
    ASSERT_TRUE(reported.has_value());
    EXPECT_EQ(reported->sampleOffset, 0);
    EXPECT_EQ(reported->value, 0.0) << "the note's phrase has not begun";

    // The new phrase, 2 s long since the point came before the note, is the note's.
    const Frames expected = engineAlone(256 + 256, {{0, [](Engine& e) { e.setParameter(kTrigger, 1.0); }},
                                                    {0, [](Engine& e) { e.setParameter(kTrigger, 0.0); }},
                                                    pointAt(256, kFreeDuration, plainToNormalized(kFreeDuration, 2.0)),
                                                    noteAt(256, 67, 0.5f)});
    const Frames out = h.render(block, 256);
    // 256 frames of a 2 s phrase are 256 / 96000, about 0.00267. Had the phrase kept its 8 s, the
    // position would be a quarter of that.
    EXPECT_NEAR(h.position(), 256.0 / kRate / 2.0, 1e-12);
    // Only the second half is compared: the first 256 frames belong to the block that ran before
    // the empty one.
    EXPECT_TRUE(sameFrames(out, Frames(expected.begin() + 256, expected.end())));
  }
}

TEST(ProcessorBlock, SkipsUnusableQueuesAndStillTakesTheRest) {
  ProcessorHarness h = secondsHarness();
  ProcessBlock block(128, kSample32);
  block.inputChanges.addQueue(36)->add(0, 1.0);  // the first id that names nothing
  block.inputChanges.addQueue(1000)->add(0, 1.0);
  block.inputChanges.addMissingQueue();
  block.inputChanges.addQueue(kDirection);  // no points
  // If this point were taken over, the report would show 1.0 instead of the small value expected
  // below.
  block.inputChanges.addQueue(kPhrasePosition)->add(0, 1.0);
  block.inputChanges.addQueue(kTrigger)->add(20, 1.0);
  h.process(block);

  // The trigger at 20 started the phrase; the host's phrase position point is not taken: the
  // report is the engine's own.
  const auto reported = block.reportedPhrasePosition();
  ASSERT_TRUE(reported.has_value());
  // 128 - 20 = 108 frames have run since the trigger.
  EXPECT_NEAR(reported->value, 108.0 / kRate / kPhraseSeconds, 1e-12);
}

TEST(ProcessorBlock, TracksAtMostOneQueuePerParameterItTakes) {
  ProcessorHarness h = secondsHarness();
  ProcessBlock block(64, kSample32);
  // The queues all name the same parameter, yet each uses up a place, so together they fill the
  // limit and the trigger queue after them is dropped.
  for (std::size_t i = 0; i < kProcessedParamCount; ++i) block.inputChanges.addQueue(kNoiseLevel)->add(0, 0.5);
  block.inputChanges.addQueue(kTrigger)->add(0, 1.0);  // one queue too many
  h.process(block);
  EXPECT_FALSE(h.rising());
}

TEST(ProcessorBlock, FailingGetPointDropsTheRestOfThatQueue) {
  // failFrom is the index of the first point that cannot be read; -1 lets all be read.
  // expectFrames is how far the phrase has run by the block's end: a restart at 50 leaves 256 - 50
  // = 206, while losing it leaves the full 256 from the press at 0.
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
    EXPECT_EQ(h.rising(), c.expectActive);
    EXPECT_NEAR(h.phraseFrames(kPhraseSeconds), c.expectFrames, 1e-6);
    const std::vector<std::uint8_t> saved = savedState(h.processor());
    // The size is asserted first because the stored value is then looked up inside these bytes.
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
  // The readable point at 0 stays in force; a result of 0.75 would mean the value of the failed
  // read had been used.
  EXPECT_EQ(storedValue(saved, kFreeDuration), 0.25);
}

TEST(ProcessorBlock, AQueueClaimingMorePointsThanItHasEndsAtTheFirstUnreadablePoint) {
  ProcessorHarness h = secondsHarness();
  ProcessBlock block(256, kSample32);
  host::ParamValueQueue* trigger = block.inputChanges.addQueue(kTrigger);
  trigger->add(0, 1.0);
  // Claims five points while the queue holds one. The real point still counts, so the phrase runs
  // for all 256 frames.
  trigger->reportPointCount(5);
  h.process(block);
  EXPECT_NEAR(h.phraseFrames(kPhraseSeconds), 256.0, 1e-6);
}

TEST(ProcessorBlock, FailingGetEventDropsTheRemainingEvents) {
  struct Case {
    const char* name;
    std::int32_t failFrom;
    // The notes the processor is expected to have passed on, as steps for the bare engine. The
    // output must match these exactly, so a dropped event may leave no trace in the sound.
    std::vector<EngineStep> taken;
    double expectFrames;
  };
  const Case cases[] = {
      {"all events readable", -1, {noteAt(0, 62), noteAt(50, 64)}, 206.0},
      {"second event fails", 1, {noteAt(0, 62)}, 256.0},
      {"first event fails", 0, {}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessorHarness h = secondsHarness(kSample64);
    ProcessBlock block(256, kSample64);
    block.events.add(host::noteOnEvent(0, 62, 1.0f)).add(host::noteOnEvent(50, 64, 1.0f));
    block.events.failGetEventFrom(c.failFrom);
    h.process(block);
    EXPECT_NEAR(h.phraseFrames(kPhraseSeconds), c.expectFrames, 1e-6);
    EXPECT_TRUE(sameFrames(blockOutput(block), engineAlone(256, c.taken)));
  }
}

TEST(ProcessorBlock, IgnoresOtherBusesAndEventTypes) {
  ProcessorHarness h = secondsHarness();
  ProcessBlock block(64, kSample32);
  // The last argument puts the note on event bus 1; apart from that it would start a phrase.
  block.events.add(host::noteOnEvent(0, 64, 1.0f, -1, 1));
  // Zero-initialised, so the event lies on bus 0 at offset 0 and its type is the only reason to
  // skip it.
  Event data{};
  data.type = Event::kDataEvent;
  block.events.add(data);
  Event pressure{};
  pressure.type = Event::kPolyPressureEvent;
  block.events.add(pressure);
  h.process(block);
  EXPECT_FALSE(h.rising());
  EXPECT_EQ(soundingFrames(blockOutput(block)), 0);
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
    // The replaced value gives a 0.25 s phrase, 12000 frames, so 64 frames reach about 0.00533.
    // Had the point been ignored, the phrase would have kept its 8 s.
    EXPECT_NEAR(h.position(), 64.0 / kRate / 0.25, 1e-12) << "normalized 0 is the shortest free duration";

    const std::vector<std::uint8_t> saved = savedState(h.processor());
    ASSERT_EQ(saved.size(), 284u);
    EXPECT_EQ(storedValue(saved, kFreeDuration), 0.0);
  }
}

TEST(ProcessorBlock, TheStopButtonFadesWhereItIsPressedAndNothingOfItIsSaved) {
  ProcessorHarness h = secondsHarness();
  ProcessBlock block(100, kSample32);
  // Each call processes another 100 frames on the same block, clearing the earlier changes first
  // so that only this point is sent.
  const auto stopButton = [&](double value) {
    block.clearChanges();
    block.inputChanges.addQueue(kStopButtonParamId)->add(0, value);
    h.process(block);
  };
  h.trigger(block, 100);
  // The reference for the final comparison, taken before the button is touched.
  const std::vector<std::uint8_t> saved = savedState(h.processor());
  stopButton(std::nan(""));  // counts as 0: no press
  EXPECT_NEAR(h.phraseFrames(kPhraseSeconds), 200.0, 1e-6);
  // The press fades out what sounds in 12 ms, from the block's first frame: the fade reaches 0
  // on its 576th frame.
  stopButton(1.0);
  EXPECT_FALSE(h.rising());
  // Copied before the next rendering reuses the block, because the fade starts in this block and
  // ends in a later one.
  Frames out = blockOutput(block);
  const Frames after = h.render(block, 2000);
  out.insert(out.end(), after.begin(), after.end());
  // 12 ms at 48000 Hz is 576 frames, the last of which is already 0, so 575 sound. The 100 + 2000
  // frames collected also show that nothing comes back afterwards.
  EXPECT_EQ(soundingFrames(out), 575);
  // The button is a command: nothing of it is saved.
  stopButton(0.0);
  EXPECT_EQ(savedState(h.processor()), saved);
}

TEST(ProcessorBlock, NonFiniteTriggerValueCountsAsZeroAndIsNoChange) {
  ProcessorHarness h = secondsHarness();
  ProcessBlock block(64, kSample32);
  block.inputChanges.addQueue(kTrigger)->add(0, std::nan(""));
  h.process(block);
  EXPECT_FALSE(h.rising());
}

class ProcessorOutput : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(ProcessorOutput, WritesTheFirstTwoChannelsOfTheBlockOnly) {
  ProcessorHarness h = secondsHarness(GetParam());
  ProcessBlock block(256, GetParam(), 3);
  block.fillOutputs(0.5);
  // The buffers keep room for 256 frames, so a write beyond the 200 announced can be seen at index
  // 200.
  block.setNumSamples(200);
  h.process(block);
  // The flags are cleared even though the samples written are all 0.0: this silence is not
  // announced to the host.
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
  // With the second channel missing, the first is left alone too; there is no half-written stereo
  // output.
  block.setChannelPresent(1, false);
  block.inputChanges.addQueue(kTrigger)->add(0, 1.0);
  h.process(block);
  EXPECT_EQ(block.sample(0, 0), 0.5);
  EXPECT_NEAR(h.phraseFrames(kPhraseSeconds), 64.0, 1e-6) << "the engine still runs";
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
    // Without a bus there are no flags to look at.
    if (c.busPresent) {
      EXPECT_NE(block.data().outputs[0].silenceFlags, 0u) << "silence flags untouched";
    }
    const auto reported = block.reportedPhrasePosition();
    ASSERT_TRUE(reported.has_value());
    EXPECT_EQ(reported->sampleOffset, 127);
    EXPECT_NEAR(reported->value, 128.0 / kRate / kPhraseSeconds, 1e-12);
  }
}

TEST(ProcessorBlock, NoPositionWithoutAnOutputQueue) {
  ProcessorHarness h = secondsHarness();
  ProcessBlock block(64, kSample32);
  // The host offers a change list but gives out no queue, so the position is lost while the block
  // itself still succeeds.
  block.outputChanges.refuseNewQueues(true);
  EXPECT_EQ(h.process(block), kResultOk);
  EXPECT_FALSE(block.reportedPhrasePosition().has_value());

  // Then the lists are absent altogether, which must count as nothing to read and nowhere to
  // report.
  block.data().outputParameterChanges = nullptr;
  block.data().inputParameterChanges = nullptr;
  block.data().inputEvents = nullptr;
  EXPECT_EQ(h.process(block), kResultOk);
}

TEST(ProcessorBlock, PositionRunsFromZeroToOneInBothDirectionsAndIsZeroWhenIdle) {
  // The position measures elapsed time, so the same rising values are expected whether the sound
  // goes up or down.
  for (double direction : {0.0, 1.0}) {
    SCOPED_TRACE(direction);
    ProcessorHarness h({{kTiming, 1}, {kFreeDuration, 1}, {kDirection, direction}});
    ProcessBlock block(4800, kSample32);
    h.trigger(block, 4800);
    auto reported = block.reportedPhrasePosition();
    ASSERT_TRUE(reported.has_value());
    EXPECT_NEAR(reported->value, 0.1, 1e-9);
    // Four more blocks of 4800 make 24000 frames, half of the 1 s phrase.
    h.advance(block, 4800 * 4);
    reported = block.reportedPhrasePosition();
    EXPECT_NEAR(reported->value, 0.5, 1e-9);
    // Six more blocks bring the total to 52800 frames, beyond the phrase's 48000, so the report
    // must fall back to 0 rather than stay at 1.
    h.advance(block, 4800 * 6);  // past the end: the phrase has cut off
    reported = block.reportedPhrasePosition();
    EXPECT_EQ(reported->value, 0.0);
  }
}

}  // namespace
}  // namespace riser::test
