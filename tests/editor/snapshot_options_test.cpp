// ascentra-snapshot's command line: defaults, each option, and what it refuses.

#include "snapshot/snapshot_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace riser::snapshot {
namespace {

// The same options object goes through every call, so the later steps also show that a call does
// not keep what an earlier one set.
TEST(SnapshotOptions, ReadsEveryOption) {
  SnapshotOptions options;
  std::string error;
  ASSERT_TRUE(parseSnapshotOptions({"--page", "1", "--scale", "1.5", "--preset", "19", "--hover-row", "20",
                                    "--hover-button", "3", "--position", "0.25", "--out", "a.png"},
                                   options, error))
      << error;
  EXPECT_EQ(options.page, 1);
  // Exact comparison works here because 1.5, like 0.25 below, has an exact binary form.
  EXPECT_EQ(options.scale, 1.5f);
  EXPECT_EQ(options.preset, 19);
  EXPECT_EQ(options.hoverRow, 20);
  EXPECT_EQ(options.hoverButton, 3);
  EXPECT_EQ(options.position, 0.25);
  EXPECT_EQ(options.out, "a.png");
  EXPECT_FALSE(options.size.has_value());

  ASSERT_TRUE(parseSnapshotOptions({"--size", "1300x1000", "--out", "a.png"}, options, error)) << error;
  EXPECT_EQ(options.size, (ViewSize{1300, 1000}));
  // Both ends of the accepted range at once: 1 is the smallest side, and 10000 the largest, as
  // 10001 is refused further down.
  ASSERT_TRUE(parseSnapshotOptions({"--size", "1x10000", "--out", "a.png"}, options, error)) << error;
  EXPECT_EQ(options.size, (ViewSize{1, 10000}));

  // The call before left a size of 1x10000 behind, and the first one set all the other values, so
  // each default below must have been put back by this call.
  ASSERT_TRUE(parseSnapshotOptions({"--out", "b.png"}, options, error));
  EXPECT_EQ(options.page, 0);
  EXPECT_EQ(options.scale, 1.0f);
  EXPECT_FALSE(options.preset.has_value());
  EXPECT_EQ(options.hoverRow, -1);
  // The 0 stands for no hovered button and cannot be typed: the refusals below include
  // --hover-button 0.
  EXPECT_EQ(options.hoverButton, 0);
  EXPECT_EQ(options.position, 0.0);
  EXPECT_FALSE(options.size.has_value());

  // Help is accepted without --out, although an empty command line is refused.
  ASSERT_TRUE(parseSnapshotOptions({"--help"}, options, error));
  EXPECT_TRUE(options.help);
}

TEST(SnapshotOptions, RowsShownOnEveryPageCanBeHoveredAnywhere) {
  SnapshotOptions options;
  std::string error;
  for (const char* page : {"0", "1", "2"}) {
    EXPECT_TRUE(parseSnapshotOptions({"--page", page, "--hover-row", "5", "--out", "c.png"}, options, error)) << error;
  }
  EXPECT_TRUE(parseSnapshotOptions({"--page", "2", "--hover-row", "30", "--out", "c.png"}, options, error));
  // The option is given twice, and the message must name the second value, 8, as the row that page
  // 2 lacks.
  EXPECT_FALSE(
      parseSnapshotOptions({"--page", "2", "--hover-row", "29", "--hover-row", "8", "--out", "c.png"}, options, error));
  EXPECT_EQ(error, "control row 8 is not shown on page 2");
}

// Many cases sit just past a limit whose last good value is accepted above: preset 20 after 19,
// hover row 31 after 30, button 4 after 3, page 3 after 2.
TEST(SnapshotOptions, RefusesWhatItCannotUse) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--page", "-1", "--out", "x.png"},
      {"--page", "3", "--out", "x.png"},
      {"--page", "1x", "--out", "x.png"},
      {"--scale", "0", "--out", "x.png"},
      {"--scale", "-2", "--out", "x.png"},
      {"--scale", "inf", "--out", "x.png"},
      {"--preset", "-1", "--out", "x.png"},
      {"--preset", "20", "--out", "x.png"},
      {"--hover-row", "31", "--out", "x.png"},
      {"--hover-button", "0", "--out", "x.png"},
      {"--hover-button", "4", "--out", "x.png"},
      {"--position", "1.01", "--out", "x.png"},
      {"--position", "-0.1", "--out", "x.png"},
      {"--out"},
      {"--out", ""},
      {"x.png"},
      {"--size", "2", "--out", "x.png"},
      {"--size", "1300x", "--out", "x.png"},
      {"--size", "x1000", "--out", "x.png"},
      {"--size", "0x1000", "--out", "x.png"},
      {"--size", "1300x10001", "--out", "x.png"},
      {"--size", "-5x1000", "--out", "x.png"},
      {"--size", "1300X1000", "--out", "x.png"},
      {"--size", "1300x1000x2", "--out", "x.png"},
      {"--size", "1300 x 1000", "--out", "x.png"},
  };
  for (const std::vector<std::string>& args : bad) {
    // A fresh error string for each case, so a message left by an earlier refusal cannot satisfy
    // the check below.
    SnapshotOptions options;
    std::string error;
    // The first case has no arguments, so args[0] may only be read after the empty check.
    EXPECT_FALSE(parseSnapshotOptions(args, options, error)) << (args.empty() ? "" : args[0]);
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace riser::snapshot
