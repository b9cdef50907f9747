// The three layers together: their mix, and which of them run while nothing is meant to sound.

#include "dsp/layers.h"

#include <gtest/gtest.h>

#include "engine_harness.h"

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

TEST(Layers, WithoutSoundOnOnlyTheNoiseDrawsAndSounds) {
  // A short phrase with a TAIL ending, twice alike: once the envelope has decayed below 1e-8 in
  // the tail, the frames still run, but the tone and the texture no longer move. The noise, at 0
  // until then, is raised in one of the two: it is heard, faint as it is.
  const std::initializer_list<PlainSetting> sound = {{kTiming, 1},     {kFreeDuration, 0.05}, {kEnding, 1},
                                                     {kRelease, 0.01}, {kToneLevel, 100},     {kFxLevel, 100},
                                                     {kNoiseLevel, 0}};
  EngineHarness raised(sound);
  EngineHarness silent(sound);
  const auto quiet = [](const Engine& e) {
    return !e.phrase().isActive() && !e.phrase().isReleasing() && e.phrase().envelope() <= 1e-8;
  };
  raised.trigger();
  silent.trigger();
  const std::int64_t frames = raised.framesUntil(quiet, 100000);
  ASSERT_GT(frames, 0);
  ASSERT_EQ(silent.framesUntil(quiet, 100000), frames);
  const Engine& engine = raised.engine();
  ASSERT_GT(engine.phrase().tailFrames(), 0.0) << "still ringing: the frames run";
  const TonePhases tone = engine.tone().phases();
  const TexturePhases texture = engine.texture().phases();
  const std::uint32_t generator = engine.noise().generatorState();
  ASSERT_NE(tone[0][0][0], 0.0) << "the tone ran while the phrase rose";
  ASSERT_NE(texture.carrier[0], 0.0);

  raised.setPlain(kNoiseLevel, 100);
  const Frames heard = raised.render(100);
  const Frames unheard = silent.render(100);
  for (int v = 0; v < 3; ++v) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(engine.tone().phases()[v][k][0], tone[v][k][0]);
      EXPECT_EQ(engine.tone().phases()[v][k][1], tone[v][k][1]);
    }
  }
  EXPECT_EQ(engine.texture().phases().carrier, texture.carrier);
  EXPECT_NE(engine.noise().generatorState(), generator);
  EXPECT_EQ(silent.engine().noise().generatorState(), engine.noise().generatorState())
      << "the noise draws at any level";
  int differing = 0;
  for (std::size_t n = 0; n < heard.size(); ++n) differing += heard[n][0] != unheard[n][0] ? 1 : 0;
  EXPECT_GT(differing, 90) << "the raised noise is heard";
}

}  // namespace
}  // namespace riser::test
