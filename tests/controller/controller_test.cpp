// The edit controller: parameter texts, MIDI mapping, component state and its own "VKSD" state.

#include "controller/controller.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "params/command_params.h"
#include "params/param_ids.h"
#include "params/parameter_table.h"
#include "params/value_mapping.h"
#include "presets/preset_blob.h"
#include "public.sdk/source/common/memorystream.h"
#include "base/source/fstring.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstunits.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Drives the edit controller directly, with no host: each test gets a controller initialized with
// a null context and talks to it through its VST 3 calls. Values go in and out as normalized
// numbers, host texts or byte streams. The helpers build two kinds of stream behind the same
// 12-byte header: the component state, which sets the parameters, and the controller's own state,
// which carries the user preset. Headers and component states are written byte by byte here, so
// these tests pin the layout itself; only the preset blob comes from the program's encoder.
class ControllerTest : public ::testing::Test {
 protected:
  // The assertion ends a test whose controller did not initialize before its body runs, though
  // TearDown still follows.
  void SetUp() override {
    controller = new riser::Controller();
    ASSERT_EQ(controller->initialize(nullptr), kResultOk);
  }
  void TearDown() override {
    controller->terminate();
    // The count must reach zero here, so a test that takes a reference, through queryInterface for
    // example, has to release it itself.
    EXPECT_EQ(controller->release(), 0u);
  }

  // An empty vector skips the write, as its data pointer may be null, and gives a stream of no
  // bytes. The rewind is needed because writing leaves the position at the end, where a reader
  // would find nothing.
  static IPtr<MemoryStream> streamOf(const std::vector<std::uint8_t>& bytes) {
    auto stream = owned(new MemoryStream());
    int32 written = 0;
    if (!bytes.empty()) stream->write(const_cast<std::uint8_t*>(bytes.data()), static_cast<int32>(bytes.size()), &written);
    stream->seek(0, IBStream::kIBSeekSet, nullptr);
    return stream;
  }

  // Copies the whole buffer wherever the stream's position stands, so no rewind is needed after a
  // save.
  static std::vector<std::uint8_t> bytesOf(MemoryStream& stream) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(stream.getData());
    return std::vector<std::uint8_t>(data, data + stream.getSize());
  }

  // Three 32-bit fields, low byte first whatever the machine's byte order. The tag 0x564B5344 thus
  // becomes 44 53 4B 56, which reads 'D', 'S', 'K', 'V' in the stream.
  static std::vector<std::uint8_t> header(std::uint32_t tag, std::uint32_t version, std::uint32_t size) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t v : {tag, version, size})
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return bytes;
  }

  // The third header field counts parameters here, not bytes; the values follow in id order, eight
  // bytes each.
  static std::vector<std::uint8_t> componentState(const std::array<double, riser::kParamCount>& values) {
    std::vector<std::uint8_t> bytes = header(0x564B5332, 2, riser::kParamCount);
    for (double v : values) {
      std::uint64_t bits;
      // Copying the bytes gets the double's exact bit pattern without an aliasing violation, and
      // keeps a NaN a NaN.
      std::memcpy(&bits, &v, 8);
      for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    return bytes;
  }

  // The noise level of 0.25 differs from the parameter's default of 0.75, so a test can tell the
  // preset's values from the controller's parameters.
  static riser::PresetData myRiser() {
    riser::PresetData preset;
    preset.name = "My Riser";
    preset.values[riser::kNoiseLevel] = 0.25;
    preset.values[riser::kDirection] = 1.0;
    return preset;
  }

  // Here the third header field is the blob's size in bytes, which has to match what follows.
  static std::vector<std::uint8_t> controllerState(const riser::PresetData& preset) {
    std::vector<std::uint8_t> blob;
    std::string error;
    EXPECT_TRUE(riser::encodePresetBlob(preset, blob, error)) << error;
    std::vector<std::uint8_t> bytes = header(0x564B5344, 1, static_cast<std::uint32_t>(blob.size()));
    bytes.insert(bytes.end(), blob.begin(), blob.end());
    return bytes;
  }

  // Holds the one reference that `new` gives; TearDown gives it back.
  riser::Controller* controller = nullptr;
};

TEST_F(ControllerTest, RegistersTheTableTheStopButtonAndTheProgramChangeInTheRootUnit) {
  // The two beyond the table are the STOP button and the program change.
  ASSERT_EQ(controller->getParameterCount(), riser::kParamCount + 2);
  for (int32 i = 0; i < riser::kParamCount; ++i) {
    ParameterInfo info{};
    ASSERT_EQ(controller->getParameterInfo(i, info), kResultOk);
    // In the table a parameter's index is also its id; the two added parameters have ids of their
    // own.
    EXPECT_EQ(info.id, static_cast<ParamID>(i));
    EXPECT_EQ(info.unitId, 0);
    EXPECT_EQ(info.stepCount, riser::kParameterSpecs[i].stepCount);
    EXPECT_EQ(info.flags, riser::kParameterSpecs[i].flags);
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(info.id), riser::defaultNormalized(info.id));
  }
  // The STOP button's, after the table: automatable, its steps named as Stop all's.
  ParameterInfo stop{};
  ASSERT_EQ(controller->getParameterInfo(riser::kParamCount, stop), kResultOk);
  EXPECT_EQ(stop.id, riser::kStopButtonParamId);
  EXPECT_EQ(String(stop.title), String("Stop"));
  EXPECT_EQ(stop.flags, ParameterInfo::kCanAutomate);
  EXPECT_EQ(stop.stepCount, 1);
  EXPECT_EQ(stop.unitId, 0);
  EXPECT_EQ(stop.defaultNormalizedValue, 0.0);
  for (double value : {0.0, 1.0}) {
    String128 text{};
    ASSERT_EQ(controller->getParamStringByValue(riser::kStopButtonParamId, value, text), kResultOk);
    EXPECT_EQ(String(text), String("STOP"));
  }
  // Starting outside 0 to 1 shows that the parse wrote the result. Both steps read "STOP", so the
  // text alone cannot tell them apart, and it goes to the first step, 0.0.
  ParamValue typed = -1.0;
  String128 stopText{};
  String("STOP").copyTo16(stopText, 0, 127);
  ASSERT_EQ(controller->getParamValueByString(riser::kStopButtonParamId, stopText, typed), kResultOk);
  EXPECT_EQ(typed, 0.0);
  ASSERT_EQ(controller->getUnitCount(), 1);
  UnitInfo unit{};
  ASSERT_EQ(controller->getUnitInfo(0, unit), kResultOk);
  EXPECT_EQ(unit.id, 0);
  // In VST 3 a parent of -1 means no parent, as the root unit must report.
  EXPECT_EQ(unit.parentUnitId, -1);
  EXPECT_EQ(unit.programListId, static_cast<int32>(riser::kProgramParamId)) << "the factory bank";
  EXPECT_EQ(String(unit.name), String("Velkor Ascentra 1.1"));
}

TEST_F(ControllerTest, RefusesOutOfRangeIndicesWithoutThrowing) {
  ParameterInfo info{};
  UnitInfo unit{};
  for (int32 index : {-1, 36, 1000}) {
    // The inner check runs inside the outer one, so a throw is reported with its index and the
    // loop goes on.
    EXPECT_NO_THROW(EXPECT_EQ(controller->getParameterInfo(index, info), kResultFalse)) << index;
  }
  for (int32 index : {-1, 1}) {
    EXPECT_NO_THROW(EXPECT_EQ(controller->getUnitInfo(index, unit), kResultFalse)) << index;
  }
}

TEST_F(ControllerTest, FormatsValuesIntoTheHostBuffer) {
  String128 text{};
  // The duration has steps 0 to 7, so 4/7 is step 4. The output spans -36 to 0 dB, so 0.75 gives
  // -36 + 0.75 * 36 = -9 dB.
  ASSERT_EQ(controller->getParamStringByValue(riser::kDuration, 4.0 / 7.0, text), kResultOk);
  EXPECT_EQ(String(text), String("4 BARS"));
  ASSERT_EQ(controller->getParamStringByValue(riser::kOutput, 0.75, text), kResultOk);
  EXPECT_EQ(String(text), String("-9.00 dB"));
  EXPECT_EQ(controller->getParamStringByValue(36, 0.5, text), kResultFalse);
}

TEST_F(ControllerTest, ParsesTypedTexts) {
  // The expected value is read only where the parse should succeed; the refused rows carry a 0
  // that is not compared.
  struct Case {
    ParamID id;
    const char* text;
    bool ok;
    double expected;
  };
  // The expected values follow from the ranges: -6 dB is (-6 + 36) / 36 and -5 st is (-5 + 24) /
  // 48. The filter start is logarithmic from 30 to 18000 Hz, so 1000 Hz is log(1000 / 30) /
  // log(18000 / 30). A number below the range is limited, as -50 dB gives 0, and list names must
  // match in case.
  const Case cases[] = {
      {riser::kToneType, "SQUARE", true, 0.75},
      {riser::kToneType, "square", false, 0},
      {riser::kDuration, "2", true, 2.0 / 7.0},
      {riser::kOutput, "-6 dB", true, 30.0 / 36.0},
      {riser::kOutput, "-50", true, 0.0},
      {riser::kOutput, "loud", false, 0},
      {riser::kFilterStart, "1000", true, std::log(100.0 / 3.0) / std::log(600.0)},
      {riser::kTranspose, "-5 st", true, 19.0 / 48.0},
      {36, "1", false, 0},
  };
  for (const Case& c : cases) {
    // The copy stops at 127 characters, which leaves the last of the 128 for the terminator.
    String128 wide{};
    String(c.text).copyTo16(wide, 0, 127);
    ParamValue value = -1.0;
    const tresult result = controller->getParamValueByString(c.id, wide, value);
    EXPECT_EQ(result == kResultOk, c.ok) << c.text;
    if (c.ok) {
      EXPECT_NEAR(value, c.expected, 1e-9) << c.text;
    } else {
      EXPECT_EQ(value, -1.0) << "a failed parse leaves the output alone: " << c.text;
    }
  }
  ParamValue value = 0;
  EXPECT_EQ(controller->getParamValueByString(riser::kOutput, nullptr, value), kResultFalse);
}

TEST_F(ControllerTest, ConvertsWithTheSharedMapping) {
  // Halfway is 3.5 of the 7 steps, and the result is the whole step 4.
  EXPECT_DOUBLE_EQ(controller->normalizedParamToPlain(riser::kDuration, 0.5), 4.0);
  EXPECT_DOUBLE_EQ(controller->normalizedParamToPlain(riser::kFilterStart, 1.0), 18000.0);
  EXPECT_DOUBLE_EQ(controller->plainParamToNormalized(riser::kFilterEnd, 20000.0), 1.0);
  // An id without a parameter passes its value through unchanged, even outside 0 to 1.
  EXPECT_DOUBLE_EQ(controller->plainParamToNormalized(40, 5.0), 5.0);
}

TEST_F(ControllerTest, MapsThreeMidiControllersOnBusZeroChannelZero) {
  struct Case {
    int32 bus;
    int16 channel;
    CtrlNumber cc;
    bool mapped;
    ParamID target;
  };
  // In MIDI, 120 is All Sound Off and 123 is All Notes Off, so both stop everything. The last two
  // rows repeat the mapped controller 74 on another channel and another bus, where it must be
  // refused.
  const Case cases[] = {
      {0, 0, 74, true, riser::kFilterEnd}, {0, 0, 120, true, riser::kStopAll},
      {0, 0, 123, true, riser::kStopAll},  {0, 0, 7, false, 0},
      {0, 1, 74, false, 0},                {1, 0, 74, false, 0},
  };
  for (const Case& c : cases) {
    // An id that is no row's target, so a success that leaves it unwritten fails the comparison.
    ParamID id = 9999;
    const tresult result = controller->getMidiControllerAssignment(c.bus, c.channel, c.cc, id);
    EXPECT_EQ(result == kResultOk, c.mapped) << c.cc;
    if (c.mapped) {
      EXPECT_EQ(id, c.target) << c.cc;
    }
  }
}

TEST_F(ControllerTest, AnswersItsInterfacesAndTypeNames) {
  const TUID* iids[] = {&IMidiMapping::iid.toTUID(), &IUnitInfo::iid.toTUID(),
                        &IEditController::iid.toTUID(), &IEditController2::iid.toTUID(),
                        &IPluginBase::iid.toTUID(), &IConnectionPoint::iid.toTUID(), &FUnknown::iid.toTUID()};
  for (const TUID* iid : iids) {
    void* obj = nullptr;
    ASSERT_EQ(controller->queryInterface(*iid, &obj), kResultOk);
    ASSERT_NE(obj, nullptr);
    // A successful query adds a reference; without this release the count in TearDown would not
    // reach zero.
    static_cast<FUnknown*>(obj)->release();
  }
  void* obj = nullptr;
  EXPECT_EQ(controller->queryInterface(IAudioProcessor::iid.toTUID(), &obj), kNoInterface);
  EXPECT_STREQ(controller->isA(), "Controller");
  for (const char* name : {"Controller", "EditControllerEx1", "EditController", "ComponentBase", "FObject"})
    EXPECT_TRUE(controller->isTypeOf(name)) << name;
}

TEST_F(ControllerTest, CreatesNoViewYet) {
  // No view is a plain null pointer, and a null name gets the same answer as a given one.
  EXPECT_EQ(controller->createView("Editor"), nullptr);
  EXPECT_EQ(controller->createView(nullptr), nullptr);
}

TEST_F(ControllerTest, FollowsTheComponentStateAndClearsTheUserPreset) {
  // The user preset is loaded first, so that the checks at the end see it being cleared.
  ASSERT_EQ(controller->setState(streamOf(controllerState(myRiser()))), kResultOk);
  ASSERT_EQ(controller->currentPreset().name, "My Riser");

  std::array<double, riser::kParamCount> values{};
  for (std::uint32_t id = 0; id < riser::kParamCount; ++id) values[id] = riser::defaultNormalized(id);
  values[riser::kNoiseLevel] = 0.125;
  values[riser::kTrigger] = 1.0;  // transient: never taken from a stream
  ASSERT_EQ(controller->setComponentState(streamOf(componentState(values))), kResultOk);
  EXPECT_DOUBLE_EQ(controller->getParamNormalized(riser::kNoiseLevel), 0.125);
  EXPECT_DOUBLE_EQ(controller->getParamNormalized(riser::kTrigger), 0.0);
  EXPECT_TRUE(controller->currentPreset().name.empty());
  // The cleared preset goes back to the default sound; it does not take on the 0.125 just loaded.
  EXPECT_EQ(controller->currentPreset().values, riser::defaultSoundSettings());
}

TEST_F(ControllerTest, RejectsABadComponentStateWithoutChangingValues) {
  std::array<double, riser::kParamCount> values{};
  for (std::uint32_t id = 0; id < riser::kParamCount; ++id) values[id] = riser::defaultNormalized(id);
  values[riser::kNoiseLevel] = 0.125;
  // One NaN refuses the whole stream: the valid 0.125 beside it must not be applied either, so the
  // noise level stays at its default 0.75.
  values[riser::kOutput] = std::nan("");
  EXPECT_EQ(controller->setComponentState(streamOf(componentState(values))), kResultFalse);
  EXPECT_EQ(controller->setComponentState(nullptr), kResultFalse);
  EXPECT_DOUBLE_EQ(controller->getParamNormalized(riser::kNoiseLevel), 0.75);
}

TEST_F(ControllerTest, SavesTwelveBytesWithoutAUserPreset) {
  auto stream = owned(new MemoryStream());
  ASSERT_EQ(controller->getState(stream), kResultOk);
  // The header alone: the tag low byte first, version 1 and a blob size of 0.
  EXPECT_EQ(bytesOf(*stream), (std::vector<std::uint8_t>{'D', 'S', 'K', 'V', 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(controller->getState(nullptr), kInvalidArgument);
}

TEST_F(ControllerTest, RestoresTheUserPresetWithoutTouchingParameters) {
  const riser::PresetData preset = myRiser();
  ASSERT_EQ(controller->setState(streamOf(controllerState(preset))), kResultOk);
  EXPECT_EQ(controller->currentPreset().name, "My Riser");
  EXPECT_EQ(controller->currentPreset().values, preset.values);
  // The preset holds 0.25, yet the parameter keeps its default: only the component state moves the
  // parameters.
  EXPECT_DOUBLE_EQ(controller->getParamNormalized(riser::kNoiseLevel), 0.75);

  // And writes the same bytes back.
  auto saved = owned(new MemoryStream());
  ASSERT_EQ(controller->getState(saved), kResultOk);
  EXPECT_EQ(bytesOf(*saved), controllerState(preset));
}

TEST_F(ControllerTest, EmptyStateOrSizeZeroClearsTheUserPreset) {
  // A stream with no bytes at all is a valid way to say "no preset", unlike one that ends inside
  // the header. The preset is loaded anew for each case, so each has something to clear.
  for (const std::vector<std::uint8_t>& bytes : {std::vector<std::uint8_t>{}, header(0x564B5344, 1, 0)}) {
    ASSERT_EQ(controller->setState(streamOf(controllerState(myRiser()))), kResultOk);
    ASSERT_EQ(controller->setState(streamOf(bytes)), kResultOk);
    EXPECT_TRUE(controller->currentPreset().name.empty());
  }
}

TEST_F(ControllerTest, RejectsBadStatesAndKeepsTheUserPreset) {
  std::vector<std::uint8_t> shortBlob = controllerState(myRiser());
  // The header still claims the full size, one byte more than the stream now holds.
  shortBlob.pop_back();
  std::vector<std::uint8_t> damaged = controllerState(myRiser());
  // Past the 12 header bytes, 20 into the blob. Flipping one bit keeps every length right.
  damaged[12 + 20] ^= 0x01;  // a name byte: the checksum no longer matches
  const std::vector<std::vector<std::uint8_t>> bad = {
      {'D', 'S'},                     // cut off inside the tag
      {'D', 'S', 'K', 'V', 1, 0, 0},  // short header
      header(0x564B5345, 1, 0),       // wrong tag
      header(0x564B5344, 2, 0),       // wrong version
      header(0x564B5344, 1, 65537),   // size above the limit
      shortBlob,
      damaged,
  };
  // Loaded once for all cases, so a case that cleared or replaced the preset would show up at its
  // own index.
  ASSERT_EQ(controller->setState(streamOf(controllerState(myRiser()))), kResultOk);
  for (std::size_t i = 0; i < bad.size(); ++i) {
    EXPECT_EQ(controller->setState(streamOf(bad[i])), kResultFalse) << "case " << i;
    EXPECT_EQ(controller->currentPreset().name, "My Riser") << "case " << i;
  }
  EXPECT_EQ(controller->setState(nullptr), kInvalidArgument);
}

}  // namespace
