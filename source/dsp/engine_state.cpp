/*
 * Sizes, installs and clears the echo and comb lines, and returns the engine to silence.
 * Allocation is confined to makeDelayLines; installing moves its vectors in, and clearing
 * overwrites them in place, so their sizes survive a reset.
 */
#include "dsp/engine_state.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace riser {

std::size_t echoLineLength(double sampleRate) {
  return static_cast<std::size_t>(std::trunc(kEchoLineSeconds * sampleRate));
}

std::size_t combLineLength(std::size_t k, double sampleRate) {
  // Comb 0 at 48 kHz: 0.0297 x 48000 = 1425.6, cut to 1425, plus 1 gives 1426. The extra sample
  // also keeps a line from being empty.
  return static_cast<std::size_t>(std::trunc(sampleRate * kCombSeconds[k])) + 1;
}

DelayLines makeDelayLines(double sampleRate) {
  DelayLines lines;
  lines.echoLeft.assign(echoLineLength(sampleRate), 0.0);
  lines.echoRight.assign(echoLineLength(sampleRate), 0.0);
  for (std::size_t k = 0; k < lines.combs.size(); ++k) lines.combs[k].assign(combLineLength(k, sampleRate), 0.0);
  return lines;
}

void installDelayLines(EngineState& engine, DelayLines&& lines) {
  engine.echoLeft = std::move(lines.echoLeft);
  engine.echoRight = std::move(lines.echoRight);
  // An index kept from a longer line could lie past the end of a shorter one after the sample rate
  // drops.
  engine.echoWriteIndex = 0;
  for (std::size_t k = 0; k < engine.combs.size(); ++k) {
    engine.combs[k].buffer = std::move(lines.combs[k]);
    engine.combs[k].position = 0;
  }
  engine.combDamping = {};
}

void clearDelayLines(EngineState& engine) {
  std::fill(engine.echoLeft.begin(), engine.echoLeft.end(), 0.0);
  std::fill(engine.echoRight.begin(), engine.echoRight.end(), 0.0);
  engine.echoWriteIndex = 0;
  for (CombLine& comb : engine.combs) {
    std::fill(comb.buffer.begin(), comb.buffer.end(), 0.0);
    comb.position = 0;
  }
  engine.combDamping = {};
}

void resetEngine(EngineState& engine) {
  engine.active = false;
  engine.releasing = false;
  engine.elapsed = 0.0;
  engine.envelope = 0.0;
  engine.outputFade = 0.0;
  engine.tailCounter = 0.0;

  engine.gatePhase = 0.0;
  // Open, to match phase 0 in the open half of the gate's cycle; starting at 0 would fade the gate
  // in.
  engine.gateSmooth = 1.0;
  engine.svfIc1 = StereoPair{};
  engine.svfIc2 = StereoPair{};

  engine.pinkCounter = 0;
  engine.pinkRows = {};
  engine.airLowpass = {};
  engine.tonePhases = {};
  engine.fxPhase = {};
  engine.fxModPhase = {};

  engine.dcPrevIn = StereoPair{};
  engine.dcPrevOut = StereoPair{};
  clearDelayLines(engine);
}

}  // namespace riser
