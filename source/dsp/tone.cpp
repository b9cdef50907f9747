#include "dsp/tone.h"

namespace riser {

namespace {

std::array<StereoPair, 3> makeDetuneRatios() {
  std::array<StereoPair, 3> ratios{};
  for (int k = 0; k < 3; ++k) {
    ratios[k] = pairOf(std::exp2(detuneCents(0, k) / 1200.0), std::exp2(detuneCents(1, k) / 1200.0));
  }
  return ratios;
}

// The detunes never change: computed once for the program.
const std::array<StereoPair, 3> kDetuneRatios = makeDetuneRatios();

}  // namespace

ToneSetup makeToneSetup(int shape, int chord) {
  ToneSetup setup;
  setup.shape = shape;
  setup.chord = chord;
  // Truncated plain values are always in range; the clamp only keeps the table read inside it.
  const int row = std::clamp(chord, 0, static_cast<int>(kChordIntervals.size()) - 1);
  setup.voices = row == 0 ? 1 : 3;
  setup.oscillators = shape == kToneSupersaw ? 3 : 1;
  setup.oscillatorWeight = 1.0 / setup.oscillators;
  setup.voiceWeight = 1.0 / setup.voices;
  for (int v = 0; v < 3; ++v) setup.voiceRatio[v] = std::exp2(kChordIntervals[row][v] / 12.0);
  setup.detuneRatio = kDetuneRatios;
  return setup;
}

}  // namespace riser
