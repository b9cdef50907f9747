/*
 * Keeps the processor's bus lists and supplies default answers to the host's processing calls. The
 * add helpers append to lists inherited from Component, and the arrangement calls read and write
 * the buses held there, so their result depends on which buses were added first. The set-up is
 * copied into a field for subclasses, while process reports kNotImplemented until it is
 * overridden. Interface queries try the two processor interfaces, then fall back to Component.
 */
#include "sdk/audio_effect.h"

#include <new>

namespace riser::sdk {

using namespace Steinberg;
using namespace Steinberg::Vst;

AudioEffect::AudioEffect() = default;

AudioBus* AudioEffect::addAudioOutput(const TChar* name, SpeakerArrangement arrangement, BusType busType,
                                      int32 flags) {
  try {
    IPtr<AudioBus> bus = owned(new AudioBus(name, busType, flags, arrangement));
    // The list takes its own reference, so the bus outlives the local pointer and the returned raw
    // pointer stays good while the list holds it. If growing the list throws, the local pointer
    // frees the bus.
    audioOutputs.emplace_back(bus);
    return bus.get();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

EventBus* AudioEffect::addEventInput(const TChar* name, int32 channels, BusType busType, int32 flags) {
  try {
    IPtr<EventBus> bus = owned(new EventBus(name, busType, flags, channels));
    eventInputs.emplace_back(bus);
    return bus.get();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

tresult PLUGIN_API AudioEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                   SpeakerArrangement* outputs, int32 numOuts) {
  // Both checks run before a bus is touched, so a refused request changes nothing. A null array
  // passes when its count is 0.
  if (numIns != static_cast<int32>(audioInputs.size()) || numOuts != static_cast<int32>(audioOutputs.size()))
    return kResultFalse;
  if ((numIns > 0 && inputs == nullptr) || (numOuts > 0 && outputs == nullptr)) return kResultFalse;
  for (int32 i = 0; i < numIns; ++i) {
    if (auto* bus = FCast<AudioBus>(audioInputs[static_cast<size_t>(i)].get())) bus->setArrangement(inputs[i]);
  }
  for (int32 i = 0; i < numOuts; ++i) {
    if (auto* bus = FCast<AudioBus>(audioOutputs[static_cast<size_t>(i)].get())) bus->setArrangement(outputs[i]);
  }
  return kResultTrue;
}

tresult PLUGIN_API AudioEffect::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) {
  BusList* list = getBusList(kAudio, dir);
  if (list == nullptr || index < 0 || index >= static_cast<int32>(list->size())) return kInvalidArgument;
  auto* bus = FCast<AudioBus>((*list)[static_cast<size_t>(index)].get());
  if (bus == nullptr) return kResultFalse;
  arr = bus->getArrangement();
  return kResultTrue;
}

tresult PLUGIN_API AudioEffect::canProcessSampleSize(int32 symbolicSampleSize) {
  return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API AudioEffect::getLatencySamples() { return 0; }

tresult PLUGIN_API AudioEffect::setupProcessing(ProcessSetup& setup) {
  processSetup = setup;
  return kResultOk;
}

tresult PLUGIN_API AudioEffect::setProcessing(TBool /*state*/) { return kResultOk; }

tresult PLUGIN_API AudioEffect::process(ProcessData& /*data*/) { return kNotImplemented; }

uint32 PLUGIN_API AudioEffect::getTailSamples() { return kNoTail; }

uint32 PLUGIN_API AudioEffect::getProcessContextRequirements() { return contextRequirements; }

tresult PLUGIN_API AudioEffect::queryInterface(const TUID _iid, void** obj) {
  // On a match the macro adds a reference and returns, so the lines below see only other ids.
  QUERY_INTERFACE(_iid, obj, IAudioProcessor::iid, IAudioProcessor)
  QUERY_INTERFACE(_iid, obj, IProcessContextRequirements::iid, IProcessContextRequirements)
  return Component::queryInterface(_iid, obj);
}

}  // namespace riser::sdk
