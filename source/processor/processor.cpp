/*
 * Takes the host's calls, checks them and drives the engine. Values reach it by two ways: a loaded
 * state goes through the staged atomics and a flag that process takes at the start of a block,
 * while a block's points go to the engine directly and are staged as well, so that getState sees
 * them. process settles state, transport and the host-apply verdict before it renders, because the
 * handling of points depends on all three. Rendering then alternates between applying what is due
 * and running the engine up to the next offset.
 */
#include "processor/processor.h"

#include <algorithm>
#include <cmath>

#include "params/command_params.h"
#include "vst/component_state.h"
#include "params/value_mapping.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "processor/block_input.h"
#include "sdk/class_ids.h"

namespace riser {

using namespace Steinberg;
using namespace Steinberg::Vst;

Processor::Processor() {
  setControllerClass(kControllerUID);
  setProcessContextRequirements(IProcessContextRequirements::kNeedTempo |
                                IProcessContextRequirements::kNeedTimeSignature |
                                IProcessContextRequirements::kNeedTransportState);
  // Seeds the staged values from the engine, so that getState has a full set to write before any
  // state or point has arrived.
  for (std::uint32_t id = 0; id < static_cast<std::uint32_t>(kParamCount); ++id)
    stagedValues[id].store(engine_.normalizedValue(id), std::memory_order_relaxed);
  for (std::size_t i = 0; i < programs_.size(); ++i) programs_[i] = kFactoryPresets()[i].values;
}

tresult PLUGIN_API Processor::initialize(FUnknown* context) {
  const tresult result = AudioEffect::initialize(context);
  if (result != kResultOk) return result;
  if (addEventInput(STR16("MIDI In"), 1, kMain, BusInfo::kDefaultActive) == nullptr ||
      addAudioOutput(STR16("Stereo Out"), SpeakerArr::kStereo, kMain, BusInfo::kDefaultActive) == nullptr) {
    return kOutOfMemory;
  }
  return result;
}

tresult PLUGIN_API Processor::setActive(TBool state) {
  if (state) {
    // The stateLoaded flag is not cleared here, so a state loaded while inactive is taken now and
    // once more by the first block.
    applyStagedState();
    engine_.reset();
    hostApply.restart();
  }
  return AudioEffect::setActive(state);
}

tresult PLUGIN_API Processor::setState(IBStream* state) {
  if (state == nullptr) return kResultFalse;
  // Read into locals first: a stream that fails halfway leaves the staged values and rule
  // untouched.
  std::array<double, kParamCount> values{};
  TriggerRule loadedRule = kDefaultTriggerRule;
  if (!readComponentState(state, values, loadedRule)) return kResultFalse;
  for (std::size_t id = 0; id < values.size(); ++id) stagedValues[id].store(values[id], std::memory_order_relaxed);
  stagedTriggerRule.store(triggerRuleAfterLoad(stagedTriggerRule.load(std::memory_order_relaxed), loadedRule),
                          std::memory_order_relaxed);
  // Publishes the stores above to the audio thread, which takes the flag at its next block.
  stateLoaded.exchange(true, std::memory_order_acq_rel);
  return kResultOk;
}

tresult PLUGIN_API Processor::getState(IBStream* state) {
  if (state == nullptr) return kInvalidArgument;
  return writeComponentState(state, stagedValues, stagedTriggerRule.load(std::memory_order_relaxed));
}

tresult PLUGIN_API Processor::setBusArrangements(SpeakerArrangement* /*inputs*/, int32 numIns,
                                                 SpeakerArrangement* outputs, int32 numOuts) {
  const bool stereoOnly = numIns == 0 && numOuts == 1 && outputs != nullptr && outputs[0] == SpeakerArr::kStereo;
  return stereoOnly ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API Processor::canProcessSampleSize(int32 symbolicSampleSize) {
  return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API Processor::setupProcessing(ProcessSetup& setup) {
  const double rate = setup.sampleRate;
  // The finite check is needed besides the range: a NaN rate compares false with both limits and
  // would pass them.
  if (!std::isfinite(rate) || rate < kMinSampleRate || rate > kMaxSampleRate) return kInvalidArgument;
  if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue) return kResultFalse;
  if (!engine_.prepare(rate)) return kOutOfMemory;
  applyStagedState();
  engine_.reset();
  return AudioEffect::setupProcessing(setup);
}

tresult PLUGIN_API Processor::setProcessing(TBool state) {
  // Only stopping touches the engine, but both directions restart the watch, so the next blocks
  // count as the host's until one renders frames or the transport plays.
  if (!state) engine_.stop();
  hostApply.restart();
  return AudioEffect::setProcessing(state);
}

uint32 PLUGIN_API Processor::getTailSamples() { return engine_.tailSamples(); }

tresult PLUGIN_API Processor::process(ProcessData& data) {
  // Takes and clears the flag in one step: a setState that lands while the values are being
  // applied raises it again for the next block. Applying comes before renderBlock, so this block's
  // points land on top of the loaded state.
  if (stateLoaded.exchange(false, std::memory_order_acq_rel)) {
    applyStagedState();
    hostApply.restart();
  }
  const Transport transport = transportFromContext(data.processContext);
  engine_.setTransport(transport);
  const std::optional<std::int64_t> position =
      data.processContext != nullptr ? std::optional<std::int64_t>(data.processContext->projectTimeSamples)
                                     : std::nullopt;
  // Must be known before the first point, since applyParameterValue and applyProgram read it. With
  // the transport stopped, after a 512-frame block at position 1000, a block at 1000 or 1512 is no
  // relocation, while one at 48000 is.
  applyingHostValues = hostApply.beginBlock(transport.playing, position);

  AudioBusBuffers* output =
      data.numOutputs >= 1 && data.outputs != nullptr && data.outputs[0].numChannels >= 2 ? &data.outputs[0]
                                                                                          : nullptr;
  // Without a usable stereo output the block is still walked, so that its points and events reach
  // the engine. The sample type is named because a bare nullptr cannot tell the template which one
  // to use.
  if (output == nullptr) {
    renderBlock<Sample32>(data, nullptr);
  } else {
    output->silenceFlags = 0;
    if (data.symbolicSampleSize == kSample32) {
      renderBlock(data, output->channelBuffers32);
    } else {
      renderBlock(data, output->channelBuffers64);
    }
  }
  reportPhrasePosition(data);
  // A block without frames leaves a pending watch pending, so with a stopped transport, values
  // sent in empty blocks ahead of the first real one count as the host's too.
  hostApply.endBlock(data.numSamples);
  return kResultOk;
}

Transport transportFromContext(const ProcessContext* context) {
  Transport transport;
  if (context == nullptr) return transport;
  if ((context->state & ProcessContext::kTempoValid) != 0 && std::isfinite(context->tempo) && context->tempo > 0.0)
    transport.tempo = context->tempo;
  if ((context->state & ProcessContext::kTimeSigValid) != 0 && context->timeSigNumerator >= 1 &&
      context->timeSigDenominator >= 1) {
    // Bar length in quarter notes: 6/8 gives 6 * 4 / 8 = 3.0, and 7/8 gives 3.5, which integer
    // division would cut to 3.
    transport.beatsPerBar = static_cast<double>(context->timeSigNumerator) * 4.0 / context->timeSigDenominator;
  }
  transport.playing = (context->state & ProcessContext::kPlaying) != 0;
  return transport;
}

template <typename Sample>
void Processor::renderBlock(ProcessData& data, Sample** channels) {
  ParameterPointReader points(data.inputParameterChanges);
  EventReader events(data.inputEvents);
  // A negative frame count is no valid block: it is treated as an empty one.
  const int32 numSamples = std::max(data.numSamples, 0);
  Sample* left = channels != nullptr ? channels[0] : nullptr;
  Sample* right = channels != nullptr ? channels[1] : nullptr;
  // One missing channel drops both, so the engine gets either two buffers or none.
  if (left == nullptr || right == nullptr) left = right = nullptr;

  int32 frame = 0;
  // Holds `frame` by reference, so a program change is reported at the frame where the current run
  // starts, and at 0 in an empty block.
  const auto applyPoint = [this, &frame, &data](ParamID id, ParamValue value) {
    if (id == kProgramParamId) {
      applyProgram(value, frame, data.outputParameterChanges);
    } else {
      applyParameterValue(id, value);
    }
  };
  const auto applyEvent = [this](const Event& event) { handleEvent(event); };
  if (numSamples == 0) {
    // An empty block only delivers its points and events.
    points.takeDue(0, true, applyPoint);
    events.takeDue(0, true, applyEvent);
    return;
  }
  // Runs of frames between the offsets where something is due, each rendered in one call.
  for (int32 s = 0; s < numSamples;) {
    frame = s;
    points.takeDue(s, false, applyPoint);
    events.takeDue(s, false, applyEvent);
    // Points go before events, so a note meets the parameter values of its own frame. Everything
    // up to s has been taken, so the next offset lies beyond it; the upper bound stands in for the
    // int32 maximum of a reader with nothing left. With 512 frames, a point at 100 and a note at
    // 300, the runs are 0..99, 100..299 and 300..511.
    const int32 next = std::clamp(std::min(points.nextOffset(), events.nextOffset()), s + 1, numSamples);
    engine_.render(left != nullptr ? left + s : left, right != nullptr ? right + s : right, next - s);
    s = next;
  }
}

void Processor::applyParameterValue(ParamID id, double value) {
  // Returns before the store below, so a press of stop does not enter the saved state.
  if (id == kStopButtonParamId) {
    engine_.pressStop(sanitizeNormalized(value));
    return;
  }
  // The id check also guards the index into stagedValues. The phrase position is an output of this
  // processor, so a value the host sends back for it is dropped.
  if (!isParamId(id) || id == kPhrasePosition) return;
  const double v = sanitizeNormalized(value);
  stagedValues[id].store(v, std::memory_order_relaxed);
  if (id == kTrigger && applyingHostValues) {
    engine_.adoptTrigger(v);
  } else {
    engine_.setParameter(id, v);
  }
}

void Processor::applyProgram(double value, int32 offset, IParameterChanges* report) {
  const int index = factoryProgramIndex(value);
  // Leaves before any load or report, so the sound the engine holds stays as it is.
  if (applyingHostValues) {
    program_ = index;
    return;
  }
  const SoundSettings& sound = programs_[static_cast<std::size_t>(index)];
  SoundSettings current{};
  for (const ParamId id : kSoundParams) current[id] = engine_.normalizedValue(id);
  // A host repeats an automated value in every block: the same program again loads only a
  // sound that has moved away from it.
  if (index == program_ && sameSound(current, sound)) return;
  program_ = index;
  for (const ParamId id : kSoundParams) {
    // Goes through applyParameterValue rather than straight to the engine, so that the new sound
    // is staged and a later getState saves it. A missing report list or queue costs only the
    // report, not the load.
    applyParameterValue(id, sound[id]);
    if (report == nullptr) continue;
    int32 queueIndex = 0;
    IParamValueQueue* queue = report->addParameterData(static_cast<ParamID>(id), queueIndex);
    int32 pointIndex = 0;
    if (queue != nullptr) queue->addPoint(offset, sound[id], pointIndex);
  }
}

void Processor::handleEvent(const Event& event) {
  if (event.busIndex != 0) return;
  switch (event.type) {
    case Event::kNoteOnEvent:
      engine_.noteOn(event.noteOn.pitch, event.noteOn.velocity, event.noteOn.noteId);
      break;
    case Event::kNoteOffEvent:
      engine_.noteOff(event.noteOff.pitch, event.noteOff.noteId);
      break;
    default:
      break;
  }
}

void Processor::applyStagedState() {
  // No program has the index -1, so until a point records one, applyProgram cannot take its early
  // return for a repeated program.
  program_ = -1;
  ParamValues values{};
  for (std::size_t id = 0; id < values.size(); ++id) values[id] = stagedValues[id].load(std::memory_order_relaxed);
  engine_.setTriggerRule(stagedTriggerRule.load(std::memory_order_relaxed));
  engine_.loadValues(values);
}

void Processor::reportPhrasePosition(ProcessData& data) const {
  if (data.outputParameterChanges == nullptr) return;
  const ParamID id = kPhrasePosition;
  int32 queueIndex = 0;
  IParamValueQueue* queue = data.outputParameterChanges->addParameterData(id, queueIndex);
  if (queue == nullptr) return;
  int32 pointIndex = 0;
  // At the block's last frame; a negative count is an empty block, reported at 0 (subtracting
  // first would overflow for the most negative count).
  queue->addPoint(std::max(data.numSamples, 1) - 1, engine_.phrasePosition(), pointIndex);
}

}  // namespace riser
