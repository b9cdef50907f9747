// The listing's steps over a scripted walk: a walk that breaks off and failures on the way.

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstddef>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "presets/user_folder.h"

namespace riser {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;

struct ScriptedEntry {
  const char* name;
  bool regular;
};

// The entries of one folder, in the order the walk meets them.
const ScriptedEntry kEntries[] = {
    {"b.ascpreset", true},  {"A.ascpreset", true}, {"x.ascpreset", false},
    {"notes.txt", true},    {"c.ASCPRESET", true},
};
// Also used as a failAt value in the table below: the fifth advance is the one made after the last
// entry.
constexpr std::size_t kEntryCount = std::size(kEntries);

// The two ways a step can fail: kBreaksOff reports through the error code, kThrows leaves advance
// by an exception. The table expects a different error text and a different order for each.
enum class Failure { kNone, kBreaksOff, kThrows };

// Stands in for a real directory so that a failure can be placed at an exact step. After a failed
// step index_ stays put and atEnd() stays false, so whoever drives the walk has to stop because of
// the failure and not because the entries ran out.
class ScriptedWalk final : public FolderWalk {
 public:
  // The `failAt`-th call of advance (from 1) fails as `failure` says.
  ScriptedWalk(Failure failure, std::size_t failAt) : failure_(failure), failAt_(failAt) { update(); }

  bool atEnd() const override { return index_ >= kEntryCount; }
  const fs::path& entryPath() const override { return path_; }
  // Valid only before the end, since index_ is used on kEntries unchecked.
  bool entryIsRegularFile() const override { return kEntries[index_].regular; }
  void advance(std::error_code& failure) override {
    // Counted before the comparison, so the first call is number 1 and a failAt of 0 matches no
    // call.
    ++advances_;
    if (advances_ == failAt_ && failure_ == Failure::kThrows) throw std::bad_alloc();
    if (advances_ == failAt_ && failure_ == Failure::kBreaksOff) {
      failure = std::make_error_code(std::errc::io_error);
      return;
    }
    ++index_;
    update();
  }

 private:
  void update() {
    // At the end path_ keeps the last entry's path, because kEntries[index_] would be out of
    // range. The constructor calls this too, which works because the default member initializers
    // have already set index_ and path_.
    if (!atEnd()) path_ = fs::path("folder") / kEntries[index_].name;
  }

  Failure failure_;
  std::size_t failAt_;
  std::size_t advances_ = 0;
  std::size_t index_ = 0;
  fs::path path_;
};

struct WalkCase {
  const char* label;
  Failure failure;
  std::size_t failAt;
  // The expected display names in their expected order: sorted, except in the throwing cases,
  // where they stay in the order found.
  std::vector<std::string> names;
  const char* error;
};

// The entry under the walk is taken before the step that fails. With failAt = 2, "b" is current at
// the first advance and "A" at the second, so both are kept: sorted as A, b when the walk breaks
// off, left as b, A when it throws.
const WalkCase kWalkCases[] = {
    {"whole walk", Failure::kNone, 0, {"A", "b", "c"}, ""},
    {"breaks off after the first entry", Failure::kBreaksOff, 1, {"b"}, "Cannot read the complete user preset folder."},
    {"breaks off after two entries: sorted", Failure::kBreaksOff, 2, {"A", "b"},
     "Cannot read the complete user preset folder."},
    {"breaks off on the last step", Failure::kBreaksOff, kEntryCount, {"A", "b", "c"},
     "Cannot read the complete user preset folder."},
    {"fails unexpectedly after two entries: order found", Failure::kThrows, 2, {"b", "A"},
     "Cannot read the user preset folder."},
    {"fails unexpectedly on the last step: order found", Failure::kThrows, kEntryCount, {"b", "A", "c"},
     "Cannot read the user preset folder."},
};

class CollectUserPresetsTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(CollectUserPresetsTest, KeepsWhatWasFoundAndReportsTheFailure) {
  const WalkCase& c = GetParam();
  ScriptedWalk walk(c.failure, c.failAt);
  std::string error;
  const std::vector<UserPresetEntry> entries = collectUserPresets(walk, error);

  std::vector<std::string> names;
  for (const UserPresetEntry& entry : entries) {
    names.push_back(entry.displayName);
    // The path must be the walk's own, folder included, and not just a file name.
    EXPECT_TRUE(entry.path.parent_path() == fs::path("folder")) << entry.displayName;
  }
  EXPECT_THAT(names, ElementsAreArray(c.names));
  EXPECT_EQ(error, c.error);
}

INSTANTIATE_TEST_SUITE_P(Table, CollectUserPresetsTest, ::testing::ValuesIn(kWalkCases),
                         [](const ::testing::TestParamInfo<WalkCase>& caseInfo) {
                           // Test names may hold only letters and digits here and must be unique,
                           // so the label is turned into CamelCase: "whole walk" becomes
                           // "WholeWalk". Digits and punctuation are dropped, so two labels that
                           // differ only in those would collide.
                           std::string name;
                           bool wordStart = true;
                           for (const char* p = caseInfo.param.label; *p != '\0'; ++p) {
                             const bool letter = (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z');
                             // Only a lower-case letter at a word start is shifted: 'w' becomes
                             // 'W', while a capital passes unchanged.
                             if (letter) name += wordStart && *p >= 'a' ? static_cast<char>(*p - 'a' + 'A') : *p;
                             wordStart = !letter;
                           }
                           return name;
                         });

}  // namespace
}  // namespace riser
