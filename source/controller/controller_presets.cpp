// The controller's preset operations: applying a sound as host edits, collecting the current
// sound, remembering the active user preset and naming the current sound.

#include <cstdint>
#include <utility>
#include <vector>

#include "controller/controller.h"
#include "controller/vst_preset_reader.h"
#include "params/command_params.h"
#include "presets/factory_bank.h"
#include "presets/preset_blob.h"

namespace riser {

SoundSettings Controller::collectSoundSettings() {
  SoundSettings values = defaultSoundSettings();
  for (const ParamId id : kSoundParams) values[static_cast<std::size_t>(id)] = getParamNormalized(id);
  return values;
}

void Controller::applySoundSettings(const SoundSettings& values) {
  // One group, so that the host can undo a preset load in one step.
  startGroupEdit();
  for (const ParamId id : kSoundParams) {
    const double value = values[static_cast<std::size_t>(id)];
    beginEdit(id);
    setParamNormalized(id, value);
    performEdit(id, value);
    endEdit(id);
  }
  finishGroupEdit();
  setDirty(true);
}

void Controller::setCurrentPreset(const PresetData& preset) {
  currentPreset_ = preset;
  setDirty(true);
}

bool Controller::loadPreset(const PresetData& preset) {
  PresetData accepted;
  try {
    // The encoder's rules decide what a loadable preset is; its bytes are not needed.
    std::vector<std::uint8_t> blob;
    std::string error;
    if (!encodePresetBlob(preset, blob, error)) return false;
    accepted = preset;
  } catch (...) {
    // Out of memory while checking or copying: nothing has changed yet.
    return false;
  }
  currentPreset_ = std::move(accepted);
  applySoundSettings(currentPreset_.values);
  return true;
}

void Controller::applyFactoryPreset(int index) {
  if (index < 0 || index >= static_cast<int>(kFactoryPresetCount)) return;
  resetCurrentPreset();
  applySoundSettings(kFactoryPresets()[static_cast<std::size_t>(index)].values);
  // The host's program display follows; the sound has gone to the host as edits already.
  showProgram(index);
  refreshHostControls();
}

void Controller::loadProgram(int index) {
  const SoundSettings& sound = kFactoryPresets()[static_cast<std::size_t>(index)].values;
  if (currentPreset_.name.empty() && sameSound(collectSoundSettings(), sound)) return;
  resetCurrentPreset();
  for (const ParamId id : kSoundParams) EditControllerEx1::setParamNormalized(id, sound[static_cast<std::size_t>(id)]);
  refreshHostControls();
}

void Controller::showProgram(int index) {
  EditControllerEx1::setParamNormalized(kProgramParamId, factoryProgramValue(index));
}

void Controller::refreshHostControls() {
  if (componentHandler == nullptr) return;
  if (deferRefreshes_) {
    refreshPending_ = true;
    return;
  }
  componentHandler->restartComponent(Steinberg::Vst::kParamValuesChanged);
}

bool Controller::readVstPreset(std::span<const std::uint8_t> bytes, PresetData& preset, std::string& error) {
  return riser::readVstPreset(bytes, preset, error);
}

void Controller::deliverDeferredRefresh() {
  if (!refreshPending_ || componentHandler == nullptr) return;
  refreshPending_ = false;
  componentHandler->restartComponent(Steinberg::Vst::kParamValuesChanged);
}

int Controller::findFactoryPreset() { return findFactoryPresetIndex(collectSoundSettings()); }

std::string Controller::presetDisplayName() { return presetDisplayText(currentPreset_, collectSoundSettings()); }

}  // namespace riser
