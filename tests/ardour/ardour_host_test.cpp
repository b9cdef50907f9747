// The built Linux bundle in a real host, Debian's Ardour 7, headless: sessions made with its Lua
// interpreter as a user would make them (a MIDI track with the plug-in, automation lanes in
// Play, a preset loaded from the preset list), exported with ardour7-export, opened again and
// played on the real-time Dummy engine. The exports are read back for where risers start and
// where it is silent.
//
// Lane points stay off the export's block boundaries (frames 256 + k * 1024 at 48 kHz): Ardour
// 7.3 delivers a point that falls exactly on one a block late (in lanes of three or more points).

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "ardour_home.h"
#include "bundle_fixture.h"
#include "export_sound.h"
#include "identity/identity.h"
#include "params/command_params.h"
#include "vst/component_state.h"
#include "params/param_ids.h"
#include "params/parameter_table.h"
#include "params/value_mapping.h"
#include "pluginterfaces/base/funknown.h"
#include "presets/factory_bank.h"
#include "session_state.h"
#include "vstpresets/factory_vstpresets.h"
#include "vstpresets/plugin_states.h"
#include "vstpresets/preset_meta_info.h"
#include "vstpresets/vstpreset_bytes.h"

namespace {

namespace fs = std::filesystem;
using namespace riser::ardourtest;

// The sessions' sample rate (make_session.lua).
constexpr double kRate = 48000.0;
// How far a riser's start may lie from the lane point that starts it.
constexpr double kStartTolerance = 0.005;
// A level that only a sounding riser reaches: -60 dBFS.
constexpr double kSounding = 1e-3;
// The .vstpreset a user of the previous release saved: its component state is of version 1.
constexpr const char* kPreviousReleasePreset = "Saved with the previous release";

std::string text(double value, int decimals = 3) {
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, written.ptr);
}

std::string list(const std::vector<double>& seconds) {
  std::string out;
  for (const double s : seconds) out += (out.empty() ? "" : ", ") + text(s, 4) + " s";
  return out.empty() ? "none" : out;
}

std::string decibels(double level) { return level > 0.0 ? text(20.0 * std::log10(level), 1) + " dBFS" : "silence"; }

std::string frames(double seconds) { return std::to_string(std::llround(seconds * kRate)); }

Steinberg::FUID processorClass() {
  const riser::ClassIdWords& words = riser::kProcessorClassId;
  return Steinberg::FUID(words[0], words[1], words[2], words[3]);
}

// As Ardour names the plug-in: 32 hex digits.
std::string processorClassId() {
  char id[33] = {};
  processorClass().toString(id);
  return id;
}

const std::string& triggerLabel() {
  static const std::string label = riser::kParameterSpecs[riser::kTrigger].name;
  return label;
}

// The label of a parameter that is not a table row: Ardour lists it by its title.
const std::string& stopLabel() {
  static const std::string label = riser::kStopButtonTitle;
  return label;
}

const std::string& phrasePositionLabel() {
  static const std::string label = riser::kParameterSpecs[riser::kPhrasePosition].name;
  return label;
}

std::uint32_t componentStateVersion(const std::vector<char>& state) {
  std::uint32_t tag = 0, version = 0;
  for (int i = 3; i >= 0; --i) {
    tag = (tag << 8) | static_cast<unsigned char>(state[static_cast<std::size_t>(i)]);
    version = (version << 8) | static_cast<unsigned char>(state[static_cast<std::size_t>(4 + i)]);
  }
  return tag == riser::kComponentStateTag ? version : 0;
}

struct LanePoint {
  double seconds;
  int value;
};

struct Lane {
  std::string label;
  std::vector<LanePoint> points;
};

// A momentary click at each time: 1 there, 0 a tenth of a second later.
std::vector<LanePoint> clicks(const std::vector<double>& times) {
  std::vector<LanePoint> points{{0.0, 0}};
  for (const double t : times) {
    points.push_back({t, 1});
    points.push_back({t + 0.1, 0});
  }
  return points;
}

struct SessionPlan {
  std::string name;
  bool previousRelease = false;  // the state comes from a preset saved with the previous release
  double seconds = 10.0;         // the session range, from 0
  std::vector<Lane> lanes;
  std::vector<double> cc120;            // CC 120 from a MIDI processor before the plug-in
  std::vector<std::string> moreOptions;  // further make_session.lua options
};

struct MadeSession {
  fs::path folder;
  std::string name;
  RunResult run;

  fs::path file() const { return folder / (name + ".ardour"); }
};

struct ExportedSession {
  RunResult run;
  ExportedSound sound;
  std::string error;  // empty when the export reads back
};

// The home and the sessions of this run of the test program, each session made and exported
// once for all the tests that use it. The run folder is named after the process, so that two
// runs in one build tree keep apart; it is removed when every test passed.
class ArdourRun {
 public:
  static ArdourRun& get() {
    if (!instance()) instance().reset(new ArdourRun);
    return *instance();
  }
  /// Made by a test of this run, if any.
  static bool exists() { return instance() != nullptr; }

  const std::string& error() const { return error_; }
  ArdourHome& home() { return home_; }
  const fs::path& folder() const { return folder_; }
  const std::string& classId() const { return classId_; }

  const MadeSession& made(const SessionPlan& plan) {
    auto found = sessions_.find(plan.name);
    if (found != sessions_.end()) return found->second;
    MadeSession session{folder_ / "sessions" / plan.name, plan.name, {}};
    std::vector<std::string> args{(scripts() / "make_session.lua").string(), session.folder.string(), plan.name,
                                  classId_, frames(plan.seconds)};
    if (plan.previousRelease) args.push_back(std::string("preset=") + kPreviousReleasePreset);
    for (const Lane& lane : plan.lanes) {
      std::string option = "lane=" + lane.label + ":";
      for (const LanePoint& point : lane.points) {
        option += (option.back() == ':' ? "" : ",") + frames(point.seconds) + "=" + std::to_string(point.value);
      }
      args.push_back(option);
    }
    if (!plan.cc120.empty()) {
      std::string option = "cc120=";
      for (const double t : plan.cc120) option += (option.back() == '=' ? "" : ",") + frames(t);
      args.push_back(option);
    }
    args.insert(args.end(), plan.moreOptions.begin(), plan.moreOptions.end());
    // Ardour 7.3 on its Dummy backend now and then fails to make a track with "Port already
    // exists" when the machine is busy (its engine registers the port twice); that failure, and
    // only that one, makes the session again, at most twice, and is noted in the output.
    constexpr int kMakeAttempts = 3;
    for (int attempt = 1; attempt <= kMakeAttempts; ++attempt) {
      std::error_code ec;
      fs::remove_all(session.folder, ec);
      session.run = home_.run(home_.programs().lua, args);
      if (session.run.finished() || session.run.output.find("Port already exists") == std::string::npos ||
          attempt == kMakeAttempts) {
        break;
      }
      std::printf("Ardour could not make a track's port; making the session again. %s\n",
                  session.run.describe().c_str());
    }
    return sessions_.emplace(plan.name, std::move(session)).first->second;
  }

  const ExportedSession& exported(const SessionPlan& plan) {
    auto found = exports_.find(plan.name);
    if (found != exports_.end()) return found->second;
    const MadeSession& session = made(plan);
    ExportedSession result;
    const fs::path wav = folder_ / "exports" / (plan.name + ".wav");
    std::error_code ec;
    fs::create_directories(wav.parent_path(), ec);
    // 32-bit float: nothing below the silence threshold is rounded away. Ardour 7.3's export
    // now and then aborts on a corrupted heap as it ends (measured: 1 export in 100 to 200 with a
    // VST 3 instrument, ours or a minimal one alike, none in 320 with an LV2 one): a crash, and
    // only a crash, is exported again, at most twice, and noted in the output.
    constexpr int kExportAttempts = 3;
    for (int attempt = 1; attempt <= kExportAttempts; ++attempt) {
      fs::remove(wav, ec);
      result.run = home_.run(home_.programs().exporter,
                             {"-b", "float", "-o", wav.string(), session.folder.string(), session.name});
      if (result.run.signal == 0 || attempt == kExportAttempts) break;
      std::printf("ardour7-export crashed; exporting again. %s\n", result.run.describe().c_str());
    }
    if (result.run.exitCode != 0) {
      result.error = "the export failed: " + result.run.describe();
    } else if (readExportedSound(wav, result.sound, result.error) &&
               std::abs(result.sound.seconds() - plan.seconds) > 0.01) {
      result.error = "the export lasts " + text(result.sound.seconds()) + " s, not the session's " +
                     text(plan.seconds) + " s";
    }
    return exports_.emplace(plan.name, std::move(result)).first->second;
  }

  /// A Lua script of this folder, run by ardour7-lua in the home with `args`.
  RunResult runScript(const std::string& script, std::vector<std::string> args) {
    args.insert(args.begin(), (scripts() / script).string());
    return home_.run(home_.programs().lua, args);
  }

  static fs::path scripts() { return ASCENTRA_ARDOUR_TEST_SCRIPTS; }

 private:
  static std::unique_ptr<ArdourRun>& instance() {
    static std::unique_ptr<ArdourRun> run;
    return run;
  }

  ArdourRun()
      : folder_(fs::path(ASCENTRA_ARDOUR_TEST_WORK_DIR) / ("run-" + std::to_string(getpid()))),
        home_(folder_, {ASCENTRA_ARDOUR_LUA, ASCENTRA_ARDOUR_EXPORT, ASCENTRA_ARDOUR_VST3_SCANNER}),
        classId_(processorClassId()) {
    if (!home_.prepare(ASCENTRA_BUNDLE_DIR, ASCENTRA_VST3_PRESETS_DIR, ASCENTRA_VST3_PRESET_FOLDER,
                       {scripts() / "cc120_sender.lua"}, error_)) {
      return;
    }
    writePreviousReleasePreset();
  }

  // A .vstpreset as the previous release saved it: 'Comp' is its component state (version 1,
  // the default sound), 'Cont' the controller's empty one. Ardour reads no 'Info'.
  void writePreviousReleasePreset() {
    std::vector<double> values;
    for (std::uint32_t id = 0; id < static_cast<std::uint32_t>(riser::kParamCount); ++id) {
      values.push_back(riser::defaultNormalized(id));
    }
    riser::vstpresets::PluginStates states;
    states.component = riser::hosttest::componentState(values, riser::kComponentStateVersionEveryChange);
    const riser::vstpresets::PresetMetaInfo info{kPreviousReleasePreset, riser::kProductName, riser::kVendorName, ""};
    std::vector<char> bytes;
    if (!riser::vstpresets::vstPresetBytes(processorClass(), states, riser::vstpresets::metaInfoXml(info), bytes)) {
      error_ = "cannot make the preset of the previous release";
      return;
    }
    const fs::path file = home_.presetFolder() / riser::vstpresets::vstPresetFileName(kPreviousReleasePreset);
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) error_ = "cannot write " + file.string();
  }

  fs::path folder_;
  ArdourHome home_;
  std::string classId_;
  std::string error_;
  std::map<std::string, MadeSession> sessions_;
  std::map<std::string, ExportedSession> exports_;
};

// Removes the run folder after a run in which every test passed; a failed run keeps it (logs,
// sessions and exports) and names it.
class RunFolderCleanup : public ::testing::Environment {
 public:
  void TearDown() override {
    if (!ArdourRun::exists()) return;
    if (!::testing::UnitTest::GetInstance()->Passed()) {
      std::printf("The Ardour runs' homes, logs, sessions and exports are kept in %s\n",
                  ArdourRun::get().folder().c_str());
      return;
    }
    std::error_code ec;
    fs::remove_all(ArdourRun::get().folder(), ec);
  }
};
[[maybe_unused]] ::testing::Environment* const gCleanup = ::testing::AddGlobalTestEnvironment(new RunFolderCleanup);

// The session made (and exported), or nothing after a failure that says why not.
const MadeSession* madeOrFail(const SessionPlan& plan) {
  ArdourRun& run = ArdourRun::get();
  if (!run.error().empty()) {
    ADD_FAILURE() << run.error();
    return nullptr;
  }
  const MadeSession& session = run.made(plan);
  if (!session.run.finished()) {
    ADD_FAILURE() << "making the session failed: " << session.run.describe();
    return nullptr;
  }
  return &session;
}

const ExportedSession* exportedOrFail(const SessionPlan& plan) {
  if (madeOrFail(plan) == nullptr) return nullptr;
  const ExportedSession& exported = ArdourRun::get().exported(plan);
  if (!exported.error.empty()) {
    ADD_FAILURE() << exported.error;
    return nullptr;
  }
  return &exported;
}

void expectRiserStarts(const ExportedSound& sound, const std::vector<double>& expected, const std::string& what) {
  const std::vector<double> found = riserStarts(sound);
  std::printf("%s: risers start at %s\n", what.c_str(), list(found).c_str());
  bool match = found.size() == expected.size();
  for (std::size_t i = 0; match && i < found.size(); ++i) match = std::abs(found[i] - expected[i]) <= kStartTolerance;
  if (!match) ADD_FAILURE() << what << ": risers start at " << list(found) << "; expected " << list(expected)
                     << " (each within " << text(kStartTolerance * 1000.0, 0) << " ms)";
}

std::optional<std::uint32_t> stateVersionIn(const MadeSession& session) {
  std::string error;
  const auto state = componentStateInSession(session.file(), ArdourRun::get().classId(), error);
  if (!state || state->size() < 8) {
    ADD_FAILURE() << (state ? session.file().string() + ": the component state is short" : error);
    return std::nullopt;
  }
  return componentStateVersion(*state);
}

TEST(ArdourSession, MomentaryClicksOnTheTriggerLaneStartOneRiserEach) {
  const SessionPlan plan{"clicks", false, 10.0, {{triggerLabel(), clicks({1.0, 5.0})}}, {}, {}};
  const ExportedSession* exported = exportedOrFail(plan);
  ASSERT_NE(exported, nullptr);
  expectRiserStarts(exported->sound, {1.0, 5.0}, "Trigger clicks at 1 s and 5 s");
  EXPECT_EQ(stateVersionIn(*madeOrFail(plan)), riser::kComponentStateVersionRise)
      << "a new session holds a component state of the momentary trigger's version";

  // A release 0.1 s into a phrase would restart it too early to hear in its level: the same
  // presses held until just before the next one, and the end, must sound exactly the same.
  const SessionPlan held{
      "presses", false, 10.0, {{triggerLabel(), {{0.0, 0}, {1.0, 1}, {4.9, 0}, {5.0, 1}, {9.9, 0}}}}, {}, {}};
  const ExportedSession* heldExport = exportedOrFail(held);
  ASSERT_NE(heldExport, nullptr);
  const std::optional<double> differ = firstDifference(exported->sound, heldExport->sound);
  EXPECT_FALSE(differ.has_value()) << "releasing the Trigger changed the sound: the exports of clicks released after "
                                      "0.1 s and of presses held to 4.9 s and 9.9 s differ from "
                                   << text(differ.value_or(0.0), 4) << " s on";
}

TEST(ArdourSession, AProjectOfThePreviousReleaseStartsARiserOnEveryChangeAndStaysOld) {
  const SessionPlan plan{"previous-release", true, 12.0, {{triggerLabel(), {{0.0, 0}, {2.0, 1}, {9.0, 0}}}}, {}, {}};
  const ExportedSession* exported = exportedOrFail(plan);
  ASSERT_NE(exported, nullptr);
  expectRiserStarts(exported->sound, {2.0, 9.0}, "Trigger flipping 0 -> 1 at 2 s and 1 -> 0 at 9 s");

  const MadeSession& session = *madeOrFail(plan);
  EXPECT_EQ(stateVersionIn(session), riser::kComponentStateVersionEveryChange)
      << "the session saved after loading the previous release's preset";
  const RunResult resaved = ArdourRun::get().runScript("resave_session.lua", {session.folder.string(), session.name});
  ASSERT_TRUE(resaved.finished()) << resaved.describe();
  EXPECT_EQ(stateVersionIn(session), riser::kComponentStateVersionEveryChange)
      << "the session opened and saved again must stay a project of the previous release";
}

// A Trigger lane that holds 1 from the start, falls at 5 s and rises at 7 s, in a new session
// and in one of the previous release.
class HeldTriggerLane : public ::testing::TestWithParam<bool> {
 protected:
  bool previousRelease() const { return GetParam(); }
  SessionPlan plan() const {
    return {previousRelease() ? "held-previous-release" : "held", previousRelease(), 9.0,
            {{triggerLabel(), {{0.0, 1}, {5.0, 0}, {7.0, 1}}}}, {}, {}};
  }
};

TEST_P(HeldTriggerLane, OpeningTheSessionStartsNoRiser) {
  const ExportedSession* exported = exportedOrFail(plan());
  ASSERT_NE(exported, nullptr);
  const double before = peakBetween(exported->sound, 0.0, 5.0);
  EXPECT_LE(before, kSilence) << "a riser sounds before the lane's first change at 5 s (peak " << decibels(before)
                              << "): the value the lane holds where the session opens started one";
  // The lane plays from its first change on: every change under the previous release's rule,
  // only the rise under the momentary one.
  expectRiserStarts(exported->sound, previousRelease() ? std::vector<double>{5.0, 7.0} : std::vector<double>{7.0},
                    "the held lane");
}

TEST_P(HeldTriggerLane, LocatingTheStoppedPlayheadWhereTheLaneChangedStartsNoRiser) {
  const MadeSession* made = madeOrFail(plan());
  ASSERT_NE(made, nullptr);
  const MadeSession& session = *made;
  // 6 s: the lane is 0 there (a change from the 1 at the opening playhead); 8 s: 1 again; then a
  // roll from 6.5 s through the rise at 7 s, which must start one.
  const std::string located0 = "locate=" + frames(6.0), located1 = "locate=" + frames(8.0);
  const std::string rolled = "roll=" + frames(6.5) + ":" + frames(7.0);
  const RunResult run = ArdourRun::get().runScript(
      "locate_session.lua", {session.folder.string(), session.name, phrasePositionLabel(), located0, located1, rolled});
  ASSERT_TRUE(run.finished()) << run.describe();
  std::map<std::string, long> position;
  for (const std::string& line : run.results) {
    const std::size_t space = line.rfind(' ');
    long value = -1;
    if (space != std::string::npos) std::from_chars(line.data() + space + 1, line.data() + line.size(), value);
    position[line.substr(0, space)] = value;
  }
  const auto at = [&position](const std::string& step) {
    const auto found = position.find(step);
    return found != position.end() ? found->second : -1;
  };
  const std::string reported = "\nthe phrase position (x 1e6) after each step:\n" + [&run] {
    std::string lines;
    for (const std::string& line : run.results) lines += "  " + line + "\n";
    return lines;
  }();
  EXPECT_EQ(at("opened"), 0) << "opening the session started a riser" << reported;
  EXPECT_EQ(at(located0), 0) << "locating the stopped playhead to 6 s (lane 0) started a riser" << reported;
  EXPECT_EQ(at(located1), 0) << "locating the stopped playhead to 8 s (lane 1) started a riser" << reported;
  EXPECT_GT(at(rolled), 0) << "rolling through the lane's rise at 7 s started no riser" << reported;
}

INSTANTIATE_TEST_SUITE_P(Sessions, HeldTriggerLane, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "PreviousRelease" : "New";
                         });

TEST(ArdourSession, TheStopLaneAndAllSoundOffSilenceTheRiser) {
  const SessionPlan plan{"stop",
                         false,
                         9.0,
                         {{triggerLabel(), clicks({1.0, 5.0})}, {stopLabel(), clicks({3.0})}},
                         {7.0},
                         {}};
  const ExportedSession* exported = exportedOrFail(plan);
  ASSERT_NE(exported, nullptr);
  const ExportedSound& sound = exported->sound;
  expectRiserStarts(sound, {1.0, 5.0}, "Trigger clicks at 1 s and 5 s");
  EXPECT_GT(peakBetween(sound, 2.9, 3.0), kSounding) << "no riser sounds before the Stop click at 3 s";
  const double afterStop = peakBetween(sound, 3.02, 5.0);
  EXPECT_LE(afterStop, kSilence) << "not silent from 3.02 s after the Stop click at 3 s (peak " << decibels(afterStop)
                                 << ")";
  EXPECT_GT(peakBetween(sound, 6.9, 7.0), kSounding) << "no riser sounds before CC 120 at 7 s";
  const double afterCc = peakBetween(sound, 7.03, 9.0);
  EXPECT_LE(afterCc, kSilence) << "not silent from 7.03 s after MIDI CC 120 at 7 s (peak " << decibels(afterCc)
                               << ")";
}

TEST(ArdourSession, ListsTheFactoryPresetFilesAsPresetsOfThePlugIn) {
  std::set<std::string> names;
  SessionPlan plan{"presets", false, 1.0, {}, {}, {}};
  // Ardour labels a .vstpreset by its file name, as the build names it after the preset.
  const auto label = [](const riser::FactoryPreset& preset) {
    return riser::vstpresets::vstPresetFileName(preset.name).stem().string();
  };
  for (const riser::FactoryPreset& preset : riser::kFactoryPresets()) {
    names.insert(label(preset));
    plan.moreOptions.push_back("listed=" + label(preset));
  }
  const std::string first = label(riser::kFactoryPresets()[0]);
  plan.moreOptions.push_back("preset=" + first);
  const MadeSession* session = madeOrFail(plan);
  ASSERT_NE(session, nullptr);
  std::set<std::string> listed;
  std::vector<std::string> loaded;
  for (const std::string& line : session->run.results) {
    if (line.rfind("listed ", 0) == 0) listed.insert(line.substr(7));
    if (line.rfind("loaded ", 0) == 0) loaded.push_back(line.substr(7));
  }
  EXPECT_EQ(listed, names) << "Ardour's preset list of the plug-in, by the labels of the factory presets' files";
  EXPECT_EQ(loaded, std::vector<std::string>{first}) << "loading a factory preset from the list";
}

}  // namespace
