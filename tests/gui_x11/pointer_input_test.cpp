// What the X back-end works out itself from pointer events: double clicks and wheel notches.

#include "gui_x11/pointer_input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace riser {
namespace {

// One step of a sequence. The time is in milliseconds and 32 bits wide like the server's clock, so
// that a sequence can run across its wrap.
struct Press {
  std::uint32_t time;
  int x;
  int y;
  bool doubleClick;  // what the detector must answer
};

struct PressSequence {
  const char* name;
  std::vector<Press> presses;
};

class DoubleClicks : public ::testing::TestWithParam<PressSequence> {};

// A sequence goes through one detector in order, so an answer depends on the presses before it. In
// TooLate the press at 1501 comes 501 ms after the first and fails, but it becomes the new first
// press: 1600 is 99 ms later and counts.
TEST_P(DoubleClicks, FollowTheWindowsRules) {
  DoubleClickDetector detector;
  for (const Press& press : GetParam().presses) {
    EXPECT_EQ(detector.press(press.time, press.x, press.y), press.doubleClick)
        << "press at " << press.time << " (" << press.x << ", " << press.y << ")";
  }
}

// The limits are inclusive: 500 ms and 2 pixels either way still make a double click, 501 ms or 3
// pixels do not. Across the wrap the unsigned 32-bit difference counts: 0x50 - 0xFFFFFF00 is
// 0x150, or 336 ms, while 0x100 - 0xFFFFFF00 is 0x200, or 512 ms and too late.
INSTANTIATE_TEST_SUITE_P(
    Sequences, DoubleClicks,
    ::testing::Values(
        PressSequence{"AtTheLimitsOfTimeAndPlace", {{1000, 10, 10, false}, {1500, 12, 8, true}}},
        PressSequence{"TheThirdPressStartsAfresh", {{1000, 10, 10, false}, {1100, 10, 10, true}, {1200, 10, 10, false},
                                                    {1300, 10, 10, true}}},
        PressSequence{"TooLate", {{1000, 10, 10, false}, {1501, 10, 10, false}, {1600, 10, 10, true}}},
        PressSequence{"TooFarAcross", {{1000, 10, 10, false}, {1100, 13, 10, false}, {1200, 13, 10, true}}},
        PressSequence{"TooFarDown", {{1000, 10, 10, false}, {1100, 10, 7, false}}},
        // The server's millisecond clock wraps after 49.7 days.
        PressSequence{"AcrossTheClocksWrap", {{0xFFFFFF00u, 5, 5, false}, {0x50u, 5, 5, true}}},
        PressSequence{"TooLateAcrossTheWrap", {{0xFFFFFF00u, 5, 5, false}, {0x100u, 5, 5, false}}}),
    [](const ::testing::TestParamInfo<PressSequence>& sequence) { return sequence.param.name; });

// Without the reset, 1100 would pair with 1000.
TEST(DoubleClicks, AnotherButtonInBetweenForgetsTheFirstPress) {
  DoubleClickDetector detector;
  EXPECT_FALSE(detector.press(1000, 10, 10));
  detector.reset();
  EXPECT_FALSE(detector.press(1100, 10, 10));
  EXPECT_TRUE(detector.press(1200, 10, 10));
}

TEST(WheelButtons, AreNotchesOfOneHundredAndTwentyOnButtonsFourAndFiveOnly) {
  EXPECT_EQ(wheelDelta(4), 120);
  EXPECT_EQ(wheelDelta(5), -120);
  for (const unsigned other : {1u, 2u, 3u, 6u, 7u, 8u}) EXPECT_EQ(wheelDelta(other), 0) << "button " << other;
}

}  // namespace
}  // namespace riser
