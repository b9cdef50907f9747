#pragma once
// The phrase and its envelope: what starts, releases and stops a phrase, how long it lasts, its
// clock, the shaped position `motion` that the sweeps follow, and the amplitude envelope with its
// release ramps, the output fade and the tail. `plain` is the engine's plain values, `smoothed`
// its smoothed ones.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dsp/memo.h"
#include "dsp/param_values.h"

namespace riser {

/// Root note and note ID of a phrase started by the trigger parameter.
inline constexpr std::int32_t kTriggerPitch = 60;
inline constexpr std::int32_t kTriggerNoteId = -2;

/// Seconds of the fade after a stop-all or a transport stop, and of a CUT ending.
inline constexpr double kFastStopSeconds = 0.012;
inline constexpr double kCutSeconds = 0.005;
/// Seconds that echo and reverb ring after a normal release.
inline constexpr double kTailSeconds = 12.0;
/// Guards the divisions by the phrase length.
inline constexpr double kMinPhraseLength = 0.001;

/// The tempo that turns beats into time: the host's, clamped to 1..1000 BPM, when the block had
/// one (hostTempo > 0); otherwise the fallback tempo parameter.
inline double effectiveTempo(double hostTempo, const ParamValues& plain) {
  if (hostTempo > 0.0) return std::clamp(hostTempo, 1.0, 1000.0);
  return plain[kFallbackTempo];
}

/// Whether a phrase started now runs on the host's beats (TEMPO SYNC) rather than in seconds.
inline bool phraseIsSynced(const ParamValues& plain) { return plain[kTiming] < 0.5; }

/// The length a phrase started now would get: 2^duration quarter bars in beats when synced,
/// the free duration in seconds otherwise.
double phraseLengthFor(const ParamValues& plain, double beatsPerBar);

/// The level of a note-on's velocity (above 0, or NaN): at most 1, and 0 where it is not a
/// number or infinite.
inline double noteLevel(double velocity) {
  if (!std::isfinite(velocity)) return 0.0;
  return std::min(velocity, 1.0);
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

/// The level the envelope aims at for a shaped motion of 0..1, before the note's velocity: from
/// the low level (a gain) at the start of the rise to 1 at its peak.
inline double motionLevel(double motion, double lowLevel) { return (1.0 - lowLevel) * motion + lowLevel; }

struct EnvelopeStep {
  bool silent;   // nothing sounds and the tail is over: the frame is (0, 0) and nothing else runs
  bool soundOn;  // the tone and texture layers are computed
};

class PhraseEnvelope {
 public:
  /// The envelope's coefficient and the frame length for `sampleRate`.
  void prepare(double sampleRate);
  /// Silence: no phrase, no release, no tail, the clock at 0, the envelope and the fade at 0.
  void reset();
  /// The motion curve and the low level, from the smoothed values.
  void updateCoefficients(const ParamValues& smoothed);

  /// Starts (or restarts) a phrase; the envelope carries on so that a retrigger glides.
  /// Direction, timing mode and length are captured here and hold for the whole phrase.
  void start(const ParamValues& plain, double beatsPerBar, std::int32_t pitch, std::int32_t noteId,
             double velocity);
  /// A note-off: in NOTE GATE mode, releases the phrase that the same note started.
  void releaseNote(const ParamValues& plain, std::int32_t pitch, std::int32_t noteId);
  /// Fades everything out over 12 ms, replacing any release, tail or fade in progress, from the
  /// level that sounds now.
  void fastStop();

  /// The envelope of a frame: motion, target, the release ramps and the tail decay. Inline: the
  /// rising branch runs every frame of a phrase.
  EnvelopeStep step();
  /// One frame of the tail counter.
  void countDownTail() {
    if (tailCounter_ > 0.0) tailCounter_ -= 1.0;
  }
  /// Advances the clock by one frame (call only for frames that began active) and ends the phrase
  /// with a TAIL release or a CUT fade when it reaches its length.
  void advanceClock(const ParamValues& plain, double tempo) {
    elapsed_ += synced_ ? tempo / (60.0 * sampleRate_) : 1.0 / sampleRate_;
    if (!(elapsed_ < length_)) endPhrase(plain);
  }

  /// Rising: started and neither released nor ended.
  bool isActive() const { return active_; }
  /// In a release ramp, a normal one or a fade.
  bool isReleasing() const { return releasing_; }
  /// The last release was a fade (a stop, a CUT ending), which takes the output fade along.
  bool isFading() const { return fastRelease_; }
  /// Active, releasing or still counting its tail.
  bool isSounding() const { return active_ || releasing_ || tailCounter_ > 0.0; }
  /// The reported phrase position: elapsed / length in 0..1 while active, else 0.
  double position() const { return active_ ? fraction() : 0.0; }

  /// Beats when synced, else seconds.
  double elapsed() const { return elapsed_; }
  double length() const { return length_; }
  bool isSynced() const { return synced_; }
  bool isReverse() const { return reverse_; }
  double motion() const { return motion_; }
  double velocity() const { return velocity_; }
  /// The level the envelope follows while rising, and ramps down from in a release.
  double target() const { return ampTarget_; }
  double envelope() const { return envelope_; }
  /// Frames of the release ramp in all, and still to go.
  double releaseFrames() const { return releaseTotal_; }
  double releaseFramesLeft() const { return releaseCountdown_; }
  /// The gain a fade leaves the output: 1 while a phrase sounds, 0 after a fade.
  double outputFade() const { return outputFade_; }
  /// Frames that echo and reverb still ring.
  double tailFrames() const { return tailCounter_; }
  std::int32_t notePitch() const { return notePitch_; }
  /// -2 for a phrase of the trigger parameter, -1 for a note without an ID.
  std::int32_t noteId() const { return noteId_; }

  /// Every value the stage remembers is a finite number.
  bool isFinite() const;

 private:
  /// elapsed / length, clamped to 0..1 (NaN gives 0).
  double fraction() const {
    const double t = elapsed_ / std::max(length_, kMinPhraseLength);
    if (!(t > 0.0)) return 0.0;
    return std::min(t, 1.0);
  }
  EnvelopeStep stepAfterRise();
  void endPhrase(const ParamValues& plain);
  void beginRelease(double samples, bool fast);

  double sampleRate_ = 48000.0;
  double envCoeff_ = 0.0;
  double curve_ = 1.0;     // the motion curve's exponent
  double lowLevel_ = 0.0;  // 10^(low level dB / 20)
  DecibelMemo lowLevelDb_;

  bool active_ = false;
  bool releasing_ = false;
  bool synced_ = true;
  bool fastRelease_ = false;
  bool reverse_ = false;
  double elapsed_ = 0.0;
  double length_ = 16.0;  // same unit as elapsed
  double motion_ = 0.0;
  double velocity_ = 1.0;
  double ampTarget_ = 0.0;
  double releaseFrom_ = 0.0;  // the level the release ramp falls from
  double fadeFrom_ = 1.0;     // the output fade a fast release falls from
  double envelope_ = 0.0;
  double releaseCountdown_ = 0.0;  // frames
  double releaseTotal_ = 1.0;      // frames
  double outputFade_ = 0.0;
  double tailCounter_ = 0.0;  // frames
  std::int32_t notePitch_ = 60;
  std::int32_t noteId_ = -1;
};

inline EnvelopeStep PhraseEnvelope::step() {
  if (!active_) return stepAfterRise();
  double h = fraction();
  if (reverse_) h = 1.0 - h;
  motion_ = shapeMotion(h, curve_);
  ampTarget_ = motionLevel(motion_, lowLevel_) * velocity_;
  envelope_ += (ampTarget_ - envelope_) * envCoeff_;
  return {false, true};
}

}  // namespace riser
