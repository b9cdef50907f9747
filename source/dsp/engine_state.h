#pragma once
// Everything the sound engine remembers from one frame to the next. The stages read and write
// these fields; the processor owns one EngineState and sizes its delay lines in setupProcessing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dsp/oscillators.h"
#include "dsp/stereo_pair.h"
#include "params/param_ids.h"

namespace riser {

/// One value per parameter, indexed by ParamId.
using ParamValues = std::array<double, kParamCount>;

/// One sample frame, or a pair of per-channel values.
struct StereoFrame {
  double left;
  double right;
};

inline StereoFrame toFrame(StereoPair p) { return {p[0], p[1]}; }

/// Echo line length in seconds: a little over the longest echo (2 s).
inline constexpr double kEchoLineSeconds = 2.05;

/// Comb delay times in seconds: combs 0..3 feed the left reverb, 4..7 the right.
inline constexpr std::array<double, 8> kCombSeconds{0.0297, 0.0371, 0.0411, 0.0437,
                                                    0.0307, 0.0383, 0.0427, 0.0451};

struct CombLine {
  std::vector<double> buffer;
  std::size_t position = 0;  // next sample to read and write
};

struct EngineState {
  // Phrase
  bool active = false;
  bool releasing = false;
  bool synced = true;
  bool fastRelease = false;
  bool reverse = false;
  double elapsed = 0.0;        // beats when synced, else seconds
  double phraseLength = 16.0;  // same unit as elapsed
  double motion = 0.0;
  double velocity = 1.0;
  double ampTarget = 0.0;
  double envelope = 0.0;
  double releaseCountdown = 0.0;  // samples
  double releaseTotal = 1.0;      // samples
  double outputFade = 0.0;
  double tailCounter = 0.0;  // samples
  std::int32_t notePitch = 60;
  std::int32_t noteId = -1;  // -2: started by the trigger parameter

  // Motion
  double gatePhase = 0.0;
  double gateSmooth = 1.0;
  StereoPair svfIc1{};  // the lowpass's integrator states, both channels
  StereoPair svfIc2{};

  // Sources
  std::uint32_t rngState = kRandomSeed;
  std::uint32_t pinkCounter = 0;
  std::array<std::array<double, 12>, 2> pinkRows{};
  std::array<double, 2> airLowpass{};
  std::array<std::array<StereoPair, 3>, 3> tonePhases{};  // by voice and oscillator, both channels
  std::array<double, 2> fxPhase{};
  std::array<double, 2> fxModPhase{};

  // Space and output
  StereoPair dcPrevIn{};
  StereoPair dcPrevOut{};
  std::vector<double> echoLeft;
  std::vector<double> echoRight;
  std::size_t echoWriteIndex = 0;
  std::array<CombLine, 8> combs;
  std::array<StereoPair, 4> combDamping{};  // feedback lowpass states of combs k and k + 4
};

/// Samples of each echo line at a sample rate: the truncated product 2.05 x rate.
std::size_t echoLineLength(double sampleRate);

/// Samples of comb k at a sample rate: trunc(rate x time) + 1.
std::size_t combLineLength(std::size_t k, double sampleRate);

/// Freshly allocated delay lines, made before they replace the engine's.
struct DelayLines {
  std::vector<double> echoLeft;
  std::vector<double> echoRight;
  std::array<std::vector<double>, 8> combs;
};

/// Delay lines of the right sizes, zeroed. Allocates (and may throw std::bad_alloc): set-up only.
DelayLines makeDelayLines(double sampleRate);

/// Moves freshly made lines into the engine; positions and damping states start at 0.
void installDelayLines(EngineState& engine, DelayLines&& lines);

/// Zeroes the echo lines and the combs (buffers, positions, damping). Allocates nothing.
void clearDelayLines(EngineState& engine);

/// Silences the engine: phrase flags, counters and every oscillator, filter, noise and delay
/// state; the noise generator's state is kept. Allocates nothing.
void resetEngine(EngineState& engine);

}  // namespace riser
