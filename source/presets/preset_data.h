#pragma once
// A preset in memory and the set of parameters a preset carries.

#include <array>
#include <cstdint>
#include <string>

#include "params/param_ids.h"
#include "params/parameter_table.h"

namespace riser {

/// 34 normalized values indexed by ParamId; the kSoundParams entries carry meaning.
using SoundSettings = std::array<double, kParamCount>;

/// The parameters a preset stores, ascending: the table's rows kept in presets.
inline constexpr auto kSoundParams = paramsStored<ParamStorage::inPresets>();

constexpr bool isSoundParam(std::uint32_t id) {
  return isParamId(id) && kParameterSpecs[id].storage == ParamStorage::inPresets;
}

/// SoundSettings holding defaultNormalized of every parameter.
SoundSettings defaultSoundSettings();

struct PresetData {
  std::string name;  // UTF-8
  SoundSettings values = defaultSoundSettings();
};

}  // namespace riser
