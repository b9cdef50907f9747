// Phrase timing, triggering, release, stop and envelope, mostly through the processor.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dsp/phrase_envelope.h"
#include "params/command_params.h"
#include "params/value_mapping.h"
#include "processor_harness.h"

namespace riser::test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// The frame counts expected below are worked out from this rate, so it has to match the rate the
// processor runs at: 5 ms is 240 frames, 12 ms is 576 and 12 s is 576000.
constexpr double kRate = 48000.0;

// Becomes true as soon as a phrase starts to release, not when it falls silent: a releasing phrase
// already counts as inactive. To wait for the end of the release, use notReleasing.
bool notActive(const Engine& e) { return !e.phrase().isActive(); }
bool notReleasing(const Engine& e) { return !e.phrase().isReleasing(); }

/// Frames a phrase started with `start` (one rendered frame) stays active; `expected` is the
/// rough length, so that most of it is rendered in large blocks.
std::int64_t activeFrames(ProcessorHarness& h, ProcessBlock& block, std::int64_t expected) {
  // With an expected length of 72000, 71000 frames are rendered in bulk and only the last stretch
  // is searched for the exact end. The result can never be below 1 + coarse, so a phrase that ends
  // more than 1000 frames early is not measured exactly, though the count still misses the
  // expected value.
  const std::int64_t coarse = std::max<std::int64_t>(expected - 1000, 0);
  h.advance(block, coarse);
  const std::int64_t rest = h.framesUntil(block, notActive, 5000);
  // The leading 1 is the frame already rendered by the trigger. A negative search result means the
  // phrase was still active after 5000 more frames, and is passed on as -1.
  return rest < 0 ? -1 : 1 + coarse + rest;
}

TEST(PhraseFunctions, EffectiveTempoClampsTheHostTempoOrFallsBack) {
  ParamValues plain{};
  plain[kFallbackTempo] = 138.0;
  struct Case {
    double host;
    double expected;
  };
  // Positive tempos are clamped to 1 to 1000 BPM, while zero and negative ones count as no tempo
  // at all and give the fallback. That is why 0.5 becomes 1 but 0 becomes 138.
  for (const Case& c : {Case{120.0, 120.0}, Case{0.5, 1.0}, Case{2000.0, 1000.0}, Case{0.0, 138.0},
                        Case{-20.0, 138.0}}) {
    EXPECT_EQ(effectiveTempo(c.host, plain), c.expected) << c.host;
  }
}

TEST(PhraseFunctions, LengthIsPowersOfTwoQuarterBarsOrSeconds) {
  ParamValues plain{};
  plain[kTiming] = 0.0;
  for (int index = 0; index <= 7; ++index) {
    plain[kDuration] = index;
    // 1/4 bar of 4/4 is one beat; every step doubles.
    EXPECT_EQ(phraseLengthFor(plain, 4.0), static_cast<double>(1 << index)) << index;
  }
  // Index 2 stands for four quarter-bars, so the result is the bar length itself, which makes its
  // limits directly visible.
  plain[kDuration] = 2;  // 1 BAR
  EXPECT_EQ(phraseLengthFor(plain, 3.5), 3.5);
  EXPECT_EQ(phraseLengthFor(plain, 0.1), 0.25) << "bars are at least a quarter note";
  EXPECT_EQ(phraseLengthFor(plain, 100.0), 64.0) << "and at most 64 quarter notes";
  // In seconds mode the free duration is returned as it is; the bar length passed in no longer
  // matters.
  plain[kTiming] = 1.0;
  plain[kFreeDuration] = 3.25;
  EXPECT_EQ(phraseLengthFor(plain, 4.0), 3.25);
}

TEST(PhraseFunctions, ShapedMotionIsThePowerOfThePositionForEveryCurve) {
  // The list mixes whole, half and arbitrary exponents, so that any separate handling of
  // particular curves is held to the same result as std::pow.
  for (double c : {0.25, 0.5, 0.7, 1.0, 1.5, 2.0, 2.7, 4.0}) {
    // The end points must be exact, since other tests compare the motion at the trigger with 0.0
    // and 1.0 without a tolerance.
    EXPECT_EQ(shapeMotion(0.0, c), 0.0) << c;
    EXPECT_EQ(shapeMotion(1.0, c), 1.0) << c;
    for (int i = 1; i < 200; ++i) {
      const double h = i / 200.0;
      const double expected = std::pow(h, c);
      // The tolerance is relative and just under two double epsilons, so small results near h = 0
      // are checked as strictly as those near 1. ASSERT stops at the first miss instead of
      // reporting up to 199 points for each curve.
      ASSERT_NEAR(shapeMotion(h, c), expected, expected * 4e-16) << h << " ^ " << c;
    }
  }
}

TEST(PhraseTiming, TempoSyncedPhraseLastsItsBarsAtTheHostTempo) {
  struct Case {
    double tempo;
    std::int32_t numerator, denominator;
    int duration;  // kDuration index
    // Beats are quarter notes whatever the denominator: a 7/8 bar is 7 x 4 / 8 = 3.5 beats, which
    // at 120 BPM last 3.5 x 0.5 = 1.75 seconds, or 84000 frames.
    double beats;
    double seconds;
  };
  const Case cases[] = {
      {120.0, 4, 4, 4, 16.0, 8.0},   // 4 BARS
      {60.0, 4, 4, 4, 16.0, 16.0},   // the same at half the tempo
      {120.0, 7, 8, 2, 3.5, 1.75},   // 1 BAR of 7/8
      {120.0, 6, 8, 2, 3.0, 1.5},    // 1 BAR of 6/8
      {150.0, 4, 4, 0, 1.0, 0.4},    // 1/4 BAR
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tempo << " BPM " << c.numerator << "/" << c.denominator);
    // The timing mode is left at its default, so these cases also depend on that default being
    // tempo sync; isSynced() below confirms it.
    ProcessorHarness h({{kDuration, static_cast<double>(c.duration)}});
    ProcessBlock block(4096, kSample32);
    block.setTempo(c.tempo);
    block.setTimeSignature(c.numerator, c.denominator);
    h.trigger(block, 1);
    EXPECT_TRUE(h.engine().phrase().isSynced());
    EXPECT_DOUBLE_EQ(h.engine().phrase().length(), c.beats);
    const auto expected = static_cast<std::int64_t>(std::ceil(c.seconds * kRate));
    EXPECT_NEAR(static_cast<double>(activeFrames(h, block, expected)), static_cast<double>(expected), 1.0);
    EXPECT_TRUE(h.engine().phrase().isReleasing()) << "the phrase ends by releasing";
  }
}

TEST(PhraseTiming, FallbackTempoWhenTheBlockHasNoValidHostTempo) {
  struct Case {
    const char* name;
    bool context;
    std::uint32_t state;
    double tempo;
  };
  const Case cases[] = {
      {"no process context", false, 0, 0.0},
      {"tempo not flagged valid", true, 0, 120.0},
      {"tempo NaN", true, ProcessContext::kTempoValid, std::nan("")},
      {"tempo infinite", true, ProcessContext::kTempoValid, std::numeric_limits<double>::infinity()},
      {"tempo 0", true, ProcessContext::kTempoValid, 0.0},
      {"tempo negative", true, ProcessContext::kTempoValid, -120.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessorHarness h({{kDuration, 2}, {kFallbackTempo, 138}});  // 1 BAR
    ProcessBlock block(4800, kSample32);
    block.setContextPresent(c.context);
    // Assigning the whole state word also drops any time signature flag, which is why the bar is
    // expected to be 4/4. The NaN, infinite, zero and negative cases keep the tempo flag set, so
    // there the value itself has to be rejected.
    block.context.state = c.state;
    block.context.tempo = c.tempo;
    h.trigger(block, 4800);
    EXPECT_DOUBLE_EQ(h.engine().phrase().length(), 4.0) << "4/4 without a time signature";
    // A synced phrase counts its elapsed time in beats: 4800 frames are 0.1 seconds, which at 138
    // BPM make 0.23 beats.
    EXPECT_NEAR(h.engine().phrase().elapsed(), 4800.0 * 138.0 / (60.0 * kRate), 1e-9);
  }

  // The whole bar: 4 x 60 / 138 seconds.
  ProcessorHarness h({{kDuration, 2}, {kFallbackTempo, 138}});
  ProcessBlock block(4096, kSample32);
  block.setContextPresent(false);
  h.trigger(block, 1);
  // The bar is 83478.26 frames long, and the phrase is still active during the frame it ends in,
  // so the count is rounded up to 83479.
  const auto expected = static_cast<std::int64_t>(std::ceil(4.0 * 60.0 / 138.0 * kRate));
  EXPECT_NEAR(static_cast<double>(activeFrames(h, block, expected)), static_cast<double>(expected), 1.0);
}

TEST(PhraseTiming, HostTempoIsClampedToOneToAThousandBpm) {
  for (auto [host, used] : {std::pair{0.5, 1.0}, std::pair{2000.0, 1000.0}}) {
    SCOPED_TRACE(host);
    // Even at the upper limit of 1000 BPM, 128 beats take 7.68 seconds, so the phrase cannot end
    // while its clock is being measured.
    ProcessorHarness h({{kDuration, 7}});  // 128 beats: no end within a second
    ProcessBlock block(4800, kSample32);
    block.setTempo(host);
    h.trigger(block, 4800);
    // The trigger block already rendered 4800 frames; together they make exactly one second, after
    // which the clock must show 1/60 beat at 1 BPM and 16.67 beats at 1000 BPM.
    h.advance(block, 48000 - 4800);
    EXPECT_NEAR(h.engine().phrase().elapsed(), used / 60.0, 1e-9) << "beats after one second";
  }
}

TEST(PhraseTiming, SyncedPhraseFollowsTempoChangesButKeepsItsLength) {
  ProcessorHarness h({{kDuration, 2}});  // 1 BAR = 4 beats
  ProcessBlock block(4000, kSample32);
  block.setTempo(120.0);
  block.setTimeSignature(4, 4);
  h.trigger(block, 4000);
  h.advance(block, 24000 - 4000);  // one beat at 120 BPM
  EXPECT_NEAR(h.engine().phrase().elapsed(), 1.0, 1e-9);

  block.setTempo(60.0);
  // Were the length worked out again from the new signature, the bar would shrink to 3 beats and
  // the phrase would end after two more seconds instead of three.
  block.setTimeSignature(3, 4);
  // The remaining three beats take three seconds at 60 BPM; the length stays 4 beats.
  const std::int64_t expected = 3 * 48000;
  // activeFrames() adds one for a frame rendered by the trigger, but here that frame belongs to
  // the beat already played, so it is taken off again.
  EXPECT_NEAR(static_cast<double>(activeFrames(h, block, expected)) - 1.0, static_cast<double>(expected), 1.0);
  EXPECT_DOUBLE_EQ(h.engine().phrase().length(), 4.0);
}

TEST(PhraseTiming, SecondsModeLastsTheFreeDurationAtAnyTempo) {
  ProcessorHarness h({{kTiming, 1}, {kFreeDuration, 1.5}});
  ProcessBlock block(4096, kSample32);
  block.setTempo(60.0);
  h.trigger(block, 1);
  EXPECT_FALSE(h.engine().phrase().isSynced());
  EXPECT_NEAR(h.engine().phrase().length(), 1.5, 1e-12);
  EXPECT_NEAR(static_cast<double>(activeFrames(h, block, 72000)), 72000.0, 1.0);
}

TEST(PhraseEnding, CutFadesOutInFiveMillisecondsAndStaysSilent) {
  ProcessorHarness h({{kTiming, 1}, {kFreeDuration, 0.25}, {kEnding, 0}});
  ProcessBlock block(4096, kSample32);
  h.trigger(block, 1);
  // The search stops on the frame that starts the release, before any frame of the fade has run.
  // The counts below rely on this starting point.
  ASSERT_GT(activeFrames(h, block, 12000), 0);
  EXPECT_TRUE(h.engine().phrase().isReleasing());
  EXPECT_TRUE(h.engine().phrase().isFading());
  EXPECT_NEAR(h.engine().phrase().releaseFrames(), 240.0, 1e-9);

  // The k-th frame of the ramp sets the fade to (241 - k) / 240.
  h.advance(block, 120);
  EXPECT_NEAR(h.engine().phrase().outputFade(), 121.0 / 240.0, 1e-12);
  // The first 120 frames brought the fade to (241 - 120) / 240 = 121 / 240. The remaining 120
  // complete the 240, and the frame that ends the release sets the fade to exactly 0 instead of
  // leaving it at 1 / 240.
  EXPECT_EQ(h.framesUntil(block, notReleasing, 1000), 120);
  EXPECT_EQ(h.engine().phrase().outputFade(), 0.0);
  // A cut leaves no ring-out time behind, unlike the tail ending tested next.
  EXPECT_EQ(h.engine().phrase().tailFrames(), 0.0);

  h.advance(block, 48000);
  EXPECT_EQ(h.engine().phrase().outputFade(), 0.0) << "silent until the next phrase";
  EXPECT_EQ(h.engine().phrase().envelope(), 0.0) << "idle";
  // The fade stays at 0 after a cut, so a new trigger has to put it back to 1 at once or the next
  // phrase would not be heard.
  h.trigger(block, 1);
  EXPECT_EQ(h.engine().phrase().outputFade(), 1.0);
}

TEST(PhraseEnding, TailReleasesOverTheReleaseTimeThenRingsForTwelveSeconds) {
  ProcessorHarness h({{kTiming, 1}, {kFreeDuration, 0.25}, {kEnding, 1}, {kRelease, 0.6}});
  ProcessBlock block(4096, kSample32);
  h.trigger(block, 1);
  ASSERT_GT(activeFrames(h, block, 12000), 0);
  EXPECT_TRUE(h.engine().phrase().isReleasing());
  EXPECT_FALSE(h.engine().phrase().isFading());
  EXPECT_NEAR(h.engine().phrase().releaseFrames(), 28800.0, 1e-6);

  // The release is 0.6 x 48000 = 28800 frames. Most of it is rendered in bulk, and the search then
  // finds the end within the next 2000 frames.
  h.advance(block, 28000);
  EXPECT_NEAR(static_cast<double>(h.framesUntil(block, notReleasing, 2000)) + 28000.0, 28800.0, 1.0);
  EXPECT_EQ(h.engine().phrase().outputFade(), 1.0) << "echo and reverb ring at full gain";
  // Set to 12 s on the frame the release ends, which counts down once already.
  EXPECT_EQ(h.engine().phrase().tailFrames(), 12.0 * kRate - 1.0);
  EXPECT_FALSE(h.engine().phrase().isActive());

  h.advance(block, 575000);
  // The countdown stood at 575999 after the frame that ended the release; 575000 frames later 999
  // are left. Only when they run out does the engine stop counting as sounding.
  EXPECT_EQ(h.framesUntil(block, [](const Engine& e) { return e.phrase().tailFrames() <= 0.0; }, 2000), 999);
  EXPECT_FALSE(h.engine().isSounding());
}

// One phrase start followed by one note-off. A MIDI mode of 1 lets the note-off release the
// phrase, 0 makes it a one shot, and an ID of -1 means the event carries none. A note-off without
// an ID matches on pitch alone; one with an ID must match that too, which is why a phrase started
// by the trigger parameter ignores a note-off for 60 with ID 7. The cases are filled in by
// position, so keep the field order.
struct NoteGateCase {
  const char* name;
  double midiMode;
  bool byTrigger;  // phrase started by the trigger parameter (pitch 60, no note ID)
  std::int16_t onPitch;
  std::int32_t onId;
  std::int16_t offPitch;
  std::int32_t offId;
  bool offAsZeroVelocityNoteOn;
  bool expectRelease;
};

TEST(PhraseNoteGate, NoteOffReleasesOnlyThePhraseOfTheSameNote) {
  const NoteGateCase cases[] = {
      {"same pitch and id", 1, false, 64, 5, 64, 5, false, true},
      {"same pitch, no id", 1, false, 64, 5, 64, -1, false, true},
      {"same pitch, other id", 1, false, 64, 5, 64, 6, false, false},
      {"other pitch", 1, false, 64, 5, 65, 5, false, false},
      {"one shot ignores note-offs", 0, false, 64, 5, 64, 5, false, false},
      {"note-on with velocity 0", 1, false, 64, 5, 64, 5, true, true},
      {"trigger phrase, note-off 60 without id", 1, true, 0, 0, 60, -1, false, true},
      {"trigger phrase, note-off 60 with an id", 1, true, 0, 0, 60, 7, false, false},
  };
  for (const NoteGateCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessorHarness h({{kTiming, 1}, {kFreeDuration, 8}, {kMidiMode, c.midiMode}, {kRelease, 0.5}});
    ProcessBlock block(256, kSample32);
    if (c.byTrigger) {
      h.trigger(block, 256);
    } else {
      block.events.add(host::noteOnEvent(0, c.onPitch, 1.0f, c.onId));
      h.process(block);
    }
    ASSERT_TRUE(h.engine().phrase().isActive());

    block.clearChanges();
    // The event sits at frame 10 of the 256-frame block, so the block renders 246 frames of the
    // release. This shows that note-offs take effect at their own offset and not at the block
    // start.
    block.events.add(c.offAsZeroVelocityNoteOn ? host::noteOnEvent(10, c.offPitch, 0.0f, c.offId)
                                               : host::noteOffEvent(10, c.offPitch, c.offId));
    h.process(block);
    EXPECT_EQ(h.engine().phrase().isReleasing(), c.expectRelease);
    EXPECT_EQ(h.engine().phrase().isActive(), !c.expectRelease);
    if (c.expectRelease) {
      EXPECT_FALSE(h.engine().phrase().isFading());
      // A note-off uses the release time parameter, 24000 frames here, and leaves the output fade
      // alone; the short fades belong to cuts and stops.
      EXPECT_NEAR(h.engine().phrase().releaseFrames(), 0.5 * kRate, 1e-6);
      EXPECT_NEAR(h.engine().phrase().releaseFramesLeft(), 0.5 * kRate - 246.0, 1e-6) << "released at frame 10";
    }
  }
}

TEST(PhraseNoteGate, NoteOffDuringAReleaseChangesNothing) {
  ProcessorHarness h({{kTiming, 1}, {kMidiMode, 1}, {kRelease, 0.5}});
  ProcessBlock block(256, kSample32);
  // Both events share offset 0 and are handled in the order they were added, so the phrase starts
  // and goes straight into its release within this block.
  block.events.add(host::noteOnEvent(0, 64, 1.0f)).add(host::noteOffEvent(0, 64));
  h.process(block);
  ASSERT_TRUE(h.engine().phrase().isReleasing());
  const double countdown = h.engine().phrase().releaseFramesLeft();
  block.clearChanges();
  block.events.add(host::noteOffEvent(0, 64));
  h.process(block);
  // A release restarted by the second note-off would show the same countdown as after the first
  // block; carrying on means it is exactly one block lower.
  EXPECT_NEAR(h.engine().phrase().releaseFramesLeft(), countdown - 256.0, 1e-9);
}

TEST(PhraseTrigger, RetriggerRestartsWithTheNewNoteAndGlidesFromTheCurrentLevel) {
  ProcessorHarness h({{kTiming, 1}, {kFreeDuration, 8}});
  ProcessBlock block(1000, kSample32);
  block.events.add(host::noteOnEvent(0, 64, 0.5f, 3));
  h.process(block);
  const double level = h.engine().phrase().envelope();
  ASSERT_GT(level, 0.0);

  block.clearChanges();
  // A single frame is enough to tell the two behaviours apart. From silence, one step of a 2 ms
  // envelope covers only about 1% of the way to its target, while the old level has had 1000
  // frames, some ten time constants, to build up.
  block.setNumSamples(1);
  block.events.add(host::noteOnEvent(0, 67, 0.75f, 4));
  h.process(block);
  EXPECT_TRUE(h.engine().phrase().isActive());
  EXPECT_EQ(h.engine().phrase().notePitch(), 67);
  EXPECT_EQ(h.engine().phrase().noteId(), 4);
  EXPECT_EQ(h.engine().phrase().velocity(), 0.75);
  // Elapsed time is in seconds here because the phrase is not tempo-synced, so one frame reads 1 /
  // 48000.
  EXPECT_NEAR(h.engine().phrase().elapsed(), 1.0 / kRate, 1e-15) << "the clock restarted";
  EXPECT_GT(h.engine().phrase().envelope(), level) << "the level carries on instead of restarting at 0";
}

// Pitch is clamped to 0 to 127 and velocity to at most 1, while NaN and positive infinity become
// 0. Those two still start a phrase, although a velocity of exactly 0 would be a note-off, so the
// note-off decision must be made on the raw value before it is cleaned up.
TEST(PhraseTrigger, NoteOnPitchAndVelocityAreSanitised) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    std::int16_t pitch;
    float velocity;
    std::int32_t expectPitch;
    double expectVelocity;
  };
  const Case cases[] = {
      {64, 0.5f, 64, 0.5},  {200, 1.0f, 127, 1.0},        {-5, 1.0f, 0, 1.0},
      {64, 1.5f, 64, 1.0},  {64, std::nanf(""), 64, 0.0}, {64, inf, 64, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pitch << " / " << c.velocity);
    ProcessorHarness h;
    ProcessBlock block(16, kSample32);
    block.events.add(host::noteOnEvent(0, c.pitch, c.velocity));
    h.process(block);
    ASSERT_TRUE(h.engine().phrase().isActive()) << "a note-on that is not a note-off starts a phrase";
    EXPECT_EQ(h.engine().phrase().notePitch(), c.expectPitch);
    EXPECT_EQ(h.engine().phrase().velocity(), c.expectVelocity);
  }
  ProcessorHarness h;
  ProcessBlock block(16, kSample32);
  block.events.add(host::noteOnEvent(0, 64, -inf));
  h.process(block);
  EXPECT_FALSE(h.engine().phrase().isActive()) << "a negative velocity is a note-off";
}

TEST(PhraseStop, TransportStopFadesOutInTwelveMilliseconds) {
  ProcessorHarness h({{kTiming, 1}, {kFreeDuration, 8}});
  ProcessBlock block(256, kSample32);
  block.setPlaying(true);
  h.trigger(block, 256);
  // A block without a process context leaves the transport state as it was.
  block.setContextPresent(false);
  h.advance(block, 256);
  ASSERT_TRUE(h.engine().phrase().isActive());

  block.setContextPresent(true);
  // The fade is set off by the change from playing to stopped, so the processor must have seen a
  // playing transport first. The blocks without a context in between must not erase that memory.
  block.setPlaying(false);
  block.setNumSamples(1);
  h.process(block);
  EXPECT_TRUE(h.engine().phrase().isReleasing());
  EXPECT_TRUE(h.engine().phrase().isFading());
  EXPECT_NEAR(h.engine().phrase().releaseFrames(), 576.0, 1e-9);
  // The block that delivered the stop already rendered one frame of the fade: 1 + 575 = 576
  // frames, or 12 ms.
  EXPECT_EQ(h.framesUntil(block, notReleasing, 1000), 575);
  EXPECT_EQ(h.engine().phrase().outputFade(), 0.0);

  // Starting the transport starts nothing.
  block.setPlaying(true);
  h.advance(block, 256);
  EXPECT_FALSE(h.engine().isSounding());
}

TEST(PhraseStop, StoppingProcessingForgetsThatTheTransportPlayed) {
  ProcessorHarness h({{kTiming, 1}, {kFreeDuration, 8}});
  ProcessBlock block(256, kSample32);
  block.setPlaying(true);
  h.advance(block, 256);
  // Switching processing off and on must clear the remembered transport state. Otherwise the first
  // stopped context afterwards would look like a fresh stop and fade a phrase that began later.
  h.processor().setProcessing(false);
  h.processor().setProcessing(true);
  // Start a phrase in a block without context, then deliver a stopped transport: only a
  // transport remembered as playing would fade it.
  block.setContextPresent(false);
  h.advance(block, 1);  // the first block after the restart, whose trigger values are the host's
  h.trigger(block, 256);
  block.setContextPresent(true);
  block.setPlaying(false);
  h.advance(block, 256);
  EXPECT_TRUE(h.engine().phrase().isActive());
}

TEST(PhraseStop, StopAllFadesWhateverItsValueAndOnlyWhenSounding) {
  ProcessorHarness h({{kTiming, 1}, {kFreeDuration, 8}});
  ProcessBlock block(100, kSample32);

  h.setPlain(block, kStopAll, 1.0, 100);
  EXPECT_FALSE(h.engine().phrase().isReleasing()) << "nothing sounds: nothing happens";
  // Before the first phrase the fade rests at 0, and a stop while nothing sounds must leave it
  // there.
  EXPECT_EQ(h.engine().phrase().outputFade(), 0.0);

  h.trigger(block, 100);
  // This parameter acts on the arrival of a point, not on its value, so 0.0 stops just as 1.0
  // does.
  h.setPlain(block, kStopAll, 0.0, 100);
  EXPECT_TRUE(h.engine().phrase().isReleasing());
  EXPECT_TRUE(h.engine().phrase().isFading());
  EXPECT_NEAR(h.engine().phrase().releaseFramesLeft(), 576.0 - 100.0, 1e-9);
  // A second point restarts the fade.
  h.setPlain(block, kStopAll, 0.0, 100);
  // The fade starts again at 576 and loses one block of 100, giving 476. Had the first fade simply
  // carried on, 376 would be left.
  EXPECT_NEAR(h.engine().phrase().releaseFramesLeft(), 576.0 - 100.0, 1e-9);
}

TEST(PhraseStop, TheStopButtonFadesWhereItIsPressed) {
  ProcessorHarness h({{kTiming, 1}, {kFreeDuration, 8}});
  ProcessBlock block(100, kSample32);
  // Sends one point at offset 0 and renders the block. The old changes are cleared first, so each
  // call delivers exactly one value.
  const auto stopButton = [&](double value) {
    block.clearChanges();
    block.inputChanges.addQueue(kStopButtonParamId)->add(0, value);
    h.process(block);
  };
  stopButton(1.0);
  EXPECT_FALSE(h.engine().phrase().isReleasing()) << "nothing sounds: nothing happens";
  // Lets the button go, so that the next 1.0 is a new press. Unlike the stop-all parameter, the
  // button reacts only to the change from released to pressed.
  stopButton(0.0);

  // A host repeats an automated value in every block: the press stops, its repeats and the
  // release do not, and the next press stops again.
  h.trigger(block, 100);
  stopButton(1.0);
  EXPECT_TRUE(h.engine().phrase().isFading());
  EXPECT_NEAR(h.engine().phrase().releaseFramesLeft(), 576.0 - 100.0, 1e-9);
  // The button is still held from the press above, so the first 1.0 in the loop is a repeat and
  // must not stop this new phrase. The 0.3 at the end must count as released.
  h.trigger(block, 100);
  for (double value : {1.0, 1.0, 0.0, 0.0, 0.3}) {
    stopButton(value);
    EXPECT_TRUE(h.engine().phrase().isActive()) << value;
  }
  // The previous value was 0.3, so 0.7 is a fresh press: the switching point lies somewhere
  // between the two.
  stopButton(0.7);
  EXPECT_TRUE(h.engine().phrase().isFading());
  EXPECT_NEAR(h.engine().phrase().releaseFramesLeft(), 576.0 - 100.0, 1e-9);
  // The button is a command: nothing of it is saved.
  const std::vector<std::uint8_t> saved = savedState(h.processor());
  // The first state was taken with the button at 0.7 and the second after its release, so equal
  // bytes show that its position is not written.
  stopButton(0.0);
  EXPECT_EQ(savedState(h.processor()), saved);
}

TEST(PhraseStop, StopAllCutsARingingTail) {
  ProcessorHarness h({{kTiming, 1}, {kFreeDuration, 0.25}, {kEnding, 1}, {kRelease, 0.02}});
  ProcessBlock block(4096, kSample32);
  h.trigger(block, 4096);
  // The phrase takes 12000 frames and its 0.02 s release 960. With the 4096 of the trigger block
  // this lands about 4096 frames into the tail, when only the ring-out is left.
  h.advance(block, 12000 + 960);
  ASSERT_FALSE(h.engine().phrase().isReleasing());
  ASSERT_GT(h.engine().phrase().tailFrames(), 0.0);
  h.setPlain(block, kStopAll, 1.0, 1);
  // No phrase is active at this point; a ringing tail alone is enough for a stop to start the
  // releasing and fading state again.
  EXPECT_TRUE(h.engine().phrase().isReleasing());
  EXPECT_TRUE(h.engine().phrase().isFading());
}

TEST(PhraseMotion, DirectionIsCapturedAtTheTrigger) {
  ProcessorHarness h({{kTiming, 1}, {kFreeDuration, 1}, {kMotionCurve, 1}});
  ProcessBlock block(4800, kSample32);
  h.trigger(block, 1);
  EXPECT_EQ(h.engine().phrase().motion(), 0.0);
  // With a curve of 1 and a length of one second, the motion equals the elapsed time. The trigger
  // rendered the frame at 0, so the last of these 4800 frames runs at 0.1 s.
  h.setPlain(block, kDirection, 1.0, 4800);
  EXPECT_FALSE(h.engine().phrase().isReverse()) << "DOWN waits for the next trigger";
  EXPECT_NEAR(h.engine().phrase().motion(), 4800.0 / kRate, 1e-12) << "the last frame ran at elapsed 0.1 s";

  h.trigger(block, 1);
  EXPECT_TRUE(h.engine().phrase().isReverse());
  // A reversed phrase runs its motion from 1 down to 0, so its first frame sits at the top.
  EXPECT_EQ(h.engine().phrase().motion(), 1.0);
}

TEST(PhraseMotion, CurveShapesTheMotionAndLowLevelSetsTheFloor) {
  struct Case {
    double curve;
    double direction;
    double halfway;
  };
  // The reversed case with curve 2 pins down the order of the steps: the position is turned round
  // first and then shaped, (1 - 0.5)^2 = 0.25. Shaping first would give 1 - 0.25 = 0.75.
  for (const Case& c : {Case{1.0, 0, 0.5}, Case{2.0, 0, 0.25}, Case{0.5, 0, std::sqrt(0.5)}, Case{1.0, 1, 0.5},
                        Case{2.0, 1, 0.25}}) {
    SCOPED_TRACE(testing::Message() << "curve " << c.curve << " direction " << c.direction);
    ProcessorHarness h(
        {{kTiming, 1}, {kFreeDuration, 1}, {kMotionCurve, c.curve}, {kLowLevel, -60}, {kDirection, c.direction}});
    ProcessBlock block(24000, kSample32);
    block.events.add(host::noteOnEvent(0, 64, 0.5f));
    block.setNumSamples(1);
    h.process(block);
    // The low level of -60 dB as a linear gain: 10^(-60 / 20) = 0.001.
    const double low = 0.001;
    // The step of a one-pole smoother with a 2 ms time constant, 96 frames at this rate, which
    // gives about 0.0104 for each frame.
    const double envCoeff = 1.0 - std::exp(-1.0 / (0.002 * kRate));
    const double firstMotion = c.direction > 0.5 ? 1.0 : 0.0;
    // The motion is mapped onto the range from the floor to 1 and then scaled by the velocity of
    // 0.5. The first target is therefore 0.0005 going up and 0.5 going down.
    const double target = ((1.0 - low) * firstMotion + low) * 0.5;
    EXPECT_NEAR(h.engine().phrase().target(), target, 1e-12);
    // The envelope starts from 0 in a new processor, so after one frame it holds a single
    // smoothing step towards the target, about 0.0052 in the reversed cases.
    EXPECT_NEAR(h.engine().phrase().envelope(), target * envCoeff, 1e-12);

    // The 24001st frame is rendered at elapsed 0.5 s.
    h.advance(block, 24000);
    EXPECT_NEAR(h.engine().phrase().motion(), c.halfway, 1e-9);
  }
}

}  // namespace
}  // namespace riser::test
