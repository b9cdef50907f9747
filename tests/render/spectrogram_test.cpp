// The spectrogram's level scale and frequency mapping, checked with sines whose level is known:
// full scale reads 0 dBFS at its frequency, half scale -6.02 dB, one of two channels -3.01 dB.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "render/axis_ticks.h"
#include "render/spectrogram.h"

namespace {

using namespace riser::render;

constexpr double kRate = 48000.0;
constexpr int kSize = 4096;
constexpr double kBinHz = kRate / kSize;  // 11.71875

std::vector<double> sine(double hz, double amplitude, int length) {
  std::vector<double> s(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i) {
    s[static_cast<std::size_t>(i)] = amplitude * std::sin(2.0 * std::numbers::pi * hz * i / kRate);
  }
  return s;
}

TEST(Spectrogram, SineLevelsReadInDbfsAtTheirBin) {
  const double hz = 128 * kBinHz;  // 1500 Hz, centred on bin 128
  const int length = 48000;
  const Spectrogram full = computeSpectrogram({sine(hz, 1.0, length)}, kRate, kSize, 1024);
  const Spectrogram half = computeSpectrogram({sine(hz, 0.5, length)}, kRate, kSize, 1024);
  const Spectrogram oneOfTwo =
      computeSpectrogram({sine(hz, 1.0, length), std::vector<double>(length, 0.0)}, kRate, kSize, 1024);
  const int middle = full.frames / 2;
  EXPECT_EQ(full.bins, kSize / 2 + 1);
  EXPECT_EQ(full.frames, length / 1024 + 1);
  EXPECT_NEAR(full.level(middle, 128), 0.0, 0.01);
  EXPECT_NEAR(half.level(middle, 128), 20.0 * std::log10(0.5), 0.01);
  EXPECT_NEAR(oneOfTwo.level(middle, 128), 10.0 * std::log10(0.5), 0.01);
  EXPECT_NEAR(full.levelAt(middle, hz), 0.0, 0.01);
  // Far from the sine the Hann window leaves next to nothing.
  EXPECT_LT(full.level(middle, 512), -100.0);
  EXPECT_LT(full.level(middle, 20), -100.0);
}

TEST(Spectrogram, FramesAreCentredOnTheirHop) {
  // A burst in the middle: frames far before and after see silence.
  std::vector<double> s(96000, 0.0);
  const std::vector<double> burst = sine(3000.0, 1.0, 4800);
  std::copy(burst.begin(), burst.end(), s.begin() + 48000);
  const Spectrogram g = computeSpectrogram({s}, kRate, kSize, 2400);
  const int bin = static_cast<int>(std::lround(3000.0 / kBinHz));
  EXPECT_GT(g.level(21, bin), -10.0);  // centred on 50400
  EXPECT_LT(g.level(5, bin), -150.0);
  EXPECT_LT(g.level(35, bin), -150.0);
}

TEST(Spectrogram, AnalysisSizeIsAboutEightyFiveMilliseconds) {
  EXPECT_EQ(spectrogramFftSize(48000.0), 4096);
  EXPECT_EQ(spectrogramFftSize(44100.0), 4096);
  EXPECT_EQ(spectrogramFftSize(96000.0), 8192);
  EXPECT_EQ(spectrogramFftSize(8000.0), 512);
}

TEST(AxisTicks, OneTwoFiveStepsAndDecadeFrequencies) {
  EXPECT_EQ(timeTicks(8.5, 12), (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(timeTicks(20.3, 12), (std::vector<double>{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20}));
  EXPECT_EQ(timeTicks(50.0, 12).size(), 11u);  // every 5 s
  EXPECT_EQ(frequencyTicks(20.0, 24000.0),
            (std::vector<double>{20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000}));
  EXPECT_EQ(tickLabel(20000.0, true), "20k");
  EXPECT_EQ(tickLabel(500.0, true), "500");
  EXPECT_EQ(tickLabel(0.5, false), "0.5");
  EXPECT_NEAR(logAxisPosition(200.0, 20.0, 20000.0), 1.0 / 3.0, 1e-12);
}

}  // namespace
