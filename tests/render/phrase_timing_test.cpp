// Phrase length from the sound and the host's timing, against the worked examples of the
// phrase rules: bars of the time signature at the (clamped) host tempo or the fallback tempo,
// or free seconds.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "params/param_ids.h"
#include "params/value_mapping.h"
#include "render/phrase_timing.h"

namespace {

using namespace riser;
using namespace riser::render;

SoundValues defaults() {
  SoundValues v{};
  for (std::uint32_t id = 0; id < static_cast<std::uint32_t>(kParamCount); ++id) v[id] = defaultNormalized(id);
  return v;
}

SoundValues withDuration(int index) {
  SoundValues v = defaults();
  v[kDuration] = index / 7.0;
  return v;
}

TEST(PhraseTiming, BarsFollowTempoAndTimeSignature) {
  struct Case {
    int durationIndex;
    std::optional<double> tempo;
    int numerator, denominator;
    double seconds;
  };
  const Case cases[] = {
      {4, 120.0, 4, 4, 8.0},             // 4 BARS = 16 beats
      {4, 60.0, 4, 4, 16.0},
      {2, std::nullopt, 4, 4, 4 * 60.0 / 138.0},  // no host tempo: Fallback tempo 138
      {0, 0.5, 4, 4, 60.0},              // 1/4 BAR = 1 beat at 1 BPM (the lowest tempo)
      {4, 2000.0, 4, 4, 16 * 60.0 / 1000.0},
      {2, 120.0, 7, 8, 3.5 * 0.5},       // 1 BAR of 7/8 = 3.5 beats
      {2, 120.0, 6, 8, 3.0 * 0.5},
      {7, 120.0, 4, 4, 128 * 0.5},       // 32 BARS
  };
  for (const Case& c : cases) {
    const HostTiming timing{c.tempo, c.numerator, c.denominator};
    EXPECT_NEAR(phraseSeconds(withDuration(c.durationIndex), timing), c.seconds, 1e-9)
        << "index " << c.durationIndex << " at " << c.tempo.value_or(-1) << " BPM " << c.numerator << "/"
        << c.denominator;
  }
}

TEST(PhraseTiming, SecondsModeUsesTheFreeDuration) {
  SoundValues v = defaults();
  v[kTiming] = 1.0;
  EXPECT_NEAR(phraseSeconds(v, HostTiming{120.0, 4, 4}), 8.0, 1e-9);  // the default 8 s
  v[kFreeDuration] = 0.5;
  EXPECT_NEAR(phraseSeconds(v, HostTiming{60.0, 3, 4}), 0.25 * std::sqrt(240.0), 1e-9);
}

TEST(PhraseTiming, ReleaseIsThePlainReleaseTime) {
  EXPECT_NEAR(releaseSeconds(defaults()), 0.6, 1e-9);
  SoundValues v = defaults();
  v[kRelease] = 1.0;
  EXPECT_NEAR(releaseSeconds(v), 8.0, 1e-9);
}

}  // namespace
