#pragma once
// The command line of ascentra-render, read into plain values. Pure: no files are touched.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "params/param_ids.h"

namespace riser::render {

/// 34 normalized values indexed by ParamId.
using SoundValues = std::array<double, kParamCount>;

struct ParamSetting {
  std::uint32_t id = 0;
  double normalized = 0.0;
};

struct NoteSetting {
  int pitch = 60;
  double velocity = 1.0;  // 0..1
};

/// What starts the render's first phrase at frame 0; with none the render starts in silence and
/// only --at events start phrases.
enum class StartMode { trigger, note, none };

enum class TimedEventKind { trigger, stop, param, program, noteOn, noteOff, transportPlay, transportStop };

/// One --at SECONDS:EVENT.
struct TimedEvent {
  double seconds = 0.0;
  TimedEventKind kind = TimedEventKind::trigger;
  std::uint32_t id = 0;     // param
  double value = 0.0;       // param: normalized value; noteOn: velocity
  int pitch = 0;            // noteOn, noteOff
  int program = 0;          // program: the factory bank's index
  std::string text;         // as typed, for messages and the picture's title
};

/// The sound that --param and --plain start from.
struct PresetSound {
  std::string name;     // UTF-8, as the preset names itself
  SoundValues values{};  // the preset's 30 stored values, the four others at their defaults
};

struct RenderOptions {
  std::optional<std::filesystem::path> module;  // empty: the bundle built beside the tool
  std::optional<int> preset;                     // --preset: a factory preset index
  std::optional<std::filesystem::path> presetFile;  // --preset-file, read by loadPresetSound
  std::optional<PresetSound> presetSound;        // from --preset at once, from --preset-file once read
  std::optional<int> program;                    // --program: a program change at frame 0
  std::vector<ParamSetting> params;             // --param and --plain, in command-line order
  int sampleRate = 48000;
  int blockSize = 512;
  std::optional<double> tempo = 120.0;  // BPM; empty with --tempo none
  int timeSigNumerator = 4;
  int timeSigDenominator = 4;
  StartMode start = StartMode::trigger;  // note with --note
  std::optional<NoteSetting> note;      // the note-on at frame 0: given exactly with StartMode::note
  std::optional<double> releaseAt;      // seconds
  bool playing = false;
  std::vector<TimedEvent> events;       // --at, in command-line order
  std::optional<double> seconds;        // fixed length; empty: until the phrase has rung out
  int floatBits = 32;
  std::optional<std::filesystem::path> png;
  std::filesystem::path out;
  std::optional<std::filesystem::path> allPresetsDir;  // --all-presets
  bool quiet = false;
};

enum class CommandAction { render, allPresets, help, listParams };

struct ParseResult {
  CommandAction action = CommandAction::render;
  RenderOptions options;
  std::string error;  // one line; empty on success
  bool ok() const { return error.empty(); }
};

/// Reads the arguments after the program name.
ParseResult parseRenderOptions(std::span<const std::string> args);

/// The usage text printed by --help.
std::string usageText();

/// The preset's values (defaults of all 34 parameters without one) with every --param / --plain
/// applied in order.
SoundValues initialSoundValues(const RenderOptions& options);

// The limits the parser enforces, shared with the help text.
inline constexpr double kMaxSeconds = 3600.0;
inline constexpr int kMaxBlockSize = 1 << 20;

}  // namespace riser::render
