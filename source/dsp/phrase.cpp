#include "dsp/phrase.h"

#include <algorithm>
#include <cmath>

namespace riser {

namespace {

constexpr double kMinPhraseLength = 0.001;  // guards the divisions by the length

/// elapsed / length, clamped to 0..1 (NaN gives 0).
double phraseFraction(const EngineState& engine) {
  const double t = engine.elapsed / std::max(engine.phraseLength, kMinPhraseLength);
  if (!(t > 0.0)) return 0.0;
  return std::min(t, 1.0);
}

void beginRelease(EngineState& engine, double samples, bool fast) {
  engine.fastRelease = fast;
  engine.active = false;
  engine.releasing = true;
  engine.releaseCountdown = samples;
  engine.releaseTotal = samples;
}

}  // namespace

double effectiveTempo(double hostTempo, const ParamValues& plain) {
  if (hostTempo > 0.0) return std::clamp(hostTempo, 1.0, 1000.0);
  return plain[kFallbackTempo];
}

double phraseLengthFor(const ParamValues& plain, double beatsPerBar) {
  if (plain[kTiming] >= 0.5) return plain[kFreeDuration];
  const int index = static_cast<int>(std::trunc(plain[kDuration]));
  const double bar = std::clamp(beatsPerBar, 0.25, 64.0);
  return std::ldexp(0.25 * bar, index);
}

bool isSounding(const EngineState& engine) {
  return engine.active || engine.releasing || engine.tailCounter > 0.0;
}

void startPhrase(EngineState& engine, const ParamValues& plain, double beatsPerBar, std::int32_t pitch,
                 std::int32_t noteId, double velocity) {
  engine.elapsed = 0.0;
  engine.gatePhase = 0.0;
  engine.outputFade = 1.0;
  engine.notePitch = pitch;
  engine.noteId = noteId;
  engine.velocity = velocity;
  engine.active = true;
  engine.releasing = false;
  // Direction, timing mode and length are captured here and hold for the whole phrase.
  engine.reverse = plain[kDirection] >= 0.5;
  engine.tailCounter = 0.0;
  engine.motion = engine.reverse ? 1.0 : 0.0;
  engine.synced = plain[kTiming] < 0.5;
  engine.phraseLength = phraseLengthFor(plain, beatsPerBar);
  // A new phrase never hears the previous one's echo or reverb.
  if (!engine.echoLeft.empty()) clearDelayLines(engine);
}

void noteOn(EngineState& engine, const ParamValues& plain, double beatsPerBar, double sampleRate,
            std::int32_t pitch, double velocity, std::int32_t noteId) {
  if (velocity <= 0.0) {
    releaseNote(engine, plain, sampleRate, pitch, noteId);
    return;
  }
  // NaN fails the test above too: a note-on whose velocity is not a number starts a silent phrase.
  double level = velocity;
  if (!std::isfinite(level)) level = 0.0;
  if (level > 1.0) level = 1.0;
  startPhrase(engine, plain, beatsPerBar, std::clamp(pitch, 0, 127), noteId, level);
}

void releaseNote(EngineState& engine, const ParamValues& plain, double sampleRate, std::int32_t pitch,
                 std::int32_t noteId) {
  if (plain[kMidiMode] < 0.5 || !engine.active) return;
  if (pitch != engine.notePitch) return;
  if (noteId >= 0 && noteId != engine.noteId) return;
  beginRelease(engine, plain[kRelease] * sampleRate, false);
}

void fastStop(EngineState& engine, double sampleRate) { beginRelease(engine, kFastStopSeconds * sampleRate, true); }

EnvelopeStep stepEnvelope(EngineState& engine, const ParamValues& smoothed, double envCoeff, double sampleRate) {
  if (engine.active) {
    double h = phraseFraction(engine);
    if (engine.reverse) h = 1.0 - h;
    engine.motion = std::pow(h, smoothed[kMotionCurve]);
    const double low = std::pow(10.0, smoothed[kLowLevel] / 20.0);
    engine.ampTarget = ((1.0 - low) * engine.motion + low) * engine.velocity;
    engine.envelope += (engine.ampTarget - engine.envelope) * envCoeff;
    return {false, true};
  }

  if (engine.releasing) {
    // Ramps from the level of the last rising frame down to 0; motion holds where the rise left it.
    double ratio = engine.releaseCountdown / engine.releaseTotal;
    if (!(ratio > 0.0)) ratio = 0.0;
    const double target = engine.ampTarget * ratio;
    engine.releaseCountdown -= 1.0;
    if (engine.fastRelease) engine.outputFade = ratio;
    if (engine.releaseCountdown <= 0.0) {
      engine.releasing = false;
      if (engine.fastRelease) {
        engine.outputFade = 0.0;
        engine.tailCounter = 0.0;
        engine.envelope = 0.0;
      } else {
        engine.tailCounter = kTailSeconds * sampleRate;
      }
      engine.envelope += (target - engine.envelope) * envCoeff;
      return {false, engine.envelope > 1e-8};
    }
    engine.envelope += (target - engine.envelope) * envCoeff;
    return {false, true};
  }

  if (engine.tailCounter <= 0.0 && engine.envelope < 1e-10) {
    engine.envelope = 0.0;
    return {true, false};
  }
  engine.envelope -= engine.envelope * envCoeff;
  return {false, engine.envelope > 1e-8};
}

void countDownTail(EngineState& engine) {
  if (engine.tailCounter > 0.0) engine.tailCounter -= 1.0;
}

void advancePhraseClock(EngineState& engine, const ParamValues& plain, double tempo, double sampleRate) {
  engine.elapsed += engine.synced ? tempo / (60.0 * sampleRate) : 1.0 / sampleRate;
  if (engine.elapsed < engine.phraseLength) return;
  if (plain[kEnding] >= 0.5) {
    beginRelease(engine, plain[kRelease] * sampleRate, false);
  } else {
    beginRelease(engine, kCutSeconds * sampleRate, true);
  }
}

double phrasePosition(const EngineState& engine) { return engine.active ? phraseFraction(engine) : 0.0; }

}  // namespace riser
