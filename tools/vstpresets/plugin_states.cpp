/*
 * Runs a plug-in briefly to obtain the states it saves for a set of parameter values.
 * pluginStatesFor owns the processor and controller pair, makeStates takes it through start, one
 * block, stop and the state calls, and failed turns a result code into an error text. The order
 * matters: the values reach the processor through the block, and the controller's state is read
 * after it has received the processor's.
 */
#include "vstpresets/plugin_states.h"

#include <algorithm>
#include <memory>

#include "host/parameter_changes.h"
#include "host/plugin_pair.h"
#include "host/process_context.h"

namespace riser::vstpresets {

using Steinberg::int32;
using Steinberg::kResultOk;
using Steinberg::tresult;

namespace {

// Long enough to be a real block; the sound plays no part, only the values it applied.
constexpr int32 kBlockFrames = 32;

// True means failure, so callers return false on it. Anything but kResultOk counts, including
// kResultFalse and kNotImplemented.
bool failed(tresult result, const char* what, std::string& error) {
  if (result == kResultOk) return false;
  error = std::string(what) + " failed (result " + std::to_string(result) + ")";
  return true;
}

bool makeStates(host::PluginPair& pair, std::span<const ParameterValue> values, PluginStates& states,
                std::string& error) {
  const host::ProcessSettings settings;
  if (failed(pair.startProcessing(settings), "starting to process", error)) return false;

  // Sized by the number of values but never below 1: an empty list gives 1, twelve values give 12.
  host::ParameterChanges changes(std::max<int32>(static_cast<int32>(values.size()), 1), 1);
  for (const ParameterValue& v : values) {
    if (!changes.addChange(v.id, 0, v.normalized)) {
      error = "no room for a change of parameter " + std::to_string(v.id);
      return false;
    }
  }
  Steinberg::Vst::ProcessContext context =
      host::makeProcessContext(settings.sampleRate, host::Transport{.playing = false});
  if (failed(pair.process(kBlockFrames, &changes, nullptr, &context), "the block with the values", error)) return false;
  if (failed(pair.stopProcessing(), "stopping", error)) return false;

  if (failed(pair.getProcessorState(states.component), "the processor's getState", error)) return false;
  if (failed(pair.setControllerComponentState(states.component), "the controller's setComponentState", error)) {
    return false;
  }
  return !failed(pair.getControllerState(states.controller), "the controller's getState", error);
}

}  // namespace

bool pluginStatesFor(Steinberg::IPluginFactory& factory, const Steinberg::FUID& processorClass,
                     std::span<const ParameterValue> values, PluginStates& states, std::string& error) {
  std::unique_ptr<host::PluginPair> pair = host::PluginPair::create(factory, processorClass, error);
  if (pair == nullptr) return false;
  const bool made = makeStates(*pair, values, states, error);
  // Torn down whether or not the states were made. Its results are looked at only after a failure
  // of makeStates has returned, so that first error is the one reported.
  const host::TeardownResult ended = pair->teardown();
  if (!made) return false;
  if (failed(ended.controllerTerminate, "the controller's terminate", error)) return false;
  return !failed(ended.componentTerminate, "the processor's terminate", error);
}

}  // namespace riser::vstpresets
