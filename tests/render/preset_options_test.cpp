// Presets on the command line: --preset and --preset-file as the sound that --param and --plain
// start from, their conflicts, the files they may not be, and the renders of --all-presets.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "params/param_ids.h"
#include "params/value_mapping.h"
#include "presets/factory_bank.h"
#include "presets/preset_file.h"
#include "render/all_presets.h"
#include "render/preset_sound.h"
#include "render/render_options.h"
#include "render/settings_text.h"

namespace {

namespace fs = std::filesystem;
using namespace riser;
using namespace riser::render;

ParseResult parse(std::vector<std::string> args) { return parseRenderOptions(args); }

// Indexes count from 0 while the names count from 1, so index 6 is the preset named 07.
TEST(PresetOptions, PresetIndexStartsFromThatFactoryPreset) {
  // "07 / Hypnotic Fifth" as its row lists it; everything else stays at the defaults.
  const ParseResult r = parse({"--preset", "6", "o.wav"});
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_TRUE(r.options.presetSound.has_value());
  EXPECT_EQ(r.options.presetSound->name, "07 / Hypnotic Fifth");
  // The expectation is the defaults plus the seven values the row sets, converted from plain units
  // to normalized ones, for example noise level 20 % to 0.2.
  SoundValues expected{};
  for (std::uint32_t id = 0; id < kParamCount; ++id) expected[id] = defaultNormalized(id);
  expected[kNoiseLevel] = plainToNormalized(kNoiseLevel, 20);
  expected[kToneType] = plainToNormalized(kToneType, 1);
  expected[kToneLevel] = plainToNormalized(kToneLevel, 80);
  expected[kChord] = plainToNormalized(kChord, 3);
  expected[kPitchRange] = plainToNormalized(kPitchRange, 7);
  expected[kGateDepth] = plainToNormalized(kGateDepth, 45);
  expected[kEchoMix] = plainToNormalized(kEchoMix, 28);
  const SoundValues values = initialSoundValues(r.options);
  for (std::uint32_t id = 0; id < kParamCount; ++id) EXPECT_NEAR(values[id], expected[id], 1e-12) << "id " << id;
}

TEST(PresetOptions, ParamsOverrideThePresetWhereverTheyStand) {
  // Both orders must give the same sound: the preset is the base and --plain is laid over it.
  // Noise level ends at 0.55 instead of the preset's 0.2, while echo mix keeps the preset's 28.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--preset", "6", "--plain", "9=55", "o.wav"},
                                              std::vector<std::string>{"--plain", "9=55", "--preset", "6", "o.wav"}}) {
    const ParseResult r = parse(args);
    ASSERT_TRUE(r.ok()) << r.error;
    const SoundValues values = initialSoundValues(r.options);
    EXPECT_DOUBLE_EQ(values[kNoiseLevel], 0.55);
    EXPECT_DOUBLE_EQ(values[kEchoMix], plainToNormalized(kEchoMix, 28));  // the preset's
    // The description names the preset and then lists just the parameters set on the command line,
    // not the preset's own values.
    EXPECT_EQ(describeSettings(r.options).sound,
              (std::vector<std::string>{"preset 07 / Hypnotic Fifth", "Noise level 55 %"}));
  }
}

TEST(PresetOptions, IndexBounds) {
  const ParseResult first = parse({"--preset", "0", "o.wav"});
  const ParseResult last = parse({"--preset=19", "o.wav"});
  ASSERT_TRUE(first.ok()) << first.error;
  ASSERT_TRUE(last.ok()) << last.error;
  EXPECT_EQ(first.options.presetSound->name, "01 / White Horizon");
  EXPECT_EQ(last.options.presetSound->name, "20 / Long Fuse");
  // Besides values out of range, these are texts a lenient number reader would accept: 3.5 cut to
  // 3, 1e1 as 10, +3 and a leading space as 3. The last one does not fit in 64 bits and must be
  // refused, not wrapped into the range.
  for (const char* bad : {"20", "-1", "x", "3.5", "", "1e1", "+3", " 3", "99999999999999999999"}) {
    const ParseResult r = parse({"--preset", bad, "o.wav"});
    EXPECT_FALSE(r.ok()) << "'" << bad << "' was taken";
    EXPECT_EQ(r.error.rfind("--preset: ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find("(0..19)"), std::string::npos) << r.error;
  }
}

TEST(PresetOptions, ConflictsAndMissingValuesAreErrors) {
  // An empty value is refused just as a missing one is. --all-presets supplies the sounds and the
  // file names itself, so it excludes a preset, a picture path and an output file.
  const std::vector<std::vector<std::string>> cases{
      {"--preset", "1", "--preset-file", "p.ascpreset", "o.wav"},
      {"--preset-file", "p.ascpreset", "--preset", "1", "o.wav"},
      {"--preset-file", "", "o.wav"},
      {"--preset-file"},
      {"--preset"},
      {"--all-presets", "dir", "--preset", "1"},
      {"--all-presets", "dir", "--preset-file", "p.ascpreset"},
      {"--all-presets", "dir", "--png", "p.png"},
      {"--all-presets", "dir", "o.wav"},
      {"--all-presets", ""},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const std::string& a : c) joined += a + " ";
    const ParseResult r = parse(c);
    EXPECT_FALSE(r.ok()) << joined;
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
  }
  EXPECT_NE(parse(cases[0]).error.find("--preset and --preset-file"), std::string::npos);
}

TEST(PresetOptions, StoredValuesLeaveTheFourOthersAtTheirDefaults) {
  SoundSettings stored{};
  // The values differ from id to id (id 9 gives 0.295), so a value that ends up under the wrong id
  // shows.
  for (std::uint32_t id = 0; id < kParamCount; ++id) stored[id] = 0.25 + id / 200.0;
  stored[kBypass] = 1.0;  // would silence the render if it reached the plug-in
  stored[kTrigger] = 1.0;
  stored[kStopAll] = 1.0;
  stored[kPhrasePosition] = 0.5;
  const SoundValues values = storedSoundValues(stored);
  for (std::uint32_t id = 0; id < kParamCount; ++id) {
    const bool transientOrBypass = id == kBypass || id == kTrigger || id == kStopAll || id == kPhrasePosition;
    EXPECT_EQ(values[id], transientOrBypass ? defaultNormalized(id) : stored[id]) << "id " << id;
  }
}

// Gives each test a temporary folder named after the test, which keeps their files apart. Tests
// write into dir_, build options with withFile and then call loadPresetSound themselves.
class PresetFileOption : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / (std::string("ascentra-preset-option-") + info->name());
    // A run that was broken off may have left its folder behind, and old files would spoil cases
    // such as the missing file.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // This overload reports a failed removal in ec instead of throwing, so cleanup cannot fail a
    // test that has passed.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Returns the options as parsed, with the file named but not yet read. The added --plain 25=0
  // lets a test see echo mix win over the file. EXPECT_TRUE is used because ASSERT macros need a
  // function that returns void.
  RenderOptions withFile(const fs::path& file) {
    const ParseResult r = parse({"--preset-file", file.string(), "--plain", "25=0", "o.wav"});
    EXPECT_TRUE(r.ok()) << r.error;
    return r.options;
  }

  fs::path dir_;
};

TEST_F(PresetFileOption, ReadsTheFileAndKeepsTheParamsOnTop) {
  PresetData preset;
  preset.name = "My Riser";
  preset.values[kNoiseLevel] = 0.33;
  preset.values[kDirection] = 1.0;
  preset.values[kEchoMix] = 0.5;
  std::string error;
  ASSERT_TRUE(savePresetFile(dir_ / "my.ascpreset", preset, error)) << error;

  RenderOptions o = withFile(dir_ / "my.ascpreset");
  EXPECT_FALSE(o.presetSound.has_value()) << "parsing reads no files";
  ASSERT_TRUE(loadPresetSound(o, error)) << error;
  EXPECT_TRUE(error.empty());
  ASSERT_TRUE(o.presetSound.has_value());
  EXPECT_EQ(o.presetSound->name, "My Riser");
  const SoundValues values = initialSoundValues(o);
  // Exact equality means the file keeps full double precision: 0.33 stored as a 32-bit float would
  // come back as about 0.330000013.
  EXPECT_EQ(values[kNoiseLevel], 0.33);
  EXPECT_EQ(values[kDirection], 1.0);
  EXPECT_EQ(values[kEchoMix], 0.0);  // --plain 25=0
  EXPECT_EQ(values[kToneLevel], defaultNormalized(kToneLevel));
}

TEST_F(PresetFileOption, UnusableFilesGiveTheReadersMessage) {
  PresetData preset;
  preset.name = "Damaged";
  std::string error;
  ASSERT_TRUE(savePresetFile(dir_ / "damaged.ascpreset", preset, error)) << error;
  {
    // Opening with in and out together keeps the existing content; out alone would truncate the
    // file. The inner block closes the stream, so the changed byte is written before the file is
    // read again.
    std::fstream f(dir_ / "damaged.ascpreset", std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(-1, std::ios::end);
    f.put('\x5A');  // part of the checksum
  }
  std::ofstream(dir_ / "empty.ascpreset", std::ios::binary).close();

  struct Case {
    fs::path file;
    std::string message;
  };
  const Case cases[] = {
      {dir_ / "missing.ascpreset", "Cannot open this preset file."},
      {dir_ / "empty.ascpreset", "This is not a Velkor Ascentra 1.1 .ascpreset file."},
      {dir_ / "damaged.ascpreset", "The preset is damaged (checksum mismatch)."},
  };
  for (const Case& c : cases) {
    RenderOptions o = withFile(c.file);
    EXPECT_FALSE(loadPresetSound(o, error)) << c.file;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_NE(error.find(c.file.filename().string()), std::string::npos) << "names the file: " << error;
    // A failed load must leave no preset behind that a render could use.
    EXPECT_FALSE(o.presetSound.has_value());
  }
  // A folder is never decoded into a preset.
  RenderOptions folder = withFile(dir_);
  EXPECT_FALSE(loadPresetSound(folder, error));
  EXPECT_FALSE(error.empty());
}

TEST(AllPresets, OneRenderPerFactoryPresetWithTheCommandsSettings) {
  const ParseResult r =
      parse({"--all-presets", "out/dir", "--seconds", "0.5", "--tempo", "90", "--plain", "26=0", "--quiet"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.action, CommandAction::allPresets);
  const std::vector<RenderOptions> jobs = allPresetJobs(r.options);
  ASSERT_EQ(jobs.size(), kFactoryPresetCount);
  std::set<fs::path> files;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const RenderOptions& job = jobs[i];
    const FactoryPreset& row = kFactoryPresets()[i];
    ASSERT_TRUE(job.presetSound.has_value());
    EXPECT_EQ(job.presetSound->name, row.name);
    EXPECT_EQ(job.out.parent_path(), fs::path("out/dir"));
    EXPECT_EQ(job.out.extension(), ".wav");
    ASSERT_TRUE(job.png.has_value());
    EXPECT_EQ(job.png->stem(), job.out.stem());
    EXPECT_EQ(job.png->extension(), ".png");
    // insert reports false for a path already in the set; two presets with the same file name
    // would overwrite each other's render.
    EXPECT_TRUE(files.insert(job.out).second) << job.out;
    EXPECT_EQ(*job.seconds, 0.5);
    EXPECT_EQ(*job.tempo, 90.0);
    const SoundValues values = initialSoundValues(job);
    for (ParamId id : kSoundParams) {
      // --plain 26=0 is laid over each preset, so reverb mix is 0 in every job whatever the row
      // holds; the other sound parameters equal the row exactly.
      EXPECT_EQ(values[id], id == kReverbMix ? 0.0 : row.values[id]) << row.name << " id " << id;
    }
  }
  // The slash in the preset name and the spaces around it become one hyphen; a slash left in would
  // be read as a subfolder.
  EXPECT_EQ(jobs[6].out, fs::path("out/dir/07-Hypnotic-Fifth.wav"));
  EXPECT_EQ(jobs[11].png, fs::path("out/dir/12-303-Takeoff.png"));
}

}  // namespace
