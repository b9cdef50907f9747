#pragma once
// Drive, echo and reverb: the soft saturation on each filtered channel, the tempo-synced
// ping-pong echo and the comb reverb, added on top of the dry signal. The per-frame functions
// are inline: renderFrame calls them once per frame.

#include <cmath>
#include <cstddef>
#include <limits>

#include "dsp/engine_state.h"
#include "dsp/memo.h"
#include "dsp/oscillators.h"

namespace riser {

/// The echo's feedback across the channels, and the shortest and longest delay in seconds.
inline constexpr double kEchoFeedback = 0.32;
inline constexpr double kMinEchoSeconds = 0.03;
inline constexpr double kMaxEchoSeconds = 2.0;

/// The drive's input gain a = 10^(dB / 20) and its make-up 1 / sqrt(a).
struct DriveGain {
  double gain;
  double makeUp;
};

/// The delay in whole frames and the fraction of a frame beyond them.
struct EchoTap {
  std::size_t frames;
  double fraction;
};

/// The last arguments of the stage's calls.
struct SpaceCache {
  DecibelMemo driveDb;
  Memo driveMakeUp;
  double tapTempo = std::numeric_limits<double>::quiet_NaN();
  double tapRate = std::numeric_limits<double>::quiet_NaN();
  EchoTap tap{0, 0.0};
};

/// The drive gain for a level in dB (0..24).
inline DriveGain driveGain(double driveDb, SpaceCache& cache) {
  const double a = cache.driveDb(driveDb);
  return {a, cache.driveMakeUp(a, [](double x) { return 1.0 / std::sqrt(x); })};
}
DriveGain driveGain(double driveDb);

/// The soft saturation tanh(lp a) / sqrt(a); at 0 dB a plain tanh. One channel or both.
template <typename T>
inline T drive(T lp, const DriveGain& d) {
  return hyperbolicTangent(lp * d.gain) * d.makeUp;
}

/// The echo delay at a tempo: three quarters of a beat (a dotted eighth), limited to 0.03..2 s.
double echoDelaySeconds(double tempo);

/// The echo tap at a tempo and sample rate: rate x delay split into whole frames and a fraction.
EchoTap echoTap(double tempo, double sampleRate);
inline EchoTap echoTap(double tempo, double sampleRate, SpaceCache& cache) {
  if (!(tempo == cache.tapTempo && sampleRate == cache.tapRate)) {
    cache.tapTempo = tempo;
    cache.tapRate = sampleRate;
    cache.tap = echoTap(tempo, sampleRate);
  }
  return cache.tap;
}

/// One frame of the ping-pong echo: reads both lines at the tap (linear interpolation), then
/// writes each line with the other line's output times the feedback plus its own dry input.
/// Returns the two echo outputs. The lines must be allocated.
inline StereoPair stepEcho(EngineState& engine, const EchoTap& tap, StereoPair dry) {
  const std::size_t n = engine.echoLeft.size();
  const std::size_t w = engine.echoWriteIndex;
  // r0 = (w + n - (i mod n)) mod n, the sample written i frames ago, and r1 = (r0 + n - 1) mod n,
  // one frame older; with w and i mod n below n, comparisons give the same indices.
  const std::size_t i = tap.frames < n ? tap.frames : tap.frames % n;
  const std::size_t r0 = w >= i ? w - i : w + n - i;
  const std::size_t r1 = r0 == 0 ? n - 1 : r0 - 1;
  const double f = tap.fraction;
  double* left = engine.echoLeft.data();
  double* right = engine.echoRight.data();
  const StereoPair echo = pairOf(left[r0], right[r0]) * (1.0 - f) + pairOf(left[r1], right[r1]) * f;
  // Each line hears the other's output: the first repeat returns on its own side, every later
  // one changes side.
  const StereoPair written = kEchoFeedback * swapped(echo) + dry;
  left[w] = written[0];
  right[w] = written[1];
  engine.echoWriteIndex = w + 1 == n ? 0 : w + 1;
  return echo;
}

/// One step of comb k (left) and comb k + 4 (right) together: reads each one's oldest sample and
/// feeds it back through its damping lowpass.
inline StereoPair stepCombPair(EngineState& engine, std::size_t k, StereoPair in) {
  CombLine& left = engine.combs[k];
  CombLine& right = engine.combs[k + 4];
  double* leftBuffer = left.buffer.data();
  double* rightBuffer = right.buffer.data();
  const std::size_t l = left.position;
  const std::size_t r = right.position;
  const StereoPair y = pairOf(leftBuffer[l], rightBuffer[r]);
  StereoPair& damping = engine.combDamping[k];
  damping = 0.7 * damping + 0.3 * y;
  const StereoPair written = 0.79 * damping + in;
  leftBuffer[l] = written[0];
  rightBuffer[r] = written[1];
  left.position = l + 1 == left.buffer.size() ? 0 : l + 1;
  right.position = r + 1 == right.buffer.size() ? 0 : r + 1;
  return y;
}

/// One frame of the eight combs (0..3 left, 4..7 right); returns the two reverb outputs.
inline StereoPair stepReverb(EngineState& engine, StereoPair in) {
  const StereoPair y0 = stepCombPair(engine, 0, in);
  const StereoPair y1 = stepCombPair(engine, 1, in);
  const StereoPair y2 = stepCombPair(engine, 2, in);
  const StereoPair y3 = stepCombPair(engine, 3, in);
  return 0.25 * (y0 + y1 + y2 + y3);
}

/// Echo and reverb over the dry frame, mixed on top of it by the echo and reverb mix (%).
/// Without delay lines (before the first set-up) the dry frame passes unchanged.
inline StereoPair renderSpace(EngineState& engine, StereoPair dry, const ParamValues& smoothed, double tempo,
                              double sampleRate, SpaceCache& cache) {
  if (engine.echoLeft.empty()) return dry;
  const StereoPair echo = stepEcho(engine, echoTap(tempo, sampleRate, cache), dry);
  // Each side's reverb also hears the opposite echo.
  const StereoPair reverb = stepReverb(engine, 0.5 * dry + 0.08 * swapped(echo));
  return dry + 0.01 * smoothed[kEchoMix] * echo + 0.01 * smoothed[kReverbMix] * reverb;
}

}  // namespace riser
