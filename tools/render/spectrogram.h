#pragma once
// Short-time spectrum of a render (FFTW, Hann window), in dBFS per bin: a full-scale sine
// centred on a bin reads 0 dB. Channels are averaged in power.

#include <cstdint>
#include <vector>

namespace riser::render {

struct Spectrogram {
  double sampleRate = 0.0;
  int fftSize = 0;
  int hop = 0;
  int frames = 0;  // analysis frames; frame k is centred on sample k x hop
  int bins = 0;    // fftSize / 2 + 1
  std::vector<float> levelDb;  // frames x bins

  double binHz() const { return sampleRate / fftSize; }
  float level(int frame, int bin) const {
    return levelDb[static_cast<std::size_t>(frame) * static_cast<std::size_t>(bins) + static_cast<std::size_t>(bin)];
  }
  /// The level at a frequency, linearly between the two nearest bins.
  double levelAt(int frame, double hz) const;
};

/// The analysis size for a rate: the power of two nearest 85 ms (4096 at 48 kHz).
int spectrogramFftSize(double sampleRate);

/// channels[c][i]: sample i of channel c, all of one length. Frames reaching past either end
/// see zeros there.
Spectrogram computeSpectrogram(const std::vector<std::vector<double>>& channels, double sampleRate, int fftSize,
                               int hop);

}  // namespace riser::render
