/*
 * Connects the host's calls to the engine. Parameter values pass through four stages: staged
 * atomics shared with state loading and saving, normalized values, plain values, and smoothed
 * values that glide toward the plain ones and feed the coefficients. process takes over a loaded
 * state, reads the transport, then for each frame applies the due points and events before
 * renderFrame runs the stages in order. setupProcessing has to install the delay lines and
 * coefficients for a sample rate before blocks are rendered at it.
 */
#include "dsp/processor.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "dsp/block_input.h"
#include "dsp/smoothing.h"
#include "entry/class_ids.h"
#include "params/component_state.h"
#include "params/value_mapping.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

namespace riser {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr double kMinSampleRate = 8000.0;
constexpr double kMaxSampleRate = 384000.0;
constexpr double kSmoothingSeconds = 0.008;
constexpr double kEnvelopeSeconds = 0.002;
// Fixed, whatever the release time is set to; the engine's own tail counter runs for 12 seconds
// after a normal release.
constexpr double kTailSamplesSeconds = 24.0;

}  // namespace

Processor::Processor() {
  setControllerClass(kControllerUID);
  setProcessContextRequirements(IProcessContextRequirements::kNeedTempo |
                                IProcessContextRequirements::kNeedTimeSignature |
                                IProcessContextRequirements::kNeedTransportState);
  for (std::uint32_t id = 0; id < static_cast<std::uint32_t>(kParamCount); ++id) {
    normalizedValues[id] = defaultNormalized(id);
    plainValues[id] = normalizedToPlain(id, normalizedValues[id]);
    stagedValues[id].store(normalizedValues[id], std::memory_order_relaxed);
  }
  // Starting on the targets keeps the first frames from gliding up from zero.
  smoothedValues = plainValues;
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
    // The order matters: applyStagedState leaves the smoothed values at the old settings so that
    // they glide, and resetAndSettle then puts them on the new ones, so activation starts without
    // a glide.
    applyStagedState();
    resetAndSettle();
  }
  return AudioEffect::setActive(state);
}

tresult PLUGIN_API Processor::setState(IBStream* state) {
  if (state == nullptr) return kResultFalse;
  // Read into a local array first, so a stream that fails to parse leaves the staged values as
  // they were.
  std::array<double, kParamCount> values{};
  if (!readComponentState(state, values)) return kResultFalse;
  for (std::size_t id = 0; id < values.size(); ++id) stagedValues[id].store(values[id], std::memory_order_relaxed);
  // Publishes the stores above to the audio thread, which takes the flag at its next block.
  stateLoaded.exchange(true, std::memory_order_acq_rel);
  return kResultOk;
}

tresult PLUGIN_API Processor::getState(IBStream* state) {
  if (state == nullptr) return kInvalidArgument;
  // The staged values are the ones to save: applyParameterValue keeps them current with
  // automation, and they already hold a loaded state that no block has taken yet.
  return writeComponentState(state, stagedValues);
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
  // NaN needs the isfinite test, since both range comparisons are false for it.
  if (!std::isfinite(rate) || rate < kMinSampleRate || rate > kMaxSampleRate) return kInvalidArgument;
  if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue) return kResultFalse;

  // The lines are made before anything changes, so running out of memory leaves the old set-up.
  DelayLines lines;
  try {
    lines = makeDelayLines(rate);
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }

  applyStagedState();
  sampleRate = rate;
  // At 48000 Hz, 8 ms is 384 frames and gives about 0.0026 per frame; the envelope's 2 ms is 96
  // frames and gives about 0.0104.
  smoothCoeff = onePoleCoefficient(kSmoothingSeconds, sampleRate);
  envCoeff = onePoleCoefficient(kEnvelopeSeconds, sampleRate);
  installDelayLines(engineState, std::move(lines));
  // Runs after the new rate and lines are in place. It also clears smoothingSettled, so the next
  // rendered frame recomputes the coefficients for this rate.
  resetAndSettle();
  return AudioEffect::setupProcessing(setup);
}

tresult PLUGIN_API Processor::setProcessing(TBool state) {
  if (!state) {
    resetAndSettle();
    // Otherwise the first block after a restart could be taken for a transport stop.
    wasPlaying = false;
  }
  return AudioEffect::setProcessing(state);
}

uint32 PLUGIN_API Processor::getTailSamples() {
  // At 48000 Hz this is 1152000 frames; even at the highest accepted rate, 9216000 fits in 32
  // bits.
  return static_cast<uint32>(std::trunc(kTailSamplesSeconds * sampleRate));
}

tresult PLUGIN_API Processor::process(ProcessData& data) {
  // Taken before anything else in the block, so that this block's parameter points land on top of
  // the loaded values. The acquire pairs with the release in setState.
  if (stateLoaded.exchange(false, std::memory_order_acq_rel)) applyStagedState();
  readProcessContext(data.processContext);

  AudioBusBuffers* output =
      data.numOutputs >= 1 && data.outputs != nullptr && data.outputs[0].numChannels >= 2 ? &data.outputs[0]
                                                                                          : nullptr;
  if (output == nullptr) {
    // Without a stereo output the block is still rendered and its samples dropped, so points,
    // events and the phrase clock keep advancing. The sample type makes no difference here.
    renderBlock<Sample32>(data, nullptr);
  } else {
    // No channel is flagged as silent, even when the frames turn out to be zero.
    output->silenceFlags = 0;
    if (data.symbolicSampleSize == kSample32) {
      renderBlock(data, output->channelBuffers32);
    } else {
      renderBlock(data, output->channelBuffers64);
    }
  }
  reportPhrasePosition(data);
  return kResultOk;
}

void Processor::readProcessContext(const ProcessContext* context) {
  // Both values are reset for every block, so a tempo or meter from an earlier block never
  // lingers. A tempo of 0 makes effectiveTempo use the fallback parameter.
  hostTempo = 0.0;
  beatsPerBar = 4.0;
  if (context == nullptr) return;
  if ((context->state & ProcessContext::kTempoValid) != 0 && std::isfinite(context->tempo) && context->tempo > 0.0)
    hostTempo = context->tempo;
  if ((context->state & ProcessContext::kTimeSigValid) != 0 && context->timeSigNumerator >= 1 &&
      context->timeSigDenominator >= 1) {
    // Counted in quarter notes: 6/8 gives 6 x 4 / 8 = 3 beats per bar.
    beatsPerBar = static_cast<double>(context->timeSigNumerator) * 4.0 / context->timeSigDenominator;
  }
  const bool playing = (context->state & ProcessContext::kPlaying) != 0;
  // Reacts only to the change from playing to stopped, so a phrase started while the transport
  // stands still is not cut. It runs before the block's events, so a note in this block can still
  // start a new phrase.
  if (wasPlaying && !playing && isSounding(engineState)) fastStop(engineState, sampleRate);
  wasPlaying = playing;
}

template <typename Sample>
void Processor::renderBlock(ProcessData& data, Sample** channels) {
  ParameterPointReader points(data.inputParameterChanges);
  EventReader events(data.inputEvents);
  // A negative frame count is no valid block: it is treated as an empty one.
  const int32 numSamples = std::max(data.numSamples, 0);
  const bool flush = numSamples == 0;
  Sample* left = channels != nullptr ? channels[0] : nullptr;
  Sample* right = channels != nullptr ? channels[1] : nullptr;
  const bool writing = left != nullptr && right != nullptr;

  // An empty block makes one pass to deliver its points and events, then leaves before rendering.
  // Points go before events, so a note sees the parameter values set at its own frame.
  for (int32 s = 0; s < std::max(numSamples, 1); ++s) {
    points.takeDue(s, flush, [this](ParamID id, ParamValue value) {
      if (id != kPhrasePosition) applyParameterValue(id, value);
    });
    events.takeDue(s, flush, [this](const Event& event) { handleEvent(event); });
    if (flush) break;
    const StereoFrame frame = renderFrame();
    if (writing) {
      left[s] = static_cast<Sample>(frame.left);
      right[s] = static_cast<Sample>(frame.right);
    }
  }
}

void Processor::applyParameterValue(ParamID id, double value) {
  if (!isParamId(id) || id == kPhrasePosition) return;
  const double v = sanitizeNormalized(value);
  stagedValues[id].store(v, std::memory_order_relaxed);
  // Kept before the overwrite, because the trigger test below compares old and new.
  const double old = normalizedValues[id];
  normalizedValues[id] = v;
  plainValues[id] = normalizedToPlain(id, v);
  smoothingSettled = false;
  // Every change of the trigger starts a phrase, in either direction; a repeated value does not.
  if (id == kTrigger && !(old == v)) startPhrase(engineState, plainValues, beatsPerBar, kTriggerPitch, kTriggerNoteId, 1.0);
  // Every point of this parameter counts, whatever its value. The isSounding test matters: a
  // release begun on an idle engine would ramp down from the last ampTarget and could be heard.
  if (id == kStopAll && isSounding(engineState)) fastStop(engineState, sampleRate);
}

void Processor::handleEvent(const Event& event) {
  if (event.busIndex != 0) return;
  switch (event.type) {
    case Event::kNoteOnEvent:
      noteOn(engineState, plainValues, beatsPerBar, sampleRate, event.noteOn.pitch, event.noteOn.velocity,
             event.noteOn.noteId);
      break;
    case Event::kNoteOffEvent:
      releaseNote(engineState, plainValues, sampleRate, event.noteOff.pitch, event.noteOff.noteId);
      break;
    default:
      break;
  }
}

void Processor::applyStagedState() {
  // Loading a state therefore cuts off whatever is sounding.
  resetEngine(engineState);
  // The continuous parameters glide from the values before the load to the loaded ones.
  smoothedValues = plainValues;
  for (std::uint32_t id = 0; id < static_cast<std::uint32_t>(kParamCount); ++id) {
    // Transient parameters keep their current values; only the trigger's normalized value is taken
    // over, at the end.
    if (isTransientParam(id)) continue;
    const double v = sanitizeNormalized(stagedValues[id].load(std::memory_order_relaxed));
    normalizedValues[id] = v;
    plainValues[id] = normalizedToPlain(id, v);
  }
  smoothingSettled = false;
  // The next trigger point is compared with the loaded value; loading starts no phrase.
  normalizedValues[kTrigger] = stagedValues[kTrigger].load(std::memory_order_relaxed);
}

void Processor::resetAndSettle() {
  resetEngine(engineState);
  smoothedValues = plainValues;
  // Cleared even though nothing is left to glide: renderFrame refreshes the coefficients only
  // while this is false.
  smoothingSettled = false;
}

void Processor::refreshCoefficients() {
  phraseCoeffs = phraseCoefficients(smoothedValues, phraseCache);
  motionCoeffs = motionCoefficients(smoothedValues, sampleRate, motionCache);
  updateSourceCoefficients(sourceCoeffs, smoothedValues, sampleRate, sourceCache);
  driveAmount = driveGain(smoothedValues[kDrive], spaceCache);
  outputAmount = outputLevel(smoothedValues[kOutput], outputCache);
}

StereoFrame Processor::renderFrame() {
  if (!smoothingSettled) {
    // The refresh also runs on the pass that finds nothing changed, so each clearing of the flag
    // brings at least one refresh.
    smoothingSettled = !smoothParameters(smoothedValues, plainValues, smoothCoeff);
    refreshCoefficients();
  }
  const bool wasActive = engineState.active;

  const EnvelopeStep phrase = stepEnvelope(engineState, phraseCoeffs, envCoeff, sampleRate);
  // Returns before the later stages, so the oscillators, noise and delay lines stand still during
  // silence.
  if (phrase.silent) return {0.0, 0.0};

  const double tempo = effectiveTempo(hostTempo, plainValues);
  // Must come before the SourceFrame is built, which expects the gate phase already advanced for
  // this frame.
  const MotionFrame motion = stepMotion(engineState, motionCoeffs, tempo, sampleRate, envCoeff, motionCache);
  // Advanced once per frame, since both channels renew the same pink row.
  const int pinkRow = advancePinkRow(engineState);

  // The layers, then per channel the lowpass and the drive: the dry signal.
  const SourceFrame frame{phrase.soundOn,       motion.f0,           engineState.motion, engineState.gatePhase,
                          pinkRow,              engineState.envelope, motion.gateGain};
  const StereoPair layers = renderLayers(engineState, frame, smoothedValues, sourceCoeffs, sampleRate, sourceCache);
  const StereoPair filtered = lowpassStep(engineState.svfIc1, engineState.svfIc2, motion.filter, layers);
  const StereoPair dry = drive(filtered, driveAmount);

  const StereoPair wet = renderSpace(engineState, dry, smoothedValues, tempo, sampleRate, spaceCache);
  countDownTail(engineState);
  const StereoPair out = renderOutput(engineState, wet, smoothedValues, outputAmount);

  // The clock moves after the frame is rendered, so a phrase's first frame sees position 0, and a
  // release begun here first shapes the next frame.
  if (wasActive) advancePhraseClock(engineState, plainValues, tempo, sampleRate);
  return toFrame(out);
}

// Called after the block is rendered, so it reports where the phrase stands at the end. The
// position already lies in 0..1 and needs no conversion; without an output list or a queue from
// the host, nothing is sent.
void Processor::reportPhrasePosition(ProcessData& data) const {
  if (data.outputParameterChanges == nullptr) return;
  const ParamID id = kPhrasePosition;
  int32 queueIndex = 0;
  IParamValueQueue* queue = data.outputParameterChanges->addParameterData(id, queueIndex);
  if (queue == nullptr) return;
  int32 pointIndex = 0;
  // At the block's last frame; a negative count is an empty block, reported at 0 (subtracting
  // first would overflow for the most negative count).
  queue->addPoint(std::max(data.numSamples, 1) - 1, phrasePosition(engineState), pointIndex);
}

}  // namespace riser
