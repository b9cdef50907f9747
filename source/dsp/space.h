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

/// The soft saturation tanh(lp a) / sqrt(a); at 0 dB a plain tanh.
inline double drive(double lp, const DriveGain& d) { return hyperbolicTangent(lp * d.gain) * d.makeUp; }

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
inline StereoFrame stepEcho(EngineState& engine, const EchoTap& tap, const StereoFrame& dry) {
  const std::size_t n = engine.echoLeft.size();
  const std::size_t w = engine.echoWriteIndex;
  // r0 = (w + n - (i mod n)) mod n, the sample written i frames ago, and r1 = (r0 + n - 1) mod n,
  // one frame older; with w and i mod n below n, comparisons give the same indices.
  const std::size_t i = tap.frames < n ? tap.frames : tap.frames % n;
  const std::size_t r0 = w >= i ? w - i : w + n - i;
  const std::size_t r1 = r0 == 0 ? n - 1 : r0 - 1;
  const double f = tap.fraction;
  const double* left = engine.echoLeft.data();
  const double* right = engine.echoRight.data();
  const double eL = left[r0] * (1.0 - f) + left[r1] * f;
  const double eR = right[r0] * (1.0 - f) + right[r1] * f;
  // Each line hears the other's output: the first repeat returns on its own side, every later
  // one changes side.
  engine.echoLeft[w] = kEchoFeedback * eR + dry.left;
  engine.echoRight[w] = kEchoFeedback * eL + dry.right;
  engine.echoWriteIndex = w + 1 == n ? 0 : w + 1;
  return {eL, eR};
}

/// One step of a comb: reads the oldest sample, feeds it back through the damping lowpass.
inline double stepComb(CombLine& comb, double in) {
  double* buffer = comb.buffer.data();
  const std::size_t p = comb.position;
  const double y = buffer[p];
  comb.damping = 0.7 * comb.damping + 0.3 * y;
  buffer[p] = 0.79 * comb.damping + in;
  comb.position = p + 1 == comb.buffer.size() ? 0 : p + 1;
  return y;
}

/// One frame of the eight combs (0..3 left, 4..7 right); returns the two reverb outputs.
inline StereoFrame stepReverb(EngineState& engine, double inLeft, double inRight) {
  auto& c = engine.combs;
  const double y0 = stepComb(c[0], inLeft);
  const double y1 = stepComb(c[1], inLeft);
  const double y2 = stepComb(c[2], inLeft);
  const double y3 = stepComb(c[3], inLeft);
  const double y4 = stepComb(c[4], inRight);
  const double y5 = stepComb(c[5], inRight);
  const double y6 = stepComb(c[6], inRight);
  const double y7 = stepComb(c[7], inRight);
  return {0.25 * (y0 + y1 + y2 + y3), 0.25 * (y4 + y5 + y6 + y7)};
}

/// Echo and reverb over the dry frame, mixed on top of it by the echo and reverb mix (%).
/// Without delay lines (before the first set-up) the dry frame passes unchanged.
inline StereoFrame renderSpace(EngineState& engine, const StereoFrame& dry, const ParamValues& smoothed, double tempo,
                               double sampleRate, SpaceCache& cache) {
  if (engine.echoLeft.empty()) return dry;
  const StereoFrame echo = stepEcho(engine, echoTap(tempo, sampleRate, cache), dry);
  // Each side's reverb also hears the opposite echo.
  const StereoFrame reverb = stepReverb(engine, 0.5 * dry.left + 0.08 * echo.right, 0.5 * dry.right + 0.08 * echo.left);
  return {dry.left + 0.01 * smoothed[kEchoMix] * echo.left + 0.01 * smoothed[kReverbMix] * reverb.left,
          dry.right + 0.01 * smoothed[kEchoMix] * echo.right + 0.01 * smoothed[kReverbMix] * reverb.right};
}

}  // namespace riser
