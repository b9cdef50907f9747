// What starts a phrase from the trigger parameter: automation lanes of momentary clicks and of
// the first release's flips, played under the rule of each state version, frame by frame and
// inside one block; and which rule an instance keeps as states are loaded into it.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "params/value_mapping.h"
#include "processor/host_apply.h"
#include "processor_harness.h"

namespace riser::test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr double kRate = 48000.0;

struct LanePoint {
  std::int32_t frame;
  double value;
};

// A processor with a long phrase counted in seconds, loaded from a state of `version`.
ProcessorHarness harnessOfVersion(std::uint32_t version) {
  ProcessorHarness h({}, kRate);
  const std::array<double, kParamCount> values = normalizedSettings({{kTiming, 1}, {kFreeDuration, 8}});
  EXPECT_EQ(loadState(h.processor(), stateBytes(values, version)), kResultOk);
  ProcessBlock block(64, kSample32);
  h.advance(block, 64);
  return h;
}

// The frames at which phrases start while the lane plays, one frame per block, each point at
// offset 0 of its frame's block.
std::vector<std::int32_t> startsFrameByFrame(ProcessorHarness& h, const std::vector<LanePoint>& lane,
                                             std::int32_t frames) {
  ProcessBlock block(1, kSample32);
  std::vector<std::int32_t> starts;
  for (std::int32_t f = 0; f < frames; ++f) {
    block.clearChanges();
    host::ParamValueQueue* queue = nullptr;
    for (const LanePoint& p : lane) {
      if (p.frame != f) continue;
      if (queue == nullptr) queue = block.inputChanges.addQueue(kTrigger);
      queue->add(0, p.value);
    }
    block.setNumSamples(1);
    h.process(block);
    // A phrase begun at this frame has rendered exactly one frame.
    if (h.rising() && std::lround(h.phraseFrames(8.0)) == 1) starts.push_back(f);
  }
  return starts;
}

std::string text(const std::vector<std::int32_t>& frames) {
  std::string out;
  for (std::int32_t f : frames) out += std::to_string(f) + " ";
  return out;
}

TEST(ProcessorTrigger, LanesPlayAsTheRuleOfTheirStateVersionSays) {
  struct Case {
    const char* lane;
    std::vector<LanePoint> points;
    std::vector<std::int32_t> momentaryStarts;  // version 2
    std::vector<std::int32_t> flipStarts;       // version 1, the first release
  };
  const std::vector<Case> cases = {
      {"one click", {{100, 1.0}, {110, 0.0}}, {100}, {100, 110}},
      {"two clicks", {{100, 1.0}, {110, 0.0}, {300, 1.0}, {305, 0.0}}, {100, 300}, {100, 110, 300, 305}},
      {"flips of the first release", {{100, 1.0}, {400, 0.0}}, {100}, {100, 400}},
      {"a repeated value", {{100, 1.0}, {200, 1.0}, {300, 0.0}, {350, 0.0}}, {100}, {100, 300}},
      {"press and release in one frame", {{100, 1.0}, {100, 0.0}}, {100}, {100}},
      {"values between the steps", {{100, 0.3}, {150, 0.7}, {200, 0.9}, {250, 0.2}, {300, 0.5}},
       {150, 300}, {100, 150, 200, 250, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lane);
    ProcessorHarness momentary = harnessOfVersion(2);
    ProcessorHarness flips = harnessOfVersion(1);
    EXPECT_EQ(text(startsFrameByFrame(momentary, c.points, 500)), text(c.momentaryStarts));
    EXPECT_EQ(text(startsFrameByFrame(flips, c.points, 500)), text(c.flipStarts));
  }
}

TEST(ProcessorTrigger, PointsInsideOneBlockStartAtTheirOffsets) {
  // One click pressed at 100 and released at 180, then a second at 300, all in one block.
  for (std::uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    ProcessorHarness h = harnessOfVersion(version);
    ProcessBlock block(512, kSample32);
    block.inputChanges.addQueue(kTrigger)->add(100, 1.0).add(180, 0.0).add(300, 1.0);
    h.process(block);
    ASSERT_TRUE(h.rising());
    // Both rules restart at 300; the release at 180 restarted only the first release's phrase,
    // which the press at 300 restarts again.
    EXPECT_NEAR(h.phraseFrames(8.0), 212.0, 1e-6);
  }
  ProcessorHarness h = harnessOfVersion(2);
  ProcessBlock block(512, kSample32);
  block.inputChanges.addQueue(kTrigger)->add(100, 1.0).add(180, 0.0);
  h.process(block);
  EXPECT_NEAR(h.phraseFrames(8.0), 412.0, 1e-6) << "a release starts nothing";
}

TEST(ProcessorTrigger, AStateOfTheFirstReleaseKeepsItsRuleThroughLaterLoads) {
  const std::array<double, kParamCount> values = normalizedSettings({{kTiming, 1}, {kFreeDuration, 8}});
  struct Case {
    const char* name;
    std::vector<std::uint32_t> loads;
    std::uint8_t savedVersion;
  };
  const Case cases[] = {
      {"no state", {}, 2},
      {"a new state", {2}, 2},
      {"an old project", {1}, 1},
      {"an old project, then a new preset", {1, 2}, 1},
      {"a new project, then an old preset", {2, 1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessorHarness h({}, kRate);
    for (std::uint32_t version : c.loads) ASSERT_EQ(loadState(h.processor(), stateBytes(values, version)), kResultOk);
    const std::vector<std::uint8_t> saved = savedState(h.processor());
    ASSERT_EQ(saved.size(), 284u);
    EXPECT_EQ(saved[4], c.savedVersion);
    // A failed load changes no rule.
    std::vector<std::uint8_t> broken = stateBytes(values, 1);
    broken.resize(100);
    EXPECT_EQ(loadState(h.processor(), broken), kResultFalse);
    EXPECT_EQ(savedState(h.processor())[4], c.savedVersion);

    // What the rule does once the audio thread has taken it: a release restarts the phrase only
    // under the first release's rule.
    ProcessBlock block(64, kSample32);
    h.setPlain(block, kTiming, 1.0, 32);
    h.setPlain(block, kFreeDuration, 8.0, 32);
    const std::vector<std::int32_t> starts = startsFrameByFrame(h, {{10, 1.0}, {20, 0.0}}, 40);
    EXPECT_EQ(text(starts), c.savedVersion == 1 ? "10 20 " : "10 ");
  }
}

TEST(ProcessorTrigger, TheFirstBlockAfterALoadOrAStartAdoptsItsTriggerValues) {
  // A host opening a project applies what the Trigger lane holds at the playhead in its first
  // block (Ardour sends every automated value in every block). That starts nothing; what the
  // lane does from then on plays.
  struct Case {
    const char* name;
    std::uint32_t version;
    std::vector<double> firstBlocks;  // the lane's value at offset 0 of each block after the load
    int startsAt;                     // the first block whose point starts a phrase, or -1
  };
  const Case cases[] = {
      {"a lane left on", 2, {1.0, 1.0, 1.0, 0.0, 1.0}, 4},
      {"a lane left on, first release", 1, {1.0, 1.0, 1.0, 0.0}, 3},
      {"a lane at off", 2, {0.0, 0.0, 1.0}, 2},
      {"a lane at off, first release", 1, {0.0, 0.0, 1.0}, 2},
      {"a press in the second block", 2, {0.0, 1.0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessorHarness h = harnessOfVersion(c.version);
    // The project's state arrives while the processor runs, then the lane's values.
    const std::array<double, kParamCount> values = normalizedSettings({{kTiming, 1}, {kFreeDuration, 8}});
    ASSERT_EQ(loadState(h.processor(), stateBytes(values, c.version)), kResultOk);
    ProcessBlock block(64, kSample32);
    int started = -1;
    for (std::size_t b = 0; b < c.firstBlocks.size(); ++b) {
      h.setPlain(block, kTrigger, c.firstBlocks[b], 64);
      if (started < 0 && h.rising()) started = static_cast<int>(b);
    }
    EXPECT_EQ(started, c.startsAt);
  }
}

TEST(ProcessorTrigger, WhatStartsTheSettlingBlockAndWhatPlaysInIt) {
  using Start = void (*)(Processor&);
  const struct {
    const char* name;
    Start start;
  } starts[] = {
      {"processing restarted", [](Processor& p) {
         p.setProcessing(false);
         p.setProcessing(true);
       }},
      {"activated again", [](Processor& p) {
         p.setProcessing(false);
         p.setActive(false);
         p.setActive(true);
         p.setProcessing(true);
       }},
      {"a state loaded", [](Processor& p) {
         ASSERT_EQ(loadState(p, stateBytes(normalizedSettings({{kTiming, 1}, {kFreeDuration, 8}}))), kResultOk);
       }},
  };
  for (const auto& s : starts) {
    SCOPED_TRACE(s.name);
    {
      // Adopted, also after empty flush blocks and wherever in the block the point lies.
      ProcessorHarness h = harnessOfVersion(2);
      s.start(h.processor());
      ProcessBlock block(64, kSample32);
      block.setNumSamples(0);
      h.process(block);
      block.setNumSamples(64);
      block.inputChanges.addQueue(kTrigger)->add(30, 1.0);
      h.process(block);
      EXPECT_FALSE(h.rising());
      // The value was taken: a release and a press later, the phrase starts.
      h.setPlain(block, kTrigger, 0.0, 64);
      h.setPlain(block, kTrigger, 1.0, 64);
      EXPECT_TRUE(h.rising());
    }
    {
      // A first block of a playing transport plays its points: that host starts processing
      // with its transport.
      ProcessorHarness h = harnessOfVersion(2);
      s.start(h.processor());
      ProcessBlock block(64, kSample32);
      block.setPlaying(true);
      h.setPlain(block, kTrigger, 1.0, 64);
      EXPECT_TRUE(h.rising());
    }
  }
  // Notes are never the host's: a note in the first block plays.
  ProcessorHarness h = harnessOfVersion(2);
  h.processor().setProcessing(false);
  h.processor().setProcessing(true);
  ProcessBlock block(64, kSample32);
  block.events.add(host::noteOnEvent(0, 64, 1.0f));
  h.process(block);
  EXPECT_TRUE(h.rising());
}

TEST(HostApplyWatch, TellsTheBlocksThatApplyTheHostsProject) {
  struct Block {
    std::optional<bool> playing;
    std::optional<std::int64_t> position;
    std::int32_t frames;
    bool applies;
  };
  struct Case {
    const char* name;
    std::vector<Block> blocks;
  };
  const Case cases[] = {
      {"the first block, after empty flush blocks",
       {{false, 0, 0, true}, {false, 0, 0, true}, {false, 0, 512, true}, {false, 0, 512, false}}},
      {"a stopped playhead", {{false, 7, 512, true}, {false, 7, 512, false}, {false, 7, 512, false}}},
      {"a stopped playhead moved", {{false, 7, 512, true}, {false, 7, 512, false}, {false, 96000, 512, true},
                                    {false, 96000, 512, false}, {false, 5, 512, true}}},
      {"a host that counts on while stopped", {{false, 0, 512, true}, {false, 512, 512, false}, {false, 1024, 256, false},
                                               {false, 1280, 512, false}}},
      {"a playing transport, looping", {{false, 0, 512, true}, {true, 0, 512, false}, {true, 512, 512, false},
                                        {true, 0, 512, false}, {true, 512, 512, false}}},
      {"a first block that plays", {{true, 0, 512, false}, {false, 512, 512, false}}},
      {"stopped, back to the start", {{true, 0, 512, false}, {true, 512, 512, false}, {false, 0, 512, true},
                                      {false, 0, 512, false}}},
      {"stopped where it played", {{true, 0, 512, false}, {true, 512, 512, false}, {false, 1024, 512, false}}},
      {"no process context", {{std::nullopt, std::nullopt, 512, true}, {std::nullopt, std::nullopt, 512, false}}},
      {"a block without context between two positions",
       {{false, 0, 512, true}, {false, 0, 512, false}, {std::nullopt, std::nullopt, 512, false},
        {false, 4096, 512, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostApplyWatch watch;
    for (std::size_t b = 0; b < c.blocks.size(); ++b) {
      const Block& block = c.blocks[b];
      EXPECT_EQ(watch.beginBlock(block.playing, block.position), block.applies) << "block " << b;
      watch.endBlock(block.frames);
    }
    // A restart makes the next block the host's again, unless it plays.
    watch.restart();
    EXPECT_FALSE(watch.beginBlock(true, 0));
    watch.restart();
    EXPECT_TRUE(watch.beginBlock(false, c.blocks.back().position));
  }
}

TEST(ProcessorTrigger, MovingAStoppedPlayheadAppliesTheLaneAndStartsNothing) {
  // Ardour opens a session at the start, then moves the playhead to where it was saved; while
  // stopped it sends the lane's value at the playhead in every block.
  for (std::uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    ProcessorHarness h = harnessOfVersion(version);
    ProcessBlock block(64, kSample32);
    block.setPlaying(false);
    block.context.projectTimeSamples = 0;
    for (int b = 0; b < 3; ++b) h.setPlain(block, kTrigger, 0.0, 64);
    block.context.projectTimeSamples = 5 * 48000;  // a lane that holds 1 there
    for (int b = 0; b < 3; ++b) {
      h.setPlain(block, kTrigger, 1.0, 64);
      EXPECT_FALSE(h.rising()) << "block " << b;
    }
    // Where the lane goes back to 0 and up again, it plays: a stopped playhead does not move.
    h.setPlain(block, kTrigger, 0.0, 64);
    EXPECT_EQ(h.rising(), version == 1) << "the first release's rule starts on every change";
    h.setPlain(block, kTrigger, 1.0, 64);
    EXPECT_TRUE(h.rising());
  }
  // A playing transport that jumps (a loop) plays what its lane holds there.
  ProcessorHarness h = harnessOfVersion(2);
  ProcessBlock block(64, kSample32);
  block.setPlaying(true);
  block.context.projectTimeSamples = 48000;
  h.setPlain(block, kTrigger, 0.0, 64);
  block.context.projectTimeSamples = 0;
  h.setPlain(block, kTrigger, 1.0, 64);
  EXPECT_TRUE(h.rising());
}

}  // namespace
}  // namespace riser::test
