// The phrase and its envelope: timing, triggering, release, stop and the shaped motion, mostly
// through the whole engine.

#include "dsp/phrase_envelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine_harness.h"

namespace riser::test {
namespace {

// Has to match the rate the harness runs the engine at, since the expected frame counts below are
// seconds times this value.
constexpr double kRate = 48000.0;

// Conditions for framesUntil, which runs the engine until one of them holds.
bool notActive(const Engine& e) { return !e.phrase().isActive(); }
bool notReleasing(const Engine& e) { return !e.phrase().isReleasing(); }

/// Frames a phrase started with `start` (one rendered frame) stays active; `expected` is the
/// rough length, so that most of it is rendered without looking.
std::int64_t activeFrames(EngineHarness& h, std::int64_t expected) {
  // Rendering stops 1000 frames short of the estimate and the end is then searched for within 5000
  // frames. An estimate below 1000 skips the first part. The added 1 is the frame the trigger
  // rendered, and -1 means that no end was found.
  const std::int64_t coarse = std::max<std::int64_t>(expected - 1000, 0);
  h.advance(coarse);
  const std::int64_t rest = h.framesUntil(notActive, 5000);
  return rest < 0 ? -1 : 1 + coarse + rest;
}

TEST(PhraseFunctions, EffectiveTempoClampsTheHostTempoOrFallsBack) {
  ParamValues plain{};
  plain[kFallbackTempo] = 138.0;
  struct Case {
    double host;
    double expected;
  };
  // A tempo of zero or below counts as no tempo and gives the fallback, while a small positive one
  // such as 0.5 is a real tempo and is raised to 1.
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
  plain[kDuration] = 2;  // 1 BAR
  // At 1 BAR the factor is 1, so the result is the bar length itself and the limits on it show
  // directly.
  EXPECT_EQ(phraseLengthFor(plain, 3.5), 3.5);
  EXPECT_EQ(phraseLengthFor(plain, 0.1), 0.25) << "bars are at least a quarter note";
  EXPECT_EQ(phraseLengthFor(plain, 100.0), 64.0) << "and at most 64 quarter notes";
  plain[kTiming] = 1.0;
  plain[kFreeDuration] = 3.25;
  EXPECT_EQ(phraseLengthFor(plain, 4.0), 3.25);
}

TEST(PhraseFunctions, ShapedMotionIsThePowerOfThePositionForEveryCurve) {
  for (double c : {0.25, 0.5, 0.7, 1.0, 1.5, 2.0, 2.7, 4.0}) {
    EXPECT_EQ(shapeMotion(0.0, c), 0.0) << c;
    EXPECT_EQ(shapeMotion(1.0, c), 1.0) << c;
    // The ends are left to the exact checks above. Between them the tolerance is relative, a few
    // units in the last place, because small positions under steep curves give tiny results.
    for (int i = 1; i < 200; ++i) {
      const double h = i / 200.0;
      const double expected = std::pow(h, c);
      ASSERT_NEAR(shapeMotion(h, c), expected, expected * 4e-16) << h << " ^ " << c;
    }
  }
}

TEST(PhraseTiming, TempoSyncedPhraseLastsItsBarsAtTheHostTempo) {
  struct Case {
    double tempo;
    double beatsPerBar;
    int duration;  // kDuration index
    double beats;
    double seconds;
  };
  const Case cases[] = {
      {120.0, 4.0, 4, 16.0, 8.0},   // 4 BARS of 4/4
      {60.0, 4.0, 4, 16.0, 16.0},   // the same at half the tempo
      {120.0, 3.5, 2, 3.5, 1.75},   // 1 BAR of 7/8
      {120.0, 3.0, 2, 3.0, 1.5},    // 1 BAR of 6/8
      {150.0, 4.0, 0, 1.0, 0.4},    // 1/4 BAR
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tempo << " BPM, bars of " << c.beatsPerBar << " beats");
    EngineHarness h({{kDuration, static_cast<double>(c.duration)}});
    // The transport comes before the trigger because the length in beats is taken from the bar at
    // the trigger and kept from then on.
    h.setTransport(c.tempo, c.beatsPerBar);
    h.trigger(1);
    EXPECT_TRUE(h.phrase().isSynced());
    EXPECT_DOUBLE_EQ(h.phrase().length(), c.beats);
    // Beats x 60 / tempo gives the seconds: 3.5 beats at 120 BPM last 1.75 s, or 84000 frames. The
    // comparison allows one frame, as the clock adds up a rounded increment per frame.
    const auto expected = static_cast<std::int64_t>(std::ceil(c.seconds * kRate));
    EXPECT_NEAR(static_cast<double>(activeFrames(h, expected)), static_cast<double>(expected), 1.0);
    EXPECT_TRUE(h.phrase().isReleasing()) << "the phrase ends by releasing";
  }
}

TEST(PhraseTiming, FallbackTempoWithoutAHostTempo) {
  {
    EngineHarness h({{kDuration, 2}, {kFallbackTempo, 138}});  // 1 BAR
    h.setTransport(0.0);
    h.trigger(4800);
    EXPECT_DOUBLE_EQ(h.phrase().length(), 4.0) << "4/4 without a time signature";
    // In synced mode elapsed() counts beats: 4800 frames are 0.1 s, which at 138 BPM makes 0.23
    // beats.
    EXPECT_NEAR(h.phrase().elapsed(), 4800.0 * 138.0 / (60.0 * kRate), 1e-9);
  }
  // The whole bar: 4 x 60 / 138 seconds.
  EngineHarness h({{kDuration, 2}, {kFallbackTempo, 138}});
  // This time no transport is set at all, and the fallback tempo has to apply just the same. The
  // bar ends after 83479 frames, rounded up.
  h.trigger(1);
  const auto expected = static_cast<std::int64_t>(std::ceil(4.0 * 60.0 / 138.0 * kRate));
  EXPECT_NEAR(static_cast<double>(activeFrames(h, expected)), static_cast<double>(expected), 1.0);
}

TEST(PhraseTiming, HostTempoIsClampedToOneToAThousandBpm) {
  for (auto [host, used] : {std::pair{0.5, 1.0}, std::pair{2000.0, 1000.0}}) {
    SCOPED_TRACE(host);
    EngineHarness h({{kDuration, 7}});  // 128 beats: no end within a second
    h.setTransport(host);
    // Together with the next line this renders 48000 frames, one second. Even at 1000 BPM the 128
    // beats would last 7.68 s, so the phrase is still running when its clock is read.
    h.trigger(4800);
    h.advance(48000 - 4800);
    EXPECT_NEAR(h.phrase().elapsed(), used / 60.0, 1e-9) << "beats after one second";
  }
}

TEST(PhraseTiming, SyncedPhraseFollowsTempoChangesButKeepsItsLength) {
  EngineHarness h({{kDuration, 2}});  // 1 BAR = 4 beats
  h.setTransport(120.0, 4.0);
  h.trigger(4000);
  h.advance(24000 - 4000);  // one beat at 120 BPM
  EXPECT_NEAR(h.phrase().elapsed(), 1.0, 1e-9);

  // The bar shrinks to 3 beats along with the tempo. A length worked out again from it would end
  // the phrase one beat early.
  h.setTransport(60.0, 3.0);
  // The remaining three beats take three seconds at 60 BPM; the length stays 4 beats.
  const std::int64_t expected = 3 * 48000;
  // activeFrames adds one frame for a trigger just rendered. Here the trigger lies a beat back, so
  // that frame is taken off again.
  EXPECT_NEAR(static_cast<double>(activeFrames(h, expected)) - 1.0, static_cast<double>(expected), 1.0);
  EXPECT_DOUBLE_EQ(h.phrase().length(), 4.0);
}

TEST(PhraseTiming, SecondsModeLastsTheFreeDurationAtAnyTempo) {
  EngineHarness h({{kTiming, 1}, {kFreeDuration, 1.5}});
  h.setTransport(60.0);
  h.trigger(1);
  EXPECT_FALSE(h.phrase().isSynced());
  EXPECT_NEAR(h.phrase().length(), 1.5, 1e-12);
  EXPECT_NEAR(static_cast<double>(activeFrames(h, 72000)), 72000.0, 1.0);
}

TEST(PhraseEnding, CutFadesOutInFiveMillisecondsAndStaysSilent) {
  EngineHarness h({{kTiming, 1}, {kFreeDuration, 0.25}, {kEnding, 0}});
  h.trigger(1);
  ASSERT_GT(activeFrames(h, 12000), 0);
  EXPECT_TRUE(h.phrase().isReleasing());
  EXPECT_TRUE(h.phrase().isFading());
  // 5 ms at 48 kHz are 240 frames.
  EXPECT_NEAR(h.phrase().releaseFrames(), 240.0, 1e-9);

  // The k-th frame of the ramp sets the fade to (241 - k) / 240.
  h.advance(120);
  EXPECT_NEAR(h.phrase().outputFade(), 121.0 / 240.0, 1e-12);
  // The 120 frames above and these 120 make up the 240 of the ramp. The formula alone would leave
  // 1/240 on the last one, but the end of the release sets the fade to exactly 0.
  EXPECT_EQ(h.framesUntil(notReleasing, 1000), 120);
  EXPECT_EQ(h.phrase().outputFade(), 0.0);
  EXPECT_EQ(h.phrase().tailFrames(), 0.0);

  h.advance(48000);
  EXPECT_EQ(h.phrase().outputFade(), 0.0) << "silent until the next phrase";
  EXPECT_EQ(h.phrase().envelope(), 0.0) << "idle";
  h.trigger(1);
  // The fade stayed at 0 after the cut, so the trigger has to put it back to 1 or the new phrase
  // would be mute.
  EXPECT_EQ(h.phrase().outputFade(), 1.0);
}

TEST(PhraseEnding, TailReleasesOverTheReleaseTimeThenRingsForTwelveSeconds) {
  EngineHarness h({{kTiming, 1}, {kFreeDuration, 0.25}, {kEnding, 1}, {kRelease, 0.6}});
  h.trigger(1);
  ASSERT_GT(activeFrames(h, 12000), 0);
  EXPECT_TRUE(h.phrase().isReleasing());
  EXPECT_FALSE(h.phrase().isFading());
  EXPECT_NEAR(h.phrase().releaseFrames(), 28800.0, 1e-6);

  h.advance(28000);
  // The release of 0.6 s is 28800 frames. Most of them are rendered in one go and just the last
  // stretch is searched.
  EXPECT_NEAR(static_cast<double>(h.framesUntil(notReleasing, 2000)) + 28000.0, 28800.0, 1.0);
  EXPECT_EQ(h.phrase().outputFade(), 1.0) << "echo and reverb ring at full gain";
  // Set to 12 s on the frame the release ends, which counts down once already.
  EXPECT_EQ(h.phrase().tailFrames(), 12.0 * kRate - 1.0);
  EXPECT_FALSE(h.phrase().isActive());

  h.advance(575000);
  // The tail stood at 575999 frames, of which 575000 have run, so exactly 999 remain.
  EXPECT_EQ(h.framesUntil([](const Engine& e) { return e.phrase().tailFrames() <= 0.0; }, 2000), 999);
  EXPECT_FALSE(h.engine().isSounding());
}

// One way to start a phrase and one note-off sent to it. An ID of -1 means that the note carries
// none, and the onPitch and onId fields are unused when the trigger starts the phrase.
struct NoteGateCase {
  const char* name;
  double midiMode;
  bool byTrigger;  // phrase started by the trigger parameter (pitch 60, no note ID)
  std::int32_t onPitch;
  std::int32_t onId;
  std::int32_t offPitch;
  std::int32_t offId;
  bool offAsZeroVelocityNoteOn;
  bool expectRelease;
};

TEST(PhraseNoteGate, NoteOffReleasesOnlyThePhraseOfTheSameNote) {
  // The pitch has to match in every case that releases. A note-off without an ID is content with
  // that, while one with an ID needs the phrase to have the same, so ID 7 cannot release a
  // triggered phrase, which has none.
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
    // Eight seconds keep the phrase from ending by itself within the few hundred frames rendered,
    // so a release can come from the note-off alone.
    EngineHarness h({{kTiming, 1}, {kFreeDuration, 8}, {kMidiMode, c.midiMode}, {kRelease, 0.5}});
    if (c.byTrigger) {
      h.trigger(256);
    } else {
      h.engine().noteOn(c.onPitch, 1.0, c.onId);
      h.advance(256);
    }
    ASSERT_TRUE(h.phrase().isActive());

    h.advance(10);
    if (c.offAsZeroVelocityNoteOn) {
      h.engine().noteOn(c.offPitch, 0.0, c.offId);
    } else {
      h.engine().noteOff(c.offPitch, c.offId);
    }
    h.advance(246);
    EXPECT_EQ(h.phrase().isReleasing(), c.expectRelease);
    EXPECT_EQ(h.phrase().isActive(), !c.expectRelease);
    if (c.expectRelease) {
      EXPECT_FALSE(h.phrase().isFading());
      EXPECT_NEAR(h.phrase().releaseFrames(), 0.5 * kRate, 1e-6);
      // The countdown has run on each frame since the note-off: 24000 - 246 = 23754.
      EXPECT_NEAR(h.phrase().releaseFramesLeft(), 0.5 * kRate - 246.0, 1e-6) << "released 246 frames ago";
    }
  }
}

TEST(PhraseNoteGate, NoteOffDuringAReleaseChangesNothing) {
  EngineHarness h({{kTiming, 1}, {kMidiMode, 1}, {kRelease, 0.5}});
  // Both events arrive before a frame is rendered and take effect in order, so the phrase is in
  // its release from the start.
  h.engine().noteOn(64, 1.0, -1);
  h.engine().noteOff(64, -1);
  h.advance(256);
  ASSERT_TRUE(h.phrase().isReleasing());
  const double countdown = h.phrase().releaseFramesLeft();
  h.engine().noteOff(64, -1);
  h.advance(256);
  // A release started afresh would stand at 24000 - 256 frames here instead of having run 256
  // further.
  EXPECT_NEAR(h.phrase().releaseFramesLeft(), countdown - 256.0, 1e-9);
}

TEST(PhraseTrigger, RetriggerRestartsWithTheNewNoteAndGlidesFromTheCurrentLevel) {
  EngineHarness h({{kTiming, 1}, {kFreeDuration, 8}});
  h.engine().noteOn(64, 0.5, 3);
  h.advance(1000);
  const double level = h.phrase().envelope();
  ASSERT_GT(level, 0.0);

  // The higher velocity raises the level being glided to. At the old velocity the restarted motion
  // would lower it, and the check below for a rising envelope would not hold.
  h.engine().noteOn(67, 0.75, 4);
  h.advance(1);
  EXPECT_TRUE(h.phrase().isActive());
  EXPECT_EQ(h.phrase().notePitch(), 67);
  EXPECT_EQ(h.phrase().noteId(), 4);
  EXPECT_EQ(h.phrase().velocity(), 0.75);
  // One frame after the retrigger the clock reads a single frame, not 1001.
  EXPECT_NEAR(h.phrase().elapsed(), 1.0 / kRate, 1e-15) << "the clock restarted";
  EXPECT_GT(h.phrase().envelope(), level) << "the level carries on instead of restarting at 0";
}

TEST(PhraseTrigger, NoteOnPitchAndVelocityAreSanitised) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::int32_t pitch;
    double velocity;
    std::int32_t expectPitch;
    double expectVelocity;
  };
  // Velocities that are not finite become 0 but still start a phrase. A finite one above 1 is
  // limited to 1, and pitches are held to 0..127.
  const Case cases[] = {
      {64, 0.5, 64, 0.5},  {200, 1.0, 127, 1.0},       {-5, 1.0, 0, 1.0},
      {64, 1.5, 64, 1.0},  {64, std::nan(""), 64, 0.0}, {64, inf, 64, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pitch << " / " << c.velocity);
    EngineHarness h;
    h.engine().noteOn(c.pitch, c.velocity, -1);
    h.advance(16);
    ASSERT_TRUE(h.phrase().isActive()) << "a note-on that is not a note-off starts a phrase";
    EXPECT_EQ(h.phrase().notePitch(), c.expectPitch);
    EXPECT_EQ(h.phrase().velocity(), c.expectVelocity);
  }
  EngineHarness h;
  // Minus infinity is not finite either, yet it counts as a note-off, so the sign decides before
  // the value is cleaned up.
  h.engine().noteOn(64, -inf, -1);
  h.advance(16);
  EXPECT_FALSE(h.phrase().isActive()) << "a negative velocity is a note-off";
}

TEST(PhraseStop, TransportStopFadesOutInTwelveMilliseconds) {
  EngineHarness h({{kTiming, 1}, {kFreeDuration, 8}});
  h.setTransport(0.0, 4.0, true);
  h.trigger(256);
  // A transport that says nothing of its play state leaves it as it was.
  h.setTransport(0.0, 4.0, std::nullopt);
  h.advance(256);
  ASSERT_TRUE(h.phrase().isActive());

  h.setTransport(0.0, 4.0, false);
  h.advance(1);
  EXPECT_TRUE(h.phrase().isReleasing());
  EXPECT_TRUE(h.phrase().isFading());
  EXPECT_NEAR(h.phrase().releaseFrames(), 576.0, 1e-9);
  // The 12 ms are 576 frames, and the first of them was rendered above.
  EXPECT_EQ(h.framesUntil(notReleasing, 1000), 575);
  EXPECT_EQ(h.phrase().outputFade(), 0.0);

  // Starting the transport starts nothing.
  h.setTransport(0.0, 4.0, true);
  h.advance(256);
  EXPECT_FALSE(h.engine().isSounding());
}

TEST(PhraseStop, StoppingForgetsThatTheTransportPlayed) {
  EngineHarness h({{kTiming, 1}, {kFreeDuration, 8}});
  // Playing is reported and a block rendered before stop(), so that there is a remembered play
  // state to forget.
  h.setTransport(0.0, 4.0, true);
  h.advance(256);
  h.engine().stop();
  // Start a phrase with no word of the play state, then deliver a stopped transport: only a
  // transport remembered as playing would fade it.
  h.setTransport(0.0, 4.0, std::nullopt);
  h.trigger(256);
  h.setTransport(0.0, 4.0, false);
  h.advance(256);
  EXPECT_TRUE(h.phrase().isActive());
}

TEST(PhraseStop, StopAllFadesWhateverItsValueAndOnlyWhenSounding) {
  EngineHarness h({{kTiming, 1}, {kFreeDuration, 8}});

  h.setPlain(kStopAll, 1.0, 100);
  EXPECT_FALSE(h.phrase().isReleasing()) << "nothing sounds: nothing happens";
  EXPECT_EQ(h.phrase().outputFade(), 0.0);

  h.trigger(100);
  // The value 0 stops as well: the arrival of the parameter is the command, whatever it carries.
  h.setPlain(kStopAll, 0.0, 100);
  EXPECT_TRUE(h.phrase().isReleasing());
  EXPECT_TRUE(h.phrase().isFading());
  EXPECT_NEAR(h.phrase().releaseFramesLeft(), 576.0 - 100.0, 1e-9);
  // A second point restarts the fade.
  h.setPlain(kStopAll, 0.0, 100);
  // Without a restart the countdown would have gone on to 376. Reading 476 again shows that it
  // began anew at 576.
  EXPECT_NEAR(h.phrase().releaseFramesLeft(), 576.0 - 100.0, 1e-9);
}

// Whatever a stop meets, the layers' envelope and the output fade only fall from the level that
// sounds: a stop in a release or a ringing tail once let the layers swell back toward the rise's
// last level, and a second stop put the output fade back to full, a burst and a click.
TEST(PhraseStop, AStopNeverBringsTheSoundBackUp) {
  enum class Stop { stopAll, transport };
  struct Case {
    const char* name;
    std::int64_t framesBeforeStop;  // after the trigger of a 0.25 s phrase with a 0.1 s TAIL release
    Stop stop;
    bool stopTwice;  // a Stop all 200 frames before the stop under test
  };
  // The phrase rises for 12000 frames and releases for 4800, then rings.
  const Case cases[] = {
      {"stop all in the release", 12000 + 2400, Stop::stopAll, false},
      {"transport stop in the release", 12000 + 2400, Stop::transport, false},
      {"stop all in the ringing tail", 12000 + 4800 + 960, Stop::stopAll, false},
      {"transport stop in the ringing tail", 12000 + 4800 + 960, Stop::transport, false},
      {"transport stop in a stop's fade", 6000, Stop::transport, true},
      {"stop all in a stop's fade", 6000, Stop::stopAll, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineHarness h({{kTiming, 1}, {kFreeDuration, 0.25}, {kEnding, 1}, {kRelease, 0.1}});
    h.setTransport(0.0, 4.0, true);
    // With two stops the trigger renders 200 frames fewer and the first stop makes them up, so the
    // stop under test falls on the same frame count either way. It then lands 200 frames into a
    // fade of 576.
    h.trigger(c.framesBeforeStop - (c.stopTwice ? 200 : 0));
    if (c.stopTwice) h.setPlain(kStopAll, 1.0, 200);
    ASSERT_TRUE(h.engine().isSounding());
    double envelope = h.phrase().envelope();
    double fade = h.phrase().outputFade();
    // A sound that had already faded to 0 would pass the comparisons below without testing
    // anything.
    ASSERT_GT(fade, 0.0);
    if (c.stop == Stop::stopAll) {
      // Set on the engine directly, without rendering, so that the loop sees the very first frame
      // after the stop.
      h.engine().setParameter(kStopAll, 1.0);
    } else {
      h.setTransport(0.0, 4.0, false);
    }
    for (int n = 0; n < 1000; ++n) {
      h.advance(1);
      ASSERT_LE(h.phrase().envelope(), envelope) << "frame " << n;
      ASSERT_LE(h.phrase().outputFade(), fade) << "frame " << n;
      // The bounds move down with the sound. Comparing with the levels at the stop alone would
      // miss a dip followed by a swell.
      envelope = h.phrase().envelope();
      fade = h.phrase().outputFade();
    }
    EXPECT_EQ(fade, 0.0);
    EXPECT_FALSE(h.engine().isSounding());
  }
}

TEST(PhraseStop, TheStopButtonFadesWhereItIsPressed) {
  EngineHarness h({{kTiming, 1}, {kFreeDuration, 8}});
  const auto stopButton = [&](double value) {
    h.engine().pressStop(value);
    h.advance(100);
  };
  stopButton(1.0);
  EXPECT_FALSE(h.phrase().isReleasing()) << "nothing sounds: nothing happens";
  // The button is let go, so that the next 1 is a new press and not a repeat.
  stopButton(0.0);

  // A host repeats an automated value in every block: the press stops, its repeats and the
  // release do not, and the next press stops again.
  h.trigger(100);
  stopButton(1.0);
  EXPECT_TRUE(h.phrase().isFading());
  EXPECT_NEAR(h.phrase().releaseFramesLeft(), 576.0 - 100.0, 1e-9);
  // The button is still held at 1 from the press before, so the first two values in the loop are
  // repeats. The 0.3 does not count as a press and the 0.7 below does, so the threshold lies
  // between them.
  h.trigger(100);
  for (double value : {1.0, 1.0, 0.0, 0.0, 0.3}) {
    stopButton(value);
    EXPECT_TRUE(h.phrase().isActive()) << value;
  }
  stopButton(0.7);
  EXPECT_TRUE(h.phrase().isFading());
  EXPECT_NEAR(h.phrase().releaseFramesLeft(), 576.0 - 100.0, 1e-9);
}

TEST(PhraseStop, StopAllCutsARingingTail) {
  EngineHarness h({{kTiming, 1}, {kFreeDuration, 0.25}, {kEnding, 1}, {kRelease, 0.02}});
  h.trigger(4096);
  // By now 17056 frames have run. The rise took 12000 and the release of 0.02 s another 960, which
  // leaves the phrase about 4096 frames into its tail.
  h.advance(12000 + 960);
  ASSERT_FALSE(h.phrase().isReleasing());
  ASSERT_GT(h.phrase().tailFrames(), 0.0);
  h.setPlain(kStopAll, 1.0, 1);
  EXPECT_TRUE(h.phrase().isReleasing());
  EXPECT_TRUE(h.phrase().isFading());
}

TEST(PhraseMotion, DirectionIsCapturedAtTheTrigger) {
  EngineHarness h({{kTiming, 1}, {kFreeDuration, 1}, {kMotionCurve, 1}});
  h.trigger(1);
  EXPECT_EQ(h.phrase().motion(), 0.0);
  // With a curve of 1 the motion equals the position in the one-second phrase. The first frame ran
  // at 0, so the last of these 4800 runs at 4800 / 48000 = 0.1.
  h.setPlain(kDirection, 1.0, 4800);
  EXPECT_FALSE(h.phrase().isReverse()) << "DOWN waits for the next trigger";
  EXPECT_NEAR(h.phrase().motion(), 4800.0 / kRate, 1e-12) << "the last frame ran at elapsed 0.1 s";

  h.trigger(1);
  EXPECT_TRUE(h.phrase().isReverse());
  // A reversed phrase begins at the top and moves down from there.
  EXPECT_EQ(h.phrase().motion(), 1.0);
}

TEST(PhraseMotion, CurveShapesTheMotionAndLowLevelSetsTheFloor) {
  struct Case {
    double curve;
    double direction;
    double halfway;
  };
  // Downwards the position is mirrored before it is shaped: halfway with curve 2 gives (1 - 0.5)^2
  // = 0.25, where shaping first would give 1 - 0.25 = 0.75.
  for (const Case& c : {Case{1.0, 0, 0.5}, Case{2.0, 0, 0.25}, Case{0.5, 0, std::sqrt(0.5)}, Case{1.0, 1, 0.5},
                        Case{2.0, 1, 0.25}}) {
    SCOPED_TRACE(testing::Message() << "curve " << c.curve << " direction " << c.direction);
    EngineHarness h(
        {{kTiming, 1}, {kFreeDuration, 1}, {kMotionCurve, c.curve}, {kLowLevel, -60}, {kDirection, c.direction}});
    h.engine().noteOn(64, 0.5, -1);
    h.advance(1);
    // The low level of -60 dB as a gain, 10^(-60 / 20).
    const double low = 0.001;
    const double envCoeff = 1.0 - std::exp(-1.0 / (0.002 * kRate));
    const double firstMotion = c.direction > 0.5 ? 1.0 : 0.0;
    // The motion runs the level from the floor to 1, and the velocity scales the result. Upwards
    // the first target is 0.001 x 0.5 = 0.0005, downwards it is the full 0.5.
    const double target = ((1.0 - low) * firstMotion + low) * 0.5;
    EXPECT_NEAR(h.phrase().target(), target, 1e-12);
    // A new engine's envelope starts at 0, so one step of the 2 ms smoothing covers just envCoeff,
    // about 1 %, of the way to the target.
    EXPECT_NEAR(h.phrase().envelope(), target * envCoeff, 1e-12);

    // The 24001st frame is rendered at elapsed 0.5 s.
    h.advance(24000);
    EXPECT_NEAR(h.phrase().motion(), c.halfway, 1e-9);
  }
}

}  // namespace
}  // namespace riser::test
