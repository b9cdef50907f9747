/*
 * Turns command-line arguments into a ParseResult: an action, the render options or one error
 * message. declareOptions binds each option to a small reader that checks its text through Parser
 * and stores the value. When the whole line has been read, checkCombination applies the rules that
 * span several options and fills in the defaults that depend on them. The readers share one
 * Parser, whose error string doubles as the failure flag. No preset file is opened here:
 * --preset-file stores just a path, while --preset resolves its sound at once.
 */
#include "render/render_options.h"

#include <charconv>
#include <utility>

#include "cli/command_line.h"
#include "cli/number_text.h"
#include "cli/quoted_text.h"
#include "params/parameter_table.h"
#include "params/value_mapping.h"
#include "params/value_text.h"
#include "presets/factory_bank.h"
#include "render/preset_sound.h"

namespace riser::render {

namespace {

using cli::inQuotes;
using cli::readNumber;
using cli::readWhole;

// Reads option values; the first error is kept, and the command line stops at it.
struct Parser {
  // An empty error means success so far, so messages passed to fail must not be empty.
  ParseResult result;

  bool failed() const { return !result.error.empty(); }
  void fail(std::string message) {
    if (!failed()) result.error = std::move(message);
  }

  // Both bounds are inclusive. The comparison is done in the wide type before the cast, so a huge
  // number is refused instead of wrapping into range; callers must pass bounds that fit an int.
  std::optional<int> wholeIn(std::string_view option, std::string_view text, long long lo, long long hi,
                             std::string_view what) {
    const auto v = readWhole(text);
    if (!v || *v < lo || *v > hi) {
      fail(std::string(option) + ": " + inQuotes(text) + " is not " + std::string(what) + " (" +
           std::to_string(lo) + ".." + std::to_string(hi) + ")");
      return std::nullopt;
    }
    return static_cast<int>(*v);
  }

  // The upper limit is inclusive. Zero is a valid moment for --at and --release-at, but not a
  // valid length for --seconds.
  std::optional<double> seconds(std::string_view option, std::string_view text, bool allowZero) {
    const auto v = readNumber(text);
    if (!v || *v < 0.0 || (!allowZero && *v == 0.0) || *v > kMaxSeconds) {
      fail(std::string(option) + ": " + inQuotes(text) + " is not a time in seconds (" +
           (allowZero ? "0" : "above 0") + " up to " + std::to_string(static_cast<int>(kMaxSeconds)) + ")");
      return std::nullopt;
    }
    return v;
  }

  // Shared by the velocity readers; `allowZero` also changes the range named in the message, so
  // the text matches what was accepted.
  std::optional<double> unitValue(std::string_view option, std::string_view text, std::string_view what,
                                  bool allowZero = true) {
    const auto v = readNumber(text);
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
    // Splits at the first equals sign: "9=40" gives the id "9" and the value "40".
    const auto eq = text.find('=');
    if (eq == std::string_view::npos) {
      fail(std::string(option) + ": " + inQuotes(text) + " is not ID=" + (plain ? "VALUE" : "NORMALIZED"));
      return std::nullopt;
    }
    const std::string_view idText = text.substr(0, eq);
    const std::string_view valueText = text.substr(eq + 1);
    const auto id = readWhole(idText);
    // This check must come before the table access below, which uses the id as an index without a
    // check of its own.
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
    // --param and --plain pass stateOnly and are pointed to the matching --at event. The param:
    // and plain: events of --at pass false, so these two ids are allowed there.
    if (stateOnly && (pid == kTrigger || pid == kStopAll)) {
      fail(std::string(option) + ": parameter " + std::to_string(pid) + " (" + spec.name +
           ") is a command, not part of the sound; use --at SECONDS:" + (pid == kTrigger ? "trigger" : "stop"));
      return std::nullopt;
    }
    const auto value = readNumber(valueText);
    if (plain) {
      // The limits are in the parameter's own unit and inclusive. The result is normalized
      // straight away, so --plain and --param settings look alike from here on.
      if (value && *value >= spec.minValue && *value <= spec.maxValue) {
        return ParamSetting{pid, plainToNormalized(pid, *value)};
      }
      // A stepped parameter's value text, as the editor shows it ("8 BARS", "TAIL").
      // Only the exact text of a step: the shared parser would also read "9 BARS" as a number.
      if (!value && spec.stepCount > 0) {
        // Parses the text and formats the result again; the setting is accepted when that gives
        // back exactly what was typed. Text that reads as a number never gets here, so an
        // out-of-range number goes to the error below.
        const auto n = parseParameterText(pid, valueText);
        if (n && formatParameterValue(pid, *n) == valueText) return ParamSetting{pid, *n};
      }
      fail(std::string(option) + ": " + inQuotes(valueText) + " is not a value of " + spec.name + " (" +
           formatRange(spec) + ")");
      return std::nullopt;
    }
    // Normalized values are stored as given, without rounding a stepped parameter to one of its
    // steps.
    if (!value || *value < 0.0 || *value > 1.0) {
      fail(std::string(option) + ": " + inQuotes(valueText) + " is not a normalized value (0..1)");
      return std::nullopt;
    }
    return ParamSetting{pid, *value};
  }

  // Builds the range shown in error messages. Limits 0 and 100, the unit "%" and the options A and
  // B give "0..100 % or A, B".
  static std::string formatRange(const ParameterSpec& spec) {
    auto number = [](double v) {
      char buffer[32];
      // to_chars writes the shortest text that reads back as the same double and adds no
      // terminator, so the string is built from the end pointer it returns.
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
    // Without a comma, substr(0, npos) is the whole text and the velocity keeps NoteSetting's
    // default. "60,0.5" gives pitch 60 at velocity 0.5, while "60," still has its empty velocity
    // checked.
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
    // Only the first colon separates the time, since events contain colons themselves:
    // "1.5:param:9=0.4" splits into 1.5 seconds and "param:9=0.4".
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
    // Returns what follows the prefix, or nothing when the event does not start with it. For
    // "param:9=0.4" and the prefix "param:" that is "9=0.4". The result is a view into `text`, so
    // it is used before this function returns.
    auto argumentOf = [&](std::string_view prefix) -> std::optional<std::string_view> {
      if (event.substr(0, prefix.size()) != prefix) return std::nullopt;
      return event.substr(prefix.size());
    };
    // Events without an argument must match in full; "trigger:1" matches neither these nor a
    // prefix and ends in the error listing the known events.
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
      // The value comes back normalized, so a plain: event becomes the same kind as a param: event
      // and later code need not tell them apart.
      const auto s = paramSetting(option, *pl, true, false);
      if (!s) return std::nullopt;
      e.kind = TimedEventKind::param;
      e.id = s->id;
      e.value = s->normalized;
    } else if (auto pr = argumentOf("program:")) {
      const auto index = wholeIn(option, *pr, 0, static_cast<long long>(kFactoryPresetCount) - 1, "a program");
      if (!index) return std::nullopt;
      e.kind = TimedEventKind::program;
      e.program = static_cast<int>(*index);
    } else if (auto on = argumentOf("note-on:")) {
      // Velocity 0 is accepted here, unlike in --note.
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
           " (trigger, stop, param:ID=N, plain:ID=V, program:N, note-on:P[,V], note-off:P, transport:play, "
           "transport:stop)");
      return std::nullopt;
    }
    return e;
  }
};

constexpr const char* kUsage = R"(usage: ascentra-render [options] OUT.wav
       ascentra-render [options] --all-presets DIR

Renders one riser offline through the plug-in's processor and writes it as an IEEE-float WAV file.

)";

constexpr const char* kFooter = R"(
Exit status: 0 on success, 2 for a bad option, value, path, preset file or bundle, 1 when
rendering fails.
)";

constexpr std::size_t kHelpColumn = 25;

std::filesystem::path pathOf(std::string_view text) { return std::filesystem::path(std::string(text)); }

// Every option, once: its names, value, help text and what its value does to the result.
void declareOptions(cli::CommandLine& line, Parser& p, bool& noteGiven, std::optional<StartMode>& start) {
  RenderOptions& o = p.result.options;
  // Wraps a reader in the callback the command line expects: it runs the reader, then returns the
  // shared error, where non-empty text means stop. The readers run during parse, after
  // declareOptions has returned, so the Parser and the two start variables must outlive `line`.
  auto value = [&](const char* name, const char* valueName, const char* help, auto read) {
    line.value(name, valueName, help, [&p, name, read](std::string_view v) {
      read(std::string_view(name), v);
      return p.result.error;
    });
  };
  value("--module", "BUNDLE", "the .vst3 bundle (default: the one built beside this program)",
        [&](std::string_view name, std::string_view v) {
          if (v.empty()) return p.fail(std::string(name) + ": the bundle path is empty");
          o.module = pathOf(v);
        });
  value("--preset", "INDEX", "start from a factory preset (0..19) instead of the defaults",
        [&](std::string_view name, std::string_view v) {
          // The index has to be checked before factoryPresetSound, which indexes the bank
          // directly. A bad value leaves both fields unset.
          if (auto i = p.wholeIn(name, v, 0, static_cast<long long>(kFactoryPresetCount) - 1,
                                 "a factory preset index")) {
            o.preset = *i;
            o.presetSound = factoryPresetSound(*i);
          }
        });
  value("--program", "N",
        "a program change to factory preset N (0..19) at frame 0, before the first\n"
        "phrase starts, as a host sends the program list's choice: it sets every\n"
        "sound value, --preset's and --param's included",
        [&](std::string_view name, std::string_view v) {
          // Stored apart from the starting sound: initialSoundValues does not look at it, because
          // the program change is sent as an event on top of that sound.
          if (auto i = p.wholeIn(name, v, 0, static_cast<long long>(kFactoryPresetCount) - 1, "a program")) {
            o.program = static_cast<int>(*i);
          }
        });
  value("--preset-file", "FILE", "start from a preset file (.ascpreset or .vstpreset); not with --preset",
        [&](std::string_view name, std::string_view v) {
          if (v.empty()) return p.fail(std::string(name) + ": the file name is empty");
          o.presetFile = pathOf(v);
        });
  value("--all-presets", "DIR",
        "render every factory preset into DIR (created if missing): NAME.wav and\n"
        "NAME.png each, and overview.png with all the pictures; the other options\n"
        "apply to every render, --param and --plain on top of each preset",
        [&](std::string_view name, std::string_view v) {
          if (v.empty()) return p.fail(std::string(name) + ": the folder name is empty");
          o.allPresetsDir = pathOf(v);
        });
  value("--param", "ID=NORMALIZED",
        "a sound parameter, normalized 0..1 (repeatable; see --list-params);\n"
        "it overrides the preset's value",
        [&](std::string_view name, std::string_view v) {
          // Goes into the same list as --plain, which preserves the order of the command line
          // across both options; initialSoundValues relies on it to let the last setting of an id
          // win.
          if (auto s = p.paramSetting(name, v, false, true)) o.params.push_back(*s);
        });
  value("--plain", "ID=VALUE",
        "the same in the parameter's own unit or option text:\n"
        "--plain 9=40 (Noise level 40 %), --plain 1=\"8 BARS\", --plain 6=TAIL",
        [&](std::string_view name, std::string_view v) {
          if (auto s = p.paramSetting(name, v, true, true)) o.params.push_back(*s);
        });
  value("--rate", "HZ", "sample rate (default 48000)", [&](std::string_view name, std::string_view v) {
    if (auto r = p.wholeIn(name, v, 1, 10'000'000, "a sample rate in Hz")) o.sampleRate = *r;
  });
  value("--block", "FRAMES", "block size (default 512)", [&](std::string_view name, std::string_view v) {
    if (auto b = p.wholeIn(name, v, 1, kMaxBlockSize, "a block size in frames")) o.blockSize = *b;
  });
  value("--tempo", "BPM|none", "host tempo (default 120); none: no valid tempo, the Fallback tempo is used",
        [&](std::string_view name, std::string_view v) {
          if (v == "none") {
            // An empty tempo is the signal for "none"; the render loop then clears the tempo flags
            // in the host context.
            o.tempo.reset();
            return;
          }
          const auto bpm = readNumber(v);
          if (!bpm || *bpm <= 0.0 || *bpm > 100000.0) {
            return p.fail(std::string(name) + ": " + inQuotes(v) + " is not a tempo in BPM (above 0) or 'none'");
          }
          o.tempo = *bpm;
        });
  value("--timesig", "N/D", "host time signature (default 4/4)", [&](std::string_view name, std::string_view v) {
    // "6/8" is read as 6 and 8. Both halves are checked before either is stored, so a bad
    // denominator does not leave a new numerator beside the old denominator.
    const auto slash = v.find('/');
    if (slash == std::string_view::npos) return p.fail(std::string(name) + ": " + inQuotes(v) + " is not N/D");
    const auto n = p.wholeIn(name, v.substr(0, slash), 1, 256, "a time signature numerator");
    if (!n) return;
    const auto d = p.wholeIn(name, v.substr(slash + 1), 1, 256, "a time signature denominator");
    if (!d) return;
    o.timeSigNumerator = *n;
    o.timeSigDenominator = *d;
  });
  value("--start", "trigger|note|none",
        "what starts the first phrase at frame 0: the Trigger, a note-on (that of\n"
        "--note, else pitch 60 at velocity 1), or nothing: the render starts in\n"
        "silence and only --at events start phrases (default: note with --note,\n"
        "else trigger)",
        [&](std::string_view name, std::string_view v) {
          constexpr std::pair<std::string_view, StartMode> kModes[] = {
              {"trigger", StartMode::trigger}, {"note", StartMode::note}, {"none", StartMode::none}};
          for (const auto& [text, mode] : kModes) {
            // The cast to void lets one statement store the mode and leave the lambda, so the
            // error after the loop is reached only if no name matched.
            if (v == text) return void(start = mode);
          }
          p.fail(std::string(name) + ": " + inQuotes(v) + " is not trigger, note or none");
        });
  value("--note", "PITCH[,VEL]", "start with a MIDI note-on (velocity 0..1, default 1) instead of the trigger",
        [&](std::string_view name, std::string_view v) {
          // `false` refuses velocity 0, which MIDI treats as a note-off and so could not start a
          // phrase. noteGiven records that the option was typed, for the conflict check and the
          // default start mode.
          if (auto n = p.note(name, v, false)) {
            o.note = *n;
            noteGiven = true;
          }
        });
  value("--release-at", "SECONDS", "send the matching note-off (pitch 60 without --note) at that time",
        [&](std::string_view name, std::string_view v) {
          if (auto s = p.seconds(name, v, true)) o.releaseAt = *s;
        });
  line.flag("--playing", "the host transport plays from the first block on (default: stopped)",
            [&o] { o.playing = true; });
  value("--at", "SECONDS:EVENT",
        "one more event at frame round(SECONDS x rate) (repeatable):\n"
        "  trigger, stop, param:ID=NORMALIZED, plain:ID=VALUE, program:N,\n"
        "  note-on:PITCH[,VEL], note-off:PITCH, transport:play, transport:stop\n"
        "several points of one parameter at one frame: the last one counts",
        [&](std::string_view, std::string_view v) {
          // Events are appended in command-line order, not sorted by time.
          if (auto e = p.timedEvent(v)) o.events.push_back(std::move(*e));
        });
  value("--seconds", "S",
        "fixed length; default: until the phrase has ended and the output has\n"
        "stayed below -120 dBFS for 0.5 s (at most phrase + release + 12 s)",
        [&](std::string_view name, std::string_view v) {
          if (auto s = p.seconds(name, v, false)) o.seconds = *s;
        });
  value("--float", "32|64", "sample format of the file and of processing (default 32)",
        [&](std::string_view name, std::string_view v) {
          if (v == "32" || v == "64") return void(o.floatBits = v == "32" ? 32 : 64);
          p.fail(std::string(name) + ": " + inQuotes(v) + " is not 32 or 64");
        });
  value("--png", "FILE", "also draw the waveform and a spectrogram", [&](std::string_view name, std::string_view v) {
    if (v.empty()) return p.fail(std::string(name) + ": the file name is empty");
    o.png = pathOf(v);
  });
  line.flag("-q,--quiet", "no progress or summary", [&o] { o.quiet = true; });
  line.flag("--list-params", "print the parameter ids, names, ranges and defaults",
            [&p] { p.result.action = CommandAction::listParams; });
  line.help("-h,--help", "this text");
}

// The checks that concern several options, once all are read.
void checkCombination(Parser& p, const std::vector<std::string>& files, bool noteGiven,
                      std::optional<StartMode> start) {
  RenderOptions& o = p.result.options;
  // Handled first because listing needs no output file and none of the checks on presets or notes
  // concern it.
  if (p.result.action == CommandAction::listParams) {
    if (!files.empty()) p.fail("--list-params takes no output file");
    return;
  }
  if (o.preset && o.presetFile) {
    return p.fail("--preset and --preset-file cannot be combined: give one preset to start from");
  }
  // "--start note" together with --note passes, as both ask for the same thing. The comparison
  // needs `start` to be an optional: an absent --start must not conflict with --note.
  if (start && *start != StartMode::note && noteGiven) {
    return p.fail(std::string("--start ") + (*start == StartMode::trigger ? "trigger" : "none") +
                  " and --note cannot be combined: --note starts the render with its note-on");
  }
  // An explicit --start wins; otherwise --note alone selects the note and neither selects the
  // trigger.
  o.start = start.value_or(noteGiven ? StartMode::note : StartMode::trigger);
  // Gives "--start note" without --note a default note, so that in note mode o.note is always
  // filled.
  if (o.start == StartMode::note && !o.note) o.note = NoteSetting{};
  if (o.allPresetsDir) {
    p.result.action = CommandAction::allPresets;
    // Runs before the output file checks and returns, because this mode takes a folder and would
    // otherwise fail for lack of OUT.wav.
    if (o.preset || o.presetFile || o.program) {
      p.fail("--all-presets renders every factory preset and takes no --preset, --preset-file or --program");
    } else if (o.png) {
      p.fail("--all-presets names its own pictures and takes no --png");
    } else if (!files.empty()) {
      p.fail("--all-presets names its own files and takes no output file: " + inQuotes(files[0]));
    }
    return;
  }
  if (files.empty()) {
    p.fail("no output file given (OUT.wav; see --help)");
  } else if (files.size() > 1) {
    // At this point `files` can hold a second name, since the parser was told to accept two.
    p.fail("more than one output file: " + inQuotes(files[0]) + " and " + inQuotes(files[1]));
  } else if (files[0].empty()) {
    p.fail("the output file name is empty");
  } else {
    o.out = std::filesystem::path(files[0]);
  }
}

}  // namespace

ParseResult parseRenderOptions(std::span<const std::string> args) {
  Parser p;
  bool noteGiven = false;
  std::optional<StartMode> start;
  std::vector<std::string> files;
  // Declared after the variables its callbacks refer to, so it is destroyed before them.
  cli::CommandLine line(kUsage, kFooter, kHelpColumn);
  declareOptions(line, p, noteGiven, start);
  // The output file, and a second one only so that the error can name both.
  line.files(2, files);
  const cli::CommandLine::Result read = line.parse(args);
  if (read.help) {
    // Help is looked at before the error and returns without the combination checks, so it needs
    // no output file.
    p.result.action = CommandAction::help;
    return p.result;
  }
  if (!read.error.empty()) {
    // When a reader caused the stop, its message is already stored and fail leaves it alone. For
    // errors the command line finds itself, such as an unknown option, this call stores the text.
    p.fail(read.error);
    return p.result;
  }
  checkCombination(p, files, noteGiven, start);
  return p.result;
}

// Declares the options against a throwaway Parser. Nothing is parsed, so no reader runs, and the
// help comes from the same declarations that parsing uses.
std::string usageText() {
  Parser p;
  bool noteGiven = false;
  std::optional<StartMode> start;
  cli::CommandLine line(kUsage, kFooter, kHelpColumn);
  declareOptions(line, p, noteGiven, start);
  return line.helpText();
}

SoundValues initialSoundValues(const RenderOptions& options) {
  // Lays the single settings over the preset or the defaults, in order: with --preset 3 --param
  // 9=0.2 --param 9=0.7, parameter 9 ends at 0.7 and the rest keep preset 3's values. For
  // --preset-file, loadPresetSound must have run first; until then presetSound is empty and the
  // defaults are used.
  SoundValues values = options.presetSound ? options.presetSound->values : defaultSoundSettings();
  for (const ParamSetting& s : options.params) values[s.id] = s.normalized;
  return values;
}

}  // namespace riser::render
