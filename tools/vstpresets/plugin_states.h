#pragma once
// A sound's states as the plug-in itself writes them, made the way a host would: parameter
// changes delivered in a process block, then the processor's state, handed to the controller.

#include <span>
#include <string>
#include <vector>

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/vsttypes.h"

namespace riser::vstpresets {

struct ParameterValue {
  Steinberg::Vst::ParamID id = 0;
  Steinberg::Vst::ParamValue normalized = 0.0;
};

struct PluginStates {
  std::vector<char> component;   // the processor's getState
  std::vector<char> controller;  // the controller's getState after setComponentState
};

/// In a fresh processor and controller of `processorClass`: processing started, one block whose
/// parameter changes carry `values` at its first frame, processing stopped; then the processor's
/// state, given to the controller with setComponentState, and the controller's state. The pair
/// is torn down before the call returns. False with `error` set when any step fails.
bool pluginStatesFor(Steinberg::IPluginFactory& factory, const Steinberg::FUID& processorClass,
                     std::span<const ParameterValue> values, PluginStates& states, std::string& error);

}  // namespace riser::vstpresets
