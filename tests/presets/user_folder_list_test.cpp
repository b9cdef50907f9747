// Listing real folders: which entries are taken, their names, their order and the error texts.

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

#include "presets/user_folder.h"
#include "recording_message_boxes.h"
#include "user_folder_test_support.h"

namespace riser {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

std::vector<std::string> displayNames(const std::vector<UserPresetEntry>& entries) {
  std::vector<std::string> names;
  for (const UserPresetEntry& entry : entries) names.push_back(entry.displayName);
  return names;
}

class ListUserPresetsTest : public ::testing::Test {
 protected:
  void create(const fs::path& name) { test::writeText(folder.path() / name); }
  std::vector<UserPresetEntry> list() { return listUserPresets(folder.path(), error); }

  test::TempFolder folder;
  std::string error = "left over from an earlier call";
};

TEST_F(ListUserPresetsTest, TakesPresetFilesOnlyAndSortsThem) {
  create("b.ascpreset");
  create("A.ascpreset");
  create("c.ASCPRESET");
  create("notes.txt");
  fs::create_directory(folder.path() / "x.ascpreset");

  const std::vector<UserPresetEntry> entries = list();
  EXPECT_EQ(error, "");
  EXPECT_THAT(displayNames(entries), ElementsAre("A", "b", "c"));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(test::utf8(entries[0].path), test::utf8(folder.path() / "A.ascpreset"));
  EXPECT_EQ(test::utf8(entries[1].path), test::utf8(folder.path() / "b.ascpreset"));
  EXPECT_EQ(test::utf8(entries[2].path), test::utf8(folder.path() / "c.ASCPRESET"));
}

TEST_F(ListUserPresetsTest, DisplayNameIsTheFileNameWithoutItsLastExtension) {
  for (const char* name : {"My Riser.ascpreset", "a.b.ascpreset", "..ascpreset", ".ascpreset",
                           "Bright Lift.ascpreset.bak", "Short.ascpres", "no extension"})
    create(name);
  // ".ascpreset" has no extension at all; "." (0x2E) sorts before the letters.
  EXPECT_THAT(displayNames(list()), ElementsAre(".", "a.b", "My Riser"));
  EXPECT_EQ(error, "");
}

TEST_F(ListUserPresetsTest, NonAsciiNamesComeBackAsUtf8AndSortAfterAsciiLetters) {
  create(fs::path(u8"\u00C4ther.ascpreset"));
  create(fs::path(u8"\u00E4bend.ascpreset"));
  create("Zeta.ascpreset");
  create("alpha.ascpreset");
  // Ä is C3 84 and ä is C3 A4: both after every ASCII letter, and Ä stays before ä
  // because it is not folded.
  EXPECT_THAT(displayNames(list()), ElementsAre("alpha", "Zeta", "\xC3\x84ther", "\xC3\xA4" "bend"));
  EXPECT_EQ(error, "");
}

TEST_F(ListUserPresetsTest, SortsByCaseFoldedBytesWithShorterPrefixesFirst) {
  for (const char* name : {"Zeta", "alpha", "abc", "ab", "_under", "[bracket]", "10", "9", "@home", "`tick"})
    create(std::string(name) + ".ascpreset");
  // Folded bytes: '1' 0x31, '9' 0x39, '@' 0x40, '[' 0x5B, '_' 0x5F, '`' 0x60, then a..z.
  EXPECT_THAT(displayNames(list()),
              ElementsAre("10", "9", "@home", "[bracket]", "_under", "`tick", "ab", "abc", "alpha", "Zeta"));
}

TEST_F(ListUserPresetsTest, EmptyFolderGivesAnEmptyListingAndNoError) {
  EXPECT_THAT(list(), IsEmpty());
  EXPECT_EQ(error, "");
}

TEST_F(ListUserPresetsTest, ContentsAreNotLookedAt) {
  test::writeText(folder.path() / "Garbage.ascpreset", "not a preset at all");
  create("Empty.ascpreset");
  EXPECT_THAT(displayNames(list()), ElementsAre("Empty", "Garbage"));
  EXPECT_EQ(error, "");
}

TEST_F(ListUserPresetsTest, FolderThatCannotBeOpenedGivesAnEmptyListing) {
  test::writeText(folder.path() / "plain file");
  for (const fs::path& path : {folder.path() / "missing", folder.path() / "plain file"}) {
    error = "stale";
    EXPECT_THAT(listUserPresets(path, error), IsEmpty()) << test::utf8(path);
    EXPECT_EQ(error, "Cannot open the user preset folder.") << test::utf8(path);
  }
}

TEST_F(ListUserPresetsTest, FolderDeletedAfterItWasLocated) {
  test::RecordingMessageBoxes boxes;
  fs::path presets;
  ASSERT_TRUE(locateUserPresetFolder(nullptr, folder.path(), boxes, presets));
  test::writeText(presets / "Gone.ascpreset");
  ASSERT_THAT(displayNames(listUserPresets(presets, error)), ElementsAre("Gone"));
  fs::remove_all(presets);

  EXPECT_THAT(listUserPresets(presets, error), IsEmpty());
  EXPECT_EQ(error, "Cannot open the user preset folder.");
}

#ifdef _WIN32
// A name that is not well-formed UTF-16 cannot become a UTF-8 display name. Whether such a
// name can be stored at all depends on the file system, so the test skips where it cannot.
TEST_F(ListUserPresetsTest, UnconvertibleNameStopsTheListingUnsorted) {
  const std::wstring badName = std::wstring(1, wchar_t(0xD800)) + L"bad.ascpreset";
  for (const char* name : {"z.ascpreset", "y.ascpreset", "x.ascpreset", "w.ascpreset"}) create(name);
  try {
    test::writeText(folder.path() / badName);
  } catch (...) {
    GTEST_SKIP() << "the file system refuses lone surrogates";
  }

  // What the walk meets before the bad name, in the walk's own order.
  std::vector<std::string> before;
  bool found = false;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
    if (entry.path().filename().native() == badName) {
      found = true;
      break;
    }
    before.push_back(test::utf8(entry.path().stem()));
  }
  if (!found) GTEST_SKIP() << "the file system changed the lone surrogate";

  EXPECT_THAT(displayNames(list()), ElementsAreArray(before));
  EXPECT_EQ(error, "Cannot read the user preset folder.");
}
#else
// Names that differ only in ASCII case are both listed, next to each other.
TEST_F(ListUserPresetsTest, NamesEqualButForCaseAreBothListed) {
  for (const char* name : {"x.ascpreset", "W.ascpreset", "X.ascpreset", "y.ascpreset"}) create(name);
  const std::vector<std::string> names = displayNames(list());
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0], "W");
  EXPECT_THAT((std::vector<std::string>{names[1], names[2]}),
              ::testing::UnorderedElementsAre("x", "X"));
  EXPECT_EQ(names[3], "y");
}

class ListUserPresetsLinkTest : public ListUserPresetsTest {
 protected:
  test::TempFolder elsewhere;
};

TEST_F(ListUserPresetsLinkTest, LinkToARegularFileIsListedUnderItsOwnName) {
  test::writeText(elsewhere.path() / "target.dat", "data");
  fs::create_symlink(elsewhere.path() / "target.dat", folder.path() / "Link.ascpreset");
  const std::vector<UserPresetEntry> entries = list();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].displayName, "Link");
  EXPECT_EQ(test::utf8(entries[0].path), test::utf8(folder.path() / "Link.ascpreset"));
  EXPECT_EQ(error, "");
}

TEST_F(ListUserPresetsLinkTest, LinksThatLeadToNoRegularFileAreSkipped) {
  create("Real.ascpreset");
  fs::create_symlink(elsewhere.path() / "missing.dat", folder.path() / "Broken.ascpreset");
  fs::create_directory(elsewhere.path() / "sub");
  fs::create_directory_symlink(elsewhere.path() / "sub", folder.path() / "Folder.ascpreset");
  fs::create_symlink(folder.path() / "Loop.ascpreset", folder.path() / "Loop.ascpreset");
  // A link to a link to a file still ends at a regular file.
  fs::create_symlink(folder.path() / "Real.ascpreset", folder.path() / "Chain1.ascpreset");
  fs::create_symlink(folder.path() / "Chain1.ascpreset", folder.path() / "Chain2.ascpreset");

  EXPECT_THAT(displayNames(list()), ElementsAre("Chain1", "Chain2", "Real"));
  EXPECT_EQ(error, "");
}
#endif

}  // namespace
}  // namespace riser
