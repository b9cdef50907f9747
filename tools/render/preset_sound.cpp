/*
 * Converts factory rows and preset files into one form, a name with a full set of values, through
 * storedSoundValues.
 */
#include "render/preset_sound.h"

#include "cli/quoted_text.h"
#include "params/value_mapping.h"
#include "presets/factory_bank.h"
#include "presets/preset_file.h"

namespace riser::render {

using cli::inQuotes;

SoundValues storedSoundValues(const SoundSettings& stored) {
  // Starting from the defaults and copying only kSoundParams keeps out whatever the source holds
  // for the other parameters.
  SoundValues values = defaultSoundSettings();
  for (ParamId id : kSoundParams) values[id] = stored[id];
  return values;
}

PresetSound factoryPresetSound(int index) {
  const FactoryPreset& row = kFactoryPresets()[static_cast<std::size_t>(index)];
  return PresetSound{row.name, storedSoundValues(row.values)};
}

PresetSound presetSoundOf(const PresetData& preset) {
  return PresetSound{preset.name, storedSoundValues(preset.values)};
}

bool loadPresetSound(RenderOptions& options, std::string& error) {
  error.clear();
  // Having no file to read is a success and leaves options.presetSound as it was.
  if (!options.presetFile) return true;
  PresetData preset;
  std::string message;
  if (!readPresetFile(*options.presetFile, preset, message)) {
    error = "--preset-file " + inQuotes(options.presetFile->string()) + ": " + message;
    return false;
  }
  // Assigned only after a complete read, so a failed one leaves the options unchanged.
  options.presetSound = presetSoundOf(preset);
  return true;
}

}  // namespace riser::render
