// The system's base folder behind locateUserPresetFolder, without touching the real user's
// folders: on POSIX the environment points into a temporary folder, on Windows the test runs
// only inside a Wine prefix.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "os/user_folder_base.h"
#include "presets/user_folder.h"
#include "user_folder_test_support.h"

namespace riser {
namespace {

namespace fs = std::filesystem;

// Spelled out here instead of taken from the code under test, so a changed folder name there fails
// these tests.
fs::path expectedFolder(const fs::path& base) { return base / "Velkor Audio" / "Velkor Ascentra 1.1" / "Presets"; }

#ifndef _WIN32

struct XdgCase {
  const char* xdgDataHome;  // null: unset
  const char* home;
  const char* expected;  // null: no folder
};

// An empty or relative XDG_DATA_HOME counts as unset and HOME decides; an empty or relative HOME
// gives no folder at all. With "relative/xdg" and "/home/user" the result is
// "/home/user/.local/share".
const XdgCase kXdgCases[] = {
    {"/data/xdg", "/home/user", "/data/xdg"},
    {"/data/xdg", nullptr, "/data/xdg"},
    {"relative/xdg", "/home/user", "/home/user/.local/share"},
    {"", "/home/user", "/home/user/.local/share"},
    {nullptr, "/home/user", "/home/user/.local/share"},
    {nullptr, "/home/user/", "/home/user/.local/share"},
    {nullptr, nullptr, nullptr},
    {nullptr, "", nullptr},
    {"relative/xdg", "relative/home", nullptr},
    {"", "", nullptr},
};

TEST(XdgDataHomeTest, FollowsTheXdgRuleAndNeverGivesARelativeFolder) {
  for (const XdgCase& c : kXdgCases) {
    SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdgDataHome ? c.xdgDataHome : "(unset)") +
                 " HOME=" + (c.home ? c.home : "(unset)"));
    // A marker that shows whether a failed call left its output alone.
    fs::path folder = "untouched";
    // Takes the two values as arguments, so the table runs without changing the process
    // environment.
    const bool found = xdgDataHome(c.xdgDataHome, c.home, folder);
    EXPECT_EQ(found, c.expected != nullptr);
    if (c.expected != nullptr) {
      // Both sides are normalized so that a mere difference in spelling, such as a doubled
      // separator, does not count.
      EXPECT_EQ(folder.lexically_normal().string(), fs::path(c.expected).lexically_normal().string());
    } else {
      EXPECT_EQ(folder.string(), "untouched");
    }
  }
}

// Sets XDG_DATA_HOME and HOME for one test and restores them afterwards.
class EnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saveVariable("XDG_DATA_HOME", savedXdg_);
    saveVariable("HOME", savedHome_);
  }
  // GoogleTest runs this even after a failed ASSERT in the test body, so changed variables do not
  // leak into later tests.
  void TearDown() override {
    restoreVariable("XDG_DATA_HOME", savedXdg_);
    restoreVariable("HOME", savedHome_);
  }
  // nullopt removes the variable, which is not the same as setting it to an empty text.
  static void set(const char* name, const std::optional<fs::path>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

  test::TempFolder temp;

 private:
  static void saveVariable(const char* name, std::optional<std::string>& saved) {
    const char* value = std::getenv(name);
    // Copied into a string because a later setenv may invalidate the pointer from getenv. An unset
    // variable leaves the optional empty, and restoring then unsets it again.
    if (value != nullptr) saved = value;
  }
  static void restoreVariable(const char* name, const std::optional<std::string>& saved) {
    if (saved) {
      setenv(name, saved->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

  std::optional<std::string> savedXdg_;
  std::optional<std::string> savedHome_;
};

TEST_F(EnvironmentTest, DefaultLocatesBelowXdgDataHome) {
  set("XDG_DATA_HOME", temp.path() / "data");
  set("HOME", temp.path() / "home");
  fs::path folder;
  ASSERT_TRUE(locateUserPresetFolder(nullptr, folder));
  EXPECT_EQ(folder.string(), expectedFolder(temp.path() / "data").string());
  // The temporary folder started empty, so the call itself must have created the whole chain of
  // folders.
  EXPECT_TRUE(fs::is_directory(folder));
  // HOME must not be touched when XDG_DATA_HOME is usable.
  EXPECT_FALSE(fs::exists(temp.path() / "home"));
}

TEST_F(EnvironmentTest, DefaultFallsBackToTheHomeFolder) {
  set("XDG_DATA_HOME", std::nullopt);
  set("HOME", temp.path());
  fs::path folder;
  ASSERT_TRUE(locateUserPresetFolder(nullptr, folder));
  // Only the temporary folder itself existed, so ".local" and "share" have to be created as well.
  EXPECT_EQ(folder.string(), expectedFolder(temp.path() / ".local" / "share").string());
  EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(EnvironmentTest, DefaultFailsWithoutAnyUserFolder) {
  set("XDG_DATA_HOME", std::nullopt);
  set("HOME", std::nullopt);
  fs::path folder;
  EXPECT_FALSE(locateUserPresetFolder(nullptr, folder));  // the warning goes to standard error
}

#else

// Outside a Wine prefix this would create folders in the real user's profile.
TEST(RoamingFolderTest, DefaultLocatesBelowTheRoamingApplicationDataFolder) {
  // Has to come before the first locate call, because that call may already create folders.
  if (std::getenv("WINEPREFIX") == nullptr) GTEST_SKIP() << "runs only inside a Wine prefix";
  fs::path base;
  ASSERT_TRUE(locateUserDataFolder(nullptr, base));
  EXPECT_TRUE(base.is_absolute());
  EXPECT_TRUE(fs::is_directory(base));
  EXPECT_EQ(test::utf8(base.filename()), "Roaming");  // not the local application-data folder

  fs::path folder;
  ASSERT_TRUE(locateUserPresetFolder(nullptr, folder));
  // The preset folder must lie below the very base that was found above.
  EXPECT_EQ(test::utf8(folder), test::utf8(expectedFolder(base)));
  EXPECT_TRUE(fs::is_directory(folder));
}

#endif

}  // namespace
}  // namespace riser
