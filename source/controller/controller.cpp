/*
 * Connects a VST 3 host to the plug-in's parameter tables, text formats and factory bank.
 * initialize must run first: it fills the SDK's unit, parameter and program lists that the later
 * queries read. Values from the host and from a loaded component state both pass through
 * setParamNormalized, where a program change also loads a factory sound. The component state
 * carries the sound, while the controller's own state carries just the active user preset, so the
 * two streams restore different things.
 */
#include "controller/controller.h"

#include <array>
#include <cstring>

#include "controller/controller_state.h"
#include "controller/host_quirks.h"
#include "controller/midi_mapping.h"
#include "controller/parameter_registration.h"
#include "editor/editor.h"
#include "editor/window_services.h"
#include "identity/identity.h"
#include "params/command_params.h"
#include "vst/component_state.h"
#include "vst/text_conversion.h"
#include "params/value_mapping.h"
#include "params/value_text.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "presets/factory_bank.h"

namespace riser {

using namespace Steinberg;
using namespace Steinberg::Vst;

tresult PLUGIN_API Controller::initialize(FUnknown* context) {
  const tresult result = EditControllerEx1::initialize(context);
  if (result != kResultOk) return result;

  // A context without IHostApplication, or a host that gives no name, leaves deferRefreshes_
  // false, so refreshes are asked for at once.
  FUnknownPtr<IHostApplication> host(context);
  String128 hostName{};
  if (host && host->getName(hostName) == kResultOk) {
    deferRefreshes_ = hostHangsOnRestartInPresetLoads(narrowHostText(hostName).data());
  }

  String128 unitName;
  widenToHostText(kProductName, unitName);
  // The unit refers to its program list by ID, so this ID must equal the one given to the
  // ProgramList below.
  addUnit(new Unit(unitName, kRootUnit, kNoParentUnitId, static_cast<ProgramListID>(kProgramParamId)));
  registerParameters(parameters);
  // The factory bank as the root unit's program list; its parameter is the program change.
  String128 listName;
  widenToHostText(kProgramListName, listName);
  auto* programs = new ProgramList(listName, static_cast<ProgramListID>(kProgramParamId), kRootUnit);
  for (const FactoryPreset& preset : kFactoryPresets()) {
    String128 programName;
    widenToHostText(preset.name, programName);
    // Programs keep the bank's order. With 20 presets the SDK's list has a step count of 19:
    // program 5 sits at 5/19, about 0.263, and min(19, int(0.263 * 20)) gives 5 again.
    programs->addProgram(programName);
  }
  addProgramList(programs);
  // getParameter builds the list parameter from the names added so far and takes the list's ID as
  // its parameter ID, so it must come after the loop.
  parameters.addParameter(programs->getParameter());
  return kResultOk;
}

tresult PLUGIN_API Controller::setParamNormalized(ParamID id, ParamValue value) {
  const tresult result = EditControllerEx1::setParamNormalized(id, value);
  // The SDK stores the value first; an ID it refuses never loads a program.
  if (result == kResultOk && id == kProgramParamId) loadProgram(factoryProgramIndex(value));
  return result;
}

tresult PLUGIN_API Controller::setComponentState(IBStream* state) {
  if (state == nullptr) return kResultFalse;
  std::array<double, kParamCount> values{};
  TriggerRule loadedRule = kDefaultTriggerRule;
  // Reading into locals means a refused stream changes no parameter, rule or preset.
  if (!readComponentState(state, values, loadedRule)) return kResultFalse;
  // Stored values arrive clamped to 0..1, so 1.7 becomes 1.0. Transient parameters and IDs past
  // the stream's count get their defaults: a count of 30 leaves 30 to 33 at default.
  for (std::uint32_t id = 0; id < kParamCount; ++id) setParamNormalized(id, values[id]);
  // The processor takes the same rule from the same stream, so the editor's button and the
  // processor agree on what a click is.
  triggerRule_ = triggerRuleAfterLoad(triggerRule_, loadedRule);
  // Hosts normally call setState after this, which brings the saved user preset back.
  resetCurrentPreset();
  // A state of a factory preset's sound shows that program; any other keeps the last one.
  if (const int program = findFactoryPreset(); program >= 0) showProgram(program);
  return kResultOk;
}

tresult PLUGIN_API Controller::setState(IBStream* state) { return readControllerState(state, currentPreset_); }

tresult PLUGIN_API Controller::getState(IBStream* state) { return writeControllerState(state, currentPreset_); }

tresult PLUGIN_API Controller::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) {
  if (!isProcessedParamId(id) || string == nullptr) return kResultFalse;
  // The program change names its steps by the preset names of its list.
  if (id == kProgramParamId) return EditControllerEx1::getParamStringByValue(id, valueNormalized, string);
  // Formatting and parsing both go through textTwinOf, so a displayed text is read back by the
  // same parameter's rules.
  widenToHostText(formatParameterValue(textTwinOf(id), valueNormalized), string);
  return kResultOk;
}

tresult PLUGIN_API Controller::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) {
  if (!isProcessedParamId(id) || string == nullptr) return kResultFalse;
  if (id == kProgramParamId) return EditControllerEx1::getParamValueByString(id, string, valueNormalized);
  const NarrowText text = narrowHostText(string);
  const std::optional<double> value = parseParameterText(textTwinOf(id), text.data());
  // Text that does not parse leaves valueNormalized as the caller had it.
  if (!value) return kResultFalse;
  valueNormalized = *value;
  return kResultOk;
}

ParamValue PLUGIN_API Controller::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
  // This bypasses the SDK's Parameter objects, so plain values follow the plug-in's own mapping,
  // as in the inverse below.
  return normalizedToPlain(id, valueNormalized);
}

ParamValue PLUGIN_API Controller::plainParamToNormalized(ParamID id, ParamValue plainValue) {
  return plainToNormalized(id, plainValue);
}

tresult PLUGIN_API Controller::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
  if (paramIndex < 0 || paramIndex >= getParameterCount()) return kResultFalse;
  return EditControllerEx1::getParameterInfo(paramIndex, info);
}

tresult PLUGIN_API Controller::getUnitInfo(int32 unitIndex, UnitInfo& info) {
  if (unitIndex < 0 || unitIndex >= getUnitCount()) return kResultFalse;
  return EditControllerEx1::getUnitInfo(unitIndex, info);
}

IPlugView* PLUGIN_API Controller::createView(FIDString name) {
  // The null test must come first, as strcmp needs a valid string.
  if (name == nullptr || std::strcmp(name, "editor") != 0) return nullptr;
  // The host owns the one reference the new view starts with.
  return new Editor(*this, windowServices_);
}

IPtr<Vst::IContextMenu> Controller::createContextMenu(IPlugView* view, ParamID id) {
  if (componentHandler == nullptr) return nullptr;
  // IComponentHandler3 is optional for a host; without it the caller gets a null menu.
  const FUnknownPtr<Vst::IComponentHandler3> handler(componentHandler);
  if (!handler) return nullptr;
  // The host hands over the one reference the menu starts with.
  return owned(handler->createContextMenu(view, &id));
}

tresult PLUGIN_API Controller::getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                           CtrlNumber midiControllerNumber, ParamID& id) {
  // VST 3 hosts deliver mapped controllers as parameter changes. Without a target, id stays
  // unwritten.
  const std::optional<std::uint32_t> target = midiControllerTarget(busIndex, channel, midiControllerNumber);
  if (!target) return kResultFalse;
  id = static_cast<ParamID>(*target);
  return kResultOk;
}

}  // namespace riser
