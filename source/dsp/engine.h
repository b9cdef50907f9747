#pragma once
// riser::Engine: the whole sound, free of any plug-in framework. It takes normalized parameter
// values, notes and the transport one at a time, between frames, and renders stereo frames in
// double precision. It composes the stages in frame order: the phrase envelope; the gate, the
// pitch's motion and the three layers (tone, noise, texture); the filter and the drive; echo and
// reverb; the output. Nothing here allocates except prepare.

#include <cstdint>
#include <optional>

#include "dsp/drive.h"
#include "dsp/echo.h"
#include "dsp/filter.h"
#include "dsp/gate.h"
#include "dsp/noise.h"
#include "dsp/output.h"
#include "dsp/param_values.h"
#include "dsp/phrase_envelope.h"
#include "dsp/pitch_motion.h"
#include "dsp/reverb.h"
#include "dsp/stereo_pair.h"
#include "dsp/texture.h"
#include "dsp/tone.h"
#include "params/param_ids.h"
#include "params/trigger_rule.h"

namespace riser {

/// The sample rates the engine is made for.
inline constexpr double kMinSampleRate = 8000.0;
inline constexpr double kMaxSampleRate = 384000.0;

/// What the host's transport says for one block.
struct Transport {
  double tempo = 0.0;  // beats per minute; 0 when the host gives none
  double beatsPerBar = 4.0;
  std::optional<bool> playing;  // none when the host says nothing of it
};

class Engine {
 public:
  /// Every parameter at its default, the stages prepared for 48 kHz but without delay lines.
  Engine();

  /// Makes the delay lines for `sampleRate` (kMinSampleRate..kMaxSampleRate) and silences the
  /// engine. False when the memory could not be had: then nothing has changed.
  bool prepare(double sampleRate);

  /// Silences every stage; the values stay and the smoothing restarts from them.
  void reset();
  /// Silences the engine and forgets the transport, as when processing stops.
  void stop();
  /// Takes a complete set of normalized values (from a loaded state) after silencing the
  /// engine. The continuous ones glide from the previous values; the transient ones stay as
  /// they were, except the trigger's, so that the next trigger point compares with it and the
  /// load itself starts no phrase.
  void loadValues(const ParamValues& normalized);

  /// How trigger changes start phrases from now on; kept through resets and loads.
  void setTriggerRule(TriggerRule rule) { triggerRule_ = rule; }
  TriggerRule triggerRule() const { return triggerRule_; }

  /// One parameter change just before the next frame. A change of the trigger starts a phrase
  /// as the trigger rule says; every point of Stop all fades out what sounds; the phrase
  /// position is an output and is ignored.
  void setParameter(std::uint32_t id, double normalized);
  /// A value of the STOP button, a momentary button: where it is pressed, what sounds fades out.
  void pressStop(double normalized);
  /// Fades out what sounds.
  void stopAll();
  /// Takes a trigger value that the host applies as the value the trigger has (at a load, or as
  /// processing starts) rather than as a change: the next change compares with it, and it starts
  /// no phrase itself.
  void adoptTrigger(double normalized);
  /// A note-on on the first event bus: starts a phrase on `pitch`.
  void noteOn(std::int32_t pitch, double velocity, std::int32_t noteId);
  /// A note-off: releases a NOTE GATE phrase of that note.
  void noteOff(std::int32_t pitch, std::int32_t noteId);
  /// The transport of the block to come; a stop of the transport fades out what sounds.
  /// Without a play state the last one known stands.
  void setTransport(const Transport& transport);

  /// The next frame.
  StereoFrame renderFrame();
  /// `frames` frames into the two channels; null channels render without writing.
  template <typename Sample>
  void render(Sample* left, Sample* right, std::int32_t frames);

  /// Where the phrase stands, 0..1, for the phrase position output.
  double phrasePosition() const { return phrase_.position(); }
  /// A phrase rises, releases or rings in its tail.
  bool isSounding() const { return phrase_.isSounding(); }
  /// Samples of echo and reverb after the last note: 24 seconds at the prepared rate.
  std::uint32_t tailSamples() const;

  double sampleRate() const { return sampleRate_; }
  double normalizedValue(std::uint32_t id) const { return normalized_[id]; }

  /// The stages, for tests and tools to ask what they hold.
  const PhraseEnvelope& phrase() const { return phrase_; }
  const Gate& gate() const { return gate_; }
  const Noise& noise() const { return noise_; }
  const Tone& tone() const { return tone_; }
  const Texture& texture() const { return texture_; }
  const Filter& filter() const { return filter_; }
  const Echo& echo() const { return echo_; }
  const Reverb& reverb() const { return reverb_; }
  const Output& output() const { return output_; }

 private:
  void prepareStages(double sampleRate);
  void resetStages();
  void refreshCoefficients();
  void startPhrase(std::int32_t pitch, std::int32_t noteId, double velocity);

  double sampleRate_ = 48000.0;
  Transport transport_;
  bool wasPlaying_ = false;
  TriggerRule triggerRule_ = kDefaultTriggerRule;
  double stopButton_ = 0.0;  // the STOP button's last value
  ParamValues normalized_{};
  ParamValues plain_{};
  ParamValues smoothed_{};
  double smoothCoeff_ = 0.0;
  // True once a smoothing pass changed nothing: until a value is set again, none would change.
  // The stages take their coefficients from the smoothed values on the frames where the
  // smoothing moves a value; their memos keep the last arguments of their calls, so a glide of
  // one parameter recomputes only what depends on it.
  bool smoothingSettled_ = false;

  PhraseEnvelope phrase_;
  Gate gate_;
  PitchMotion pitch_;
  Tone tone_;
  Noise noise_;
  Texture texture_;
  Filter filter_;
  Drive drive_;
  Echo echo_;
  Reverb reverb_;
  Output output_;
};

extern template void Engine::render<float>(float*, float*, std::int32_t);
extern template void Engine::render<double>(double*, double*, std::int32_t);

}  // namespace riser
