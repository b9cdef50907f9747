#include "dsp/phrase_envelope.h"

#include <algorithm>
#include <cmath>

#include "dsp/smoothing.h"

namespace riser {

double phraseLengthFor(const ParamValues& plain, double beatsPerBar) {
  if (!phraseIsSynced(plain)) return plain[kFreeDuration];
  const int index = static_cast<int>(std::trunc(plain[kDuration]));
  const double bar = std::clamp(beatsPerBar, 0.25, 64.0);
  return std::ldexp(0.25 * bar, index);
}

void PhraseEnvelope::prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  envCoeff_ = onePoleCoefficient(kEnvelopeSeconds, sampleRate);
}

void PhraseEnvelope::reset() {
  active_ = false;
  releasing_ = false;
  elapsed_ = 0.0;
  envelope_ = 0.0;
  outputFade_ = 0.0;
  tailCounter_ = 0.0;
}

void PhraseEnvelope::updateCoefficients(const ParamValues& smoothed) {
  curve_ = smoothed[kMotionCurve];
  lowLevel_ = lowLevelDb_(smoothed[kLowLevel]);
}

void PhraseEnvelope::start(const ParamValues& plain, double beatsPerBar, std::int32_t pitch, std::int32_t noteId,
                           double velocity) {
  elapsed_ = 0.0;
  outputFade_ = 1.0;
  notePitch_ = pitch;
  noteId_ = noteId;
  velocity_ = velocity;
  active_ = true;
  releasing_ = false;
  reverse_ = plain[kDirection] >= 0.5;
  tailCounter_ = 0.0;
  motion_ = reverse_ ? 1.0 : 0.0;
  synced_ = phraseIsSynced(plain);
  length_ = phraseLengthFor(plain, beatsPerBar);
}

void PhraseEnvelope::releaseNote(const ParamValues& plain, std::int32_t pitch, std::int32_t noteId) {
  if (plain[kMidiMode] < 0.5 || !active_) return;
  if (pitch != notePitch_) return;
  if (noteId >= 0 && noteId != noteId_) return;
  beginRelease(plain[kRelease] * sampleRate_, false);
}

void PhraseEnvelope::fastStop() { beginRelease(kFastStopSeconds * sampleRate_, true); }

void PhraseEnvelope::beginRelease(double samples, bool fast) {
  // From the rise the ramp falls from the rise's last target. After it, in a release, a tail or
  // a fade, it falls from the envelope as it is, and a fade started again falls from the output
  // fade as it is: a stop must never bring the sound back up.
  releaseFrom_ = active_ ? ampTarget_ : envelope_;
  fadeFrom_ = outputFade_;
  fastRelease_ = fast;
  active_ = false;
  releasing_ = true;
  releaseCountdown_ = samples;
  releaseTotal_ = samples;
}

EnvelopeStep PhraseEnvelope::stepAfterRise() {
  if (releasing_) {
    // Ramps from the level of the last rising frame down to 0; motion holds where the rise left it.
    double ratio = releaseCountdown_ / releaseTotal_;
    if (!(ratio > 0.0)) ratio = 0.0;
    const double target = releaseFrom_ * ratio;
    releaseCountdown_ -= 1.0;
    if (fastRelease_) outputFade_ = fadeFrom_ * ratio;
    if (releaseCountdown_ <= 0.0) {
      releasing_ = false;
      if (fastRelease_) {
        outputFade_ = 0.0;
        tailCounter_ = 0.0;
        envelope_ = 0.0;
      } else {
        tailCounter_ = kTailSeconds * sampleRate_;
      }
      envelope_ += (target - envelope_) * envCoeff_;
      return {false, envelope_ > 1e-8};
    }
    envelope_ += (target - envelope_) * envCoeff_;
    return {false, true};
  }

  if (tailCounter_ <= 0.0 && envelope_ < 1e-10) {
    envelope_ = 0.0;
    return {true, false};
  }
  envelope_ -= envelope_ * envCoeff_;
  return {false, envelope_ > 1e-8};
}

void PhraseEnvelope::endPhrase(const ParamValues& plain) {
  if (plain[kEnding] >= 0.5) {
    beginRelease(plain[kRelease] * sampleRate_, false);
  } else {
    beginRelease(kCutSeconds * sampleRate_, true);
  }
}

bool PhraseEnvelope::isFinite() const {
  for (double v : {elapsed_, length_, motion_, velocity_, ampTarget_, releaseFrom_, fadeFrom_, envelope_,
                   releaseCountdown_, releaseTotal_, outputFade_, tailCounter_}) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

}  // namespace riser
