/*
 * Puts render options into words for people, as lists of short phrases and as a table of all
 * parameters. describeSettings sorts the phrases into host, sound and events, which writePicture
 * joins and wraps, so they carry no separators or line breaks. Parameter values pass through
 * parameterSettingText both for the starting sound and for timed events, so the two read alike.
 */
#include "render/settings_text.h"

#include <cstdio>

#include "params/number_text.h"
#include "params/parameter_table.h"
#include "params/value_mapping.h"
#include "params/value_text.h"
#include "presets/factory_bank.h"

namespace riser::render {

namespace {

std::string number(double v) { return formatGeneral(v); }

std::string programText(int index) {
  // The index is not checked here; it must already be a valid position in the factory bank.
  return "program " + std::to_string(index) + " (" + kFactoryPresets()[static_cast<std::size_t>(index)].name + ")";
}

std::string eventText(const TimedEvent& e) {
  const std::string at = number(e.seconds) + " s ";
  switch (e.kind) {
    case TimedEventKind::trigger: return at + "trigger";
    case TimedEventKind::stop: return at + "stop";
    case TimedEventKind::param: return at + parameterSettingText(e.id, e.value);
    case TimedEventKind::program: return at + programText(e.program);
    // value holds the velocity for a note-on but a normalized value for a param event, so it can
    // only be read together with kind.
    case TimedEventKind::noteOn: return at + "note-on " + std::to_string(e.pitch) + " vel " + number(e.value);
    case TimedEventKind::noteOff: return at + "note-off " + std::to_string(e.pitch);
    case TimedEventKind::transportPlay: return at + "transport plays";
    case TimedEventKind::transportStop: return at + "transport stops";
  }
  // Reached only if kind holds none of the enumerators. The switch has no default, so compilers
  // can warn when a new kind is not handled.
  return at;
}

}  // namespace

std::string parameterSettingText(std::uint32_t id, double normalized) {
  // The check comes before kParameterSpecs is indexed; an unknown id is shown with its raw
  // normalized number.
  if (!isParamId(id)) return "parameter " + std::to_string(id) + " = " + number(normalized);
  return std::string(kParameterSpecs[id].name) + " " + formatParameterValue(id, normalized);
}

SettingsDescription describeSettings(const RenderOptions& o) {
  SettingsDescription d;
  d.host.push_back(std::to_string(o.sampleRate) + " Hz");
  d.host.push_back(std::to_string(o.floatBits) + "-bit float");
  d.host.push_back(std::to_string(o.blockSize) + "-frame blocks");
  d.host.push_back((o.tempo ? number(*o.tempo) + " BPM" : std::string("no host tempo")) + " " +
                   std::to_string(o.timeSigNumerator) + "/" + std::to_string(o.timeSigDenominator));
  d.host.push_back(o.playing ? "transport playing" : "transport stopped");
  switch (o.start) {
    case StartMode::trigger:
      d.host.push_back("started by Trigger");
      break;
    case StartMode::note: {
      // The note is set whenever start is StartMode::note; the fallback, pitch 60 at velocity 1,
      // keeps this defined if options are built another way.
      const NoteSetting note = o.note.value_or(NoteSetting{});
      d.host.push_back("note-on " + std::to_string(note.pitch) + " vel " + number(note.velocity));
      break;
    }
    case StartMode::none:
      d.host.push_back("silent until an --at event");
      break;
  }
  if (o.releaseAt) d.host.push_back("note-off at " + number(*o.releaseAt) + " s");
  d.host.push_back(o.seconds ? number(*o.seconds) + " s" : std::string("until silent"));

  // The value each parameter ends up with, in the order they were first given.
  std::vector<std::uint32_t> order;
  // Holds the final values after all settings are applied in order, so a repeated parameter is
  // listed once, at its first place but with its last value. Setting 3 to 0.2, 5 to 0.4 and 3 to
  // 0.9 lists 3 at 0.9, then 5 at 0.4.
  const SoundValues values = initialSoundValues(o);
  for (const ParamSetting& s : o.params) {
    bool seen = false;
    for (std::uint32_t id : order) seen = seen || id == s.id;
    if (!seen) order.push_back(s.id);
  }
  if (o.presetSound) d.sound.push_back("preset " + o.presetSound->name);
  if (o.program) d.sound.push_back(programText(*o.program) + " at 0 s");
  for (std::uint32_t id : order) d.sound.push_back(parameterSettingText(id, values[id]));
  // Keeps the list from being empty, so the "Sound: " label in the picture has text after it.
  if (d.sound.empty()) d.sound.push_back("all parameters at their defaults");

  for (const TimedEvent& e : o.events) d.events.push_back(eventText(e));
  return d;
}

std::vector<std::string> parameterListing() {
  std::vector<std::string> lines;
  lines.push_back("id  name             range                default (normalized, text)");
  for (std::uint32_t id = 0; id < static_cast<std::uint32_t>(kParamCount); ++id) {
    const ParameterSpec& s = kParameterSpecs[id];
    std::string range = number(s.minValue) + ".." + number(s.maxValue);
    if (s.units[0] != '\0') range += std::string(" ") + s.units;
    char line[160];
    // The column widths match the heading above. snprintf cuts an overlong row at 159 characters,
    // and the temporary strings behind c_str() live until the call returns.
    std::snprintf(line, sizeof line, "%-3u %-16s %-20s %s  %s", id, s.name, range.c_str(),
                  formatFixed(defaultNormalized(id), 6).c_str(), formatParameterValue(id, defaultNormalized(id)).c_str());
    std::string text = line;
    // Appended to the string rather than the buffer, so the notes are not subject to its limit.
    if (id == kTrigger || id == kStopAll) text += "   (command: --at S:trigger / --at S:stop)";
    if (id == kPhrasePosition) text += "   (read-only output)";
    lines.push_back(text);
  }
  return lines;
}

}  // namespace riser::render
