#pragma once
// The motion of a frame: the rhythmic gate, the base frequency of the pitched layers and the
// resonant lowpass that all three layers pass through. Everything follows `motion` (0..1) of the
// phrase; `smoothed` is the processor's smoothedValues. The per-frame functions are inline:
// renderFrame calls them once per frame and they are small.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "dsp/engine_state.h"
#include "dsp/memo.h"
#include "dsp/oscillators.h"

namespace riser {

/// The lowest and highest base frequency (Hz, and a fraction of the sample rate).
inline constexpr double kMinBaseFrequency = 10.0;
inline constexpr double kMaxBaseFrequencyRatio = 0.18;
/// The filter's cutoff range (Hz, and a fraction of the sample rate).
inline constexpr double kMinCutoff = 20.0;
inline constexpr double kMaxCutoffRatio = 0.4;

/// Coefficients of the state-variable lowpass, shared by both channels in a frame.
struct FilterCoefficients {
  double g;        // tan(pi fc / rate)
  double k;        // damping: 2 at no resonance, 0.15 at 90 %
  double inverse;  // 1 / (1 + g (g + k))
};

/// What the motion stage hands to the layers and the filter for one frame.
struct MotionFrame {
  double gateGain;
  double f0;
  FilterCoefficients filter;
};

/// Gate cycles per beat from 2^s and the span e - s of the rate indices:
/// 2^s (2^e / 2^s)^motion = 2^s 2^((e - s) motion).
inline double gateRateFrom(double startRate, double span, double motion) {
  return startRate * std::exp2(span * motion);
}

/// Gate cycles per beat, 2^s (2^e / 2^s)^motion: from the start option's rate to the end's.
inline double gateRate(double startIndex, double endIndex, double motion) {
  return gateRateFrom(std::exp2(startIndex), endIndex - startIndex, motion);
}

/// Advances the gate clock by one frame, softens its square wave over the envelope coefficient
/// and returns the gate gain for `depthPercent`.
inline double stepGate(EngineState& engine, double rate, double tempo, double sampleRate, double envCoeff,
                       double depthPercent) {
  // rate x tempo / (60 rate): the beats per frame need not wait for the rate.
  engine.gatePhase = advancePhase(engine.gatePhase, rate * (tempo / (60.0 * sampleRate)));
  // A square wave, open in the first half of each cycle; the one-pole softens its edges.
  const double target = engine.gatePhase < 0.5 ? 1.0 : 0.0;
  engine.gateSmooth += (target - engine.gateSmooth) * envCoeff;
  return 1.0 - 0.01 * depthPercent * (1.0 - engine.gateSmooth);
}

/// 440 x 2^(semitones / 12) for the note, transposition and the risen part of the range,
/// limited to 10 Hz .. 0.18 x rate.
inline double baseFrequency(std::int32_t notePitch, double transpose, double range, double motion, double sampleRate) {
  const double semitones = static_cast<double>(notePitch - 69) + transpose + range * motion;
  const double f = 440.0 * std::exp2(semitones * (1.0 / 12.0));
  return std::min(std::max(f, kMinBaseFrequency), kMaxBaseFrequencyRatio * sampleRate);
}

/// The exponential sweep start x (end / start)^motion = start x exp(motion ln(end / start)),
/// from the logarithm taken once per sweep, limited to 20 Hz .. 0.4 x rate.
inline double cutoffFrom(double start, double logRatio, double motion, double sampleRate) {
  const double fc = start * std::exp(motion * logRatio);
  return std::min(std::max(fc, kMinCutoff), kMaxCutoffRatio * sampleRate);
}

/// The exponential sweep start x (end / start)^motion, limited to 20 Hz .. 0.4 x rate.
inline double filterCutoff(double start, double end, double motion, double sampleRate) {
  return cutoffFrom(start, std::log(end / start), motion, sampleRate);
}

/// The damping k for a resonance in % (0..90).
inline double filterDamping(double resonancePercent) { return 2.0 - 1.85 * resonancePercent / 90.0; }

/// Coefficients for a cutoff from pi / rate and the damping.
inline FilterCoefficients filterFrom(double cutoff, double piPerRate, double k) {
  const double g = std::tan(cutoff * piPerRate);  // tan(pi fc / rate)
  return {g, k, 1.0 / (1.0 + g * (g + k))};
}

/// Coefficients for a cutoff in Hz and a resonance in % (0..90).
inline FilterCoefficients filterCoefficients(double cutoff, double resonancePercent, double sampleRate) {
  return filterFrom(cutoff, std::numbers::pi / sampleRate, filterDamping(resonancePercent));
}

/// One sample of the two-pole state-variable lowpass (trapezoidal integrators) from its two
/// integrator states; the same code runs one channel or both channels at once.
template <typename T>
inline T lowpassStep(T& ic1, T& ic2, const FilterCoefficients& c, T x) {
  const T bp = (ic1 + c.g * (x - ic2)) * c.inverse;  // the band-pass node
  const T lp = ic2 + c.g * bp;                       // the lowpass node
  ic1 = 2.0 * bp - ic1;
  ic2 = 2.0 * lp - ic2;
  return lp;
}

/// One sample of one channel's lowpass; `state` holds its two integrator states.
inline double lowpass(std::array<double, 2>& state, const FilterCoefficients& c, double x) {
  return lowpassStep(state[0], state[1], c, x);
}

/// Values of the stage that depend only on the parameters and the sample rate; the processor
/// recomputes them only while a parameter glides.
struct MotionCoefficients {
  double startRate = 1.0;  // 2^gate start index
  double gateSpan = 0.0;   // gate end index - start index
  double gateDepth = 0.0;
  double transpose = 0.0;
  double range = 0.0;
  double filterStart = 0.0;
  double logRatio = 0.0;  // ln(filter end / filter start)
  double piPerRate = 0.0;
  double damping = 2.0;
};

/// The last arguments of the coefficients' calls, and the last frame's motion results: a frame
/// whose motion, note and coefficients are those of the one before (a release, a tail) reuses them.
struct MotionCache {
  Memo startRate;
  Memo sweepLog;
  Memo piPerRate;
  Memo damping;
  bool frameValid = false;
  double motion = 0.0;
  std::int32_t notePitch = 0;
  double rate = 0.0;
  double f0 = 0.0;
  FilterCoefficients filter{0.0, 0.0, 0.0};
};

/// The coefficients for the smoothed parameters; forgets the last frame's results.
MotionCoefficients motionCoefficients(const ParamValues& smoothed, double sampleRate, MotionCache& cache);

/// The whole stage for one frame: gate, base frequency and filter coefficients.
inline MotionFrame stepMotion(EngineState& engine, const MotionCoefficients& c, double tempo, double sampleRate,
                              double envCoeff, MotionCache& cache) {
  if (!(cache.frameValid && engine.motion == cache.motion && engine.notePitch == cache.notePitch)) {
    cache.frameValid = true;
    cache.motion = engine.motion;
    cache.notePitch = engine.notePitch;
    cache.rate = gateRateFrom(c.startRate, c.gateSpan, engine.motion);
    cache.f0 = baseFrequency(engine.notePitch, c.transpose, c.range, engine.motion, sampleRate);
    cache.filter = filterFrom(cutoffFrom(c.filterStart, c.logRatio, engine.motion, sampleRate), c.piPerRate, c.damping);
  }
  const double gateGain = stepGate(engine, cache.rate, tempo, sampleRate, envCoeff, c.gateDepth);
  return {gateGain, cache.f0, cache.filter};
}

}  // namespace riser
