#pragma once
// A second, deliberately plain implementation of one frame of the sound engine, written straight
// from the formulas: a power call per oscillator and per coefficient, floor for every phase wrap,
// modulo arithmetic for the echo, no caches. Tests compare the processor against it to show that
// its caches and cheaper forms change nothing beyond rounding.

#include <array>
#include <cstdint>
#include <vector>

#include "params/param_ids.h"

namespace riser::test {

class ReferenceEngine {
 public:
  /// An engine set up at `sampleRate` with every parameter at `plain` (already mapped and rounded
  /// as the processor maps them), reset, smoothing settled.
  ReferenceEngine(const std::array<double, kParamCount>& plain, double sampleRate);

  /// The host tempo of the next frames (0: none) and the bar length in beats.
  void setHost(double tempo, double beatsPerBar);
  /// A parameter point: the plain value the processor derives from it.
  void setPlain(ParamId id, double plain);
  /// The trigger parameter's phrase start: note 60, velocity 1.
  void trigger();
  /// One frame: left, right.
  std::array<double, 2> frame();

 private:
  double tempo() const;
  void startPhrase(int pitch, double vel);
  void release(double samples, bool fast);

  double rate;
  double smoothCoeff;
  double envCoeff;
  double hostTempo = 0.0;
  double barBeats = 4.0;
  std::array<double, kParamCount> plainValues{};
  std::array<double, kParamCount> smoothed{};

  bool active = false, releasing = false, synced = true, fastRelease = false, reverse = false;
  double elapsed = 0.0, phraseLength = 16.0, motion = 0.0, velocity = 1.0, ampTarget = 0.0, envelope = 0.0;
  double releaseCountdown = 0.0, releaseTotal = 1.0, outputFade = 0.0, tailCounter = 0.0;
  int notePitch = 60;

  double gatePhase = 0.0, gateSmooth = 1.0;
  double svf[2][2] = {};
  std::uint32_t rng = 0x473956A1u;
  std::uint32_t pinkCounter = 0;
  double pinkRows[2][12] = {};
  double air[2] = {};
  double tonePhases[2][3][3] = {};
  double fxPhase[2] = {}, fxModPhase[2] = {};
  double dcIn[2] = {}, dcOut[2] = {};
  std::vector<double> echoL, echoR;
  std::size_t echoWrite = 0;
  struct Comb {
    std::vector<double> buffer;
    std::size_t position = 0;
    double damping = 0.0;
  };
  Comb combs[8];
};

}  // namespace riser::test
