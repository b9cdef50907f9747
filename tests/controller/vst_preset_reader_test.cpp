// .vstpreset files as hosts write them for this plug-in, and the ones it must refuse.

#include "controller/vst_preset_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controller/controller_state.h"
#include "presets/factory_bank.h"
#include "support/vst_preset_bytes.h"

namespace riser::test {
namespace {

// A sound of this plug-in that is none of the factory bank's.
SoundSettings customSound() {
  SoundSettings sound = kFactoryPresets()[4].values;
  sound[kNoiseLevel] = 0.321;
  sound[kFilterEnd] = 0.654;
  return sound;
}

// Uses the program's own writer, so the chunk holds just what the controller would save, including
// the bare header for a preset without a name.
std::vector<std::uint8_t> controllerStateOf(const PresetData& preset) {
  Steinberg::MemoryStream stream;
  EXPECT_EQ(writeControllerState(&stream, preset), Steinberg::kResultOk);
  return streamBytes(stream);
}

// The "Info" chunk stands for the metadata a host may add; the reader has to find the other two
// chunks with it in the list.
std::vector<std::uint8_t> hostFile(const SoundSettings& sound, const PresetData& userPreset) {
  return vstPresetBytes(processorClassText(), {{"Comp", componentStateOf(sound)},
                                               {"Cont", controllerStateOf(userPreset)},
                                               {"Info", {'<', 'M', '/', '>'}}});
}

TEST(ReadVstPreset, TakesTheSoundAndTheUserPresetAHostSavedForUs) {
  const SoundSettings sound = customSound();
  PresetData mine;
  // The last letter takes two bytes in UTF-8, so the name must survive as bytes and not only as
  // ASCII.
  mine.name = "Mine \xC3\xA4";
  mine.values = sound;
  PresetData read;
  std::string error;
  ASSERT_TRUE(readVstPreset(hostFile(sound, mine), read, error)) << error;
  EXPECT_EQ(read.name, mine.name);
  EXPECT_TRUE(sameSound(read.values, sound));

  // Without a user preset, and with no controller state at all (hosts may leave it out), and
  // from a state of the first release: the sound alone.
  const std::vector<std::vector<std::uint8_t>> unnamed = {
      hostFile(sound, PresetData{}),
      vstPresetBytes(processorClassText(), {{"Comp", componentStateOf(sound)}}),
      vstPresetBytes(processorClassText(), {{"Comp", componentStateOf(sound, TriggerRule::everyChange)}}),
  };
  for (std::size_t i = 0; i < unnamed.size(); ++i) {
    PresetData other;
    // A successful read has to overwrite the name with an empty one; were it left alone, "stale"
    // would remain.
    other.name = "stale";
    ASSERT_TRUE(readVstPreset(unnamed[i], other, error)) << i << ": " << error;
    EXPECT_TRUE(other.name.empty()) << i;
    EXPECT_TRUE(sameSound(other.values, sound)) << i;
  }
}

TEST(ReadVstPreset, RefusesWhatIsNotOneOfOursWithItsMessageAndLeavesThePreset) {
  const SoundSettings sound = customSound();
  const std::vector<std::uint8_t> good = hostFile(sound, PresetData{});
  const std::vector<std::uint8_t> comp = componentStateOf(sound);
  std::string otherClass = processorClassText();
  // Changes the first character to one it surely is not, whatever the class id begins with, and
  // keeps the length, so only the comparison of ids can refuse the file.
  otherClass[0] = otherClass[0] == 'A' ? 'B' : 'A';
  std::vector<std::uint8_t> badState = comp;
  badState[0] = 'X';
  std::vector<std::uint8_t> cutState = comp;
  // 100 bytes are the 12-byte header and eleven 8-byte values, so the header is whole and the
  // values run out.
  cutState.resize(100);
  // The chunk list's offset, the header's last eight bytes, pointing elsewhere.
  const auto listAt = [&](std::uint64_t offset) {
    std::vector<std::uint8_t> bytes = good;
    // The offset fills bytes 40 to 47 of the 48-byte header, low byte first. An offset of 8, for
    // instance, points back into the header.
    for (int i = 0; i < 8; ++i) bytes[40 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(offset >> (8 * i));
    return bytes;
  };

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* message;
  };
  // The tag decides the first message: without "VST3" in front the file is no preset, with it
  // anything broken is damage. The offset of size + 2^32 - 24 would become size - 24, a place
  // inside the file, if cut to 32 bits, so it has to be compared in full. At size - 4 only four
  // bytes remain, too few for the list's own tag and count. The other plug-in's file holds a good
  // component state, so its class id alone refuses it. The bad controller state claims nine bytes
  // and has none.
  const std::vector<Case> cases = {
      {"empty", {}, kNotAVstPresetMessage},
      {"an .ascpreset", {'V', 'K', 'A', 'P', 'R', 'E', 'S', 'T', 1, 0, 0, 0}, kNotAVstPresetMessage},
      {"only the tag", {'V', 'S', 'T', '3'}, kDamagedVstPresetMessage},
      {"cut inside the header", std::vector<std::uint8_t>(good.begin(), good.begin() + 30), kDamagedVstPresetMessage},
      {"cut before the chunk list", std::vector<std::uint8_t>(good.begin(), good.begin() + 200),
       kDamagedVstPresetMessage},
      {"a chunk list past the end", listAt(good.size() + (std::uint64_t{1} << 32) - 24), kDamagedVstPresetMessage},
      {"a chunk list inside the header", listAt(8), kDamagedVstPresetMessage},
      {"a chunk list of no room", listAt(good.size() - 4), kDamagedVstPresetMessage},
      {"another plug-in's", vstPresetBytes(otherClass, {{"Comp", comp}}), kForeignVstPresetMessage},
      {"no component state", vstPresetBytes(processorClassText(), {{"Info", {'x'}}}), kDamagedVstPresetMessage},
      {"a component state that does not read", vstPresetBytes(processorClassText(), {{"Comp", badState}}),
       kDamagedVstPresetMessage},
      {"a component state cut short", vstPresetBytes(processorClassText(), {{"Comp", cutState}}),
       kDamagedVstPresetMessage},
      {"a chunk that runs past the end",
       vstPresetBytes(processorClassText(), {{"Comp", comp, std::nullopt, static_cast<std::int64_t>(comp.size()) + 4096}}),
       kDamagedVstPresetMessage},
      {"a chunk that starts past the end", vstPresetBytes(processorClassText(), {{"Comp", comp, 1 << 20, std::nullopt}}),
       kDamagedVstPresetMessage},
      {"a chunk of negative size", vstPresetBytes(processorClassText(), {{"Comp", comp, std::nullopt, -8}}),
       kDamagedVstPresetMessage},
      {"a controller state that does not read",
       vstPresetBytes(processorClassText(), {{"Comp", comp}, {"Cont", {'D', 'S', 'K', 'V', 1, 0, 0, 0, 9, 0, 0, 0}}}),
       kDamagedVstPresetMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PresetData preset;
    // The name and the noise level are set beforehand to show that a refused file changes neither,
    // even when the fault lies in a later chunk than the sound.
    preset.name = "Kept";
    preset.values[kNoiseLevel] = 0.5;
    std::string error;
    EXPECT_FALSE(readVstPreset(c.bytes, preset, error));
    EXPECT_EQ(error, c.message);
    EXPECT_EQ(preset.name, "Kept");
    EXPECT_EQ(preset.values[kNoiseLevel], 0.5);
  }
}

}  // namespace
}  // namespace riser::test
