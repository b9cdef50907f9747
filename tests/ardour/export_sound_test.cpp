// The reading of exports on made-up sounds: where the detector must and must not see a riser
// start, so that a change of its thresholds shows here before it shows in Ardour's exports.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "export_sound.h"

namespace {

using namespace riser::ardourtest;

constexpr double kRate = 48000.0;

// Noise whose level in dBFS follows `decibels(seconds)` (below -300: silence), from a fixed seed.
template <typename Level>
ExportedSound noise(double seconds, Level decibels) {
  ExportedSound sound;
  sound.rate = kRate;
  std::uint32_t seed = 12345;
  for (int i = 0; i < static_cast<int>(seconds * kRate); ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double db = decibels(i / kRate);
    const double white = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);  // 0..1
    sound.level.push_back(db < -300.0 ? 0.0F : static_cast<float>(white * std::pow(10.0, db / 20.0)));
  }
  return sound;
}

struct StartsCase {
  std::string what;
  ExportedSound sound;
  std::vector<double> starts;
};

// A riser from silence at 0.5 s, from -70 dBFS up 20 dB a second, and what may happen at 2 s.
double riser(double t) { return t < 0.5 ? -999.0 : -70.0 + 20.0 * (t - 0.5); }

// A restart at 2 s: the amplitude glides from the riser's to its start level (1.5 ms time
// constant: about 8 dB in the first millisecond, as in Ardour's exports), then rises again.
double restart(double t) {
  if (t < 2.0) return riser(t);
  const double from = std::pow(10.0, riser(2.0) / 20.0), to = std::pow(10.0, riser(0.5 + t - 2.0) / 20.0);
  return 20.0 * std::log10(from * std::exp(-(t - 2.0) / 0.0015) + to);
}

TEST(ExportedSoundStarts, AreWhereRisersStartAndRestartOnly) {
  const std::vector<StartsCase> cases = {
      {"a riser from silence", noise(3.0, riser), {0.5}},
      {"a restart: the level glides 30 dB down within 20 ms, then rises again", noise(3.0, restart), {0.5, 2.0}},
      {"a stop: faded to silence within 12 ms",
       noise(3.0, [](double t) { return t < 2.0 ? riser(t) : t < 2.012 ? riser(2.0) - (t - 2.0) * 5000.0 : -999.0; }),
       {0.5}},
      {"a dip of 12 dB for 3 ms", noise(3.0, [](double t) { return riser(t) - (t >= 2.0 && t < 2.003 ? 12.0 : 0.0); }),
       {0.5}},
      {"a gap of 5 ms is no new start", noise(3.0, [](double t) { return t >= 2.0 && t < 2.005 ? -999.0 : riser(t); }),
       {0.5}},
      {"a new riser after 20 ms of silence", noise(3.0, [](double t) { return t >= 2.0 && t < 2.02 ? -999.0 : riser(t); }),
       {0.5, 2.02}},
  };
  for (const StartsCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<double> found = riserStarts(c.sound);
    ASSERT_EQ(found.size(), c.starts.size());
    for (std::size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], c.starts[i], 0.002);
  }
}

TEST(ExportedSoundStarts, SilenceAndDifferencesAreFoundToTheFrame) {
  const ExportedSound a = noise(1.0, [](double t) { return t < 0.25 ? -999.0 : -60.0; });
  EXPECT_EQ(peakBetween(a, 0.0, 0.25), 0.0);
  EXPECT_GT(peakBetween(a, 0.25, 0.26), kSilence);
  EXPECT_FALSE(firstDifference(a, a).has_value());
  ExportedSound b = a;
  b.level[36000] += 1e-6F;
  EXPECT_EQ(firstDifference(a, b), 0.75);
  b.level.pop_back();
  b.level[36000] = a.level[36000];
  EXPECT_EQ(firstDifference(a, b), static_cast<double>(b.level.size()) / kRate) << "where the shorter one ends";
}

}  // namespace
