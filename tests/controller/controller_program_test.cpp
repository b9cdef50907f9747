// The factory bank as the root unit's program list: what a host reads of it, what a host's
// program change does to the controller's values, and when the controller asks the host to read
// its values again.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/source/fstring.h"
#include "controller/controller.h"
#include "controller/host_quirks.h"
#include "host/component_handler.h"
#include "params/command_params.h"
#include "vst/component_state.h"
#include "params/value_mapping.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "presets/factory_bank.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using riser::host::HandlerCall;
using riser::host::HandlerCallKind;

constexpr ParamID kProgram = riser::kProgramParamId;

// A host context that gives the host's name, as IHostApplication::getName does.
class NamedHost : public HostApplication {
 public:
  explicit NamedHost(const char* name) : name_(name) {}
  tresult PLUGIN_API getName(String128 name) override {
    String(name_).copyTo16(name, 0, 127);
    return kResultTrue;
  }

 private:
  const char* name_;
};

class ControllerProgramTest : public ::testing::Test {
 protected:
  void start(const char* hostName = "Test host") {
    // The SDK's host application is not reference counted: it lives as long as the test.
    host = std::make_unique<NamedHost>(hostName);
    controller = new riser::Controller();
    ASSERT_EQ(controller->initialize(host.get()), kResultOk);
    controller->setComponentHandler(&handler);
  }
  void SetUp() override { start(); }
  void TearDown() override {
    controller->terminate();
    EXPECT_EQ(controller->release(), 0u);
  }

  int restarts() const {
    int n = 0;
    for (const HandlerCall& call : handler.calls()) {
      if (call.kind == HandlerCallKind::restartComponent) {
        EXPECT_EQ(call.flags, kParamValuesChanged);
        ++n;
      }
    }
    return n;
  }

  void expectSound(const riser::SoundSettings& sound) {
    for (const riser::ParamId id : riser::kSoundParams)
      EXPECT_DOUBLE_EQ(controller->getParamNormalized(id), sound[static_cast<std::size_t>(id)]) << "id " << id;
  }

  void loadState(const riser::SoundSettings& values) {
    std::array<std::atomic<double>, riser::kParamCount> staged;
    for (std::size_t id = 0; id < staged.size(); ++id) staged[id].store(values[id]);
    auto stream = owned(new MemoryStream());
    ASSERT_EQ(riser::writeComponentState(stream, staged, riser::TriggerRule::rise), kResultOk);
    stream->seek(0, IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(controller->setComponentState(stream), kResultOk);
  }

  std::unique_ptr<NamedHost> host;
  riser::host::RecordingComponentHandler handler;
  riser::Controller* controller = nullptr;
};

TEST_F(ControllerProgramTest, TheRootUnitsProgramListIsTheFactoryBank) {
  ASSERT_EQ(controller->getProgramListCount(), 1);
  ProgramListInfo list{};
  ASSERT_EQ(controller->getProgramListInfo(0, list), kResultOk);
  EXPECT_EQ(list.id, static_cast<ProgramListID>(kProgram));
  EXPECT_EQ(String(list.name), String("Factory presets"));
  EXPECT_EQ(list.programCount, 20);
  const riser::FactoryBank& bank = riser::kFactoryPresets();
  for (int32 i = 0; i < 20; ++i) {
    String128 name{};
    ASSERT_EQ(controller->getProgramName(kProgram, i, name), kResultOk);
    EXPECT_EQ(String(name), String(bank[static_cast<std::size_t>(i)].name)) << i;
    // The step's value text is the program's name, and reads back to its value.
    String128 text{};
    ASSERT_EQ(controller->getParamStringByValue(kProgram, riser::factoryProgramValue(i), text), kResultOk);
    EXPECT_EQ(String(text), String(bank[static_cast<std::size_t>(i)].name)) << i;
    ParamValue typed = -1.0;
    ASSERT_EQ(controller->getParamValueByString(kProgram, text, typed), kResultOk);
    EXPECT_NEAR(typed, riser::factoryProgramValue(i), 1e-12) << i;
  }
  // Outside the list, a result, never a throw; programs carry no attributes.
  String128 name{};
  EXPECT_NE(controller->getProgramListInfo(1, list), kResultOk);
  EXPECT_NE(controller->getProgramListInfo(-1, list), kResultOk);
  EXPECT_NE(controller->getProgramName(kProgram, 20, name), kResultOk);
  EXPECT_NE(controller->getProgramName(kProgram, -1, name), kResultOk);
  EXPECT_NE(controller->getProgramName(99, 0, name), kResultOk);
  EXPECT_NE(controller->getProgramInfo(kProgram, 0, "MusicalInstrument", name), kResultOk);

  // The program change: a list parameter of the root unit with one step per program, after
  // the table and the STOP button.
  ParameterInfo info{};
  ASSERT_EQ(controller->getParameterInfo(riser::kParamCount + 1, info), kResultOk);
  EXPECT_EQ(info.id, kProgram);
  EXPECT_EQ(info.flags, ParameterInfo::kIsProgramChange | ParameterInfo::kIsList | ParameterInfo::kCanAutomate);
  EXPECT_EQ(info.stepCount, 19);
  EXPECT_EQ(info.unitId, 0);
  EXPECT_EQ(info.defaultNormalizedValue, 0.0);
  UnitInfo unit{};
  ASSERT_EQ(controller->getUnitInfo(0, unit), kResultOk);
  EXPECT_EQ(unit.programListId, list.id);

  // A MIDI program change on the first bus and channel goes to it.
  ParamID target = 0;
  EXPECT_EQ(controller->getMidiControllerAssignment(0, 0, kCtrlProgramChange, target), kResultOk);
  EXPECT_EQ(target, kProgram);
  EXPECT_NE(controller->getMidiControllerAssignment(0, 1, kCtrlProgramChange, target), kResultOk);
}

TEST_F(ControllerProgramTest, AHostsProgramChangeLoadsThatPresetsSoundThenAsksForARefresh) {
  const riser::FactoryBank& bank = riser::kFactoryPresets();
  riser::PresetData user;
  user.name = "Mine";
  user.values = bank[1].values;
  user.values[riser::kNoiseLevel] = 0.123;
  ASSERT_TRUE(controller->loadPreset(user));
  controller->setParamNormalized(riser::kBypass, 1.0);
  handler.clear();

  // As Ardour sends it: the value in single precision.
  ASSERT_EQ(controller->setParamNormalized(kProgram, static_cast<float>(3.0 / 19.0)), kResultOk);
  expectSound(bank[3].values);
  EXPECT_TRUE(controller->currentPreset().name.empty()) << "a factory preset is no user preset";
  EXPECT_EQ(controller->presetDisplayName(), bank[3].name);
  EXPECT_EQ(controller->getParamNormalized(riser::kBypass), 1.0) << "the bypass is no part of a sound";
  EXPECT_EQ(restarts(), 1);
  EXPECT_EQ(handler.calls().size(), 1u) << "no edits: the host chose the program and sends it itself";

  // The same program again changes nothing while the sound is that program's; once the sound
  // moved away, it loads again, as a host's menu reselecting it means to.
  controller->setParamNormalized(kProgram, 3.0 / 19.0);
  EXPECT_EQ(restarts(), 1);
  controller->setParamNormalized(riser::kFilterEnd, 0.2);
  controller->setParamNormalized(kProgram, 3.0 / 19.0);
  expectSound(bank[3].values);
  EXPECT_EQ(restarts(), 2);
}

TEST_F(ControllerProgramTest, TheProgramShownFollowsFactoryChoicesAndMatchingStates) {
  const riser::FactoryBank& bank = riser::kFactoryPresets();
  // The editor's choice moves the host's program display, without a second load.
  controller->applyFactoryPreset(5);
  EXPECT_EQ(controller->getParamNormalized(kProgram), 5.0 / 19.0);
  for (const HandlerCall& call : handler.calls()) EXPECT_NE(call.id, kProgram) << "an edit of the program change";

  // Edits and user presets leave it where it was, as a program number stays while its sound is
  // edited.
  controller->setParamNormalized(riser::kNoiseLevel, 0.9);
  riser::PresetData user;
  user.name = "Mine";
  user.values = bank[8].values;
  user.values[riser::kNoiseLevel] = 0.123;
  ASSERT_TRUE(controller->loadPreset(user));
  EXPECT_EQ(controller->getParamNormalized(kProgram), 5.0 / 19.0);

  // A loaded state shows the factory preset it equals, and leaves the display of any other.
  loadState(bank[12].values);
  EXPECT_EQ(controller->getParamNormalized(kProgram), 12.0 / 19.0);
  expectSound(bank[12].values);
  riser::SoundSettings other = bank[2].values;
  other[riser::kEchoMix] = 0.01;
  loadState(other);
  EXPECT_EQ(controller->getParamNormalized(kProgram), 12.0 / 19.0);
  EXPECT_EQ(restarts(), 1) << "only the editor's choice asks for a refresh: a state load is the host's own";
}

TEST_F(ControllerProgramTest, InAHostThatHangsOnARestartDuringItsPresetLoadTheRefreshWaitsForTheEditor) {
  // Ardour 7 holds a lock while it loads a program and takes it again in restartComponent.
  for (const char* name : {"Ardour", "Mixbus32C"}) {
    SCOPED_TRACE(name);
    TearDown();
    handler.clear();
    start(name);
    controller->setParamNormalized(kProgram, 7.0 / 19.0);
    expectSound(riser::kFactoryPresets()[7].values);
    EXPECT_EQ(restarts(), 0);
    controller->deliverDeferredRefresh();
    EXPECT_EQ(restarts(), 1);
    controller->deliverDeferredRefresh();
    EXPECT_EQ(restarts(), 1) << "one refresh for one change";
  }
  // Elsewhere nothing waits.
  TearDown();
  handler.clear();
  start("REAPER");
  controller->setParamNormalized(kProgram, 7.0 / 19.0);
  EXPECT_EQ(restarts(), 1);
  controller->deliverDeferredRefresh();
  EXPECT_EQ(restarts(), 1);
}

TEST(HostQuirks, HostsThatHangOnARestartDuringTheirPresetLoadAreKnownByName) {
  EXPECT_TRUE(riser::hostHangsOnRestartInPresetLoads("Ardour"));
  EXPECT_TRUE(riser::hostHangsOnRestartInPresetLoads("ardour 8"));
  EXPECT_TRUE(riser::hostHangsOnRestartInPresetLoads("Mixbus"));
  EXPECT_FALSE(riser::hostHangsOnRestartInPresetLoads("Cubase"));
  EXPECT_FALSE(riser::hostHangsOnRestartInPresetLoads("Ard"));
  EXPECT_FALSE(riser::hostHangsOnRestartInPresetLoads(""));
}

TEST(FactoryPrograms, ValuesAndRowsMapBothWays) {
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(riser::factoryProgramIndex(riser::factoryProgramValue(i)), i);
    EXPECT_EQ(riser::factoryProgramIndex(static_cast<float>(riser::factoryProgramValue(i))), i);
  }
  EXPECT_EQ(riser::factoryProgramIndex(-0.5), 0);
  EXPECT_EQ(riser::factoryProgramIndex(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(riser::factoryProgramIndex(7.0), 19);
  EXPECT_EQ(riser::factoryProgramIndex(0.5 / 19.0), 1) << "halves go up";
  EXPECT_EQ(riser::factoryProgramIndex(0.49 / 19.0), 0);
}

}  // namespace
