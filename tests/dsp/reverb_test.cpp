// The comb reverb on real delay lines.

#include "dsp/reverb.h"

#include <gtest/gtest.h>

#include <vector>

namespace riser::test {
namespace {

constexpr double kRate = 48000.0;

TEST(Reverb, CombsAreTheirTimesAtTheRatePlusOne) {
  const std::size_t expected[8] = {1426, 1781, 1973, 2098, 1474, 1839, 2050, 2165};
  Reverb reverb;
  ASSERT_TRUE(reverb.prepare(kRate));
  for (std::size_t k = 0; k < 8; ++k) {
    EXPECT_EQ(combLineLength(k, kRate), expected[k]) << k;
    EXPECT_EQ(reverb.combLength(k), expected[k]) << k;
    EXPECT_EQ(reverb.combPosition(k), 0u) << k;
  }
}

TEST(Reverb, EachCombReturnsHalfTheLeftInputAfterItsLength) {
  Reverb reverb;
  ASSERT_TRUE(reverb.prepare(kRate));
  // An impulse of 1 on the left reverb input, at frame 0.
  std::vector<StereoFrame> out;
  for (int n = 0; n < 2200; ++n) out.push_back(toFrame(reverb.step(pairOf(n == 0 ? 1.0 : 0.0, 0.0))));
  // Left combs of 1426, 1781, 1973 and 2098 samples at 48 kHz: each gives back the impulse,
  // weighted 0.25, once its length has passed; the feedback adds 0.79 x 0.3 of it a frame later.
  const int lengths[] = {1426, 1781, 1973, 2098};
  for (int n = 0; n < 2200; ++n) {
    double expected = 0.0;
    for (int len : lengths) {
      if (n == len) expected += 0.25;
    }
    ASSERT_NEAR(out[n].left, expected, 1e-15) << n;
    ASSERT_EQ(out[n].right, 0.0) << "the right combs hear only the right input";
  }
  // The comb's damped feedback: 0.79 x (0.7 x 0 + 0.3 x 1) = 0.237 written back, heard a length later.
  std::vector<StereoFrame> more;
  for (int n = 2200; n < 2 * 1426 + 2; ++n) more.push_back(toFrame(reverb.step(pairOf(0.0, 0.0))));
  EXPECT_NEAR(more[2 * 1426 - 2200].left, 0.25 * 0.79 * 0.3, 1e-15);

  // A reset silences the combs and their damping.
  reverb.reset();
  for (int n = 0; n < 2200; ++n) {
    const StereoFrame y = toFrame(reverb.step(pairOf(0.0, 0.0)));
    ASSERT_EQ(y.left, 0.0) << n;
    ASSERT_EQ(y.right, 0.0) << n;
  }
}

TEST(Reverb, HearsHalfTheDryAndTheOppositeEcho) {
  const StereoFrame in = toFrame(reverbInput(pairOf(0.5, -0.25), pairOf(1.0, 2.0)));
  EXPECT_DOUBLE_EQ(in.left, 0.25 + 0.16);
  EXPECT_DOUBLE_EQ(in.right, -0.125 + 0.08);
}

}  // namespace
}  // namespace riser::test
