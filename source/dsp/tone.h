#pragma once
// The tonal synth layer: one voice, or a chord of three, of sine, saw, supersaw (three detuned
// saws), square or organ, at the base frequency. Both channels are computed together from their
// own phases; the left channel is detuned a little down, the right a little up.

#include <algorithm>
#include <array>
#include <cmath>

#include "dsp/oscillators.h"
#include "dsp/param_values.h"
#include "dsp/stereo_pair.h"
#include "dsp/trigonometry.h"
#include "params/options.h"

namespace riser {

// Tone shapes and chords are the options of kToneType and kChord (params/options.h): their
// plain values.

/// Semitones of the three chord voices, by the plain kChord value; SINGLE plays only the first.
inline constexpr std::array<std::array<int, 3>, kChordCount> kChordIntervals{{
    {0, 0, 0},    // SINGLE
    {0, 3, 7},    // MINOR
    {0, 4, 7},    // MAJOR
    {0, 7, 12},   // FIFTH
    {0, 12, 24},  // OCTAVES
    {0, 2, 7},    // SUS 2
}};

/// The highest frequency of a voice, a fraction of the rate; its oscillators' increments stop
/// at kMaxOscillatorIncrement.
inline constexpr double kMaxVoiceRatio = 0.2;

/// Detune in cents of oscillator k (0..2) on channel ch: 9 cents apart around the voice's pitch,
/// the left channel a further 2 cents down, the right 2 up. Single-oscillator shapes use k = 0.
constexpr double detuneCents(int ch, int k) { return 9.0 * (k - 1) + (ch == 0 ? -2.0 : 2.0); }

/// The voices' and oscillators' frequency ratios for one shape and chord. The detunes are
/// constants and the chord ratios change only with the chord, so frames reuse them.
struct ToneSetup {
  int shape = -1;
  int chord = -1;
  int voices = 1;
  int oscillators = 1;                      // per voice: 3 for SUPERSAW, else 1
  double oscillatorWeight = 1.0;            // 1 / oscillators
  double voiceWeight = 1.0;                 // 1 / voices
  std::array<double, 3> voiceRatio{};       // 2^(interval / 12)
  std::array<StereoPair, 3> detuneRatio{};  // per oscillator, both channels: 2^(cents / 1200)
};

/// The ratios for a (truncated) shape and chord.
ToneSetup makeToneSetup(int shape, int chord);

/// The phases of the layer, by voice and oscillator, both channels.
using TonePhases = std::array<std::array<StereoPair, 3>, 3>;

namespace detail {

/// Advances both channels' oscillators by min(inc, 0.22) cycles; returns the increments used.
inline StereoPair stepOscillator(StereoPair& phase, StereoPair inc) {
  const StereoPair limited = select(less(both(kMaxOscillatorIncrement), inc), both(kMaxOscillatorIncrement), inc);
  phase = advancePhase(phase, limited);
  return limited;
}

inline StereoPair sawSample(StereoPair& phase, StereoPair inc) {
  const StereoPair dt = stepOscillator(phase, inc);
  return 2.0 * phase - 1.0 - polyBlep(phase, dt);
}

inline StereoPair squareSample(StereoPair& phase, StereoPair inc) {
  const StereoPair dt = stepOscillator(phase, inc);
  StereoPair s = select(less(phase, both(0.5)), both(1.0), both(-1.0));
  s += polyBlep(phase, dt);
  const StereoPair p2 = phase + 0.5;  // (phase + 0.5) modulo 1
  s -= polyBlep(p2 - keepWhere(greaterOrEqual(p2, both(1.0)), both(1.0)), dt);
  return s;
}

inline StereoPair sineSample(StereoPair& phase, StereoPair inc) {
  stepOscillator(phase, inc);
  return sine(kTwoPi * phase);
}

inline StereoPair organSample(StereoPair& phase, StereoPair inc, double fv, double sampleRate) {
  stepOscillator(phase, inc);
  StereoPair s = sine(kTwoPi * phase);
  // Harmonics that would pass 0.4 x rate are left out; the level is divided alike either way.
  if (2.0 * fv < 0.4 * sampleRate) s += 0.45 * sine(2.0 * kTwoPi * phase);
  if (3.0 * fv < 0.4 * sampleRate) s += 0.2 * sine(3.0 * kTwoPi * phase);
  return s / 1.65;
}

/// Sums the voices of a shape: sample(voice v, its cycles per frame before detune, fv) gives
/// both channels of the voice.
template <typename Sample>
inline StereoPair sumVoices(const ToneSetup& setup, double f0, double sampleRate, double frameSeconds,
                            Sample&& sample) {
  const double maxVoice = kMaxVoiceRatio * sampleRate;
  StereoPair tone{};
  for (int v = 0; v < setup.voices; ++v) {
    const double fv = std::min(f0 * setup.voiceRatio[v], maxVoice);
    // fv x 2^(c / 1200) / rate, as (fv / rate) x 2^(c / 1200).
    const double perFrame = fv * frameSeconds;
    tone += sample(v, perFrame, fv) * setup.voiceWeight;  // voice output / voices
  }
  return tone;
}

}  // namespace detail

/// Both channels of the tone layer for one frame at the base frequency f0; moves the phases.
inline StereoPair toneFrame(TonePhases& ph, const ToneSetup& setup, double f0, double sampleRate,
                            double frameSeconds) {
  const auto& d = setup.detuneRatio;
  switch (setup.shape) {
    case kToneSaw:
      return detail::sumVoices(setup, f0, sampleRate, frameSeconds, [&](int v, double perFrame, double) {
        return detail::sawSample(ph[v][0], perFrame * d[0]);
      });
    case kToneSupersaw: {
      const double w = setup.oscillatorWeight;
      return detail::sumVoices(setup, f0, sampleRate, frameSeconds, [&](int v, double perFrame, double) {
        StereoPair out{};
        out += detail::sawSample(ph[v][0], perFrame * d[0]) * w;  // s / n
        out += detail::sawSample(ph[v][1], perFrame * d[1]) * w;
        out += detail::sawSample(ph[v][2], perFrame * d[2]) * w;
        return out;
      });
    }
    case kToneSquare:
      return detail::sumVoices(setup, f0, sampleRate, frameSeconds, [&](int v, double perFrame, double) {
        return detail::squareSample(ph[v][0], perFrame * d[0]);
      });
    case kToneSine:
      return detail::sumVoices(setup, f0, sampleRate, frameSeconds, [&](int v, double perFrame, double) {
        return detail::sineSample(ph[v][0], perFrame * d[0]);
      });
    case kToneOrgan:
      return detail::sumVoices(setup, f0, sampleRate, frameSeconds, [&](int v, double perFrame, double fv) {
        return detail::organSample(ph[v][0], perFrame * d[0], fv, sampleRate);
      });
    default:
      return StereoPair{};
  }
}

class Tone {
 public:
  /// The frame length and the voices' upper limit for `sampleRate`.
  void prepare(double sampleRate) {
    sampleRate_ = sampleRate;
    frameSeconds_ = 1.0 / sampleRate;
  }
  /// Silence: every phase at 0.
  void reset() { phases_ = {}; }
  /// The shape and the chord, from the smoothed values: the setup is remade only when the
  /// truncated shape or chord changes.
  void updateCoefficients(const ParamValues& smoothed) {
    const int shape = static_cast<int>(smoothed[kToneType]);
    const int chord = static_cast<int>(smoothed[kChord]);
    if (shape != setup_.shape || chord != setup_.chord) setup_ = makeToneSetup(shape, chord);
  }

  /// Both channels of one frame at the base frequency f0.
  StereoPair step(double f0) { return toneFrame(phases_, setup_, f0, sampleRate_, frameSeconds_); }

  const TonePhases& phases() const { return phases_; }
  /// Every value the stage remembers is a finite number.
  bool isFinite() const {
    for (const auto& voice : phases_)
      for (StereoPair p : voice)
        if (!std::isfinite(p[0]) || !std::isfinite(p[1])) return false;
    return true;
  }

 private:
  double sampleRate_ = 48000.0;
  double frameSeconds_ = 1.0 / 48000.0;
  ToneSetup setup_;
  TonePhases phases_{};
};

}  // namespace riser
