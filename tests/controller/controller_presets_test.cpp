// The controller's preset operations: what a preset load sends to the host, which user presets
// are refused, and the preset text the editor shows.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "controller/controller.h"
#include "host/component_handler.h"
#include "params/command_params.h"
#include "params/param_ids.h"
#include "params/value_mapping.h"
#include "presets/factory_bank.h"
#include "presets/preset_data.h"

namespace riser::host {

// Readable failure output for call sequences.
void PrintTo(const HandlerCall& call, std::ostream* os) {
  // Indexed by the numeric value of HandlerCallKind, so the names must stay in the order of its
  // enumerators.
  static const char* const kNames[] = {"beginEdit",         "performEdit",    "endEdit",        "restartComponent",
                                       "setDirty",          "requestOpenEditor", "startGroupEdit", "finishGroupEdit"};
  *os << kNames[static_cast<int>(call.kind)] << "(id " << call.id << ", value " << call.value << ", flags "
      << call.flags << ")";
}

}  // namespace riser::host

namespace {

using riser::host::HandlerCall;
using riser::host::HandlerCallKind;
using Steinberg::kResultOk;

constexpr riser::ParamId kTransientIds[] = {riser::kTrigger, riser::kStopAll, riser::kBypass,
                                            riser::kPhrasePosition};

/// What one preset load must send: a group holding one begin/perform/end bracket per stored
/// parameter in ascending id order, then the dirty flag.
std::vector<HandlerCall> presetLoadCalls(const riser::SoundSettings& values) {
  // The calls are compared as a whole list, so a missing, extra or reordered call fails the test
  // that uses this.
  std::vector<HandlerCall> calls{{HandlerCallKind::startGroupEdit}};
  for (std::uint32_t id = 0; id < riser::kParamCount; ++id) {
    // The skipped ids form one block in the middle of the range; kDirection lies above it and is
    // stored, so stopping the loop at kTrigger would lose it.
    if (id >= riser::kTrigger && id <= riser::kPhrasePosition) continue;
    calls.push_back({HandlerCallKind::beginEdit, id});
    calls.push_back({HandlerCallKind::performEdit, id, values[id]});
    calls.push_back({HandlerCallKind::endEdit, id});
  }
  calls.push_back({HandlerCallKind::finishGroupEdit});
  calls.push_back({HandlerCallKind::setDirty, 0, 0, 1});
  return calls;
}

/// A valid user preset whose every value differs from the defaults and from each other.
riser::PresetData distinctPreset(const char* name) {
  riser::PresetData preset;
  preset.name = name;
  // Dividing by 64 is exact in binary, so tests can compare with EXPECT_EQ. The id 0 gets 0.015625
  // and kDirection, id 33, gets 34 / 64 = 0.53125.
  for (std::uint32_t id = 0; id < riser::kParamCount; ++id) preset.values[id] = (id + 1) / 64.0;
  return preset;
}

// Gives each test a freshly initialized controller wired to a handler that records its calls.
// Tests that make calls while preparing clear the record before the step they examine, so that
// only that step's calls are compared.
class ControllerPresetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controller = new riser::Controller();
    ASSERT_EQ(controller->initialize(nullptr), kResultOk);
    controller->setComponentHandler(&handler);
  }
  // Terminating comes before the last release, as VST 3 asks. A release count of 0 shows that the
  // test held the only remaining reference, and the handler must be back to the single reference
  // it has as a member of this fixture.
  void TearDown() override {
    controller->terminate();
    EXPECT_EQ(controller->release(), 0u);
    EXPECT_EQ(handler.refCount(), 1) << "the controller kept or dropped a reference to the handler";
  }

  // A snapshot for before-and-after comparisons. It includes the transient parameters, so a
  // refused operation that disturbed one of them would show.
  std::vector<double> parameterValues() {
    std::vector<double> values;
    for (std::uint32_t id = 0; id < riser::kParamCount; ++id) values.push_back(controller->getParamNormalized(id));
    return values;
  }

  /// Puts the four parameters that presets never touch away from their defaults.
  void setTransients() {
    controller->setParamNormalized(riser::kTrigger, 1.0);
    controller->setParamNormalized(riser::kStopAll, 1.0);
    controller->setParamNormalized(riser::kBypass, 1.0);
    controller->setParamNormalized(riser::kPhrasePosition, 0.4);
  }

  // Goes through setParamNormalized, the way a host moves a parameter, and adds to the current
  // value, so successive nudges accumulate.
  void nudge(riser::ParamId id, double delta) {
    controller->setParamNormalized(id, controller->getParamNormalized(id) + delta);
  }

  riser::host::RecordingComponentHandler handler;
  riser::Controller* controller = nullptr;
};

// The transients are moved off their defaults first; otherwise a load that reset them would look
// the same as one that left them alone.
TEST_F(ControllerPresetsTest, LoadingAUserPresetSendsOneGroupOfStoredEditsThenMarksDirty) {
  setTransients();
  const riser::PresetData preset = distinctPreset("My Riser");

  ASSERT_TRUE(controller->loadPreset(preset));

  EXPECT_EQ(handler.calls(), presetLoadCalls(preset.values));
  for (const riser::ParamId id : riser::kSoundParams)
    EXPECT_EQ(controller->getParamNormalized(id), preset.values[id]) << "id " << id;
  EXPECT_EQ(controller->getParamNormalized(riser::kTrigger), 1.0);
  EXPECT_EQ(controller->getParamNormalized(riser::kStopAll), 1.0);
  EXPECT_EQ(controller->getParamNormalized(riser::kBypass), 1.0);
  EXPECT_EQ(controller->getParamNormalized(riser::kPhrasePosition), 0.4);
  EXPECT_EQ(controller->currentPreset().name, "My Riser");
  EXPECT_EQ(controller->currentPreset().values, preset.values);
}

// A user preset is loaded first so that there is a name to clear, and its calls are then dropped
// from the record.
TEST_F(ControllerPresetsTest, ApplyingAFactoryPresetSendsTheSameSequenceAndClearsTheUserPreset) {
  ASSERT_TRUE(controller->loadPreset(distinctPreset("My Riser")));
  setTransients();
  handler.clear();

  // Indices count from 0 while the names count from 1, so index 6 is the preset named "07 /
  // Hypnotic Fifth".
  controller->applyFactoryPreset(6);

  // The same edits as a user preset's load, then the host's program display moves to the preset
  // (no edit of the program change: that would load it a second time) and the host reads every
  // value again.
  const riser::SoundSettings& row = riser::kFactoryPresets()[6].values;
  std::vector<HandlerCall> expected = presetLoadCalls(row);
  expected.push_back({HandlerCallKind::restartComponent, 0, 0, Steinberg::Vst::kParamValuesChanged});
  EXPECT_EQ(handler.calls(), expected);
  // Twenty programs spread over 0 to 1 leave 19 steps, so index 6 sits at 6 / 19.
  EXPECT_EQ(controller->getParamNormalized(riser::kProgramParamId), 6.0 / 19.0);
  // The plain values of "07 / Hypnotic Fifth" that differ from the defaults.
  EXPECT_DOUBLE_EQ(controller->getParamNormalized(riser::kNoiseLevel), 0.20);
  EXPECT_DOUBLE_EQ(controller->getParamNormalized(riser::kToneType), 0.25);
  EXPECT_DOUBLE_EQ(controller->getParamNormalized(riser::kChord), 0.6);
  EXPECT_DOUBLE_EQ(controller->getParamNormalized(riser::kPitchRange), 7.0 / 48.0);
  EXPECT_DOUBLE_EQ(controller->getParamNormalized(riser::kEchoMix), 0.4);
  EXPECT_DOUBLE_EQ(controller->getParamNormalized(riser::kDirection), 0.0);
  // Still 1 from setTransients: a factory preset leaves the bypass alone as well.
  EXPECT_EQ(controller->getParamNormalized(riser::kBypass), 1.0);
  // With no user preset active the name is empty and the remembered values are the defaults, not
  // those of the factory preset just applied.
  EXPECT_TRUE(controller->currentPreset().name.empty());
  EXPECT_EQ(controller->currentPreset().values, riser::defaultSoundSettings());
}

// Valid indices run from 0 to 19. The list tries both neighbours of that range and the extremes of
// int, and the user preset loaded beforehand would reveal an index that cleared it.
TEST_F(ControllerPresetsTest, IgnoresFactoryIndicesOutsideTheBank) {
  ASSERT_TRUE(controller->loadPreset(distinctPreset("My Riser")));
  const std::vector<double> before = parameterValues();
  handler.clear();

  for (int index : {-1, 20, 21, INT_MIN, INT_MAX}) {
    controller->applyFactoryPreset(index);
    EXPECT_TRUE(handler.calls().empty()) << "index " << index;
    EXPECT_EQ(parameterValues(), before) << "index " << index;
    EXPECT_EQ(controller->currentPreset().name, "My Riser") << "index " << index;
  }
}

// Each case spoils one thing in an otherwise valid preset, so a refusal can be put down to that
// thing alone. The name cases write 0.5, a valid value, to keep the values out of question.
TEST_F(ControllerPresetsTest, RefusesAUserPresetTheEncoderWouldRefuseAndChangesNothing) {
  const riser::PresetData active = distinctPreset("Active");
  ASSERT_TRUE(controller->loadPreset(active));
  const riser::PresetData remembered = controller->currentPreset();
  const std::vector<double> before = parameterValues();
  handler.clear();

  struct Case {
    const char* what;
    std::string name;
    riser::ParamId id;
    double value;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The last two values lie barely outside the range, 1.0000000000000002 being the next double
  // above 1, so a range check with tolerance would fail here.
  const Case cases[] = {
      {"empty name", "", riser::kNoiseLevel, 0.5},
      {"only spaces", "   ", riser::kNoiseLevel, 0.5},
      {"line feed in the name", "My\nRiser", riser::kNoiseLevel, 0.5},
      {"513-byte name", std::string(513, 'a'), riser::kNoiseLevel, 0.5},
      {"noise level 1.2", "My Riser", riser::kNoiseLevel, 1.2},
      {"output NaN", "My Riser", riser::kOutput, nan},
      {"filter end infinite", "My Riser", riser::kFilterEnd, inf},
      {"timing below 0", "My Riser", riser::kTiming, -1e-300},
      {"direction above 1", "My Riser", riser::kDirection, 1.0000000000000002},
  };
  for (const Case& c : cases) {
    riser::PresetData preset = distinctPreset("unused");
    preset.name = c.name;
    preset.values[c.id] = c.value;
    EXPECT_FALSE(controller->loadPreset(preset)) << c.what;
    // The record is not cleared between cases, because every refusal has to leave it empty.
    EXPECT_TRUE(handler.calls().empty()) << c.what;
    EXPECT_EQ(parameterValues(), before) << c.what;
    EXPECT_EQ(controller->currentPreset().name, remembered.name) << c.what;
    EXPECT_EQ(controller->currentPreset().values, remembered.values) << c.what;
  }
}

// The counterpart of the refusals above: NaN and 7.0 are harmless in parameters that a load does
// not store. They must not reach the controller either, so both parameters keep their default of
// 0.
TEST_F(ControllerPresetsTest, AcceptsAUserPresetWithAnyValueOutsideTheStoredSet) {
  riser::PresetData preset = distinctPreset("My Riser");
  preset.values[riser::kTrigger] = std::numeric_limits<double>::quiet_NaN();
  preset.values[riser::kBypass] = 7.0;

  ASSERT_TRUE(controller->loadPreset(preset));

  EXPECT_EQ(controller->getParamNormalized(riser::kTrigger), 0.0);
  EXPECT_EQ(controller->getParamNormalized(riser::kBypass), 0.0);
  EXPECT_EQ(controller->presetDisplayName(), "My Riser");
}

// The name follows from comparing the current sound with the bank, not from remembering which
// preset was applied last; that is why undoing an edit brings it back.
TEST_F(ControllerPresetsTest, NamesTheFactoryPresetWhileTheSoundMatchesIt) {
  // The defaults of a new controller match no factory preset.
  EXPECT_EQ(controller->findFactoryPreset(), -1);
  EXPECT_EQ(controller->presetDisplayName(), "CUSTOM / MODIFIED");

  const riser::FactoryBank& bank = riser::kFactoryPresets();
  for (int i = 0; i < 20; ++i) {
    controller->applyFactoryPreset(i);
    EXPECT_EQ(controller->findFactoryPreset(), i);
    EXPECT_EQ(controller->presetDisplayName(), bank[static_cast<std::size_t>(i)].name);
  }

  controller->applyFactoryPreset(6);
  EXPECT_EQ(controller->presetDisplayName(), "07 / Hypnotic Fifth");
  nudge(riser::kReverbMix, 1.0 / 70.0);  // one percent
  EXPECT_EQ(controller->findFactoryPreset(), -1);
  EXPECT_EQ(controller->presetDisplayName(), "CUSTOM / MODIFIED");
  // Adding and subtracting 1 / 70 may not restore the exact double, so the match has to allow for
  // rounding.
  nudge(riser::kReverbMix, -1.0 / 70.0);  // undone
  EXPECT_EQ(controller->presetDisplayName(), "07 / Hypnotic Fifth");

  // This preset's direction is 0, so the nudges stay in range. They add up: 0.000005 still
  // matches, and 0.00002 after the second no longer does, which pins the tolerance between the
  // two.
  nudge(riser::kDirection, 0.000005);
  EXPECT_EQ(controller->presetDisplayName(), "07 / Hypnotic Fifth");
  nudge(riser::kDirection, 0.000015);
  EXPECT_EQ(controller->presetDisplayName(), "CUSTOM / MODIFIED");
}

// Checks both sources of the name: the match with the bank, and the user preset, which must not
// gain its " *" from a transient parameter.
TEST_F(ControllerPresetsTest, TransientParametersNeverChangeTheName) {
  controller->applyFactoryPreset(0);
  setTransients();
  EXPECT_EQ(controller->findFactoryPreset(), 0);
  EXPECT_EQ(controller->presetDisplayName(), "01 / White Horizon");

  ASSERT_TRUE(controller->loadPreset(distinctPreset("My Riser")));
  setTransients();
  EXPECT_EQ(controller->presetDisplayName(), "My Riser");
}

TEST_F(ControllerPresetsTest, AUserPresetKeepsItsNameAndIsMarkedWhenEdited) {
  ASSERT_TRUE(controller->loadPreset(distinctPreset("My Riser")));
  EXPECT_EQ(controller->presetDisplayName(), "My Riser");
  // The mark comes from comparing the sound with the remembered values, so it goes away again once
  // the edit is undone.
  nudge(riser::kNoiseLevel, 0.01);
  EXPECT_EQ(controller->presetDisplayName(), "My Riser *");
  nudge(riser::kNoiseLevel, -0.01);
  EXPECT_EQ(controller->presetDisplayName(), "My Riser");

  // The user's name wins even when the sound is also a factory preset.
  riser::PresetData copy;
  copy.name = "Mine";
  copy.values = riser::kFactoryPresets()[3].values;
  ASSERT_TRUE(controller->loadPreset(copy));
  // findFactoryPreset looks at the sound alone, so it still reports index 3 while the displayed
  // name is the user's.
  EXPECT_EQ(controller->findFactoryPreset(), 3);
  EXPECT_EQ(controller->presetDisplayName(), "Mine");
}

TEST_F(ControllerPresetsTest, SetCurrentPresetRemembersASavedPresetWithoutChangingTheSound) {
  controller->applyFactoryPreset(4);
  const std::vector<double> before = parameterValues();
  handler.clear();
  // These values differ from the factory preset that is playing, so remembering them must leave
  // the name marked as edited.
  const riser::PresetData saved = distinctPreset("Saved");

  controller->setCurrentPreset(saved);

  // Only the dirty flag is sent: with no parameter changed, there is no edit to report and no
  // group to open.
  EXPECT_EQ(handler.calls(), (std::vector<HandlerCall>{{HandlerCallKind::setDirty, 0, 0, 1}}));
  EXPECT_EQ(parameterValues(), before);
  EXPECT_EQ(controller->currentPreset().name, "Saved");
  EXPECT_EQ(controller->currentPreset().values, saved.values);
  EXPECT_EQ(controller->presetDisplayName(), "Saved *");

  // Saving what is playing: the usual case.
  riser::PresetData playing;
  playing.name = "Skyline";
  // The remembered values now equal the playing ones, so the name appears without a mark.
  playing.values = controller->collectSoundSettings();
  controller->setCurrentPreset(playing);
  EXPECT_EQ(controller->presetDisplayName(), "Skyline");
}

TEST_F(ControllerPresetsTest, CollectsTheStoredParametersAndDefaultsTheRest) {
  // Moves the transients off their defaults as well, so that finding defaults in the result proves
  // they were not collected. The largest stored id, kDirection at 33, gets 34 / 40 = 0.85, within
  // range.
  for (std::uint32_t id = 0; id < riser::kParamCount; ++id) controller->setParamNormalized(id, (id + 1) / 40.0);

  const riser::SoundSettings collected = controller->collectSoundSettings();

  for (std::uint32_t id = 0; id < riser::kParamCount; ++id) {
    const bool stored = id < riser::kTrigger || id == riser::kDirection;
    EXPECT_EQ(collected[id], stored ? (id + 1) / 40.0 : riser::defaultNormalized(id)) << "id " << id;
  }
}

// Sending edits to the host is optional: with the handler removed, presets must still change the
// parameters and the name.
TEST_F(ControllerPresetsTest, WorksWithoutAComponentHandler) {
  controller->setComponentHandler(nullptr);

  controller->applyFactoryPreset(3);
  EXPECT_EQ(controller->findFactoryPreset(), 3);
  EXPECT_EQ(controller->presetDisplayName(), "04 / Mainstage Lift");

  ASSERT_TRUE(controller->loadPreset(distinctPreset("My Riser")));
  EXPECT_EQ(controller->getParamNormalized(riser::kDirection), 34 / 64.0);
  // The detached handler must hear nothing, and TearDown's reference count then shows that
  // replacing it also released it.
  EXPECT_TRUE(handler.calls().empty());
}

}  // namespace
