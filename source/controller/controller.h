#pragma once
// The edit controller: describes the 34 parameters, formats and parses their values,
// follows the processor's state, keeps the active user preset and maps MIDI controllers.

#include <string>

#include "editor/editor_controller.h"
#include "editor/window_services.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "presets/preset_data.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

namespace riser {

class Controller : public Steinberg::Vst::EditControllerEx1,
                   public Steinberg::Vst::IMidiMapping,
                   public EditorController {
 public:
  /// A controller whose editor windows come from `services`; by default none can be made, as
  /// in a build without a window back-end.
  explicit Controller(WindowServices& services = headlessWindowServices()) : windowServices_(services) {}

  /// Builds the root unit with the factory bank as its program list, and registers the 34
  /// parameters of the table, the STOP button and the program change.
  Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
  /// Takes every parameter value from the processor's state; clears the active user preset.
  Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
  /// Restores the active user preset ("VKSD" stream); parameter values are not touched.
  Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
  /// Saves the active user preset ("VKSD" stream).
  Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;
  /// The display text of a value, the same text the editor shows.
  Steinberg::tresult PLUGIN_API getParamStringByValue(Steinberg::Vst::ParamID id,
                                                      Steinberg::Vst::ParamValue valueNormalized,
                                                      Steinberg::Vst::String128 string) override;
  /// A typed text (a step's display text or a plain number) back to a normalized value.
  Steinberg::tresult PLUGIN_API getParamValueByString(Steinberg::Vst::ParamID id, Steinberg::Vst::TChar* string,
                                                      Steinberg::Vst::ParamValue& valueNormalized) override;
  Steinberg::Vst::ParamValue PLUGIN_API normalizedParamToPlain(Steinberg::Vst::ParamID id,
                                                               Steinberg::Vst::ParamValue valueNormalized) override;
  Steinberg::Vst::ParamValue PLUGIN_API plainParamToNormalized(Steinberg::Vst::ParamID id,
                                                               Steinberg::Vst::ParamValue plainValue) override;
  /// The SDK looks these up with a throwing index; a host's bad index must get a result code.
  Steinberg::tresult PLUGIN_API getParameterInfo(Steinberg::int32 paramIndex,
                                                 Steinberg::Vst::ParameterInfo& info) override;
  Steinberg::tresult PLUGIN_API getUnitInfo(Steinberg::int32 unitIndex, Steinberg::Vst::UnitInfo& info) override;

  /// The editor view for "editor", on the controller's window services; none for any other name.
  Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;

  // The host edits, for the editor as for the host: the SDK's own.
  Steinberg::Vst::EditController* editController() override { return this; }
  Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID id) override {
    return EditControllerEx1::getParamNormalized(id);
  }
  /// The SDK's; a program change also loads that factory preset's sound (loadProgram).
  Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID id,
                                                   Steinberg::Vst::ParamValue value) override;
  Steinberg::tresult beginEdit(Steinberg::Vst::ParamID id) override { return EditControllerEx1::beginEdit(id); }
  Steinberg::tresult performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override {
    return EditControllerEx1::performEdit(id, value);
  }
  Steinberg::tresult endEdit(Steinberg::Vst::ParamID id) override { return EditControllerEx1::endEdit(id); }

  /// Controllers 74, 120 and 123 on bus 0, channel 0.
  Steinberg::tresult PLUGIN_API getMidiControllerAssignment(Steinberg::int32 busIndex, Steinberg::int16 channel,
                                                            Steinberg::Vst::CtrlNumber midiControllerNumber,
                                                            Steinberg::Vst::ParamID& id) override;

  /// The active user preset; an empty name means none is active.
  const PresetData& currentPreset() const override { return currentPreset_; }
  /// The trigger rule of the component states given so far, the processor's own.
  TriggerRule triggerRule() const override { return triggerRule_; }

  // Preset operations (controller_presets.cpp). They run on the UI thread and send the sound to
  // the host as edits; the host's answers are ignored, and without a handler nothing is sent.

  /// The current normalized values of the stored parameters; defaults for the other four.
  SoundSettings collectSoundSettings() override;
  /// Sets every stored parameter as one group of host edits, then marks the project dirty.
  /// Trigger, stop, bypass and phrase position are never touched.
  void applySoundSettings(const SoundSettings& values);
  /// Remembers a preset that was just saved as the active one; the sound stays as it is.
  void setCurrentPreset(const PresetData& preset) override;
  /// Makes a user preset the active one and applies its sound. False, with nothing changed,
  /// when its name or a stored value would not pass the blob encoder.
  bool loadPreset(const PresetData& preset) override;
  /// Applies factory preset `index` (0..19) and clears the active user preset; other indices do nothing.
  void applyFactoryPreset(int index) override;
  /// The first factory preset whose sound equals the current values, or -1.
  int findFactoryPreset() override;
  /// The preset text the editor shows for the current sound.
  std::string presetDisplayName() override;
  /// A host refresh that could not be asked for inside the host's own call, asked for now.
  void deliverDeferredRefresh() override;
  /// The host's menu through IComponentHandler3, when its component handler has one.
  Steinberg::IPtr<Steinberg::Vst::IContextMenu> createContextMenu(Steinberg::IPlugView* view,
                                                                   Steinberg::Vst::ParamID id) override;
  /// A .vstpreset file's preset (vst_preset_reader.h).
  bool readVstPreset(std::span<const std::uint8_t> bytes, PresetData& preset, std::string& error) override;

  OBJ_METHODS(Controller, EditControllerEx1)
  DEFINE_INTERFACES
    DEF_INTERFACE(IMidiMapping)
  END_DEFINE_INTERFACES(EditControllerEx1)
  REFCOUNT_METHODS(EditControllerEx1)

 protected:
  void resetCurrentPreset() { currentPreset_ = PresetData{}; }

  PresetData currentPreset_;

 private:
  /// Program `index` of the factory bank, chosen by the host: the values of its sound and no
  /// active user preset, then a refresh of the host's controls. Nothing when the sound is that
  /// preset's already (hosts repeat automated values).
  void loadProgram(int index);
  /// The program change shows factory preset `index` without loading it again.
  void showProgram(int index);
  /// Asks the host to read every value again (restartComponent), at once or, in a host that
  /// hangs when asked inside its own preset load, from the editor's timer.
  void refreshHostControls();

  bool deferRefreshes_ = false;
  bool refreshPending_ = false;
  TriggerRule triggerRule_ = kDefaultTriggerRule;
  WindowServices& windowServices_;
};

}  // namespace riser
