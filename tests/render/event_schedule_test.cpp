// The render's timeline: frames from seconds, the split into blocks and offsets, command-line
// order inside a frame, trigger and stop values that flip, and the phrase starts the processor
// will see.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "params/param_ids.h"
#include "render/event_schedule.h"
#include "render/render_options.h"

namespace {

using namespace riser;
using namespace riser::render;

// The output name goes last, after the flags, so a test lists just the flags it is about. A parse
// error is a non-fatal failure: it prints the parser's message and the test goes on with whatever
// options came back.
RenderOptions options(std::vector<std::string> args) {
  args.push_back("o.wav");
  ParseResult r = parseRenderOptions(args);
  EXPECT_TRUE(r.ok()) << r.error;
  return r.options;
}

// Takes a command line through parser and scheduler and expects both to accept it. A test that
// wants a refusal calls buildSchedule itself, because this helper drops the result's error once it
// has been checked.
EventSchedule schedule(std::vector<std::string> args) {
  ScheduleResult r = buildSchedule(options(std::move(args)));
  EXPECT_TRUE(r.ok()) << r.error;
  return r.schedule;
}

// Keeps the schedule's order, so an index into the result counts the points of one parameter as
// they follow in time. The kind is checked along with the id because notes and parameter points
// share one item type.
std::vector<ScheduleItem> pointsOf(const EventSchedule& s, std::uint32_t id) {
  std::vector<ScheduleItem> out;
  for (const ScheduleItem& it : s.items) {
    if (it.kind == ItemKind::point && it.id == id) out.push_back(it);
  }
  return out;
}

// Comparing this list with an expected one checks the number of starts and their places at once.
std::vector<std::int64_t> startFrames(const EventSchedule& s) {
  std::vector<std::int64_t> out;
  for (const PhraseStart& p : s.starts) out.push_back(p.frame);
  return out;
}

TEST(EventSchedule, DefaultIsOneClickOfTheTriggerAtFrameZero) {
  const EventSchedule s = schedule({});
  // The press at frame 0, the release a frame later.
  ASSERT_EQ(s.items.size(), 2u);
  for (const ScheduleItem& item : s.items) {
    EXPECT_EQ(item.kind, ItemKind::point);
    EXPECT_EQ(item.id, static_cast<std::uint32_t>(kTrigger));
  }
  EXPECT_EQ(s.items[0].frame, 0);
  EXPECT_EQ(s.items[0].value, 1.0);
  EXPECT_EQ(s.items[1].frame, 1);
  EXPECT_EQ(s.items[1].value, 0.0);
  ASSERT_EQ(s.starts.size(), 1u);
  // "4 BARS" at 120 BPM in 4/4: 16 beats = 8 s.
  EXPECT_EQ(s.starts[0].naturalEndFrame, 8 * 48000);
  // Without --playing the transport begins stopped, and without --seconds the length stays open,
  // which is an empty optional and not a length of 0.
  EXPECT_FALSE(s.initiallyPlaying);
  EXPECT_FALSE(s.fixedFrames.has_value());

  const BlockPlan first = planBlock(s, 0, 512);
  EXPECT_EQ(first.length, 512);
  ASSERT_EQ(first.points.size(), 2u);
  EXPECT_EQ(first.points[0].offset, 0);
  EXPECT_EQ(first.points[1].offset, 1);
  EXPECT_TRUE(first.notes.empty());
  // Frames 0 and 1 belong to the block before, so the click must not be delivered a second time
  // here.
  EXPECT_TRUE(planBlock(s, 512, 512).points.empty());
}

TEST(EventSchedule, NoteReplacesTheTriggerAndReleaseAtSendsTheMatchingNoteOff) {
  // The note takes the place of the start's click, so two items are left. The release falls on
  // 1.25 * 48000 = frame 60000 and takes its pitch from --note.
  const EventSchedule s = schedule({"--note", "64,0.5", "--release-at", "1.25"});
  ASSERT_EQ(s.items.size(), 2u);
  EXPECT_EQ(s.items[0].kind, ItemKind::noteOn);
  EXPECT_EQ(s.items[0].frame, 0);
  EXPECT_EQ(s.items[0].pitch, 64);
  EXPECT_EQ(s.items[0].value, 0.5);
  EXPECT_EQ(s.items[1].kind, ItemKind::noteOff);
  EXPECT_EQ(s.items[1].frame, 60000);
  EXPECT_EQ(s.items[1].pitch, 64);
  EXPECT_TRUE(pointsOf(s, kTrigger).empty());
  EXPECT_EQ(startFrames(s), (std::vector<std::int64_t>{0}));

  // The trigger's phrase plays note 60, so that is the note released.
  const EventSchedule t = schedule({"--release-at", "0.5"});
  // The click's press and release come first, then the note-off at 0.5 s.
  ASSERT_EQ(t.items.size(), 3u);
  EXPECT_EQ(t.items[2].kind, ItemKind::noteOff);
  EXPECT_EQ(t.items[2].pitch, 60);
}

TEST(EventSchedule, WithoutAStartTheFirstPhraseComesFromAnAtEvent) {
  // A command line that starts nothing is still valid: it gives an empty schedule, not an error.
  EXPECT_TRUE(schedule({"--start", "none"}).items.empty());
  EXPECT_TRUE(schedule({"--start", "none"}).starts.empty());

  const EventSchedule byNote = schedule({"--start", "none", "--at", "1.5:note-on:62,0.5"});
  ASSERT_EQ(byNote.items.size(), 1u);
  EXPECT_EQ(byNote.items[0].kind, ItemKind::noteOn);
  EXPECT_EQ(byNote.items[0].frame, 72000);
  EXPECT_EQ(byNote.items[0].pitch, 62);
  EXPECT_EQ(startFrames(byNote), (std::vector<std::int64_t>{72000}));
  // The note waits at frame 72000, so a phrase that starts late must leave the first block without
  // notes.
  EXPECT_TRUE(planBlock(byNote, 0, 512).notes.empty());

  const EventSchedule byTrigger = schedule({"--start", "none", "--at", "2:trigger"});
  // A trigger given with --at is a full click too, with a press and a release. The start belongs
  // to the press at 2 * 48000 = 96000.
  ASSERT_EQ(pointsOf(byTrigger, kTrigger).size(), 2u);
  EXPECT_EQ(pointsOf(byTrigger, kTrigger)[0].value, 1.0);
  EXPECT_EQ(startFrames(byTrigger), (std::vector<std::int64_t>{96000}));

  // --start note without --note: pitch 60 at full velocity.
  const EventSchedule note = schedule({"--start", "note"});
  ASSERT_EQ(note.items.size(), 1u);
  EXPECT_EQ(note.items[0].kind, ItemKind::noteOn);
  EXPECT_EQ(note.items[0].frame, 0);
  EXPECT_EQ(note.items[0].pitch, 60);
  EXPECT_EQ(note.items[0].value, 1.0);
  EXPECT_TRUE(pointsOf(note, kTrigger).empty());
}

TEST(EventSchedule, FramesAreSecondsTimesRateRounded) {
  // The seconds stay text because they go through the command-line parser, as a user would type
  // them.
  struct Case {
    const char* seconds;
    int rate;
    std::int64_t frame;
  };
  const Case cases[] = {
      {"2.5", 48000, 120000},
      {"1.00001", 48000, 48000},      // 48000.48
      {"1.00002", 48000, 48001},      // 48000.96
      {"0.00003125", 48000, 2},       // 1.5: halves round up
      {"0.25", 44100, 11025},
      {"0.1", 96000, 9600},
  };
  for (const Case& c : cases) {
    // Parameter 9 is used since the start's own click has another id. That leaves exactly one
    // point to check in each case.
    const EventSchedule s =
        schedule({"--rate", std::to_string(c.rate), "--at", std::string(c.seconds) + ":param:9=0.5"});
    const auto points = pointsOf(s, kNoiseLevel);
    ASSERT_EQ(points.size(), 1u) << c.seconds;
    EXPECT_EQ(points[0].frame, c.frame) << c.seconds << " s at " << c.rate;
  }
}

TEST(EventSchedule, AnEventLandsInTheBlockThatHoldsItsFrameAtItsOffset) {
  // Frames 1000 and 1024 with 512-frame blocks: block 1 at offset 488, block 2 at offset 0.
  const EventSchedule s = schedule({"--at", "0.0208333333:param:9=0.1", "--at", "0.0213333333:note-on:70"});
  // The time given is a little short: 0.0208333333 * 48000 = 999.9999984. Rounding makes it 1000,
  // where cutting off the fraction would give 999 and move the offset below to 487.
  ASSERT_EQ(pointsOf(s, kNoiseLevel)[0].frame, 1000);

  const BlockPlan b0 = planBlock(s, 0, 512);
  const BlockPlan b1 = planBlock(s, 512, 512);
  const BlockPlan b2 = planBlock(s, 1024, 512);
  EXPECT_TRUE(b0.notes.empty());
  ASSERT_EQ(b0.points.size(), 2u);  // the start trigger's click only
  ASSERT_EQ(b1.points.size(), 1u);
  EXPECT_EQ(b1.points[0].id, static_cast<std::uint32_t>(kNoiseLevel));
  EXPECT_EQ(b1.points[0].offset, 488);
  EXPECT_TRUE(b1.notes.empty());
  ASSERT_EQ(b2.notes.size(), 1u);
  EXPECT_EQ(b2.notes[0].offset, 0);
  EXPECT_EQ(b2.notes[0].pitch, 70);
  EXPECT_TRUE(b2.notes[0].on);
  EXPECT_EQ(b2.start, 1024);
}

TEST(EventSchedule, EventsOfOneFrameKeepCommandLineOrder) {
  // Parameter 11 is given before 9, so a sort by id inside a frame would fail here. Points and
  // notes reach a block in separate lists, so the order is checked within each list and not
  // between them.
  const EventSchedule s = schedule({"--at", "1:param:11=0.5", "--at", "1:note-on:67", "--at", "1:param:9=0.2",
                                    "--at", "1:note-off:67", "--at", "0.5:param:20=0.3"});
  const BlockPlan b = planBlock(s, 48000, 512);
  ASSERT_EQ(b.points.size(), 2u);
  EXPECT_EQ(b.points[0].id, static_cast<std::uint32_t>(kToneLevel));
  EXPECT_EQ(b.points[1].id, static_cast<std::uint32_t>(kNoiseLevel));
  ASSERT_EQ(b.notes.size(), 2u);
  EXPECT_TRUE(b.notes[0].on);
  EXPECT_FALSE(b.notes[1].on);
  // The earlier time comes first although it was given last (after the start's click).
  EXPECT_EQ(s.items[2].frame, 24000);
  EXPECT_EQ(s.items[2].id, static_cast<std::uint32_t>(kGateDepth));
}

TEST(EventSchedule, TriggersAreClicksAndStopsFlipInTimeOrder) {
  // The triggers at 2 s and 1 s are given out of order to show that values follow time. A stop is
  // a single point whose value flips from the stop before it, so the first sends 1 and the second
  // 0, while each trigger sends its own 1 and 0.
  const EventSchedule s =
      schedule({"--at", "2:trigger", "--at", "1:trigger", "--at", "3:stop", "--at", "4:stop", "--at", "5:trigger"});
  const auto triggers = pointsOf(s, kTrigger);
  // The start's click and the three given here, two points each.
  ASSERT_EQ(triggers.size(), 8u);
  const std::int64_t frames[] = {0, 1, 48000, 48001, 96000, 96001, 240000, 240001};
  for (std::size_t i = 0; i < triggers.size(); ++i) {
    EXPECT_EQ(triggers[i].frame, frames[i]) << i;
    EXPECT_EQ(triggers[i].value, i % 2 == 0 ? 1.0 : 0.0) << i;
  }
  const auto stops = pointsOf(s, kStopAll);
  ASSERT_EQ(stops.size(), 2u);
  EXPECT_EQ(stops[0].value, 1.0);
  EXPECT_EQ(stops[1].value, 0.0);
  // Each press starts a phrase; the releases start nothing.
  EXPECT_EQ(startFrames(s), (std::vector<std::int64_t>{0, 48000, 96000, 240000}));
}

TEST(EventSchedule, RawTriggerPointsStartPhrasesWhereTheyPress) {
  // 29=1 at 1 s presses again after the start's release and leaves the trigger on, so the click
  // at 2 s presses what is on already and starts nothing; 29=0.3 at 3 s is off.
  const EventSchedule s = schedule({"--at", "1:param:29=1", "--at", "2:trigger", "--at", "3:param:29=0.3"});
  EXPECT_EQ(startFrames(s), (std::vector<std::int64_t>{0, 48000}));
  const auto triggers = pointsOf(s, kTrigger);
  // In time order the values are 1, 0 from the start, the raw 1, then 1, 0 from the click at 2 s
  // and the raw 0.3. Index 3 is that click's press: it is still sent although it starts nothing.
  ASSERT_EQ(triggers.size(), 6u);
  EXPECT_EQ(triggers[3].frame, 96000);
  EXPECT_EQ(triggers[3].value, 1.0);
}

TEST(EventSchedule, TwoTriggersInOneFrameAreOneClickAndOneFrameApartAreRefused) {
  // The host's queue keeps one value per frame (the last).
  const EventSchedule s = schedule({"--at", "1:trigger", "--at", "1:trigger"});
  EXPECT_EQ(startFrames(s), (std::vector<std::int64_t>{0, 48000}));
  // 1.0000208333 s rounds to frame 48001, which is where the first click's release lies. One frame
  // cannot hold both that release and the second press, so the schedule is refused.
  const ScheduleResult r = buildSchedule(options({"--at", "1:trigger", "--at", "1.0000208333:trigger"}));
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find("one frame after another trigger"), std::string::npos) << r.error;
  // A release past the end of a fixed-length render is dropped, not refused.
  const EventSchedule oneFrame = schedule({"--seconds", "0.00002"});
  // 0.00002 * 48000 = 0.96 rounds to a length of one frame. The press at frame 0 fits and the
  // release at frame 1 does not.
  EXPECT_EQ(pointsOf(oneFrame, kTrigger).size(), 1u);
}

TEST(EventSchedule, APhraseTakesTheLengthOfTheValuesAtItsStart) {
  // "1 BAR" at 120 BPM lasts 2 s; the default "4 BARS" 8 s.
  const EventSchedule before = schedule({"--at", "2:plain:1=1 BAR", "--at", "2:trigger"});
  ASSERT_EQ(before.starts.size(), 2u);
  EXPECT_EQ(before.starts[1].naturalEndFrame, 4 * 48000);

  // With the two swapped, the press comes while "4 BARS" still holds, and the phrase runs from 2 s
  // to 10 s.
  const EventSchedule after = schedule({"--at", "2:trigger", "--at", "2:plain:1=1 BAR"});
  ASSERT_EQ(after.starts.size(), 2u);
  EXPECT_EQ(after.starts[1].naturalEndFrame, 10 * 48000);

  const EventSchedule note = schedule({"--at", "2:note-on:50", "--at", "2:plain:1=1 BAR"});
  ASSERT_EQ(note.starts.size(), 2u);
  EXPECT_EQ(note.starts[1].naturalEndFrame, 4 * 48000);  // points of a frame come before its notes
}

TEST(EventSchedule, ABlockEndsWhereTheQueueOrderWouldBreakCommandLineOrder) {
  // Frame 48 adds queues 9 then 11; frame 96 asks for 11 before 9, which one list cannot hold.
  const EventSchedule s = schedule({"--at", "0.001:param:9=0.1", "--at", "0.001:param:11=0.1", "--at",
                                    "0.002:param:11=0.2", "--at", "0.002:param:9=0.2", "--at", "0.003:param:9=0.3"});
  const BlockPlan first = planBlock(s, 0, 512);
  // The block stops just before the frame whose order it cannot keep, so a plan may be shorter
  // than the length asked for. The next block has to start at this plan's end, not 512 frames on.
  EXPECT_EQ(first.length, 96);
  ASSERT_EQ(first.points.size(), 4u);  // the trigger's press and release, 9, 11
  const BlockPlan second = planBlock(s, 96, 512);
  EXPECT_EQ(second.length, 512);
  ASSERT_EQ(second.points.size(), 3u);
  EXPECT_EQ(second.points[0].id, static_cast<std::uint32_t>(kToneLevel));
  EXPECT_EQ(second.points[1].id, static_cast<std::uint32_t>(kNoiseLevel));
  // The point at 0.003 s is frame 144, which is 48 frames into a block that starts at 96. Its
  // queue for 9 is already there and the order still holds, so no further split is needed.
  EXPECT_EQ(second.points[2].offset, 48);

  // The same order at both frames needs no split.
  const EventSchedule same = schedule({"--at", "0.001:param:9=0.1", "--at", "0.001:param:11=0.1", "--at",
                                       "0.002:param:9=0.2", "--at", "0.002:param:11=0.2"});
  // Both frames ask for 9 before 11, which one pair of queues can hold.
  EXPECT_EQ(planBlock(same, 0, 512).length, 512);
}

TEST(EventSchedule, TransportChangesApplyFromTheFirstBlockStartingAtOrAfterThem) {
  const EventSchedule s = schedule({"--playing", "--at", "0.01:transport:stop", "--at", "0.03:transport:play"});
  EXPECT_TRUE(s.initiallyPlaying);
  EXPECT_TRUE(playingAt(s, 0));
  EXPECT_TRUE(playingAt(s, 479));
  EXPECT_FALSE(playingAt(s, 480));
  // The stop at 0.01 s is frame 480, inside the block from 0 to 511. A block has one play state,
  // taken at its first frame, so with 512-frame blocks the stop shows up here, 32 frames late.
  EXPECT_FALSE(planBlock(s, 512, 512).playing);
  EXPECT_FALSE(playingAt(s, 1439));
  EXPECT_TRUE(playingAt(s, 1440));
  // This block still counts as playing, although the stop falls inside it.
  EXPECT_TRUE(planBlock(s, 0, 512).playing);
  EXPECT_FALSE(playingAt(schedule({}), 0));
}

TEST(EventSchedule, EndCandidatesNameEveryWayAPhraseCanEnd) {
  // The note-on with velocity 0 counts as a release: it adds its own frame and no natural end 8 s
  // later. The transport stop is listed although the transport never played, so these are frames
  // where a phrase may end, not where it does. The play at 4.5 s ends nothing and is left out.
  const EventSchedule s = schedule({"--at", "1:stop", "--at", "2:note-off:60", "--at", "3:note-on:60,0",
                                    "--at", "4:transport:stop", "--at", "4.5:transport:play"});
  EXPECT_EQ(s.endCandidates,
            (std::vector<std::int64_t>{48000, 96000, 144000, 192000, 8 * 48000}));
}

TEST(EventSchedule, EventsPastAFixedLengthAreRefused) {
  // Two seconds hold frames 0 to 95999, so an event at exactly 2 s is already past the end. The
  // error repeats the option as typed, so the user can find it among several.
  const ScheduleResult late = buildSchedule(options({"--seconds", "2", "--at", "2:trigger"}));
  EXPECT_FALSE(late.ok());
  EXPECT_NE(late.error.find("--at 2:trigger"), std::string::npos) << late.error;
  // A release asked for by name is refused past the end, unlike the release that belongs to a
  // click, which is dropped.
  const ScheduleResult release = buildSchedule(options({"--seconds", "1", "--release-at", "1.5"}));
  EXPECT_FALSE(release.ok());
  EXPECT_NE(release.error.find("--release-at"), std::string::npos) << release.error;

  // 1.99998 * 48000 = 95999.04 rounds to 95999, the last frame. The press fits, and its release at
  // 96000 does not make the schedule fail.
  const ScheduleResult inside = buildSchedule(options({"--seconds", "2", "--at", "1.99998:trigger"}));
  // Fatal on failure, because the next line reads the optional length.
  ASSERT_TRUE(inside.ok()) << inside.error;
  EXPECT_EQ(*inside.schedule.fixedFrames, 96000);
}

TEST(EventSchedule, TracksTheLongestReleaseInEffect) {
  // The release goes from 2 s to 5 s and then to 0.1 s. The result is the largest value in effect
  // at some time, not the first or the last.
  const EventSchedule s = schedule({"--plain", "7=2", "--at", "1:plain:7=5", "--at", "2:plain:7=0.1"});
  EXPECT_NEAR(s.maxReleaseSeconds, 5.0, 1e-9);
  EXPECT_NEAR(schedule({}).maxReleaseSeconds, 0.6, 1e-9);
}

}  // namespace
