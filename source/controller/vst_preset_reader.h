#pragma once
// .vstpreset files, the VST 3 preset container that hosts write: the sound of this plug-in's
// component state ('Comp') and the active user preset of its controller state ('Cont').

#include <cstdint>
#include <span>
#include <string>

#include "presets/preset_data.h"

namespace riser {

inline constexpr const char* kNotAVstPresetMessage = "This is not a .vstpreset file.";
inline constexpr const char* kDamagedVstPresetMessage = "This .vstpreset file is damaged.";
inline constexpr const char* kForeignVstPresetMessage = "This .vstpreset file is a preset of another plug-in.";

/// The preset a .vstpreset file holds for this plug-in: the values of its component state and
/// the name of the user preset its controller state carries (empty when none). Refused, with
/// `out` untouched and a message in `error`: a file that is no VST 3 preset, one of another
/// plug-in's class, one cut short or whose chunks lie outside it, one without a component state
/// or whose states do not read.
bool readVstPreset(std::span<const std::uint8_t> bytes, PresetData& out, std::string& error);

}  // namespace riser
