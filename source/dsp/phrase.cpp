/*
 * Moves the engine through rise, release, tail and silence by setting a few fields of EngineState.
 * startPhrase sets `active`; a matching note-off, the phrase's end or a fast stop goes through
 * beginRelease, which swaps `active` for `releasing`. stepEnvelopeAfterRise then counts the
 * release down frame by frame and either starts the tail or mutes the output. A new phrase may
 * interrupt a release or a tail at any point.
 */
#include "dsp/phrase.h"

#include <algorithm>
#include <cmath>

namespace riser {

namespace {

// Countdown and total start equal, so the ramp's ratio begins at 1. `fast` makes the ramp fade the
// whole output, echo and reverb included, and not just the envelope.
void beginRelease(EngineState& engine, double samples, bool fast) {
  engine.fastRelease = fast;
  engine.active = false;
  engine.releasing = true;
  engine.releaseCountdown = samples;
  engine.releaseTotal = samples;
}

}  // namespace

double phraseLengthFor(const ParamValues& plain, double beatsPerBar) {
  if (plain[kTiming] >= 0.5) return plain[kFreeDuration];
  const int index = static_cast<int>(std::trunc(plain[kDuration]));
  const double bar = std::clamp(beatsPerBar, 0.25, 64.0);
  // In 4/4, index 0 gives 0.25 x 4 = 1 beat and index 4 gives 1 x 2^4 = 16 beats, or four bars.
  return std::ldexp(0.25 * bar, index);
}

bool isSounding(const EngineState& engine) {
  return engine.active || engine.releasing || engine.tailCounter > 0.0;
}

void startPhrase(EngineState& engine, const ParamValues& plain, double beatsPerBar, std::int32_t pitch,
                 std::int32_t noteId, double velocity) {
  engine.elapsed = 0.0;
  engine.gatePhase = 0.0;
  // A fast release leaves the fade at 0, which would mute the new phrase.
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
  // Beats when synced, seconds otherwise: advancePhraseClock picks its unit from `synced`, so the
  // two must be set together.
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
  // Infinity also becomes 0, not full level.
  if (!std::isfinite(level)) level = 0.0;
  if (level > 1.0) level = 1.0;
  startPhrase(engine, plain, beatsPerBar, std::clamp(pitch, 0, 127), noteId, level);
}

void releaseNote(EngineState& engine, const ParamValues& plain, double sampleRate, std::int32_t pitch,
                 std::int32_t noteId) {
  if (plain[kMidiMode] < 0.5 || !engine.active) return;
  if (pitch != engine.notePitch) return;
  // A negative ID in the note-off leaves the decision to the pitch alone. A triggered phrase holds
  // ID -2, so a note-off with an ID of 0 or more cannot release it.
  if (noteId >= 0 && noteId != engine.noteId) return;
  beginRelease(engine, plain[kRelease] * sampleRate, false);
}

void fastStop(EngineState& engine, double sampleRate) { beginRelease(engine, kFastStopSeconds * sampleRate, true); }

EnvelopeStep stepEnvelopeAfterRise(EngineState& engine, double envCoeff, double sampleRate) {
  if (engine.releasing) {
    // Ramps from the level of the last rising frame down to 0; motion holds where the rise left it.
    double ratio = engine.releaseCountdown / engine.releaseTotal;
    // The negated test also catches NaN: a release of 0 frames gives 0 / 0, becomes 0 and ends
    // within this frame.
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
        // outputFade is untouched here, so echo and reverb ring on while the tail counts down.
        engine.tailCounter = kTailSeconds * sampleRate;
      }
      engine.envelope += (target - engine.envelope) * envCoeff;
      return {false, engine.envelope > 1e-8};
    }
    engine.envelope += (target - engine.envelope) * envCoeff;
    return {false, true};
  }

  // Both conditions are needed: the counter keeps the echo and reverb running after the envelope
  // has died away, and the envelope test lets a slower decay finish.
  if (engine.tailCounter <= 0.0 && engine.envelope < 1e-10) {
    engine.envelope = 0.0;
    return {true, false};
  }
  engine.envelope -= engine.envelope * envCoeff;
  return {false, engine.envelope > 1e-8};
}

void endPhrase(EngineState& engine, const ParamValues& plain, double sampleRate) {
  if (plain[kEnding] >= 0.5) {
    beginRelease(engine, plain[kRelease] * sampleRate, false);
  } else {
    beginRelease(engine, kCutSeconds * sampleRate, true);
  }
}

// Counts elapsed time, so it also runs from 0 to 1 in a reverse phrase.
double phrasePosition(const EngineState& engine) { return engine.active ? phraseFraction(engine) : 0.0; }

}  // namespace riser
