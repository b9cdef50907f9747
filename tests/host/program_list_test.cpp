// The built bundle's factory bank as a host's program list sees it: the list through IUnitInfo,
// a program change inside a block, what the processor tells the host of it, and the component
// state of every factory preset, which the program change leaves as edits made it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "bundle_fixture.h"
#include "host/parameter_changes.h"
#include "host/process_context.h"
#include "host/text.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "presets/factory_bank.h"

namespace riser::hosttest {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr double kRate = 48000.0;
constexpr int32 kBlock = 512;

class ProgramListTest : public BundleTest {
 protected:
  // A pair that processes, after the host's first block; its sound is `values` when given
  // (as a restored project's state), else the defaults.
  host::PluginPair* startedPair(const std::vector<double>* values = nullptr) {
    host::PluginPair* pair = makePair();
    if (pair == nullptr) return nullptr;
    host::ProcessSettings settings;
    settings.sampleRate = kRate;
    settings.maxSamplesPerBlock = kBlock;
    EXPECT_EQ(pair->setupProcessing(settings), kResultOk);
    if (values != nullptr) {
      EXPECT_EQ(pair->setProcessorState(componentState(*values)), kResultOk);
      EXPECT_EQ(pair->setControllerComponentState(componentState(*values)), kResultOk);
    }
    EXPECT_EQ(pair->activate(), kResultOk);
    contexts_[pair] = host::makeProcessContext(kRate, host::Transport{.playing = false});
    host::ParameterChanges none;
    process(*pair, kBlock, none);
    return pair;
  }

  // One block of a stopped transport, with the pair's own context.
  void process(host::PluginPair& pair, int32 frames, host::ParameterChanges& changes) {
    ProcessContext& context = contexts_[&pair];
    ASSERT_EQ(pair.process(frames, &changes, nullptr, &context), kResultOk);
    host::advanceProcessContext(context, frames);
  }

  // The frames of `blocks` blocks, the first with the trigger pressed and released.
  std::vector<double> triggeredFrames(host::PluginPair& pair, int blocks) {
    std::vector<double> frames;
    for (int b = 0; b < blocks; ++b) {
      host::ParameterChanges changes;
      if (b == 0) {
        EXPECT_TRUE(changes.addChange(kTriggerId, 0, 1.0));
        EXPECT_TRUE(changes.addChange(kTriggerId, 1, 0.0));
      }
      process(pair, kBlock, changes);
      for (int32 s = 0; s < kBlock; ++s)
        for (int channel = 0; channel < 2; ++channel) frames.push_back(pair.buffers().outputSample(0, channel, s));
    }
    return frames;
  }

  static std::vector<double> soundOf(const SoundSettings& sound, const std::vector<double>& defaults) {
    std::vector<double> values = defaults;
    for (const ParamId id : kSoundParams) values[static_cast<std::size_t>(id)] = sound[static_cast<std::size_t>(id)];
    return values;
  }

  std::map<const host::PluginPair*, ProcessContext> contexts_;
};

TEST_F(ProgramListTest, TheRootUnitListsTheFactoryBankAsItsPrograms) {
  host::PluginPair* pair = makePair();
  ASSERT_NE(pair, nullptr);
  IUnitInfo* units = nullptr;
  ASSERT_EQ(pair->controller()->queryInterface(IUnitInfo::iid, reinterpret_cast<void**>(&units)), kResultOk);
  UnitInfo root{};
  ASSERT_EQ(units->getUnitInfo(0, root), kResultOk);
  EXPECT_EQ(root.programListId, static_cast<ProgramListID>(kProgramId));
  ASSERT_EQ(units->getProgramListCount(), 1);
  ProgramListInfo list{};
  ASSERT_EQ(units->getProgramListInfo(0, list), kResultOk);
  EXPECT_EQ(list.id, root.programListId);
  ASSERT_EQ(list.programCount, 20);
  for (int32 i = 0; i < list.programCount; ++i) {
    String128 name{};
    ASSERT_EQ(units->getProgramName(list.id, i, name), kResultOk);
    EXPECT_EQ(host::toUtf8(name), kFactoryPresets()[static_cast<std::size_t>(i)].name);
  }
  units->release();

  // Its parameter, as a host finds it among the others.
  bool found = false;
  for (int32 i = 0; i < pair->controller()->getParameterCount(); ++i) {
    ParameterInfo info{};
    ASSERT_EQ(pair->controller()->getParameterInfo(i, info), kResultOk);
    if ((info.flags & ParameterInfo::kIsProgramChange) == 0) continue;
    EXPECT_FALSE(found) << "a second program change";
    found = true;
    EXPECT_EQ(info.id, kProgramId);
    EXPECT_EQ(info.unitId, root.id);
    EXPECT_EQ(info.stepCount, list.programCount - 1);
    EXPECT_NE(info.flags & ParameterInfo::kIsList, 0);
    EXPECT_NE(info.flags & ParameterInfo::kCanAutomate, 0);
  }
  EXPECT_TRUE(found);
}

TEST_F(ProgramListTest, AProgramChangeInABlockPlaysThatPresetFromItsOffsetAndTellsTheHost) {
  host::PluginPair* changed = startedPair();
  ASSERT_NE(changed, nullptr);
  const std::vector<double> defaults = parameterDefaults(*changed);
  const std::vector<double> preset = soundOf(kFactoryPresets()[9].values, defaults);
  host::PluginPair* reference = startedPair(&preset);
  ASSERT_NE(reference, nullptr);

  // The program change at frame 300 of a block.
  host::ParameterChanges changes;
  ASSERT_TRUE(changes.addChange(kProgramId, 300, factoryProgramValue(9)));
  process(*changed, kBlock, changes);
  // The host hears of every value it set, at the program change's offset.
  for (const ParamId id : kSoundParams) {
    const host::ParamValueQueue* queue = changed->outputChanges().findQueue(static_cast<ParamID>(id));
    ASSERT_NE(queue, nullptr) << "id " << id;
    ASSERT_EQ(queue->size(), 1) << "id " << id;
    EXPECT_EQ(queue->offsetAt(0), 300);
    EXPECT_EQ(queue->valueAt(0), preset[static_cast<std::size_t>(id)]) << "id " << id;
  }
  host::ParameterChanges none;
  process(*reference, kBlock, none);

  // Once the glides have settled, a riser from there sounds as one from a project of that
  // preset: a second of idle blocks, then a trigger in both.
  for (int b = 0; b < 94; ++b) {
    process(*changed, kBlock, none);
    process(*reference, kBlock, none);
  }
  const std::vector<double> fromProgram = triggeredFrames(*changed, 40);
  const std::vector<double> fromState = triggeredFrames(*reference, 40);
  double peak = 0.0;
  double difference = 0.0;
  for (std::size_t i = 0; i < fromState.size(); ++i) {
    peak = std::max(peak, std::fabs(fromState[i]));
    difference = std::max(difference, std::fabs(fromProgram[i] - fromState[i]));
  }
  EXPECT_GT(peak, 1e-3) << "the comparison needs sound";
  EXPECT_LT(difference, 1e-9 * std::max(peak, 1.0));

  // Saved, both are the preset's state.
  std::vector<char> programState;
  std::vector<char> presetState;
  ASSERT_EQ(changed->getProcessorState(programState), kResultOk);
  ASSERT_EQ(reference->getProcessorState(presetState), kResultOk);
  EXPECT_EQ(programState, presetState);
}

TEST_F(ProgramListTest, EveryFactoryPresetsStateIsTheOneItsEditsWrite) {
  host::PluginPair* byEdits = startedPair();
  ASSERT_NE(byEdits, nullptr);
  host::PluginPair* byProgram = startedPair();
  ASSERT_NE(byProgram, nullptr);
  const std::vector<double> defaults = parameterDefaults(*byEdits);
  for (std::size_t i = 0; i < kFactoryPresetCount; ++i) {
    SCOPED_TRACE(kFactoryPresets()[i].name);
    const SoundSettings& sound = kFactoryPresets()[i].values;
    host::ParameterChanges edits(64, 4);
    for (const ParamId id : kSoundParams)
      ASSERT_TRUE(edits.addChange(static_cast<ParamID>(id), 0, sound[static_cast<std::size_t>(id)]));
    process(*byEdits, kBlock, edits);
    host::ParameterChanges program;
    ASSERT_TRUE(program.addChange(kProgramId, 17, factoryProgramValue(static_cast<int>(i))));
    process(*byProgram, kBlock, program);

    std::vector<char> fromEdits;
    std::vector<char> fromProgram;
    ASSERT_EQ(byEdits->getProcessorState(fromEdits), kResultOk);
    ASSERT_EQ(byProgram->getProcessorState(fromProgram), kResultOk);
    EXPECT_EQ(fromProgram, fromEdits);
    ASSERT_EQ(fromProgram.size(), 284u) << "the program change is no part of the state";
    EXPECT_EQ(decodeComponentState(fromProgram), soundOf(sound, defaults));
  }
}

TEST_F(ProgramListTest, AProgramTheHostAppliesAsItOpensAProjectLeavesTheProjectsSound) {
  // Some hosts send every parameter's value in their first block, the program change's among
  // them: the restored sound stays.
  host::PluginPair* probe = makePair();
  ASSERT_NE(probe, nullptr);
  std::vector<double> project = parameterDefaults(*probe);
  project[kNoiseLevelId] = 0.33;
  project[kFilterEndId] = 0.44;
  host::PluginPair* pair = makePair();
  ASSERT_NE(pair, nullptr);
  host::ProcessSettings settings;
  settings.sampleRate = kRate;
  ASSERT_EQ(pair->startProcessing(settings), kResultOk);
  ASSERT_EQ(pair->setProcessorState(componentState(project)), kResultOk);
  ProcessContext context = host::makeProcessContext(kRate, host::Transport{.playing = false});
  host::ParameterChanges first;
  ASSERT_TRUE(first.addChange(kProgramId, 0, 0.0));
  ASSERT_EQ(pair->process(kBlock, &first, nullptr, &context), kResultOk);
  std::vector<char> saved;
  ASSERT_EQ(pair->getProcessorState(saved), kResultOk);
  EXPECT_EQ(decodeComponentState(saved), project);
  EXPECT_EQ(pair->outputChanges().findQueue(kNoiseLevelId), nullptr) << "nothing loaded, nothing to tell";

  // Chosen afterwards, the same program loads.
  host::advanceProcessContext(context, kBlock);
  host::ParameterChanges chosen;
  ASSERT_TRUE(chosen.addChange(kProgramId, 0, 0.0));
  ASSERT_EQ(pair->process(kBlock, &chosen, nullptr, &context), kResultOk);
  ASSERT_EQ(pair->getProcessorState(saved), kResultOk);
  EXPECT_EQ(decodeComponentState(saved), soundOf(kFactoryPresets()[0].values, project));
}

}  // namespace
}  // namespace riser::hosttest
