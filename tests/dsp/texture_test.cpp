// The effect texture: the carriers' limits and each kind's formula.

#include "dsp/texture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace riser::test {
namespace {

constexpr double kRate = 48000.0;

TEST(Texture, CarrierIncrementStopsAtSixteenHundredthsRightChannelFirst) {
  struct Case {
    double f0, left, right;
  };
  // Above 7680 Hz at 48 kHz both stop at 0.16; the right, 0.3 % faster, from about 7657 Hz.
  for (const Case& c : {Case{7000.0, 7000.0 / kRate, 7000.0 / kRate * 1.003}, Case{7670.0, 7670.0 / kRate, 0.16},
                        Case{9000.0, 0.16, 0.16}}) {
    Texture texture;
    texture.prepare(kRate);
    ParamValues smoothed{};
    smoothed[kFxType] = kFxShimmer;
    texture.updateCoefficients(smoothed);
    // A new Texture starts with its carrier phases at 0, so one step leaves exactly the increment
    // in each phase. At 7670 Hz the left gives 0.15979, while the right would reach 0.16027 and is
    // held at 0.16.
    texture.step(c.f0, 0.0, 0.0);
    EXPECT_NEAR(texture.phases().carrier[0], c.left, 1e-15) << c.f0;
    EXPECT_NEAR(texture.phases().carrier[1], c.right, 1e-15) << c.f0;
  }
}

TEST(Texture, EachKindFollowsItsFormula) {
  const double f0 = 1234.0;
  const double motion = 0.6;
  const double gatePhase = 0.3;
  for (int kind : {kFxSiren, kFxLaser, kFxShimmer, kFxMetallic}) {
    SCOPED_TRACE(kind);
    TexturePhases phases;
    phases.carrier = {0.2, 0.7};
    // Both channels share one modulator start and, below, one modulator increment: the 1.003
    // detune applies to the carriers alone.
    phases.modulator = {0.4, 0.4};
    TextureMemos memos;
    const StereoFrame fx = toFrame(textureFrame(phases, kind, f0, motion, gatePhase, 1.0 / kRate, memos));
    for (int ch = 0; ch < 2; ++ch) {
      // Phases advance before the wave is formed, so the formula sees 0.2 + 0.02571 on the left
      // and 0.7 + 0.02579 on the right.
      const double phase = (ch == 0 ? 0.2 : 0.7) + f0 / kRate * (ch == 0 ? 1.0 : 1.003);
      const double t = kTwoPi * phase;
      const double mod = kTwoPi * (0.4 + f0 * 1.41421356237 / kRate);
      double expected = 0.0;
      // The gate phase enters as passed in, not advanced by a frame.
      if (kind == kFxSiren) expected = 0.75 * std::sin(t + 1.6 * std::sin(kTwoPi * gatePhase));
      // The modulation depth grows with motion: 3 x 0.6 + 1 = 2.8 here.
      if (kind == kFxLaser) expected = 0.65 * std::sin(t + (3.0 * motion + 1.0) * std::sin(2.0 * t));
      if (kind == kFxShimmer) expected = 0.5 * (std::sin(t) + 0.35 * std::sin(2.0 * t) + 0.25 * std::sin(3.0 * t));
      if (kind == kFxMetallic) expected = 0.6 * std::sin(t + 2.0 * std::sin(mod));
      EXPECT_NEAR(ch == 0 ? fx.left : fx.right, expected, 1e-12) << ch;
    }
  }
}

}  // namespace
}  // namespace riser::test
