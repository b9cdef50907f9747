// Loads the built bundle the way a host does: module entry, factory, both classes paired,
// parameter and bus descriptions, state hand-over, processing, and a teardown in which every
// reference count comes back to zero.

#include <gtest/gtest.h>

#include "bundle_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/event_list.h"
#include "host/factory_classes.h"
#include "host/module.h"
#include "host/parameter_changes.h"
#include "host/plugin_pair.h"
#include "host/process_context.h"
#include "host/text.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "pluginterfaces/vst/vstspeaker.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using riser::host::toUtf8;
using namespace riser::hosttest;

// Drives the built plug-in through its public interfaces, in fixtures that stack on each other.
// ModuleTest owns the loaded module and its factory; PairTest adds a processor and controller pair
// made from that factory, plus the change and event lists and the process context that its helpers
// feed into each block. References have to be given back in reverse order: pair first, then
// factory, then module exit, and the fixtures' teardown checks the counts on the way. Two constant
// tables hold the expected values, and their row order is the index order the plug-in must use.
struct ExpectedParameter {
  const char* title;
  const char* units;
  // 0 marks a continuous parameter; n means n + 1 positions, so the 7 of "Duration" gives eight
  // choices.
  int32 stepCount;
  // Fraction of the range. For a stepped parameter it is step / stepCount: 4.0 / 7.0 with
  // stepCount 7 is step 4, and 0.5 with stepCount 48 is step 24.
  double defaultNormalized;
  int32 flags;
};

constexpr int32 kAuto = ParameterInfo::kCanAutomate;
// Lists are automatable too. Hidden and read-only rows spell out their flags without kAuto,
// because the comparison is exact and an extra automate bit would fail it.
constexpr int32 kList = kAuto | ParameterInfo::kIsList;

// The published parameter table; the logarithmic defaults are ln(default/min) / ln(max/min).
const ExpectedParameter kExpectedParameters[kParameterCount] = {
    {"Timing", "", 1, 0.0, kList},
    {"Duration", "", 7, 4.0 / 7.0, kList},
    {"Free duration", "s", 0, std::log(32.0) / std::log(240.0), kAuto},
    {"Motion curve", "x", 0, std::log(6.0) / std::log(16.0), kAuto},
    {"Low level", "dB", 0, 0.3, kAuto},
    {"MIDI mode", "", 1, 0.0, kList},
    {"Ending", "", 1, 0.0, kList},
    {"Release", "s", 0, std::log(30.0) / std::log(400.0), kAuto},
    {"Noise type", "", 2, 0.0, kList},
    {"Noise level", "%", 0, 0.75, kAuto},
    {"Tone type", "", 4, 0.5, kList},
    {"Tone level", "%", 0, 0.3, kAuto},
    {"Chord", "", 5, 0.0, kList},
    {"FX type", "", 3, 0.0, kList},
    {"FX level", "%", 0, 0.0, kAuto},
    {"Transpose", "st", 48, 0.5, kAuto},
    {"Pitch range", "st", 0, 0.25, kAuto},
    {"Filter start", "Hz", 0, std::log(25.0 / 3.0) / std::log(600.0), kAuto},
    {"Filter end", "Hz", 0, std::log(1600.0 / 3.0) / std::log(600.0), kAuto},
    {"Resonance", "%", 0, 1.0 / 6.0, kAuto},
    {"Gate depth", "%", 0, 0.0, kAuto},
    {"Gate start", "", 4, 0.0, kList},
    {"Gate end", "", 4, 0.75, kList},
    {"Drive", "dB", 0, 0.0, kAuto},
    {"Stereo width", "%", 0, 2.0 / 3.0, kAuto},
    {"Echo mix", "%", 0, 12.0 / 70.0, kAuto},
    {"Reverb mix", "%", 0, 18.0 / 70.0, kAuto},
    {"Output", "dB", 0, 0.75, kAuto},
    {"Fallback tempo", "BPM", 0, 0.49, kAuto},
    {"Trigger", "", 1, 0.0, kAuto},
    {"Stop all", "", 1, 0.0, ParameterInfo::kIsHidden},
    {"Bypass", "", 1, 0.0, kAuto | ParameterInfo::kIsBypass},
    {"Phrase position", "%", 0, 0.0, ParameterInfo::kIsReadOnly},
    {"Direction", "", 1, 0.0, kList},
};

// The commands the host sees after the table, by id: not in the state, not in any preset.
struct ExpectedCommand {
  ParamID id;
  ExpectedParameter info;
};
const ExpectedCommand kExpectedCommands[] = {
    {kStopButtonId, {"Stop", "", 1, 0.0, kAuto}},
    {kProgramId, {"Factory presets", "", 19, 0.0, kList | ParameterInfo::kIsProgramChange}},
};
constexpr int32 kHostParameterCount = kParameterCount + static_cast<int32>(std::size(kExpectedCommands));

// A little-endian 32-bit field of a hand-built controller state.
void appendU32(std::vector<char>& bytes, std::uint32_t value) {
  // Shifting takes the lowest byte first, so the result does not depend on the machine's byte
  // order: 65537 is 0x00010001 and becomes 01 00 01 00.
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The values are in table order. Tests index the result by parameter ID, which works because
// ParameterInfosMatchTheTable holds each ID equal to its index.
std::vector<double> defaultValues() {
  std::vector<double> values;
  for (const ExpectedParameter& p : kExpectedParameters) values.push_back(p.defaultNormalized);
  return values;
}

class ModuleTest : public ::testing::Test {
 protected:
  // A failed ASSERT here returns from this function alone, so a derived SetUp has to check for it
  // before it uses the factory.
  void SetUp() override {
    std::string error;
    module_ = riser::host::Module::load(bundlePath(), error);
    ASSERT_NE(module_, nullptr) << error;
    ASSERT_NE(module_->factory(), nullptr);
  }

  void TearDown() override {
    // Two cases end here: the load failed and there is nothing to undo, or the test has already
    // unloaded the module itself, as the full lifecycle test does.
    if (module_ == nullptr || !module_->loaded()) return;
    // The factory goes before the unload because its code lives in the module. A result above 0
    // means that some test or plug-in object still holds a reference.
    EXPECT_EQ(module_->releaseFactory(), 0u) << "the factory outlived its last reference";
    std::string error;
    EXPECT_TRUE(module_->unload(error)) << "module exit failed";
    EXPECT_TRUE(error.empty()) << error;
  }

  IPluginFactory& factory() { return *module_->factory(); }

  std::unique_ptr<riser::host::Module> module_;
};

// One row per factory class, compared with the 8-bit and the UTF-16 form of the class information
// alike.
struct ExpectedClass {
  const char* category;
  const char* name;
  uint32 classFlags;
  const char* subCategories;
};

// Row order is factory order: index 0 is the processor and index 1 the controller.
// ProcessorNamesTheFactorysControllerClass relies on the controller being at 1.
const ExpectedClass kExpectedClasses[] = {
    {"Audio Module Class", "Velkor Ascentra 1.1", ComponentFlags::kDistributable, "Instrument|Synth"},
    {"Component Controller Class", "Velkor Ascentra 1.1 Controller", 0, ""},
};

TEST_F(ModuleTest, FactoryNamesTheVendorAndOffersUnicodeInfos) {
  PFactoryInfo info{};
  ASSERT_EQ(factory().getFactoryInfo(&info), kResultOk);
  EXPECT_STREQ(info.vendor, "Velkor Audio");
  // The literal and the constant are both compared, so the number a host receives is pinned as
  // well as its meaning.
  EXPECT_EQ(info.flags, 16);
  EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);
  EXPECT_EQ(factory().countClasses(), 2);

  // A second GetPluginFactory hands out the same object with one more reference.
  IPluginFactory* again = module_->acquireFactory();
  EXPECT_EQ(again, module_->factory());
  ASSERT_NE(again, nullptr);
  // The count goes from 1 to 2 with the second acquire and back to 1 here, which leaves the
  // module's own reference for TearDown.
  EXPECT_EQ(again->release(), 1u);
}

// Reads each class through the three generations of the factory interface and holds them to the
// same table row, so that a host sees the same class whichever one it asks.
TEST_F(ModuleTest, ClassInfosAgreeInAsciiAndUnicodeForms) {
  IPluginFactory2* factory2 = nullptr;
  IPluginFactory3* factory3 = nullptr;
  ASSERT_EQ(factory().queryInterface(IPluginFactory2::iid, reinterpret_cast<void**>(&factory2)), kResultOk);
  ASSERT_EQ(factory().queryInterface(IPluginFactory3::iid, reinterpret_cast<void**>(&factory3)), kResultOk);

  for (int32 i = 0; i < 2; ++i) {
    SCOPED_TRACE("class " + std::to_string(i));
    const ExpectedClass& expected = kExpectedClasses[i];

    PClassInfo info{};
    ASSERT_EQ(factory().getClassInfo(i, &info), kResultOk);
    EXPECT_STREQ(info.category, expected.category);
    EXPECT_STREQ(info.name, expected.name);
    EXPECT_EQ(info.cardinality, PClassInfo::kManyInstances);
    EXPECT_EQ(info.cardinality, 0x7FFFFFFF);

    PClassInfo2 info2{};
    ASSERT_EQ(factory2->getClassInfo2(i, &info2), kResultOk);
    // Class IDs are 16 raw bytes that may contain zeros, hence memcmp and not a string comparison.
    // A differing ID would make a host treat the two forms as separate classes.
    EXPECT_EQ(std::memcmp(info2.cid, info.cid, sizeof(TUID)), 0);
    EXPECT_EQ(info2.cardinality, PClassInfo::kManyInstances);
    EXPECT_STREQ(info2.category, expected.category);
    EXPECT_STREQ(info2.name, expected.name);
    EXPECT_EQ(info2.classFlags, expected.classFlags);
    EXPECT_STREQ(info2.subCategories, expected.subCategories);
    EXPECT_STREQ(info2.vendor, "");
    EXPECT_STREQ(info2.version, "1.1.0");
    EXPECT_STREQ(info2.sdkVersion, "VST 3.8.1");

    PClassInfoW infoW{};
    ASSERT_EQ(factory3->getClassInfoUnicode(i, &infoW), kResultOk);
    EXPECT_EQ(std::memcmp(infoW.cid, info.cid, sizeof(TUID)), 0);
    EXPECT_EQ(infoW.cardinality, PClassInfo::kManyInstances);
    EXPECT_STREQ(infoW.category, expected.category);
    // The name is UTF-16 in this form. It is converted with the size of its fixed array as the
    // limit and then compared with the same UTF-8 text as above.
    EXPECT_EQ(toUtf8(infoW.name, PClassInfo::kNameSize), expected.name);
    EXPECT_EQ(infoW.classFlags, expected.classFlags);
    EXPECT_STREQ(infoW.subCategories, expected.subCategories);
    EXPECT_EQ(toUtf8(infoW.vendor, PClassInfoW::kVendorSize), "");
    EXPECT_EQ(toUtf8(infoW.version, PClassInfoW::kVersionSize), "1.1.0");
    EXPECT_EQ(toUtf8(infoW.sdkVersion, PClassInfoW::kVersionSize), "VST 3.8.1");
  }

  PClassInfo first{};
  PClassInfo second{};
  ASSERT_EQ(factory().getClassInfo(0, &first), kResultOk);
  ASSERT_EQ(factory().getClassInfo(1, &second), kResultOk);
  EXPECT_NE(std::memcmp(first.cid, second.cid, sizeof(TUID)), 0) << "both classes share one ID";

  PClassInfo beyond{};
  // With two classes, 2 is the first index past the end. The negative index below goes through the
  // Unicode call, so both bounds and both paths are covered.
  EXPECT_NE(factory().getClassInfo(2, &beyond), kResultOk);
  PClassInfoW beyondW{};
  EXPECT_NE(factory3->getClassInfoUnicode(-1, &beyondW), kResultOk);

  // The module still holds its own reference: each query's release leaves exactly that one.
  EXPECT_EQ(factory3->release(), 2u);
  EXPECT_EQ(factory2->release(), 1u);
}

// Does by hand, in one test, what the fixtures otherwise spread over SetUp and TearDown, so that
// the state after the unload can be examined too.
TEST_F(ModuleTest, FullLifecycleReleasesEveryReferenceBeforeModuleExit) {
  const auto processorClass = riser::host::findClassByCategory(factory(), kVstAudioEffectClass);
  ASSERT_TRUE(processorClass.has_value());
  std::string error;
  auto pair = riser::host::PluginPair::create(factory(), *processorClass, error);
  ASSERT_NE(pair, nullptr) << error;
  ASSERT_EQ(pair->transferProcessorStateToController(), kResultOk);
  ASSERT_EQ(pair->startProcessing({}), kResultOk);
  riser::host::ParameterChanges changes;
  ASSERT_TRUE(changes.addChange(kTriggerId, 0, 1.0));
  ASSERT_EQ(pair->process(256, &changes, nullptr, nullptr), kResultOk);
  // Still exactly 1 after the call: the processor neither kept a reference to the change lists nor
  // released one it did not own.
  EXPECT_EQ(changes.maxRefCount(), 1);
  EXPECT_EQ(changes.minRefCount(), 1);

  // The pair was created from the factory and runs code in the module, so it is torn down and
  // destroyed before the factory count is expected to reach 0.
  expectCleanTeardown(pair->teardown());
  pair.reset();

  EXPECT_EQ(module_->releaseFactory(), 0u);
  EXPECT_TRUE(module_->unload(error)) << error;
  // This state is also what makes the fixture's TearDown return early and not release the factory
  // a second time.
  EXPECT_FALSE(module_->loaded());
  EXPECT_FALSE(module_->unload(error)) << "a second unload must not call the exit export again";
}

// Uses no fixture, since nothing gets loaded. The path is a sibling of the real bundle, so its
// folder exists and just the bundle itself is missing.
TEST(ModuleLoadTest, MissingBundleIsReportedAsText) {
  std::string error;
  const auto module = riser::host::Module::load(bundlePath().parent_path() / "Nothing Here.vst3", error);
  EXPECT_EQ(module, nullptr);
  EXPECT_NE(error.find("Nothing Here"), std::string::npos) << error;
}

class PairTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    // An ASSERT that failed in the base SetUp does not stop this function. Without the check,
    // factory() would dereference a module that was never loaded.
    if (HasFatalFailure()) return;
    const auto processorClass = riser::host::findClassByCategory(factory(), kVstAudioEffectClass);
    ASSERT_TRUE(processorClass.has_value());
    std::string error;
    pair_ = riser::host::PluginPair::create(factory(), *processorClass, error);
    ASSERT_NE(pair_, nullptr) << error;
  }

  // The pair goes first and the base TearDown last, because the base expects the factory count to
  // fall to 0 and then unloads the code the pair runs in.
  void TearDown() override {
    if (pair_ != nullptr) {
      expectCleanTeardown(pair_->teardown());
      pair_.reset();
    }
    // The lists are members that outlive the pair, so a count other than 1 at this point is a
    // reference the plug-in kept or dropped once too often.
    EXPECT_EQ(changes_.maxRefCount(), 1);
    EXPECT_EQ(changes_.minRefCount(), 1);
    EXPECT_EQ(events_.refCount(), 1);
    ModuleTest::TearDown();
  }

  // Contains an ASSERT, so callers wrap it in ASSERT_NO_FATAL_FAILURE; otherwise a failed start
  // would let the test go on to process blocks. It also has to run before processBlock, which
  // needs the context built here.
  void startProcessing(int32 sampleSize, double tempo) {
    riser::host::ProcessSettings settings;
    settings.sampleRate = kSampleRate;
    settings.maxSamplesPerBlock = kBlock;
    settings.symbolicSampleSize = sampleSize;
    ASSERT_EQ(pair_->startProcessing(settings), kResultOk);
    riser::host::Transport transport;
    transport.tempo = tempo;
    context_ = riser::host::makeProcessContext(kSampleRate, transport);
  }

  // Processes one block with what is queued in changes_ and events_, then empties both and
  // returns the phrase position the block reported (checked to sit on its last sample).
  double processBlock(int32 numSamples) {
    EXPECT_EQ(pair_->process(numSamples, &changes_, &events_, &context_), kResultOk);
    // Advancing after the call makes the next block begin where this one ended. Clearing the lists
    // keeps a trigger or note from being delivered again in the next block.
    riser::host::advanceProcessContext(context_, numSamples);
    changes_.clear();
    events_.clear();
    // Both start at -1, which is neither a valid offset nor a valid position, so a missing report
    // cannot pass for a phrase at 0.
    int32 offset = -1;
    ParamValue position = -1.0;
    EXPECT_TRUE(pair_->outputChanges().lastPoint(kPhrasePositionId, offset, position))
        << "no phrase position reported";
    // For 512 samples the point sits at 511. A block of 0 samples has no last sample, so the
    // offset is held at 0 and not -1.
    EXPECT_EQ(offset, std::max(numSamples - 1, 0));
    return position;
  }

  // Largest magnitude of the block's stereo output; -1 when a sample is not finite.
  double peakOutput(int32 numSamples) const {
    // Reads the buffers the last process call left behind, so numSamples should be the length of
    // that block.
    double peak = 0.0;
    for (int32 channel = 0; channel < 2; ++channel) {
      for (int32 s = 0; s < numSamples; ++s) {
        const double v = pair_->buffers().outputSample(0, channel, s);
        // A NaN would vanish in std::max, which keeps its first argument when the comparison is
        // false. Returning -1 lets a caller's check against 0.0 catch it.
        if (!std::isfinite(v)) return -1.0;
        peak = std::max(peak, std::fabs(v));
      }
    }
    return peak;
  }

  static constexpr double kSampleRate = 48000.0;
  // Serves both as the maximum announced to the plug-in and as the usual block length, so the
  // tests run at the limit.
  static constexpr int32 kBlock = 512;

  std::unique_ptr<riser::host::PluginPair> pair_;
  riser::host::ParameterChanges changes_;
  riser::host::EventList events_;
  ProcessContext context_{};
};

TEST_F(PairTest, ProcessorNamesTheFactorysControllerClass) {
  PClassInfo controllerInfo{};
  ASSERT_EQ(factory().getClassInfo(1, &controllerInfo), kResultOk);
  // A host finds the controller through this ID. If it differed from the factory's class 1, the
  // two halves could not be paired.
  EXPECT_EQ(pair_->controllerClass(), FUID::fromTUID(controllerInfo.cid));
}

TEST_F(PairTest, ParameterInfosMatchTheTable) {
  IEditController& controller = *pair_->controller();
  ASSERT_EQ(controller.getParameterCount(), kHostParameterCount);
  for (int32 i = 0; i < kHostParameterCount; ++i) {
    const bool command = i >= kParameterCount;
    const ExpectedParameter& expected =
        command ? kExpectedCommands[i - kParameterCount].info : kExpectedParameters[i];
    SCOPED_TRACE(std::string("parameter ") + std::to_string(i) + " " + expected.title);
    ParameterInfo info{};
    ASSERT_EQ(controller.getParameterInfo(i, info), kResultOk);
    EXPECT_EQ(info.id, command ? kExpectedCommands[i - kParameterCount].id : static_cast<ParamID>(i));
    EXPECT_EQ(toUtf8(info.title), expected.title);
    EXPECT_EQ(toUtf8(info.shortTitle), "");
    EXPECT_EQ(toUtf8(info.units), expected.units);
    EXPECT_EQ(info.stepCount, expected.stepCount);
    EXPECT_NEAR(info.defaultNormalizedValue, expected.defaultNormalized, 1e-12);
    EXPECT_EQ(info.flags, expected.flags);
    EXPECT_EQ(info.unitId, 0);
  }
}

// A generic host editor builds a list control from kIsList and fills it with the step texts:
// each step of a list has a text of its own, not its bare number.
TEST_F(PairTest, ListParametersNameEveryStep) {
  IEditController& controller = *pair_->controller();
  for (int32 i = 0; i < kHostParameterCount; ++i) {
    ParameterInfo info{};
    ASSERT_EQ(controller.getParameterInfo(i, info), kResultOk);
    if ((info.flags & ParameterInfo::kIsList) == 0) continue;
    SCOPED_TRACE(toUtf8(info.title));
    ASSERT_GT(info.stepCount, 0);
    std::set<std::string> texts;
    for (int32 step = 0; step <= info.stepCount; ++step) {
      String128 text{};
      ASSERT_EQ(controller.getParamStringByValue(info.id, static_cast<double>(step) / info.stepCount, text), kResultOk);
      const std::string shown = toUtf8(text);
      const std::string number = std::to_string(step);
      EXPECT_TRUE(shown != number && shown != number + " ") << "step " << step << ": \"" << shown << "\"";
      texts.insert(shown);
    }
    EXPECT_EQ(texts.size(), static_cast<std::size_t>(info.stepCount) + 1) << "steps share a text";
  }
}

TEST_F(PairTest, ControllerHasOneRootUnit) {
  IUnitInfo* units = nullptr;
  ASSERT_EQ(pair_->controller()->queryInterface(IUnitInfo::iid, reinterpret_cast<void**>(&units)), kResultOk);
  EXPECT_EQ(units->getUnitCount(), 1);
  UnitInfo root{};
  EXPECT_EQ(units->getUnitInfo(0, root), kResultOk);
  EXPECT_EQ(root.id, kRootUnitId);
  EXPECT_EQ(toUtf8(root.name), "Velkor Ascentra 1.1");
  EXPECT_EQ(root.parentUnitId, kNoParentUnitId);
  EXPECT_EQ(root.programListId, static_cast<ProgramListID>(kProgramId));
  units->release();
}

// A host may ask for any index; an exception must never reach it (it would take the host down).
TEST_F(PairTest, OutOfRangeIndicesAreRefusedNotThrown) {
  IEditController& controller = *pair_->controller();
  for (int32 index : {kHostParameterCount, -1}) {
    ParameterInfo info{};
    tresult result = kInternalError;  // stays so if the call throws
    EXPECT_NO_THROW(result = controller.getParameterInfo(index, info)) << "parameter index " << index;
    EXPECT_NE(result, kResultOk) << "parameter index " << index;
  }

  IUnitInfo* units = nullptr;
  ASSERT_EQ(controller.queryInterface(IUnitInfo::iid, reinterpret_cast<void**>(&units)), kResultOk);
  for (int32 index : {1, -1}) {
    UnitInfo info{};
    tresult result = kInternalError;  // stays so if the call throws
    EXPECT_NO_THROW(result = units->getUnitInfo(index, info)) << "unit index " << index;
    EXPECT_NE(result, kResultOk) << "unit index " << index;
  }
  units->release();

  BusInfo bus{};
  EXPECT_NE(pair_->component()->getBusInfo(kAudio, kOutput, 1, bus), kResultOk);
  EXPECT_NE(pair_->component()->getBusInfo(kEvent, kInput, -1, bus), kResultOk);
}

TEST_F(PairTest, BusesAreMidiInAndStereoOut) {
  IComponent& component = *pair_->component();
  EXPECT_EQ(component.getBusCount(kAudio, kInput), 0);
  EXPECT_EQ(component.getBusCount(kAudio, kOutput), 1);
  EXPECT_EQ(component.getBusCount(kEvent, kInput), 1);
  EXPECT_EQ(component.getBusCount(kEvent, kOutput), 0);

  BusInfo out{};
  ASSERT_EQ(component.getBusInfo(kAudio, kOutput, 0, out), kResultOk);
  EXPECT_EQ(out.mediaType, kAudio);
  EXPECT_EQ(out.direction, kOutput);
  EXPECT_EQ(out.channelCount, 2);
  EXPECT_EQ(toUtf8(out.name), "Stereo Out");
  EXPECT_EQ(out.busType, kMain);
  EXPECT_EQ(out.flags, static_cast<uint32>(BusInfo::kDefaultActive));

  BusInfo midi{};
  ASSERT_EQ(component.getBusInfo(kEvent, kInput, 0, midi), kResultOk);
  EXPECT_EQ(midi.mediaType, kEvent);
  EXPECT_EQ(midi.direction, kInput);
  EXPECT_EQ(midi.channelCount, 1);
  EXPECT_EQ(toUtf8(midi.name), "MIDI In");
  EXPECT_EQ(midi.busType, kMain);
  EXPECT_EQ(midi.flags, static_cast<uint32>(BusInfo::kDefaultActive));

  BusInfo none{};
  EXPECT_NE(component.getBusInfo(kAudio, kInput, 0, none), kResultOk);

  IAudioProcessor& processor = *pair_->processor();
  SpeakerArrangement stereo = SpeakerArr::kStereo;
  SpeakerArrangement mono = SpeakerArr::kMono;
  // No input and one stereo output is the layout accepted here. The mono output and the added
  // input are answered with kResultFalse, which tells the host to keep the current layout.
  EXPECT_EQ(processor.setBusArrangements(nullptr, 0, &stereo, 1), kResultTrue);
  EXPECT_EQ(processor.setBusArrangements(nullptr, 0, &mono, 1), kResultFalse);
  EXPECT_EQ(processor.setBusArrangements(&stereo, 1, &stereo, 1), kResultFalse);
  SpeakerArrangement current = 0;
  ASSERT_EQ(processor.getBusArrangement(kOutput, 0, current), kResultOk);
  // Asked after the two refusals, so it also shows that a refused arrangement did not replace the
  // stereo one.
  EXPECT_EQ(current, SpeakerArr::kStereo);

  EXPECT_EQ(processor.canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(processor.canProcessSampleSize(kSample64), kResultTrue);
  EXPECT_EQ(processor.canProcessSampleSize(2), kResultFalse);

  IProcessContextRequirements* requirements = nullptr;
  ASSERT_EQ(
      processor.queryInterface(IProcessContextRequirements::iid, reinterpret_cast<void**>(&requirements)),
      kResultOk);
  // An exact match: 0x400, 0x80 and 0x40 are set and no other bit, so requesting one more or one
  // fewer context field fails.
  EXPECT_EQ(requirements->getProcessContextRequirements(), 0x4C0u);
  requirements->release();
}

TEST_F(PairTest, ProcessorStateReachesTheControllerAndControllerStateComesBack) {
  // The untouched processor writes the defaults.
  std::vector<char> initial;
  ASSERT_EQ(pair_->getProcessorState(initial), kResultOk);
  EXPECT_EQ(initial, componentState(defaultValues()));

  // A restored project: the processor takes its state, and what it writes back goes to the
  // controller. Transient parameters never travel.
  std::vector<double> values = defaultValues();
  // Both this and the direction differ from their defaults of 0.75 and 0.0, so a state that was
  // ignored would show up. The trigger is set as well, to prove that it is dropped.
  values[kNoiseLevelId] = 0.25;
  values[kDirectionId] = 1.0;
  values[kTriggerId] = 1.0;
  ASSERT_EQ(pair_->setProcessorState(componentState(values)), kResultOk);
  std::vector<char> saved;
  ASSERT_EQ(pair_->getProcessorState(saved), kResultOk);
  // The expected bytes have the trigger back at 0 while the other two changes stay.
  values[kTriggerId] = 0.0;
  EXPECT_EQ(saved, componentState(values));

  ASSERT_EQ(pair_->setControllerComponentState(saved), kResultOk);
  for (int32 i = 0; i < kParameterCount; ++i) {
    EXPECT_DOUBLE_EQ(pair_->controller()->getParamNormalized(static_cast<ParamID>(i)), values[i])
        << "id " << i;
  }

  // A damaged state changes nothing.
  std::vector<char> damaged = saved;
  // One wrong byte at the very start is enough for a refusal. The comparison with the earlier
  // bytes then shows that no value was taken over before the refusal.
  damaged[0] = 'X';
  EXPECT_EQ(pair_->setProcessorState(damaged), kResultFalse);
  std::vector<char> after;
  ASSERT_EQ(pair_->getProcessorState(after), kResultOk);
  EXPECT_EQ(after, saved);

  // No user preset is active: the controller state is the bare header.
  std::vector<char> controllerState;
  ASSERT_EQ(pair_->getControllerState(controllerState), kResultOk);
  // Twelve bytes in all: four characters, then the numbers 1 and 0 in four bytes each.
  std::vector<char> header{'D', 'S', 'K', 'V'};
  appendU32(header, 1);
  appendU32(header, 0);
  EXPECT_EQ(controllerState, header);
  EXPECT_EQ(pair_->setControllerState(controllerState), kResultOk);
  // An empty state is accepted like the bare header, whereas the damaged processor state above is
  // refused.
  EXPECT_EQ(pair_->setControllerState({}), kResultOk);

  std::vector<char> oversized{'D', 'S', 'K', 'V'};
  appendU32(oversized, 1);
  // The last field is 65537, one more than 64 KiB, and no bytes follow it.
  appendU32(oversized, 65537);
  EXPECT_EQ(pair_->setControllerState(oversized), kResultFalse);

  // Restoring the controller's own state does not touch the parameter values.
  EXPECT_DOUBLE_EQ(pair_->controller()->getParamNormalized(kNoiseLevelId), 0.25);
}

TEST_F(PairTest, TriggerPointsStartPhrasesThatReportTheirPosition32Bit) {
  ASSERT_NO_FATAL_FAILURE(startProcessing(kSample32, 120.0));
  ASSERT_EQ(pair_->transferProcessorStateToController(), kResultOk);
  // Default phrase: 4 bars of 4/4 = 16 beats; at 120 BPM a frame advances 120 / 60 / 48000 beats.
  const double perFrame = 120.0 / 60.0 / kSampleRate / 16.0;

  EXPECT_EQ(processBlock(kBlock), 0.0) << "no phrase before any trigger";
  EXPECT_EQ(peakOutput(kBlock), 0.0) << "an idle instrument is silent";

  ASSERT_TRUE(changes_.addChange(kTriggerId, 100, 1.0));
  EXPECT_NEAR(processBlock(kBlock), (kBlock - 100) * perFrame, 1e-9);
  const double peak = peakOutput(kBlock);
  EXPECT_GT(peak, 0.0) << "a rising phrase should be audible";
  EXPECT_LE(peak, 1.0);

  EXPECT_NEAR(processBlock(kBlock), (2 * kBlock - 100) * perFrame, 1e-9);

  // The trigger is a momentary button: its release starts nothing, the next press restarts
  // the phrase at its sample.
  ASSERT_TRUE(changes_.addChange(kTriggerId, 20, 0.0));
  EXPECT_NEAR(processBlock(kBlock), (3 * kBlock - 100) * perFrame, 1e-9);
  ASSERT_TRUE(changes_.addChange(kTriggerId, 256, 1.0));
  EXPECT_NEAR(processBlock(kBlock), (kBlock - 256) * perFrame, 1e-9);

  // The same value again is no change: the phrase runs on.
  ASSERT_TRUE(changes_.addChange(kTriggerId, 0, 1.0));
  EXPECT_NEAR(processBlock(kBlock), (2 * kBlock - 256) * perFrame, 1e-9);
  EXPECT_GE(peakOutput(kBlock), 0.0) << "output not finite";
}

TEST_F(PairTest, NotesStartAndReleasePhrases64Bit) {
  ASSERT_NO_FATAL_FAILURE(startProcessing(kSample64, 60.0));
  // At 60 BPM the 16 beats take 16 seconds, or 768000 frames.
  const double perFrame = 60.0 / 60.0 / kSampleRate / 16.0;

  // A flush block of no samples takes its points and events and reports at offset 0.
  ASSERT_TRUE(changes_.addChange(kMidiModeId, 0, 1.0));  // NOTE GATE
  Event on = riser::host::noteOnEvent(0, 64, 0.8f);
  ASSERT_EQ(events_.addEvent(on), kResultTrue);
  // The note starts the phrase, yet no frame passes, so the position stays at 0. The next block
  // then counts its full 512 frames, which shows that the note was not lost.
  EXPECT_EQ(processBlock(0), 0.0);

  EXPECT_NEAR(processBlock(kBlock), kBlock * perFrame, 1e-9);
  const double peak = peakOutput(kBlock);
  EXPECT_GT(peak, 0.0);
  EXPECT_LE(peak, 1.0);

  // A note-off for another pitch leaves the phrase rising; one for the held note releases it.
  Event otherOff = riser::host::noteOffEvent(0, 65);
  ASSERT_EQ(events_.addEvent(otherOff), kResultTrue);
  EXPECT_NEAR(processBlock(kBlock), 2 * kBlock * perFrame, 1e-9);

  Event off = riser::host::noteOffEvent(10, 64);
  ASSERT_EQ(events_.addEvent(off), kResultTrue);
  // The release begins at sample 10, and by the end of the block the reported position is back at
  // 0. Sound may still ring out, so the output is just required to be finite.
  EXPECT_EQ(processBlock(kBlock), 0.0);
  EXPECT_GE(peakOutput(kBlock), 0.0) << "output not finite during the release";
}

}  // namespace
