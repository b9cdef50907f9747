#pragma once
// The phrase: what starts, releases and stops it, how long it lasts, the phrase clock, the
// shaped position `motion` and the amplitude envelope with its release ramps and tail.
// `plain` is the processor's plainValues, `smoothed` its smoothedValues.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dsp/engine_state.h"
#include "dsp/memo.h"

namespace riser {

/// Root note and note ID of a phrase started by the trigger parameter.
inline constexpr std::int32_t kTriggerPitch = 60;
inline constexpr std::int32_t kTriggerNoteId = -2;

/// Seconds of the fade after a stop-all or a transport stop, and of a CUT ending.
inline constexpr double kFastStopSeconds = 0.012;
inline constexpr double kCutSeconds = 0.005;
/// Seconds that echo and reverb ring after a normal release.
inline constexpr double kTailSeconds = 12.0;

/// The tempo that turns beats into time: the host's, clamped to 1..1000 BPM, when the block had
/// one (hostTempo > 0); otherwise the fallback tempo parameter.
inline double effectiveTempo(double hostTempo, const ParamValues& plain) {
  if (hostTempo > 0.0) return std::clamp(hostTempo, 1.0, 1000.0);
  return plain[kFallbackTempo];
}

/// The length a phrase started now would get: 2^duration quarter bars in beats when synced,
/// the free duration in seconds otherwise.
double phraseLengthFor(const ParamValues& plain, double beatsPerBar);

/// Active, releasing or still counting its tail.
bool isSounding(const EngineState& engine);

/// Starts (or restarts) a phrase; levels, phases and filters carry on so a retrigger glides.
void startPhrase(EngineState& engine, const ParamValues& plain, double beatsPerBar, std::int32_t pitch,
                 std::int32_t noteId, double velocity);

/// A MIDI note-on: velocity above 0 (or NaN) starts a phrase, otherwise it is a note-off.
void noteOn(EngineState& engine, const ParamValues& plain, double beatsPerBar, double sampleRate,
            std::int32_t pitch, double velocity, std::int32_t noteId);

/// A note-off: in NOTE GATE mode, releases the phrase that the same note started.
void releaseNote(EngineState& engine, const ParamValues& plain, double sampleRate, std::int32_t pitch,
                 std::int32_t noteId);

/// Fades everything out over 12 ms, replacing any release or tail in progress.
void fastStop(EngineState& engine, double sampleRate);

struct EnvelopeStep {
  bool silent;   // nothing sounds and the tail is over: the frame is (0, 0) and nothing else runs
  bool soundOn;  // the tone and texture layers are computed
};

/// Values of the envelope step that depend only on the parameters; the processor recomputes them
/// only while a parameter glides.
struct PhraseCoefficients {
  double curve = 1.0;     // the motion curve's exponent
  double lowLevel = 0.0;  // 10^(low level dB / 20)
};

/// The last low level asked for, so that a glide of another parameter costs no power.
struct PhraseCache {
  DecibelMemo lowLevel;
};

inline PhraseCoefficients phraseCoefficients(const ParamValues& smoothed, PhraseCache& cache) {
  return {smoothed[kMotionCurve], cache.lowLevel(smoothed[kLowLevel])};
}

/// Guards the divisions by the phrase length.
inline constexpr double kMinPhraseLength = 0.001;

/// elapsed / length, clamped to 0..1 (NaN gives 0).
inline double phraseFraction(const EngineState& engine) {
  const double t = engine.elapsed / std::max(engine.phraseLength, kMinPhraseLength);
  if (!(t > 0.0)) return 0.0;
  return std::min(t, 1.0);
}

/// h^c, the shaped phrase position, for h in 0..1 and a curve c of 0.25..4. The exponents 1, 2,
/// 1/2 and 3/2 (the default curve) are taken as products and square roots, equal to the power up
/// to rounding and far cheaper; every other curve calls pow.
inline double shapeMotion(double h, double c) {
  if (c == 1.0) return h;
  if (c == 2.0) return h * h;
  if (c == 1.5) return h * std::sqrt(h);
  if (c == 0.5) return std::sqrt(h);
  return std::pow(h, c);
}

/// The envelope step of a frame that is not rising: the release ramps and the tail decay.
EnvelopeStep stepEnvelopeAfterRise(EngineState& engine, double envCoeff, double sampleRate);

/// The envelope step of a frame: motion, ampTarget, the release ramps and the tail decay.
/// Inline: the rising branch runs every frame of a phrase.
inline EnvelopeStep stepEnvelope(EngineState& engine, const PhraseCoefficients& c, double envCoeff,
                                 double sampleRate) {
  if (!engine.active) return stepEnvelopeAfterRise(engine, envCoeff, sampleRate);
  double h = phraseFraction(engine);
  if (engine.reverse) h = 1.0 - h;
  engine.motion = shapeMotion(h, c.curve);
  engine.ampTarget = ((1.0 - c.lowLevel) * engine.motion + c.lowLevel) * engine.velocity;
  engine.envelope += (engine.ampTarget - engine.envelope) * envCoeff;
  return {false, true};
}

/// One frame of the tail counter.
inline void countDownTail(EngineState& engine) {
  if (engine.tailCounter > 0.0) engine.tailCounter -= 1.0;
}

/// Ends a phrase whose clock reached its length: a TAIL release or a CUT fade.
void endPhrase(EngineState& engine, const ParamValues& plain, double sampleRate);

/// Advances elapsed by one frame (call only for frames that began active) and ends the phrase
/// with a TAIL release or a CUT fade when it reaches its length.
inline void advancePhraseClock(EngineState& engine, const ParamValues& plain, double tempo, double sampleRate) {
  engine.elapsed += engine.synced ? tempo / (60.0 * sampleRate) : 1.0 / sampleRate;
  if (!(engine.elapsed < engine.phraseLength)) endPhrase(engine, plain, sampleRate);
}

/// The reported phrase position: elapsed / length in 0..1 while active, else 0.
double phrasePosition(const EngineState& engine);

}  // namespace riser
