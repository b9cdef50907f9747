// The program change in the processor: which points load a factory preset, and what it tells
// the host when one does.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "params/command_params.h"
#include "presets/factory_bank.h"
#include "processor_harness.h"

namespace riser::test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// The sound the processor would save.
SoundSettings savedSound(Processor& processor) {
  const std::vector<std::uint8_t> state = savedState(processor);
  SoundSettings sound{};
  for (const ParamId id : kSoundParams) sound[id] = storedValue(state, id);
  return sound;
}

// One block with program change points and the host's output list; the number of values the
// processor reported.
int programBlock(ProcessorHarness& h, ProcessBlock& block, std::initializer_list<std::pair<std::int32_t, double>> points) {
  block.clearChanges();
  host::ParamValueQueue* queue = block.inputChanges.addQueue(kProgramParamId);
  for (const auto& [offset, value] : points) queue->add(offset, value);
  h.process(block);
  int reported = 0;
  for (const ParamId id : kSoundParams) {
    if (const host::ParamValueQueue* q = block.outputChanges.findQueue(static_cast<ParamID>(id))) reported += q->size();
  }
  return reported;
}

TEST(ProcessorProgram, AProgramLoadsOnceAndAgainOnlyAfterItsSoundWasEdited) {
  ProcessorHarness h;
  ProcessBlock block(256, kSample32);
  const FactoryBank& bank = kFactoryPresets();
  // A host repeating an automated program in every block: one load.
  EXPECT_EQ(programBlock(h, block, {{10, factoryProgramValue(4)}}), 30);
  EXPECT_TRUE(sameSound(savedSound(h.processor()), bank[4].values));
  EXPECT_EQ(programBlock(h, block, {{0, factoryProgramValue(4)}}), 0);
  // An edit, then the same program: it loads again.
  h.setPlain(block, kNoiseLevel, 3.0, 256);
  EXPECT_EQ(programBlock(h, block, {{0, factoryProgramValue(4)}}), 30);
  EXPECT_TRUE(sameSound(savedSound(h.processor()), bank[4].values));

  // Two programs in one block: each reported at its own offset, the last one sounds.
  EXPECT_EQ(programBlock(h, block, {{5, factoryProgramValue(1)}, {200, factoryProgramValue(2)}}), 60);
  const host::ParamValueQueue* noise = block.outputChanges.findQueue(kNoiseLevel);
  ASSERT_NE(noise, nullptr);
  ASSERT_EQ(noise->size(), 2);
  EXPECT_EQ(noise->offsetAt(0), 5);
  EXPECT_EQ(noise->valueAt(0), bank[1].values[kNoiseLevel]);
  EXPECT_EQ(noise->offsetAt(1), 200);
  EXPECT_EQ(noise->valueAt(1), bank[2].values[kNoiseLevel]);
  EXPECT_TRUE(sameSound(savedSound(h.processor()), bank[2].values));

  // Values off the steps name the nearest program; nonsense names the first.
  EXPECT_EQ(programBlock(h, block, {{0, 18.6 / 19.0}}), 30);
  EXPECT_TRUE(sameSound(savedSound(h.processor()), bank[19].values));
  EXPECT_EQ(programBlock(h, block, {{0, std::numeric_limits<double>::quiet_NaN()}}), 30);
  EXPECT_TRUE(sameSound(savedSound(h.processor()), bank[0].values));
}

TEST(ProcessorProgram, AProgramInTheHostsFirstBlockIsTakenNoteOfNotLoaded) {
  ProcessorHarness h;
  ProcessBlock block(256, kSample32);
  const SoundSettings before = savedSound(h.processor());
  h.processor().setProcessing(false);
  h.processor().setProcessing(true);
  EXPECT_EQ(programBlock(h, block, {{0, factoryProgramValue(7)}}), 0);
  EXPECT_EQ(savedSound(h.processor()), before);
  // Sent again later, it is a choice: the sound moves to it.
  EXPECT_EQ(programBlock(h, block, {{0, factoryProgramValue(7)}}), 30);
}

}  // namespace
}  // namespace riser::test
