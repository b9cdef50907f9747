#pragma once
// The phrase: what starts, releases and stops it, how long it lasts, the phrase clock, the
// shaped position `motion` and the amplitude envelope with its release ramps and tail.
// `plain` is the processor's plainValues, `smoothed` its smoothedValues.

#include <cstdint>

#include "dsp/engine_state.h"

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
double effectiveTempo(double hostTempo, const ParamValues& plain);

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

/// The envelope step of a frame: motion, ampTarget, the release ramps and the tail decay.
EnvelopeStep stepEnvelope(EngineState& engine, const ParamValues& smoothed, double envCoeff, double sampleRate);

/// One frame of the tail counter.
void countDownTail(EngineState& engine);

/// Advances elapsed by one frame (call only for frames that began active) and ends the phrase
/// with a TAIL release or a CUT fade when it reaches its length.
void advancePhraseClock(EngineState& engine, const ParamValues& plain, double tempo, double sampleRate);

/// The reported phrase position: elapsed / length in 0..1 while active, else 0.
double phrasePosition(const EngineState& engine);

}  // namespace riser
