#include "dsp/engine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "dsp/layers.h"
#include "dsp/smoothing.h"
#include "params/parameter_table.h"
#include "params/value_mapping.h"

namespace riser {
namespace {

constexpr double kReportedTailSeconds = 24.0;  // what the host is told: the echo and reverb tail

}  // namespace

Engine::Engine() {
  for (std::uint32_t id = 0; id < static_cast<std::uint32_t>(kParamCount); ++id) {
    normalized_[id] = defaultNormalized(id);
    plain_[id] = normalizedToPlain(id, normalized_[id]);
  }
  smoothed_ = plain_;
  prepareStages(sampleRate_);
}

bool Engine::prepare(double sampleRate) {
  // The lines are made before anything changes, so running out of memory leaves the old set-up.
  Echo echo;
  Reverb reverb;
  if (!echo.prepare(sampleRate) || !reverb.prepare(sampleRate)) return false;
  echo_ = std::move(echo);
  reverb_ = std::move(reverb);
  prepareStages(sampleRate);
  reset();
  return true;
}

void Engine::prepareStages(double sampleRate) {
  sampleRate_ = sampleRate;
  smoothCoeff_ = onePoleCoefficient(kSmoothingSeconds, sampleRate);
  phrase_.prepare(sampleRate);
  gate_.prepare(sampleRate);
  pitch_.prepare(sampleRate);
  tone_.prepare(sampleRate);
  texture_.prepare(sampleRate);
  filter_.prepare(sampleRate);
}

void Engine::resetStages() {
  phrase_.reset();
  gate_.reset();
  tone_.reset();
  noise_.reset();
  texture_.reset();
  filter_.reset();
  echo_.reset();
  reverb_.reset();
  output_.reset();
}

void Engine::reset() {
  resetStages();
  smoothed_ = plain_;
  smoothingSettled_ = false;
}

void Engine::stop() {
  reset();
  // Without this, a first block that reports a stopped transport would look like a fresh stop.
  wasPlaying_ = false;
}

void Engine::loadValues(const ParamValues& normalized) {
  resetStages();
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
  if (id == kTrigger && triggerStartsPhrase(triggerRule_, old, v)) startPhrase(kTriggerPitch, kTriggerNoteId, 1.0);
  if (id == kStopAll) stopAll();
}

void Engine::pressStop(double normalized) {
  // Hosts repeat an automated value in every block: only the press stops.
  const double old = stopButton_;
  stopButton_ = sanitizeNormalized(normalized);
  if (isPress(old, stopButton_)) stopAll();
}

void Engine::stopAll() {
  if (phrase_.isSounding()) phrase_.fastStop();
}

void Engine::adoptTrigger(double normalized) {
  normalized_[kTrigger] = sanitizeNormalized(normalized);
  plain_[kTrigger] = normalizedToPlain(kTrigger, normalized_[kTrigger]);
}

void Engine::noteOn(std::int32_t pitch, double velocity, std::int32_t noteId) {
  if (velocity <= 0.0) {
    noteOff(pitch, noteId);
    return;
  }
  // NaN fails the test above too: a note-on whose velocity is not a number starts a silent phrase.
  startPhrase(std::clamp(pitch, 0, 127), noteId, noteLevel(velocity));
}

void Engine::noteOff(std::int32_t pitch, std::int32_t noteId) { phrase_.releaseNote(plain_, pitch, noteId); }

void Engine::startPhrase(std::int32_t pitch, std::int32_t noteId, double velocity) {
  phrase_.start(plain_, transport_.beatsPerBar, pitch, noteId, velocity);
  gate_.restart();
  // A new phrase never hears the previous one's echo or reverb; levels, phases and filters
  // carry on so that a retrigger glides.
  echo_.reset();
  reverb_.reset();
}

void Engine::setTransport(const Transport& transport) {
  transport_ = transport;
  if (!transport.playing) return;
  const bool playing = *transport.playing;
  if (wasPlaying_ && !playing && phrase_.isSounding()) phrase_.fastStop();
  wasPlaying_ = playing;
}

std::uint32_t Engine::tailSamples() const {
  // At 48 kHz this is 24 x 48000 = 1152000 samples; even 384 kHz gives 9216000, well within 32
  // bits.
  return static_cast<std::uint32_t>(std::trunc(kReportedTailSeconds * sampleRate_));
}

void Engine::refreshCoefficients() {
  phrase_.updateCoefficients(smoothed_);
  gate_.updateCoefficients(smoothed_);
  pitch_.updateCoefficients(smoothed_);
  tone_.updateCoefficients(smoothed_);
  noise_.updateCoefficients(smoothed_);
  texture_.updateCoefficients(smoothed_);
  filter_.updateCoefficients(smoothed_);
  drive_.updateCoefficients(smoothed_);
  echo_.updateCoefficients(smoothed_);
  reverb_.updateCoefficients(smoothed_);
  output_.updateCoefficients(smoothed_);
}

StereoFrame Engine::renderFrame() {
  if (!smoothingSettled_) {
    smoothingSettled_ = !smoothParameters(smoothed_, plain_, smoothCoeff_);
    refreshCoefficients();
  }
  const bool wasActive = phrase_.isActive();

  const EnvelopeStep envelope = phrase_.step();
  if (envelope.silent) return {0.0, 0.0};

  const double tempo = effectiveTempo(transport_.tempo, plain_);
  const double motion = phrase_.motion();
  // What follows the motion. The filter's coefficients (an exp and a tan) come first: taken
  // before the layers, they overlap the oscillators' work instead of waiting for it.
  const FilterCoefficients& sweep = filter_.coefficientsAt(motion);
  const double f0 = pitch_.step(motion, phrase_.notePitch());
  const double gateGain = gate_.step(motion, tempo);

  // The layers, tone and texture only while they sound, then per channel the lowpass and the
  // drive: the dry signal.
  StereoPair tone{};
  if (envelope.soundOn && isAudibleLevel(smoothed_[kToneLevel])) tone = tone_.step(f0);
  const StereoPair noise = noise_.step();
  StereoPair texture{};
  if (envelope.soundOn && isAudibleLevel(smoothed_[kFxLevel])) texture = texture_.step(f0, motion, gate_.phase());
  const StereoPair layers = mixLayers(tone, noise, texture, smoothed_, phrase_.envelope(), gateGain);
  const StereoPair dry = drive_.step(filter_.step(sweep, layers));

  // Echo and reverb on top of the dry signal; before the first prepare there are no lines, and
  // the dry signal passes alone.
  StereoPair wet = dry;
  if (echo_.hasLines()) {
    const StereoPair echo = echo_.step(dry, tempo);
    const StereoPair reverb = reverb_.step(reverbInput(dry, echo));
    wet = dry + echo_.mix() * echo + reverb_.mix() * reverb;
  }
  phrase_.countDownTail();
  const StereoPair out = output_.step(wet, phrase_.outputFade());

  if (wasActive) phrase_.advanceClock(plain_, tempo);
  return toFrame(out);
}

template <typename Sample>
void Engine::render(Sample* left, Sample* right, std::int32_t frames) {
  if (left == nullptr || right == nullptr) {
    // Frames are still computed so that envelopes, glides and the phrase clock keep time without
    // an output buffer.
    for (std::int32_t s = 0; s < frames; ++s) renderFrame();
    return;
  }
  for (std::int32_t s = 0; s < frames; ++s) {
    const StereoFrame frame = renderFrame();
    left[s] = static_cast<Sample>(frame.left);
    right[s] = static_cast<Sample>(frame.right);
  }
}

// The template's body is visible only here, so these two instantiations serve the extern
// declarations in the header; another sample type needs its own line in both places.
template void Engine::render<float>(float*, float*, std::int32_t);
template void Engine::render<double>(double*, double*, std::int32_t);

}  // namespace riser
