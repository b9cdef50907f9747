#include "render/render_options.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "params/parameter_table.h"
#include "params/value_mapping.h"
#include "params/value_text.h"
#include "presets/factory_bank.h"
#include "render/preset_sound.h"
#include "render/quoted_text.h"

namespace riser::render {

namespace {

std::optional<double> parseNumber(std::string_view text) {
  if (text.empty() || text.front() == '+') return std::nullopt;
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<long long> parseWhole(std::string_view text) {
  if (text.empty()) return std::nullopt;
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Collects the first error; later checks are skipped once one is set.
struct Parser {
  ParseResult result;

  bool failed() const { return !result.error.empty(); }
  void fail(std::string message) {
    if (!failed()) result.error = std::move(message);
  }

  std::optional<int> wholeIn(std::string_view option, std::string_view text, long long lo, long long hi,
                             std::string_view what) {
    const auto v = parseWhole(text);
    if (!v || *v < lo || *v > hi) {
      fail(std::string(option) + ": " + inQuotes(text) + " is not " + std::string(what) + " (" +
           std::to_string(lo) + ".." + std::to_string(hi) + ")");
      return std::nullopt;
    }
    return static_cast<int>(*v);
  }

  std::optional<double> seconds(std::string_view option, std::string_view text, bool allowZero) {
    const auto v = parseNumber(text);
    if (!v || *v < 0.0 || (!allowZero && *v == 0.0) || *v > kMaxSeconds) {
      fail(std::string(option) + ": " + inQuotes(text) + " is not a time in seconds (" +
           (allowZero ? "0" : "above 0") + " up to " + std::to_string(static_cast<int>(kMaxSeconds)) + ")");
      return std::nullopt;
    }
    return v;
  }

  std::optional<double> unitValue(std::string_view option, std::string_view text, std::string_view what,
                                  bool allowZero = true) {
    const auto v = parseNumber(text);
    if (!v || *v < 0.0 || *v > 1.0 || (!allowZero && *v == 0.0)) {
      fail(std::string(option) + ": " + inQuotes(text) + " is not " + std::string(what) +
           (allowZero ? " (0..1)" : " (above 0, up to 1)"));
      return std::nullopt;
    }
    return v;
  }

  // ID=VALUE; `stateOnly` refuses the three transient parameters, which a component state never
  // carries; the read-only phrase position is never accepted.
  std::optional<ParamSetting> paramSetting(std::string_view option, std::string_view text, bool plain,
                                           bool stateOnly) {
    const auto eq = text.find('=');
    if (eq == std::string_view::npos) {
      fail(std::string(option) + ": " + inQuotes(text) + " is not ID=" + (plain ? "VALUE" : "NORMALIZED"));
      return std::nullopt;
    }
    const std::string_view idText = text.substr(0, eq);
    const std::string_view valueText = text.substr(eq + 1);
    const auto id = parseWhole(idText);
    if (!id || *id < 0 || *id >= kParamCount) {
      fail(std::string(option) + ": " + inQuotes(idText) + " is not a parameter id (0..33)");
      return std::nullopt;
    }
    const auto pid = static_cast<std::uint32_t>(*id);
    const ParameterSpec& spec = kParameterSpecs[pid];
    if (pid == kPhrasePosition) {
      fail(std::string(option) + ": parameter 32 (Phrase position) is a read-only output");
      return std::nullopt;
    }
    if (stateOnly && (pid == kTrigger || pid == kStopAll)) {
      fail(std::string(option) + ": parameter " + std::to_string(pid) + " (" + spec.name +
           ") is a command, not part of the sound; use --at SECONDS:" + (pid == kTrigger ? "trigger" : "stop"));
      return std::nullopt;
    }
    const auto value = parseNumber(valueText);
    if (plain) {
      if (value && *value >= spec.minValue && *value <= spec.maxValue) {
        return ParamSetting{pid, plainToNormalized(pid, *value)};
      }
      // A stepped parameter's value text, as the editor shows it ("8 BARS", "TAIL").
      // Only the exact text of a step: the shared parser would also read "9 BARS" as a number.
      if (!value && spec.stepCount > 0) {
        const auto n = parseParameterText(pid, valueText);
        if (n && formatParameterValue(pid, *n) == valueText) return ParamSetting{pid, *n};
      }
      fail(std::string(option) + ": " + inQuotes(valueText) + " is not a value of " + spec.name + " (" +
           formatRange(spec) + ")");
      return std::nullopt;
    }
    if (!value || *value < 0.0 || *value > 1.0) {
      fail(std::string(option) + ": " + inQuotes(valueText) + " is not a normalized value (0..1)");
      return std::nullopt;
    }
    return ParamSetting{pid, *value};
  }

  static std::string formatRange(const ParameterSpec& spec) {
    auto number = [](double v) {
      char buffer[32];
      const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
      return ec == std::errc() ? std::string(buffer, ptr) : std::string("?");
    };
    std::string range = number(spec.minValue) + ".." + number(spec.maxValue);
    if (spec.units[0] != '\0') range += std::string(" ") + spec.units;
    if (!spec.options.empty()) {
      range += " or";
      for (std::size_t i = 0; i < spec.options.size(); ++i) range += std::string(i == 0 ? " " : ", ") + spec.options[i];
    }
    return range;
  }

  // PITCH[,VELOCITY]
  std::optional<NoteSetting> note(std::string_view option, std::string_view text, bool velocityAllowsZero) {
    const auto comma = text.find(',');
    NoteSetting n;
    const auto pitch = wholeIn(option, text.substr(0, comma), 0, 127, "a MIDI pitch");
    if (!pitch) return std::nullopt;
    n.pitch = *pitch;
    if (comma != std::string_view::npos) {
      const auto v = unitValue(option, text.substr(comma + 1), "a velocity", velocityAllowsZero);
      if (!v) return std::nullopt;
      n.velocity = *v;
    }
    return n;
  }

  // SECONDS:EVENT
  std::optional<TimedEvent> timedEvent(std::string_view text) {
    const std::string_view option = "--at";
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) {
      fail("--at: " + inQuotes(text) + " is not SECONDS:EVENT");
      return std::nullopt;
    }
    const auto at = seconds(option, text.substr(0, colon), true);
    if (!at) return std::nullopt;
    TimedEvent e;
    e.seconds = *at;
    e.text = std::string(text);
    const std::string_view event = text.substr(colon + 1);
    auto argumentOf = [&](std::string_view prefix) -> std::optional<std::string_view> {
      if (event.substr(0, prefix.size()) != prefix) return std::nullopt;
      return event.substr(prefix.size());
    };
    if (event == "trigger") {
      e.kind = TimedEventKind::trigger;
    } else if (event == "stop") {
      e.kind = TimedEventKind::stop;
    } else if (event == "transport:play") {
      e.kind = TimedEventKind::transportPlay;
    } else if (event == "transport:stop") {
      e.kind = TimedEventKind::transportStop;
    } else if (auto p = argumentOf("param:")) {
      const auto s = paramSetting(option, *p, false, false);
      if (!s) return std::nullopt;
      e.kind = TimedEventKind::param;
      e.id = s->id;
      e.value = s->normalized;
    } else if (auto pl = argumentOf("plain:")) {
      const auto s = paramSetting(option, *pl, true, false);
      if (!s) return std::nullopt;
      e.kind = TimedEventKind::param;
      e.id = s->id;
      e.value = s->normalized;
    } else if (auto on = argumentOf("note-on:")) {
      const auto n = note(option, *on, true);
      if (!n) return std::nullopt;
      e.kind = TimedEventKind::noteOn;
      e.pitch = n->pitch;
      e.value = n->velocity;
    } else if (auto off = argumentOf("note-off:")) {
      const auto pitch = wholeIn(option, *off, 0, 127, "a MIDI pitch");
      if (!pitch) return std::nullopt;
      e.kind = TimedEventKind::noteOff;
      e.pitch = *pitch;
    } else {
      fail("--at: unknown event " + inQuotes(event) +
           " (trigger, stop, param:ID=N, plain:ID=V, note-on:P[,V], note-off:P, transport:play, transport:stop)");
      return std::nullopt;
    }
    return e;
  }

  void option(std::string_view name, std::string_view value) {
    RenderOptions& o = result.options;
    if (name == "--module") {
      if (value.empty()) return fail("--module: the bundle path is empty");
      o.module = std::filesystem::path(std::string(value));
    } else if (name == "--preset") {
      if (auto v = wholeIn(name, value, 0, static_cast<long long>(kFactoryPresetCount) - 1,
                           "a factory preset index")) {
        o.preset = *v;
        o.presetSound = factoryPresetSound(*v);
      }
    } else if (name == "--preset-file") {
      if (value.empty()) return fail("--preset-file: the file name is empty");
      o.presetFile = std::filesystem::path(std::string(value));
    } else if (name == "--all-presets") {
      if (value.empty()) return fail("--all-presets: the folder name is empty");
      o.allPresetsDir = std::filesystem::path(std::string(value));
    } else if (name == "--param" || name == "--plain") {
      if (auto s = paramSetting(name, value, name == "--plain", true)) o.params.push_back(*s);
    } else if (name == "--rate") {
      if (auto v = wholeIn(name, value, 1, 10'000'000, "a sample rate in Hz")) o.sampleRate = *v;
    } else if (name == "--block") {
      if (auto v = wholeIn(name, value, 1, kMaxBlockSize, "a block size in frames")) o.blockSize = *v;
    } else if (name == "--tempo") {
      if (value == "none") {
        o.tempo.reset();
        return;
      }
      const auto v = parseNumber(value);
      if (!v || *v <= 0.0 || *v > 100000.0) {
        return fail("--tempo: " + inQuotes(value) + " is not a tempo in BPM (above 0) or 'none'");
      }
      o.tempo = *v;
    } else if (name == "--timesig") {
      const auto slash = value.find('/');
      if (slash == std::string_view::npos) return fail("--timesig: " + inQuotes(value) + " is not N/D");
      const auto n = wholeIn(name, value.substr(0, slash), 1, 256, "a time signature numerator");
      if (!n) return;
      const auto d = wholeIn(name, value.substr(slash + 1), 1, 256, "a time signature denominator");
      if (!d) return;
      o.timeSigNumerator = *n;
      o.timeSigDenominator = *d;
    } else if (name == "--note") {
      if (auto n = note(name, value, false)) o.note = *n;
    } else if (name == "--release-at") {
      if (auto s = seconds(name, value, true)) o.releaseAt = *s;
    } else if (name == "--at") {
      if (auto e = timedEvent(value)) o.events.push_back(std::move(*e));
    } else if (name == "--seconds") {
      if (auto s = seconds(name, value, false)) o.seconds = *s;
    } else if (name == "--float") {
      if (value == "32") {
        o.floatBits = 32;
      } else if (value == "64") {
        o.floatBits = 64;
      } else {
        fail("--float: " + inQuotes(value) + " is not 32 or 64");
      }
    } else if (name == "--png") {
      if (value.empty()) return fail("--png: the file name is empty");
      o.png = std::filesystem::path(std::string(value));
    }
  }
};

bool takesValue(std::string_view name) {
  static constexpr std::array<std::string_view, 16> kValued{
      "--module", "--preset",     "--preset-file", "--all-presets", "--param", "--plain",
      "--rate",   "--block",      "--tempo",       "--timesig",     "--note",  "--release-at",
      "--at",     "--seconds",    "--float",       "--png"};
  for (std::string_view v : kValued) {
    if (v == name) return true;
  }
  return false;
}

}  // namespace

ParseResult parseRenderOptions(std::span<const std::string> args) {
  Parser p;
  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size() && !p.failed(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      p.result.action = CommandAction::help;
      return p.result;
    }
    if (arg == "--list-params") {
      p.result.action = CommandAction::listParams;
      continue;
    }
    if (arg == "--playing") {
      p.result.options.playing = true;
      continue;
    }
    if (arg == "--quiet" || arg == "-q") {
      p.result.options.quiet = true;
      continue;
    }
    std::string name = arg;
    std::optional<std::string> value;
    if (const auto eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    if (!takesValue(name)) {
      p.fail("unknown option " + inQuotes(name) + " (see --help)");
      break;
    }
    if (!value) {
      if (i + 1 >= args.size()) {
        p.fail(name + " needs a value");
        break;
      }
      value = args[++i];
    }
    p.option(name, *value);
  }
  if (p.failed()) return p.result;
  if (p.result.action == CommandAction::listParams) {
    if (!positional.empty()) p.fail("--list-params takes no output file");
    return p.result;
  }
  const RenderOptions& o = p.result.options;
  if (o.preset && o.presetFile) {
    p.fail("--preset and --preset-file cannot be combined: give one preset to start from");
    return p.result;
  }
  if (o.allPresetsDir) {
    p.result.action = CommandAction::allPresets;
    if (o.preset || o.presetFile) {
      p.fail("--all-presets renders every factory preset and takes no --preset or --preset-file");
    } else if (o.png) {
      p.fail("--all-presets names its own pictures and takes no --png");
    } else if (!positional.empty()) {
      p.fail("--all-presets names its own files and takes no output file: " + inQuotes(positional[0]));
    }
    return p.result;
  }
  if (positional.empty()) {
    p.fail("no output file given (OUT.wav; see --help)");
  } else if (positional.size() > 1) {
    p.fail("more than one output file: " + inQuotes(positional[0]) + " and " + inQuotes(positional[1]));
  } else if (positional[0].empty()) {
    p.fail("the output file name is empty");
  } else {
    p.result.options.out = std::filesystem::path(positional[0]);
  }
  return p.result;
}

SoundValues initialSoundValues(const RenderOptions& options) {
  SoundValues values = options.presetSound ? options.presetSound->values : defaultSoundSettings();
  for (const ParamSetting& s : options.params) values[s.id] = s.normalized;
  return values;
}

std::string usageText() {
  return R"(usage: ascentra-render [options] OUT.wav
       ascentra-render [options] --all-presets DIR

Renders one riser offline through the plug-in's processor and writes it as an IEEE-float WAV file.

  --module BUNDLE        the .vst3 bundle (default: the one built beside this program)
  --preset INDEX         start from a factory preset (0..19) instead of the defaults
  --preset-file FILE     start from a user preset file (.ascpreset); not with --preset
  --all-presets DIR      render every factory preset into DIR (created if missing): NAME.wav and
                         NAME.png each, and overview.png with all the pictures; the other options
                         apply to every render, --param and --plain on top of each preset
  --param ID=NORMALIZED  a sound parameter, normalized 0..1 (repeatable; see --list-params);
                         it overrides the preset's value
  --plain ID=VALUE       the same in the parameter's own unit or option text:
                         --plain 9=40 (Noise level 40 %), --plain 1="8 BARS", --plain 6=TAIL
  --rate HZ              sample rate (default 48000)
  --block FRAMES         block size (default 512)
  --tempo BPM|none       host tempo (default 120); none: no valid tempo, the Fallback tempo is used
  --timesig N/D          host time signature (default 4/4)
  --note PITCH[,VEL]     start with a MIDI note-on (velocity 0..1, default 1) instead of the trigger
  --release-at SECONDS   send the matching note-off (pitch 60 without --note) at that time
  --playing              the host transport plays from the first block on (default: stopped)
  --at SECONDS:EVENT     one more event at frame round(SECONDS x rate) (repeatable):
                           trigger, stop, param:ID=NORMALIZED, plain:ID=VALUE,
                           note-on:PITCH[,VEL], note-off:PITCH, transport:play, transport:stop
                         several points of one parameter at one frame: the last one counts
  --seconds S            fixed length; default: until the phrase has ended and the output has
                         stayed below -120 dBFS for 0.5 s (at most phrase + release + 12 s)
  --float 32|64          sample format of the file and of processing (default 32)
  --png FILE             also draw the waveform and a spectrogram
  --quiet                no progress or summary
  --list-params          print the parameter ids, names, ranges and defaults
  --help                 this text

Exit status: 0 on success, 2 for a bad option, value, path, preset file or bundle, 1 when
rendering fails.
)";
}

}  // namespace riser::render
