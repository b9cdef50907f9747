// The three layers together: their mix, and which of them run while nothing is meant to sound.

#include "dsp/layers.h"

#include <gtest/gtest.h>

#include "dsp/engine.h"
#include "processor_harness.h"

namespace riser::test {
namespace {

TEST(Layers, MixScalesEachLayerByItsLevelEnvelopeAndGate) {
  ParamValues smoothed{};
  smoothed[kToneLevel] = 100;
  smoothed[kNoiseLevel] = 100;
  smoothed[kFxLevel] = 100;
  // At 100 % the layers enter at 0.7, 0.5 and 0.7.
  EXPECT_NEAR(mixLayers(1.0, 0.0, 0.0, smoothed, 1.0, 1.0), 0.7, 1e-15);
  EXPECT_NEAR(mixLayers(0.0, 1.0, 0.0, smoothed, 1.0, 1.0), 0.5, 1e-15);
  EXPECT_NEAR(mixLayers(0.0, 0.0, 1.0, smoothed, 1.0, 1.0), 0.7, 1e-15);
  smoothed[kToneLevel] = 30;
  EXPECT_NEAR(mixLayers(0.5, -0.2, 0.1, smoothed, 0.8, 0.25), (0.5 * 0.21 - 0.2 * 0.5 + 0.1 * 0.7) * 0.2, 1e-15);
}

TEST(Layers, WithoutSoundOnOnlyTheNoiseDraws) {
  // A short phrase with a TAIL ending: once the envelope has decayed below 1e-8 in the tail, the
  // frames still run, but the tone and the texture no longer move.
  Engine engine;
  ASSERT_TRUE(engine.prepare(48000.0));
  engine.loadValues(normalizedSettings({{kTiming, 1}, {kFreeDuration, 0.05}, {kEnding, 1}, {kRelease, 0.01},
                                        {kToneLevel, 100}, {kFxLevel, 100}, {kNoiseLevel, 50}}));
  engine.reset();
  engine.setParameter(kTrigger, 1.0);
  int frames = 0;
  const auto quiet = [&] {
    const PhraseEnvelope& p = engine.phrase();
    return !p.isActive() && !p.isReleasing() && p.envelope() <= 1e-8;
  };
  while (!quiet() && frames < 100000) {
    engine.renderFrame();
    ++frames;
  }
  ASSERT_TRUE(quiet());
  ASSERT_GT(engine.phrase().tailFrames(), 0.0) << "still ringing: the frames run";
  const TonePhases tone = engine.tone().phases();
  const TexturePhases texture = engine.texture().phases();
  const std::uint32_t generator = engine.noise().generatorState();
  ASSERT_NE(tone[0][0][0], 0.0) << "the tone ran while the phrase rose";
  ASSERT_NE(texture.carrier[0], 0.0);
  for (int n = 0; n < 100; ++n) engine.renderFrame();
  for (int v = 0; v < 3; ++v) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(engine.tone().phases()[v][k][0], tone[v][k][0]);
      EXPECT_EQ(engine.tone().phases()[v][k][1], tone[v][k][1]);
    }
  }
  EXPECT_EQ(engine.texture().phases().carrier, texture.carrier);
  EXPECT_NE(engine.noise().generatorState(), generator);
}

}  // namespace
}  // namespace riser::test
