#pragma once
// A whole .vstpreset file in memory, written by the SDK's PresetFile.

#include <string_view>
#include <vector>

#include "pluginterfaces/base/funknown.h"
#include "vstpresets/plugin_states.h"

namespace riser::vstpresets {

/// Header with `processorClass`, the chunks 'Comp' and 'Cont' from `states` and 'Info' holding
/// `metaInfoXml`, then the chunk list. False when the SDK's writer fails.
bool vstPresetBytes(const Steinberg::FUID& processorClass, const PluginStates& states, std::string_view metaInfoXml,
                    std::vector<char>& out);

}  // namespace riser::vstpresets
