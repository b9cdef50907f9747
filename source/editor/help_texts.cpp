/*
 * Turns a hovered row index into the footer's line of help. The index gives a row, the row's id
 * gives a name from the parameter table, and a linear search of a small local table gives the
 * text, with a general sentence for ids it does not list.
 */
#include "editor/help_texts.h"

#include <array>

#include "params/parameter_table.h"

namespace riser {
namespace {

struct ParameterHelp {
  std::int32_t paramId;
  const char* text;
};

constexpr const char* kGeneralHelp = "Drag up/down. Shift for fine adjustment. Double-click to reset.";

constexpr std::array<ParameterHelp, 5> kParameterHelp{{
    {kDuration, "Bars follow the host time signature; default 4/4. Length is captured at trigger."},
    {kMotionCurve, "Shapes the upward motion; DOWN plays this trajectory backwards."},
    {kMidiMode, "ONE SHOT plays the whole rise. NOTE GATE follows the held MIDI note."},
    {kPitchRange, "0 = fixed pitch; 12 = one octave; DOWN falls back to the MIDI root."},
    {kFallbackTempo, "Used only when the host does not supply tempo. Synced playback follows the host."},
}};

}  // namespace

const char* parameterHelpText(std::int32_t paramId) {
  for (const ParameterHelp& help : kParameterHelp) {
    if (help.paramId == paramId) return help.text;
  }
  return kGeneralHelp;
}

std::string helpLineText(std::span<const ControlSpec> controls, int hoverIndex) {
  if (hoverIndex < 0 || static_cast<std::size_t>(hoverIndex) >= controls.size()) return kIdleHelpText;
  const std::int32_t id = controls[static_cast<std::size_t>(hoverIndex)].paramId;
  // The id indexes kParameterSpecs below without a bounds test, so an id that is not a parameter
  // has to leave here with the idle text.
  if (!isParamId(static_cast<std::uint32_t>(id))) return kIdleHelpText;
  std::string line = kParameterSpecs[static_cast<std::size_t>(id)].name;
  line += "  -  ";
  line += parameterHelpText(id);
  return line;
}

}  // namespace riser
