#include "dsp/engine.h"

#include <cmath>
#include <new>
#include <utility>

#include "dsp/smoothing.h"
#include "params/value_mapping.h"

namespace riser {
namespace {

constexpr double kSmoothingSeconds = 0.008;
constexpr double kEnvelopeSeconds = 0.002;
constexpr double kReportedTailSeconds = 24.0;  // what the host is told: the echo and reverb tail

}  // namespace

Engine::Engine() {
  for (std::uint32_t id = 0; id < static_cast<std::uint32_t>(kParamCount); ++id) {
    normalized_[id] = defaultNormalized(id);
    plain_[id] = normalizedToPlain(id, normalized_[id]);
  }
  smoothed_ = plain_;
}

bool Engine::prepare(double sampleRate) {
  // The lines are made before anything changes, so running out of memory leaves the old set-up.
  DelayLines lines;
  try {
    lines = makeDelayLines(sampleRate);
  } catch (const std::bad_alloc&) {
    return false;
  }
  sampleRate_ = sampleRate;
  smoothCoeff_ = onePoleCoefficient(kSmoothingSeconds, sampleRate_);
  envCoeff_ = onePoleCoefficient(kEnvelopeSeconds, sampleRate_);
  installDelayLines(state_, std::move(lines));
  reset();
  return true;
}

void Engine::reset() {
  resetEngine(state_);
  smoothed_ = plain_;
  smoothingSettled_ = false;
}

void Engine::stop() {
  reset();
  wasPlaying_ = false;
}

void Engine::loadValues(const ParamValues& normalized) {
  resetEngine(state_);
  // The continuous parameters glide from the values before the load to the loaded ones.
  smoothed_ = plain_;
  for (std::uint32_t id = 0; id < static_cast<std::uint32_t>(kParamCount); ++id) {
    if (isTransientParam(id)) continue;
    const double v = sanitizeNormalized(normalized[id]);
    normalized_[id] = v;
    plain_[id] = normalizedToPlain(id, v);
  }
  smoothingSettled_ = false;
  normalized_[kTrigger] = normalized[kTrigger];
}

void Engine::setParameter(std::uint32_t id, double normalized) {
  if (!isParamId(id) || id == kPhrasePosition) return;
  const double v = sanitizeNormalized(normalized);
  const double old = normalized_[id];
  normalized_[id] = v;
  plain_[id] = normalizedToPlain(id, v);
  smoothingSettled_ = false;
  if (id == kTrigger && triggerStartsPhrase(triggerRule_, old, v))
    startPhrase(state_, plain_, transport_.beatsPerBar, kTriggerPitch, kTriggerNoteId, 1.0);
  if (id == kStopAll) stopAll();
}

void Engine::pressStop(double normalized) {
  // Hosts repeat an automated value in every block: only the press stops.
  const double old = stopButton_;
  stopButton_ = sanitizeNormalized(normalized);
  if (isPress(old, stopButton_)) stopAll();
}

void Engine::stopAll() {
  if (isSounding(state_)) fastStop(state_, sampleRate_);
}

void Engine::adoptTrigger(double normalized) {
  normalized_[kTrigger] = sanitizeNormalized(normalized);
  plain_[kTrigger] = normalizedToPlain(kTrigger, normalized_[kTrigger]);
}

void Engine::noteOn(std::int32_t pitch, double velocity, std::int32_t noteId) {
  riser::noteOn(state_, plain_, transport_.beatsPerBar, sampleRate_, pitch, velocity, noteId);
}

void Engine::noteOff(std::int32_t pitch, std::int32_t noteId) {
  releaseNote(state_, plain_, sampleRate_, pitch, noteId);
}

void Engine::setTransport(const Transport& transport) {
  transport_ = transport;
  if (!transport.playing) return;
  const bool playing = *transport.playing;
  if (wasPlaying_ && !playing && isSounding(state_)) fastStop(state_, sampleRate_);
  wasPlaying_ = playing;
}

std::uint32_t Engine::tailSamples() const {
  return static_cast<std::uint32_t>(std::trunc(kReportedTailSeconds * sampleRate_));
}

void Engine::refreshCoefficients() {
  phraseCoeffs_ = phraseCoefficients(smoothed_, phraseCache_);
  motionCoeffs_ = motionCoefficients(smoothed_, sampleRate_, motionCache_);
  updateSourceCoefficients(sourceCoeffs_, smoothed_, sampleRate_, sourceCache_);
  driveAmount_ = driveGain(smoothed_[kDrive], spaceCache_);
  outputAmount_ = outputLevel(smoothed_[kOutput], outputCache_);
}

StereoFrame Engine::renderFrame() {
  if (!smoothingSettled_) {
    smoothingSettled_ = !smoothParameters(smoothed_, plain_, smoothCoeff_);
    refreshCoefficients();
  }
  const bool wasActive = state_.active;

  const EnvelopeStep phrase = stepEnvelope(state_, phraseCoeffs_, envCoeff_, sampleRate_);
  if (phrase.silent) return {0.0, 0.0};

  const double tempo = effectiveTempo(transport_.tempo, plain_);
  const MotionFrame motion = stepMotion(state_, motionCoeffs_, tempo, sampleRate_, envCoeff_, motionCache_);
  const int pinkRow = advancePinkRow(state_);

  // The layers, then per channel the lowpass and the drive: the dry signal.
  const SourceFrame frame{phrase.soundOn, motion.f0,     state_.motion, state_.gatePhase,
                          pinkRow,        state_.envelope, motion.gateGain};
  const StereoPair layers = renderLayers(state_, frame, smoothed_, sourceCoeffs_, sampleRate_, sourceCache_);
  const StereoPair filtered = lowpassStep(state_.svfIc1, state_.svfIc2, motion.filter, layers);
  const StereoPair dry = drive(filtered, driveAmount_);

  const StereoPair wet = renderSpace(state_, dry, smoothed_, tempo, sampleRate_, spaceCache_);
  countDownTail(state_);
  const StereoPair out = renderOutput(state_, wet, smoothed_, outputAmount_);

  if (wasActive) advancePhraseClock(state_, plain_, tempo, sampleRate_);
  return toFrame(out);
}

template <typename Sample>
void Engine::render(Sample* left, Sample* right, std::int32_t frames) {
  if (left == nullptr || right == nullptr) {
    for (std::int32_t s = 0; s < frames; ++s) renderFrame();
    return;
  }
  for (std::int32_t s = 0; s < frames; ++s) {
    const StereoFrame frame = renderFrame();
    left[s] = static_cast<Sample>(frame.left);
    right[s] = static_cast<Sample>(frame.right);
  }
}

template void Engine::render<float>(float*, float*, std::int32_t);
template void Engine::render<double>(double*, double*, std::int32_t);

}  // namespace riser
