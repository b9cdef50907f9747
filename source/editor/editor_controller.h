#pragma once
// What the editor asks of its edit controller: the values it shows, host edits of them, and the
// preset operations. The plug-in's controller implements it; the editor knows nothing else of it.

#include <cstdint>
#include <span>
#include <string>

#include "params/trigger_rule.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstcontextmenu.h"
#include "pluginterfaces/vst/vsttypes.h"
#include "presets/preset_data.h"

namespace Steinberg {
class IPlugView;
}  // namespace Steinberg

namespace Steinberg::Vst {
class EditController;
}  // namespace Steinberg::Vst

namespace riser {

class EditorController {
 public:
  virtual ~EditorController() = default;

  /// The SDK controller that the view holds a reference to while it lives.
  virtual Steinberg::Vst::EditController* editController() = 0;

  // One host edit, as IEditController and the host's component handler have them: the editor
  // opens it, sets and sends each value, and closes it.
  virtual Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID id) = 0;
  virtual Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID id,
                                                           Steinberg::Vst::ParamValue value) = 0;
  virtual Steinberg::tresult beginEdit(Steinberg::Vst::ParamID id) = 0;
  virtual Steinberg::tresult performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) = 0;
  virtual Steinberg::tresult endEdit(Steinberg::Vst::ParamID id) = 0;
  /// What a change of the trigger does in the processor, which decides what a TRIGGER click sends.
  virtual TriggerRule triggerRule() const = 0;
  /// The host's context menu for parameter `id` of `view` (automation, MIDI learn and the like),
  /// to which the editor adds its own items; null when the host offers none.
  virtual Steinberg::IPtr<Steinberg::Vst::IContextMenu> createContextMenu(Steinberg::IPlugView* view,
                                                                           Steinberg::Vst::ParamID id) = 0;

  // The preset operations, which send the sound to the host as one group of edits.

  /// The active user preset; an empty name means none is active.
  virtual const PresetData& currentPreset() const = 0;
  /// The current normalized values of the stored parameters.
  virtual SoundSettings collectSoundSettings() = 0;
  /// Remembers a preset that was just saved as the active one; the sound stays as it is.
  virtual void setCurrentPreset(const PresetData& preset) = 0;
  /// Makes a user preset the active one and applies its sound; false, with nothing changed,
  /// when its name or a value would not pass the blob encoder.
  virtual bool loadPreset(const PresetData& preset) = 0;
  /// Applies factory preset `index` and clears the active user preset.
  virtual void applyFactoryPreset(int index) = 0;
  /// The first factory preset whose sound equals the current values, or -1.
  virtual int findFactoryPreset() = 0;
  /// The preset text the editor shows for the current sound.
  virtual std::string presetDisplayName() = 0;
  /// The preset of a .vstpreset file's bytes (its sound, and the name of the user preset its
  /// controller state carries, if any); false with a message for a file that is not one of ours.
  virtual bool readVstPreset(std::span<const std::uint8_t> bytes, PresetData& preset, std::string& error) = 0;
  /// Called by the editor's timer: a host refresh the controller could not ask for during the
  /// host's own call is asked for now.
  virtual void deliverDeferredRefresh() = 0;
};

}  // namespace riser
