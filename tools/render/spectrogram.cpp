/*
 * Computes the level of every frequency bin over time with FFTW. computeSpectrogram slides a Hann
 * window along the audio, transforms each channel, averages their power and stores decibels in one
 * flat array, frame after frame. level and levelAt then read from that array, whose layout depends
 * on bins staying unchanged.
 */
#include "render/spectrogram.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace riser::render {

namespace {

// Memory from fftw_malloc must go back through fftw_free, not delete or free.
struct FftwFree {
  void operator()(void* p) const { fftw_free(p); }
};
struct PlanDestroy {
  void operator()(fftw_plan_s* p) const { fftw_destroy_plan(p); }
};

// Stands in for zero or non-finite power, so that interpolating between bins never meets an
// infinity.
constexpr double kFloorDb = -200.0;

}  // namespace

double Spectrogram::levelAt(int frame, double hz) const {
  // Blends decibels, not power. With bins 11.72 Hz apart, 100 Hz gives b = 8.53: 47% of bin 8 and
  // 53% of bin 9. At the top bin b1 equals b0, so nothing past the end is read.
  const double b = std::clamp(hz / binHz(), 0.0, static_cast<double>(bins - 1));
  const int b0 = static_cast<int>(std::floor(b));
  const int b1 = std::min(b0 + 1, bins - 1);
  const double t = b - b0;
  return level(frame, b0) * (1.0 - t) + level(frame, b1) * t;
}

int spectrogramFftSize(double sampleRate) {
  // At 48 kHz the target is 4080, whose log2 of 11.99 rounds to 12, giving 4096. The minimum is 64
  // samples.
  const double target = std::max(64.0, 0.085 * sampleRate);
  return 1 << static_cast<int>(std::lround(std::log2(target)));
}

Spectrogram computeSpectrogram(const std::vector<std::vector<double>>& channels, double sampleRate, int fftSize,
                               int hop) {
  Spectrogram s;
  s.sampleRate = sampleRate;
  s.fftSize = fftSize;
  s.hop = std::max(1, hop);
  s.bins = fftSize / 2 + 1;
  const std::int64_t length = channels.empty() ? 0 : static_cast<std::int64_t>(channels[0].size());
  // Frame 0 is centred on sample 0, hence the + 1: 1000 samples with a hop of 256 give 4 frames,
  // centred on 0, 256, 512 and 768. Empty audio still gives one.
  s.frames = static_cast<int>(length / s.hop + 1);
  s.levelDb.assign(static_cast<std::size_t>(s.frames) * static_cast<std::size_t>(s.bins),
                   static_cast<float>(kFloorDb));
  if (channels.empty()) return s;

  std::unique_ptr<double, FftwFree> in(static_cast<double*>(fftw_malloc(sizeof(double) * fftSize)));
  std::unique_ptr<fftw_complex, FftwFree> out(
      static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * static_cast<std::size_t>(s.bins))));
  // The plan is tied to these two buffers. Declared last, it is destroyed before they are freed.
  std::unique_ptr<fftw_plan_s, PlanDestroy> plan(fftw_plan_dft_r2c_1d(fftSize, in.get(), out.get(), FFTW_ESTIMATE));

  std::vector<double> window(static_cast<std::size_t>(fftSize));
  double windowSum = 0.0;
  for (int i = 0; i < fftSize; ++i) {
    // Dividing by fftSize rather than fftSize - 1 gives the periodic Hann window, whose sum is
    // fftSize / 2.
    window[static_cast<std::size_t>(i)] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / fftSize);
    windowSum += window[static_cast<std::size_t>(i)];
  }
  // A sine of amplitude A gives |X| = A x windowSum / 2 at its bin.
  const double scale = 2.0 / windowSum;
  const double channelShare = 1.0 / static_cast<double>(channels.size());

  std::vector<double> power(static_cast<std::size_t>(s.bins));
  for (int k = 0; k < s.frames; ++k) {
    std::fill(power.begin(), power.end(), 0.0);
    // Half the window lies before the centre, so the first frames start at negative positions and
    // read zeros there.
    const std::int64_t first = static_cast<std::int64_t>(k) * s.hop - fftSize / 2;
    for (const std::vector<double>& channel : channels) {
      for (int i = 0; i < fftSize; ++i) {
        const std::int64_t at = first + i;
        const double x = at >= 0 && at < length ? channel[static_cast<std::size_t>(at)] : 0.0;
        in.get()[i] = x * window[static_cast<std::size_t>(i)];
      }
      fftw_execute(plan.get());
      for (int b = 0; b < s.bins; ++b) {
        const double re = out.get()[b][0] * scale;
        const double im = out.get()[b][1] * scale;
        // A sine present in only one of two channels therefore reads 3 dB lower than in both.
        power[static_cast<std::size_t>(b)] += (re * re + im * im) * channelShare;
      }
    }
    for (int b = 0; b < s.bins; ++b) {
      const double p = power[static_cast<std::size_t>(b)];
      const double db = p > 0.0 && std::isfinite(p) ? std::max(kFloorDb, 10.0 * std::log10(p)) : kFloorDb;
      s.levelDb[static_cast<std::size_t>(k) * static_cast<std::size_t>(s.bins) + static_cast<std::size_t>(b)] =
          static_cast<float>(db);
    }
  }
  return s;
}

}  // namespace riser::render
