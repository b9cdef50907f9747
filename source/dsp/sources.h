#pragma once
// The three layers of a riser: the tonal synth layer (optionally a chord), the noise layer and
// the effect texture, and their mix before the filter. Both channels are computed together from
// their separate states; the noise generator is drawn left white, left row, right white, right
// row. The per-frame functions are inline: renderFrame calls them once per frame.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "dsp/engine_state.h"
#include "dsp/memo.h"
#include "dsp/oscillators.h"
#include "dsp/trigonometry.h"
#include "params/options.h"

namespace riser {

// Tone shapes, noise colours and textures are the options of kToneType, kNoiseType and kFxType
// (params/options.h): their plain values.

/// Semitones of the three chord voices, by the plain kChord value; SINGLE plays only the first.
inline constexpr std::array<std::array<int, 3>, kChordCount> kChordIntervals{{
    {0, 0, 0},    // SINGLE
    {0, 3, 7},    // MINOR
    {0, 4, 7},    // MAJOR
    {0, 7, 12},   // FIFTH
    {0, 12, 24},  // OCTAVES
    {0, 2, 7},    // SUS 2
}};

/// Limits: a voice's frequency (fraction of the rate), increments (cycles per frame).
inline constexpr double kMaxVoiceRatio = 0.2;
inline constexpr double kMaxToneIncrement = 0.22;
inline constexpr double kMaxFxIncrement = 0.16;
/// The right texture carrier runs 0.3 % faster; METALLIC modulates at a ratio of sqrt 2.
inline constexpr double kRightFxRatio = 1.003;
inline constexpr double kMetallicRatio = 1.41421356237;

/// Detune in cents of oscillator k (0..2) on channel ch: 9 cents apart around the voice's pitch,
/// the left channel a further 2 cents down, the right 2 up. Single-oscillator shapes use k = 0.
constexpr double detuneCents(int ch, int k) { return 9.0 * (k - 1) + (ch == 0 ? -2.0 : 2.0); }

/// The voices' and oscillators' frequency ratios for one shape and chord. The detunes are
/// constants and the chord ratios change only with the chord, so frames reuse them.
struct ToneSetup {
  int shape = -1;
  int chord = -1;
  int voices = 1;
  int oscillators = 1;                                 // per voice: 3 for SUPERSAW, else 1
  double oscillatorWeight = 1.0;                       // 1 / oscillators
  double voiceWeight = 1.0;                            // 1 / voices
  std::array<double, 3> voiceRatio{};       // 2^(interval / 12)
  std::array<StereoPair, 3> detuneRatio{};  // per oscillator, both channels: 2^(cents / 1200)
};

/// The ratios for a (truncated) shape and chord.
ToneSetup makeToneSetup(int shape, int chord);

/// Values of one frame that both channels share.
struct SourceFrame {
  bool soundOn;
  double f0;
  double motion;
  double gatePhase;  // already advanced in this frame
  int pinkRow;       // the pink row renewed in this frame
  double envelope;
  double gateGain;
};

/// Values of the layers that depend only on the parameters and the sample rate; the processor
/// recomputes them only while a parameter glides.
struct SourceCoefficients {
  double frameSeconds = 1.0 / 48000.0;  // 1 / sample rate
  ToneSetup tone;
};

/// Results of the layers' calls that repeat across channels and frames.
struct SourceCache {
  Memo frameSeconds;
  SineMemo sirenBend;    // sin(2 pi gatePhase): the same for both channels
  SineMemo metallicMod;  // sin(2 pi fxModPhase): both channels' modulators run in step
};

/// The coefficients for the smoothed parameters: the tone setup is remade only when the truncated
/// shape or chord changes.
void updateSourceCoefficients(SourceCoefficients& c, const ParamValues& smoothed, double sampleRate,
                              SourceCache& cache);

/// Advances the frame counter of the pink noise and returns the row to renew: the number of
/// trailing zero bits, or 11 when bits 0 to 10 are all zero.
inline int advancePinkRow(EngineState& engine) {
  engine.pinkCounter += 1;
  return std::min(std::countr_zero(engine.pinkCounter), 11);
}

namespace detail {

inline constexpr double kTwoPi = SineMemo::kTwoPi;

/// Advances both channels' oscillators by min(inc, 0.22) cycles; returns the increments used.
inline StereoPair stepOscillator(StereoPair& phase, StereoPair inc) {
  const StereoPair limited = select(less(both(kMaxToneIncrement), inc), both(kMaxToneIncrement), inc);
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

/// Both channels of the tone layer for one frame; moves the tone phases.
inline StereoPair toneFrame(EngineState& engine, const ToneSetup& setup, double f0, double sampleRate,
                            double frameSeconds) {
  auto& ph = engine.tonePhases;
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

/// One channel's noise: draws white and the renewed pink row, runs the air lowpass, picks the colour.
inline double noiseSample(EngineState& engine, int ch, int pinkRow, int colour) {
  const double white = randomToSample(nextRandom(engine.rngState));
  auto& rows = engine.pinkRows[ch];
  rows[pinkRow] = randomToSample(nextRandom(engine.rngState));
  engine.airLowpass[ch] = 0.8 * engine.airLowpass[ch] + 0.2 * white;
  if (colour == kNoisePink) {
    double sum = 0.0;
    for (double row : rows) sum += row;
    return std::clamp((white + sum) * 0.19, -1.0, 1.0);
  }
  if (colour == kNoiseAir) return (white - engine.airLowpass[ch]) * 1.1;  // a first-order highpass
  return white;
}

/// Both channels of the noise layer: four draws, left white, left row, right white, right row.
inline StereoFrame noiseFrame(EngineState& engine, int pinkRow, int colour) {
  const double left = noiseSample(engine, 0, pinkRow, colour);
  const double right = noiseSample(engine, 1, pinkRow, colour);
  return {left, right};
}

/// Both channels of the effect texture for one frame; moves the texture phases.
inline StereoPair fxFrame(EngineState& engine, int kind, double f0, double motion, double gatePhase,
                          double frameSeconds, SourceCache& cache) {
  const double inc = f0 * frameSeconds;  // f0 / rate
  const std::array<double, 2> incs{std::min(inc, kMaxFxIncrement), std::min(inc * kRightFxRatio, kMaxFxIncrement)};
  for (int ch = 0; ch < 2; ++ch) engine.fxPhase[ch] = advancePhase(engine.fxPhase[ch], incs[ch]);
  const StereoPair theta = detail::kTwoPi * pairOf(engine.fxPhase[0], engine.fxPhase[1]);
  switch (kind) {
    case kFxSiren: {
      // The gate's clock bends the pitch, so the siren swings at the gate rate.
      const double bend = 1.6 * cache.sirenBend(gatePhase);
      return 0.75 * sine(theta + bend);
    }
    case kFxLaser: {
      const double index = 3.0 * motion + 1.0;
      return 0.65 * sine(theta + index * sine(2.0 * theta));
    }
    case kFxShimmer:
      return 0.5 * (sine(theta) + 0.35 * sine(2.0 * theta) + 0.25 * sine(3.0 * theta));
    case kFxMetallic: {
      const double inc2 = std::min(f0 * kMetallicRatio * frameSeconds, kMaxToneIncrement);
      std::array<double, 2> modulator{};
      for (int ch = 0; ch < 2; ++ch) {
        engine.fxModPhase[ch] = advancePhase(engine.fxModPhase[ch], inc2);
        modulator[ch] = cache.metallicMod(engine.fxModPhase[ch]);
      }
      return 0.6 * sine(theta + 2.0 * pairOf(modulator[0], modulator[1]));
    }
    default:
      return StereoPair{};
  }
}

/// The layers scaled by their levels (%), the envelope and the gate gain; one channel or both.
template <typename T>
inline T mixLayers(T tone, T noise, T fx, const ParamValues& smoothed, double envelope, double gateGain) {
  return (tone * smoothed[kToneLevel] * 0.007 + noise * smoothed[kNoiseLevel] * 0.005 +
          fx * smoothed[kFxLevel] * 0.007) *
         envelope * gateGain;
}

/// Both channels' mixed layers for one frame: tone and texture only while they sound and are
/// above 0.001 %, the noise always.
inline StereoPair renderLayers(EngineState& engine, const SourceFrame& frame, const ParamValues& smoothed,
                               const SourceCoefficients& c, double sampleRate, SourceCache& cache) {
  StereoPair tone{};
  if (frame.soundOn && smoothed[kToneLevel] > 0.001)
    tone = toneFrame(engine, c.tone, frame.f0, sampleRate, c.frameSeconds);
  const StereoFrame noise = noiseFrame(engine, frame.pinkRow, static_cast<int>(smoothed[kNoiseType]));
  StereoPair fx{};
  if (frame.soundOn && smoothed[kFxLevel] > 0.001) {
    fx = fxFrame(engine, static_cast<int>(smoothed[kFxType]), frame.f0, frame.motion, frame.gatePhase, c.frameSeconds,
                 cache);
  }
  return mixLayers(tone, pairOf(noise.left, noise.right), fx, smoothed, frame.envelope, frame.gateGain);
}

}  // namespace riser
