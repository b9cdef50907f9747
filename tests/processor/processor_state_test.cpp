// The component state through the processor, and its hand-over to the audio thread.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "params/value_mapping.h"
#include "processor_harness.h"

namespace riser::test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

TEST(ProcessorState, GetStateWritesTheAppliedValuesWithTransientsAtZero) {
  ProcessorHarness h;
  ProcessBlock block(64, kSample32);
  // Two points in one block: the later one, 0.125, is the value the state must hold.
  block.inputChanges.addQueue(kNoiseLevel)->add(0, 0.25).add(30, 0.125);
  block.inputChanges.addQueue(kBypass)->add(10, 1.0);
  // The trigger and the stop are left at 1 on purpose. They are transient, so the loop below
  // expects their defaults in the state.
  block.inputChanges.addQueue(kTrigger)->add(0, 1.0);
  block.inputChanges.addQueue(kStopAll)->add(5, 1.0);
  block.inputChanges.addQueue(kFilterEnd)->add(0, 1.7);  // clamped to 1
  h.process(block);

  const std::vector<std::uint8_t> bytes = savedState(h.processor());
  // 12 header bytes and 34 values of 8 bytes.
  ASSERT_EQ(bytes.size(), 284u);
  EXPECT_EQ(bytes[0], '2');
  EXPECT_EQ(bytes[1], 'S');
  EXPECT_EQ(bytes[2], 'K');
  EXPECT_EQ(bytes[3], 'V');
  EXPECT_EQ(bytes[4], 2) << "a new instance writes the momentary trigger's version";
  EXPECT_EQ(bytes[8], 34);
  for (int id = 0; id < kParamCount; ++id) {
    double expected = defaultNormalized(static_cast<std::uint32_t>(id));
    if (id == kNoiseLevel) expected = 0.125;
    if (id == kBypass || id == kFilterEnd) expected = 1.0;
    // Compared exactly, since the stream carries the bits of each double and nothing is rounded on
    // the way.
    EXPECT_EQ(storedValue(bytes, id), expected) << "parameter " << id;
  }

  EXPECT_EQ(h.processor().getState(nullptr), kInvalidArgument);
}

TEST(ProcessorState, LoadedValuesReachTheNextBlockWhichSilencesTheEngineFirst) {
  ProcessorHarness h;
  ProcessBlock block(256, kSample32);
  h.trigger(block, 256);
  ASSERT_TRUE(h.rising());

  std::array<double, kParamCount> loaded = normalizedSettings({{kTiming, 1}, {kFreeDuration, 2}, {kNoiseLevel, 40}});
  loaded[kPhrasePosition] = 0.5;  // transient: never loaded
  ASSERT_EQ(loadState(h.processor(), stateBytes(loaded)), kResultOk);

  // Read before any block has run: getState already answers with the loaded values while the audio
  // thread has yet to take them.
  const std::vector<std::uint8_t> saved = savedState(h.processor());
  ASSERT_EQ(saved.size(), 284u);
  for (int id = 0; id < kParamCount; ++id) {
    const double expected = id == kPhrasePosition ? 0.0 : loaded[static_cast<std::size_t>(id)];
    EXPECT_EQ(storedValue(saved, id), expected) << "parameter " << id;
  }

  // Not a frame of the old phrase sounds in the block that takes the state.
  EXPECT_EQ(soundingFrames(h.render(block, 256)), 0);
  EXPECT_FALSE(h.rising());

  // The loaded timing is in force for the next phrase: 2 s, whatever the tempo.
  h.setPlain(block, kTrigger, 0.0, 1);  // loaded trigger is 0: no change, no phrase
  EXPECT_FALSE(h.rising());
  block.setTempo(60.0);
  h.setPlain(block, kTrigger, 1.0, 256);
  // 256 frames of a 2 s phrase at 48 kHz are about 0.00267. The tempo of 60 set above plays no
  // part.
  EXPECT_NEAR(h.position(), 256.0 / 48000.0 / 2.0, 1e-12);
}

TEST(ProcessorState, RejectedStreamsChangeNothing) {
  // A valid stream that most cases damage in one place. Its noise level differs from the 60 set in
  // the loop, so a partial load would show.
  const std::vector<std::uint8_t> good = stateBytes(normalizedSettings({{kNoiseLevel, 10}}));
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  // One byte short of the 12-byte header.
  cases.push_back({"shorter than the header", std::vector<std::uint8_t>(good.begin(), good.begin() + 11)});
  // The header and 11 whole values, (100 - 12) / 8, so the cut falls between values and not inside
  // one.
  cases.push_back({"ends inside the values", std::vector<std::uint8_t>(good.begin(), good.begin() + 100)});
  Case tag{"wrong tag", good};
  tag.bytes[0] = '3';
  cases.push_back(tag);
  Case version{"version 3", good};
  version.bytes[4] = 3;
  cases.push_back(version);
  Case count{"count 35", good};
  count.bytes[8] = 35;
  // Grown to 292 bytes to match the count, so the count itself is the only thing wrong.
  count.bytes.resize(12 + 35 * 8, 0);
  cases.push_back(count);
  std::array<double, kParamCount> nanValues = normalizedSettings({});
  nanValues[kNoiseLevel] = std::nan("");
  cases.push_back({"NaN value", stateBytes(nanValues)});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessorHarness h;
    ProcessBlock block(64, kSample32);
    h.setPlain(block, kNoiseLevel, 60.0, 64);
    h.trigger(block, 64);
    // Taken after the edit and the click, so it holds what a refused stream must leave in place.
    const std::vector<std::uint8_t> before = savedState(h.processor());
    const double position = h.position();
    ASSERT_GT(position, 0.0);

    EXPECT_EQ(loadState(h.processor(), c.bytes), kResultFalse);
    EXPECT_EQ(savedState(h.processor()), before);
    h.advance(block, 64);
    // A state that was taken would silence the engine in this block and the position would be 0.
    EXPECT_NEAR(h.position(), 2.0 * position, 1e-12) << "no hand-over, so no reset";
  }

  ProcessorHarness h;
  // A null stream gives kResultFalse here, whereas getState answers kInvalidArgument.
  EXPECT_EQ(h.processor().setState(nullptr), kResultFalse);
}

}  // namespace
}  // namespace riser::test
