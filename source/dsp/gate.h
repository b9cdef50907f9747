#pragma once
// The rhythmic gate: a square wave in time with the tempo, open in the first half of each
// cycle, with softened edges. Its rate glides with the phrase's motion from the start option's
// to the end option's; its depth says how far the closed half goes down.

#include <cmath>

#include "dsp/memo.h"
#include "dsp/oscillators.h"
#include "dsp/param_values.h"

namespace riser {

/// Gate cycles per beat from 2^s and the span e - s of the rate indices:
/// 2^s (2^e / 2^s)^motion = 2^s 2^((e - s) motion).
inline double gateRateFrom(double startRate, double span, double motion) {
  return startRate * std::exp2(span * motion);
}

/// Gate cycles per beat, 2^s (2^e / 2^s)^motion: from the start option's rate to the end's.
inline double gateRate(double startIndex, double endIndex, double motion) {
  return gateRateFrom(std::exp2(startIndex), endIndex - startIndex, motion);
}

/// What the gate remembers: where its clock stands in the cycle, and its softened square wave.
struct GateState {
  double phase = 0.0;
  double smooth = 1.0;  // open
};

/// Advances the gate clock by one frame, softens its square wave over the edge coefficient and
/// returns the gate gain for `depthPercent`.
inline double stepGate(GateState& gate, double rate, double tempo, double sampleRate, double edgeCoeff,
                       double depthPercent) {
  // rate x tempo / (60 rate): the beats per frame need not wait for the rate.
  gate.phase = advancePhase(gate.phase, rate * (tempo / (60.0 * sampleRate)));
  // A square wave, open in the first half of each cycle; the one-pole softens its edges.
  const double target = gate.phase < 0.5 ? 1.0 : 0.0;
  gate.smooth += (target - gate.smooth) * edgeCoeff;
  return 1.0 - 0.01 * depthPercent * (1.0 - gate.smooth);
}

class Gate {
 public:
  /// The edge coefficient and the frame length for `sampleRate`.
  void prepare(double sampleRate);
  /// Silence: the clock at 0, the gate open.
  void reset() { state_ = GateState{}; }
  /// A new phrase starts the clock at the beginning of an open half; the edge carries on.
  void restart() { state_.phase = 0.0; }
  /// The rates and the depth, from the smoothed values.
  void updateCoefficients(const ParamValues& smoothed);

  /// One frame at the phrase's motion and the tempo: the gate gain.
  double step(double motion, double tempo) {
    // A frame whose motion is that of the one before (a release, a tail) reuses its rate.
    const double rate = rate_(motion, [this](double m) { return gateRateFrom(startRate_, span_, m); });
    return stepGate(state_, rate, tempo, sampleRate_, edgeCoeff_, depth_);
  }

  /// Where the clock stands, 0..1; after a step, the phase of that frame.
  double phase() const { return state_.phase; }
  /// Every value the stage remembers is a finite number.
  bool isFinite() const { return std::isfinite(state_.phase) && std::isfinite(state_.smooth); }

 private:
  double sampleRate_ = 48000.0;
  double edgeCoeff_ = 0.0;
  double startRate_ = 1.0;  // 2^gate start index
  double span_ = 0.0;       // gate end index - start index
  double depth_ = 0.0;      // %
  Memo startRateOf_;
  Memo rate_;
  GateState state_;
};

}  // namespace riser
