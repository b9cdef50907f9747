// Locating the user preset folder below a given base folder, with warnings recorded.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>

#include "presets/user_folder.h"
#include "recording_message_boxes.h"
#include "user_folder_test_support.h"

namespace riser {
namespace {

namespace fs = std::filesystem;

// An arbitrary non-null handle that is never used as a real window. The tests only check that the
// same value arrives as the owner of a recorded box, so an owner dropped on the way would show.
const NativeWindow kOwner = reinterpret_cast<NativeWindow>(static_cast<std::uintptr_t>(0x1234));

// Spelled out here so that the tests have an expectation of their own; a renamed folder level has
// to be changed here as well as in the levels of BlockedFolderTest.
fs::path expectedFolder(const fs::path& base) { return base / "Velkor Audio" / "Velkor Ascentra 1.1" / "Presets"; }

class LocateUserPresetFolderTest : public ::testing::Test {
 protected:
  test::TempFolder base;
  // The fixture is built anew for each test, so a count of shown boxes covers that test alone.
  test::RecordingMessageBoxes boxes;
};

TEST_F(LocateUserPresetFolderTest, CreatesTheThreeFoldersBelowTheBaseAndFindsThemAgain) {
  fs::path folder;
  ASSERT_TRUE(locateUserPresetFolder(kOwner, base.path(), boxes, folder));
  EXPECT_EQ(test::utf8(folder), test::utf8(expectedFolder(base.path())));
  EXPECT_TRUE(fs::is_directory(base.path() / "Velkor Audio"));
  EXPECT_TRUE(fs::is_directory(base.path() / "Velkor Audio" / "Velkor Ascentra 1.1"));
  EXPECT_TRUE(fs::is_directory(expectedFolder(base.path())));
  EXPECT_TRUE(boxes.shown.empty());

  // A file inside must survive the second call, which finds the folder as it is.
  test::writeText(folder / "Kept.ascpreset", "x");
  fs::path again;
  ASSERT_TRUE(locateUserPresetFolder(kOwner, base.path(), boxes, again));
  EXPECT_EQ(test::utf8(again), test::utf8(folder));
  EXPECT_TRUE(fs::is_regular_file(folder / "Kept.ascpreset"));
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(LocateUserPresetFolderTest, ComponentsAreJoinedWithTheNativeSeparator) {
  fs::path folder;
  ASSERT_TRUE(locateUserPresetFolder(kOwner, base.path(), boxes, folder));
  // Compared as native text because path equality works on components and would not notice a
  // different separator between them. The tail begins with a separator, so the join to the base is
  // checked too.
  const fs::path::string_type expectedTail =
      fs::path::string_type(1, fs::path::preferred_separator) + fs::path("Velkor Audio").native() +
      fs::path::preferred_separator + fs::path("Velkor Ascentra 1.1").native() + fs::path::preferred_separator +
      fs::path("Presets").native();
  const fs::path::string_type& text = folder.native();
  // Without this check a text shorter than the tail would make the unsigned subtraction below wrap
  // around, and substr would throw.
  ASSERT_GE(text.size(), expectedTail.size());
  EXPECT_EQ(text.substr(text.size() - expectedTail.size()), expectedTail);
}

TEST_F(LocateUserPresetFolderTest, UnknownBaseWarnsThatTheUserFolderIsNotFound) {
  fs::path folder;
  EXPECT_FALSE(locateUserPresetFolder(kOwner, std::nullopt, boxes, folder));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].owner, kOwner);
  EXPECT_EQ(boxes.shown[0].caption, "Velkor Ascentra 1.1 - Presets");
  EXPECT_EQ(boxes.shown[0].message, "Cannot locate your Windows user folder.");
}

// A regular file standing where one of the folders belongs makes creation fail.
class BlockedFolderTest : public LocateUserPresetFolderTest, public ::testing::WithParamInterface<int> {};

TEST_P(BlockedFolderTest, WarnsThatTheFolderCannotBeCreatedAndKeepsItsPath) {
  const fs::path levels[] = {base.path() / "Velkor Audio", base.path() / "Velkor Audio" / "Velkor Ascentra 1.1",
                             expectedFolder(base.path())};
  const int blocked = GetParam();
  // Only the levels above the blocked one are created. For blocked = 2 that is levels[0] and
  // levels[1], and the file then takes the place of the Presets folder.
  for (int i = 0; i < blocked; ++i) fs::create_directory(levels[i]);
  test::writeText(levels[blocked], "not a folder");

  fs::path folder;
  EXPECT_FALSE(locateUserPresetFolder(kOwner, base.path(), boxes, folder));
  // The call returns false but still fills in the path it tried.
  EXPECT_EQ(test::utf8(folder), test::utf8(expectedFolder(base.path())));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].owner, kOwner);
  EXPECT_EQ(boxes.shown[0].caption, "Velkor Ascentra 1.1 - Presets");
  EXPECT_EQ(boxes.shown[0].message, "Cannot create your user preset folder.");
  // The file in the way must survive: a failed creation may not replace it.
  EXPECT_TRUE(fs::is_regular_file(levels[blocked]));
}

// The values index levels, which has three elements, so a 3 would read past its end.
INSTANTIATE_TEST_SUITE_P(EachLevel, BlockedFolderTest, ::testing::Values(0, 1, 2));

}  // namespace
}  // namespace riser
