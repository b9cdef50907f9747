#pragma once
// The factory bank as .vstpreset files: each preset's sound made in the loaded module, saved
// under the preset's name.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "pluginterfaces/base/ipluginbase.h"

namespace riser::vstpresets {

/// "01 / White Horizon" gives "01 - White Horizon.vstpreset": the name made safe for file
/// systems (presets/file_names.h), plus the extension; UTF-8 stays UTF-8 on every system.
std::filesystem::path vstPresetFileName(std::string_view presetName);

/// One .vstpreset file to write: its name in the preset folder and its bytes.
struct VstPresetFile {
  std::filesystem::path name;
  std::vector<char> bytes;
};

/// One file per factory preset, in bank order, each preset's sound made in a fresh instance of
/// the factory's processor class; the metadata names that class as the factory describes it.
/// Stops at the first failure with `error` naming the preset.
bool makeFactoryVstPresets(Steinberg::IPluginFactory& factory, std::vector<VstPresetFile>& files, std::string& error);

}  // namespace riser::vstpresets
