/*
 * Builds the factory bank as preset files in memory. makeFactoryVstPresets finds the processor
 * class and fills in the metadata that the presets share. Then, for each preset, it turns the
 * sound into parameter values, has the plug-in produce its states from them and packs states and
 * metadata into bytes. Nothing is written to disk here.
 */
#include "vstpresets/factory_vstpresets.h"

#include <optional>
#include <utility>
#include <vector>

#include "host/factory_classes.h"
#include "moduleinfo/factory_module_info.h"
#include "presets/factory_bank.h"
#include "presets/file_names.h"
#include "presets/preset_file.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "vstpresets/plugin_states.h"
#include "vstpresets/preset_meta_info.h"
#include "vstpresets/vstpreset_bytes.h"

namespace riser::vstpresets {
namespace {

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : "|") + part;
  return text;
}

// The processor class as a host lists it: name, vendor (the factory's when the class names
// none) and sub-categories.
bool describeProcessor(Steinberg::IPluginFactory& factory, const Steinberg::FUID& processorClass,
                       PresetMetaInfo& info, std::string& error) {
  moduleinfo::ModuleInfo module;
  if (!moduleinfo::readFactoryModuleInfo(factory, "", module, error)) return false;
  Steinberg::TUID cid;
  processorClass.toTUID(cid);
  // The module info holds class ids as text, so the id is brought into that form before the
  // comparison.
  const std::string processorCid = moduleinfo::cidText(cid);
  for (const moduleinfo::ClassEntry& entry : module.classes) {
    if (entry.cid != processorCid) continue;
    info.plugInName = entry.name;
    info.plugInVendor = entry.vendor;
    info.plugInCategory = joined(entry.subCategories);
    return true;
  }
  error = "the factory describes no class " + processorCid;
  return false;
}

std::vector<ParameterValue> soundValues(const SoundSettings& values) {
  std::vector<ParameterValue> changes;
  // The settings are indexed by parameter id, not by place in kSoundParams. Parameters outside
  // that list are not sent, so no preset value reaches them.
  for (ParamId id : kSoundParams) {
    changes.push_back(ParameterValue{static_cast<Steinberg::Vst::ParamID>(id), values[static_cast<std::size_t>(id)]});
  }
  return changes;
}

}  // namespace

std::filesystem::path vstPresetFileName(std::string_view presetName) {
  const std::string name = fileNameSafe(presetName) + std::string(kVstPresetExtension);
  // Going through u8string tells the path that the bytes are UTF-8; a plain string would be read
  // in the system's narrow encoding, which on Windows need not be UTF-8.
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

bool makeFactoryVstPresets(Steinberg::IPluginFactory& factory, std::vector<VstPresetFile>& files, std::string& error) {
  const std::optional<Steinberg::FUID> processorClass = host::findClassByCategory(factory, kVstAudioEffectClass);
  if (!processorClass) {
    error = "the factory has no audio module class";
    return false;
  }
  PresetMetaInfo info;
  if (!describeProcessor(factory, *processorClass, info, error)) return false;

  // Cleared only once the class is described, so an earlier failure leaves the caller's list as it
  // was; a failure in the loop leaves the presets finished before it.
  files.clear();
  for (const FactoryPreset& preset : kFactoryPresets()) {
    info.name = preset.name;
    PluginStates states;
    if (!pluginStatesFor(factory, *processorClass, soundValues(preset.values), states, error)) {
      error = "'" + info.name + "': " + error;
      return false;
    }
    VstPresetFile file{vstPresetFileName(preset.name), {}};
    if (!vstPresetBytes(*processorClass, states, metaInfoXml(info), file.bytes)) {
      error = "'" + info.name + "': the preset file writer failed";
      return false;
    }
    files.push_back(std::move(file));
  }
  return true;
}

}  // namespace riser::vstpresets
