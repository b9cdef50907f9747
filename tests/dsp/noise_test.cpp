// The noise layer: the generator, the order of its draws, the pink rows and the colours.

#include "dsp/noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace riser::test {
namespace {

/// The generator written out once more: xorshift 13, 17, 5 on 32 bits.
std::uint32_t xorshift(std::uint32_t& s) {
  // Zero is a fixed point of these shifts and xors, so a generator started at 0 would stay there.
  // The cast keeps the shifted value to 32 bits even where the type would be promoted to a wider
  // int.
  s ^= static_cast<std::uint32_t>(s << 13);
  s ^= s >> 17;
  s ^= static_cast<std::uint32_t>(s << 5);
  return s;
}

TEST(Noise, GeneratorStartsFromItsSeedAndMapsDrawsOntoMinusOneToOne) {
  NoiseState noise;
  EXPECT_EQ(noise.random, 0x473956A1u);
  EXPECT_EQ(Noise{}.generatorState(), 0x473956A1u);
  std::uint32_t s = 0x473956A1u;
  for (int i = 0; i < 100; ++i) ASSERT_EQ(nextRandom(noise.random), xorshift(s)) << i;
  // Both ends are met exactly, so the scale is 2 / (2^32 - 1). A straight line between them puts
  // 0x80000000 about 2.3e-10 above zero, hence the tolerance.
  EXPECT_EQ(randomToSample(0), -1.0);
  EXPECT_EQ(randomToSample(0xFFFFFFFFu), 1.0);
  EXPECT_NEAR(randomToSample(0x80000000u), 0.0, 1e-9);
}

TEST(Noise, EachFrameDrawsLeftWhiteLeftRowRightWhiteRightRow) {
  NoiseState noise;
  std::uint32_t s = noise.random;
  // A braced list is evaluated left to right, which fixes the order of the four draws. Arguments
  // of a plain function call would give no such guarantee.
  const double draws[4] = {randomToSample(xorshift(s)), randomToSample(xorshift(s)), randomToSample(xorshift(s)),
                           randomToSample(xorshift(s))};
  const StereoFrame white = noiseFrame(noise, 5, kNoiseWhite);
  EXPECT_EQ(white.left, draws[0]);
  // White noise sounds draws 0 and 2 alone, yet the given row is renewed in both channels, so the
  // frame still uses four draws.
  EXPECT_EQ(noise.pinkRows[0][5], draws[1]);
  EXPECT_EQ(white.right, draws[2]);
  EXPECT_EQ(noise.pinkRows[1][5], draws[3]);
  EXPECT_EQ(noise.random, s);
  // The air lowpass runs under white noise too. From rest, one step of 0.2 towards the input
  // leaves 0.2 times that input.
  EXPECT_DOUBLE_EQ(noise.airLowpass[0], 0.2 * draws[0]);
  EXPECT_DOUBLE_EQ(noise.airLowpass[1], 0.2 * draws[2]);
}

TEST(Noise, PinkRowsRenewByTrailingZeros) {
  struct Case {
    std::uint32_t counterAfter;
    int row;
  };
  // The row is the number of trailing zero bits, capped at 11: 12 is binary 1100 and gives row 2,
  // while 4096 has twelve zeros and still gives row 11. Zero has no set bit and takes the cap as
  // well.
  const Case cases[] = {{1, 0},     {2, 1},     {3, 0},     {4, 2}, {12, 2}, {1024, 10},
                        {2048, 11}, {4096, 11}, {6144, 11}, {0, 11}};  // the counter wraps from 2^32 - 1 to 0
  for (const Case& c : cases) {
    NoiseState noise;
    // For a counter of 0 the unsigned subtraction wraps to 2^32 - 1, so the advance under test
    // crosses the overflow.
    noise.pinkCounter = c.counterAfter - 1u;
    EXPECT_EQ(advancePinkRow(noise), c.row) << c.counterAfter;
    EXPECT_EQ(noise.pinkCounter, c.counterAfter);
  }
}

TEST(Noise, ColoursStayInRange) {
  for (int colour : {kNoiseWhite, kNoisePink, kNoiseAir}) {
    SCOPED_TRACE(colour);
    Noise noise;
    ParamValues smoothed{};
    smoothed[kNoiseType] = colour;
    noise.updateCoefficients(smoothed);
    double lowest = 0.0;
    double highest = 0.0;
    int clipped = 0;
    for (int n = 0; n < 200000; ++n) {
      const StereoFrame x = toFrame(noise.step());
      lowest = std::min({lowest, x.left, x.right});
      highest = std::max({highest, x.left, x.right});
      if (std::fabs(x.left) == 1.0 || std::fabs(x.right) == 1.0) ++clipped;
    }
    // Air noise may exceed full scale, so its bound is wider than that of the other two colours.
    const double limit = colour == kNoiseAir ? 2.2 : 1.0;
    EXPECT_GE(lowest, -limit);
    EXPECT_LE(highest, limit);
    EXPECT_LT(lowest, -0.5 * limit) << "spans the range";
    EXPECT_GT(highest, 0.5 * limit);
    if (colour == kNoisePink) {
      EXPECT_GT(clipped, 0) << "the sum of thirteen rows needs its clamp";
    }
  }
}

TEST(Noise, AStepIsTheFrameOfTheNextRowAndAResetKeepsTheGenerator) {
  // Two frames of pink noise through the stage and through the functions: rows 0 and 1.
  Noise noise;
  ParamValues smoothed{};
  smoothed[kNoiseType] = kNoisePink;
  noise.updateCoefficients(smoothed);
  NoiseState plain;
  for (int n = 0; n < 2; ++n) {
    const StereoFrame expected = noiseFrame(plain, advancePinkRow(plain), kNoisePink);
    const StereoFrame x = toFrame(noise.step());
    EXPECT_EQ(x.left, expected.left) << n;
    EXPECT_EQ(x.right, expected.right) << n;
  }
  // A reset clears the rows and the counter but draws on where the generator stood.
  noise.reset();
  NoiseState fresh;
  // The generator state has to be copied before the stage steps again, or the two would draw
  // different numbers.
  fresh.random = noise.generatorState();
  const StereoFrame expected = noiseFrame(fresh, advancePinkRow(fresh), kNoisePink);
  const StereoFrame x = toFrame(noise.step());
  EXPECT_EQ(x.left, expected.left);
  EXPECT_EQ(x.right, expected.right);
  EXPECT_NE(noise.generatorState(), 0x473956A1u);
}

}  // namespace
}  // namespace riser::test
