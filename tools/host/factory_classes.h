#pragma once
// Looking up classes in a plug-in factory.

#include <optional>

#include "pluginterfaces/base/ipluginbase.h"

namespace riser::host {

// The class ID of the first class of the category (kVstAudioEffectClass for processors).
std::optional<Steinberg::FUID> findClassByCategory(Steinberg::IPluginFactory& factory, const char* category);

}  // namespace riser::host
