#pragma once
// The sound a render starts from when it names a preset: a factory preset by index, or a user
// preset file. Either reaches the plug-in as the component state, like --param.

#include <string>

#include "presets/preset_data.h"
#include "render/render_options.h"

namespace riser::render {

/// The 30 values a preset stores taken from `stored`, the four others at their defaults: a
/// preset never carries Trigger, Stop all, Bypass or the phrase position.
SoundValues storedSoundValues(const SoundSettings& stored);

/// The factory preset at `index` (0..kFactoryPresetCount-1, checked by the caller).
PresetSound factoryPresetSound(int index);

PresetSound presetSoundOf(const PresetData& preset);

/// Reads options.presetFile, if one is given, into options.presetSound. False with the reader's
/// message in `error` when the file cannot be used.
bool loadPresetSound(RenderOptions& options, std::string& error);

}  // namespace riser::render
