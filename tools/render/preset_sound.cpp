/*
 * Turns a factory row or a preset read from a file into the name and complete value set a render
 * starts from. Both sources end in storedSoundValues. A file is first read into a local
 * PresetData, so a failed read leaves options.presetSound as it was and returns the reader's
 * message behind the option's name and path.
 */
#include "render/preset_sound.h"

#include <filesystem>
#include <optional>
#include <vector>

#include "cli/quoted_text.h"
#include "controller/vst_preset_reader.h"
#include "params/value_mapping.h"
#include "presets/factory_bank.h"
#include "presets/preset_file.h"
#include "presets/preset_name_from_path.h"

namespace riser::render {

using cli::inQuotes;

SoundValues storedSoundValues(const SoundSettings& stored) {
  // Starting from the defaults gives ids outside kSoundParams a defined value, whatever `stored`
  // holds there.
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

namespace {

// A .vstpreset file's preset, named as its user preset, else as the factory preset whose sound it
// holds, else after the file.
bool readVstPresetFile(const std::filesystem::path& path, PresetData& preset, std::string& message) {
  std::vector<std::uint8_t> bytes;
  if (!readFileBytes(path, kMaxVstPresetFileSize, bytes, message) || !readVstPreset(bytes, preset, message)) {
    return false;
  }
  if (!preset.name.empty()) return true;
  // Looked up by sound, and a negative index means no match; a name stored in the file has already
  // won above.
  const int factory = findFactoryPresetIndex(preset.values);
  if (factory >= 0) {
    preset.name = kFactoryPresets()[static_cast<std::size_t>(factory)].name;
  } else if (const std::optional<std::string> name = presetNameFromPath(path)) {
    preset.name = *name;
  }
  return true;
}

}  // namespace

bool loadPresetSound(RenderOptions& options, std::string& error) {
  error.clear();
  // Without a file this succeeds and keeps a sound that --preset has already set.
  if (!options.presetFile) return true;
  PresetData preset;
  std::string message;
  const bool read = hasVstPresetExtension(*options.presetFile)
                        ? readVstPresetFile(*options.presetFile, preset, message)
                        : readPresetFile(*options.presetFile, preset, message);
  if (!read) {
    error = "--preset-file " + inQuotes(options.presetFile->string()) + ": " + message;
    return false;
  }
  options.presetSound = presetSoundOf(preset);
  return true;
}

}  // namespace riser::render
