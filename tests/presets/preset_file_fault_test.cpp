// The save's steps, failures and clean-up over fake file operations.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "fake_file_operations.h"
#include "preset_file_test_support.h"
#include "presets/preset_blob.h"
#include "presets/preset_file.h"

namespace riser {
namespace {

using test::Fault;
using test::FileOp;

// These texts repeat what the save reports to the user, so a change of wording there has to be
// made here too.
constexpr const char* kNoTemporaryNameMessage = "Cannot create a temporary preset file.";
constexpr const char* kCannotCreateMessage = "Cannot save in this folder. Choose a writable location.";
constexpr const char* kFinishMessage = "Cannot finish saving. The previous preset was preserved.";
constexpr const char* kUnexpectedMessage = "Cannot save this preset file.";

const std::filesystem::path kTarget = std::filesystem::path("P") / "My Riser.ascpreset";
// This lacks the magic, so it does not decode as a preset. Failed saves must leave it byte for
// byte, and a successful save must have replaced it before the target can be decoded.
const std::vector<std::uint8_t> kOldTarget = {'o', 'l', 'd', ' ', 'p', 'r', 'e', 's', 'e', 't', 0, 0xFF};

// The counter in "<kTarget>.tmp-4312-<counter>"; fails the test for any other name.
std::uint32_t counterOf(const std::filesystem::path& temporary) {
  // 4312 has to match the process id that the fake reports.
  const std::string prefix = kTarget.string() + ".tmp-4312-";
  const std::string name = temporary.string();
  EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
  // The length test keeps substr from throwing when the name is shorter than the prefix. In the
  // same way the "0" below keeps stoul from throwing on empty digits, so the failed expectations
  // get reported.
  const std::string digits = name.size() > prefix.size() ? name.substr(prefix.size()) : "";
  EXPECT_FALSE(digits.empty()) << name;
  EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << name;
  return static_cast<std::uint32_t>(std::stoul(digits.empty() ? "0" : digits));
}

// Returns the names in the order they were tried, including those that were already taken or could
// not be created.
std::vector<std::filesystem::path> createdPaths(const test::FakeFileOperations& files) {
  std::vector<std::filesystem::path> paths;
  for (const test::FileCall& call : files.calls)
    if (call.op == FileOp::kCreate) paths.push_back(call.path);
  return paths;
}

// One row of the table below: what the fake is told to do, and the result, calls and files that
// must follow. The message is ignored when ok is true, because a successful save must clear the
// error text.
struct FaultCase {
  const char* label;
  std::vector<std::pair<FileOp, Fault>> faults;
  // How many creations in a row meet a name that is already taken before one is free.
  int leftoverNames;
  bool ok;
  const char* message;
  std::vector<FileOp> ops;  // after the process id query
  bool temporaryRemains;    // only where its removal itself failed
};

// GoogleTest finds this by argument-dependent lookup and prints the label. Otherwise it would dump
// the bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.label; }

class SaveFaults : public ::testing::TestWithParam<FaultCase> {};

// Runs one save against the fake, then checks it from three sides: the result and message, the
// exact order of calls, and the files that are left. The target must hold either the complete new
// preset or the untouched old bytes.
TEST_P(SaveFaults, EachStepFailsWithItsMessageAndCleansUp) {
  const FaultCase& c = GetParam();
  test::FakeFileOperations files;
  files.files[kTarget] = kOldTarget;
  for (const auto& [op, fault] : c.faults) files.faults[op] = fault;
  files.leftoverNames = c.leftoverNames;
  const PresetData preset = test::makePreset("My Riser", 7);

  std::string error = "stale text";
  EXPECT_EQ(savePresetFile(kTarget, preset, error, files), c.ok);
  EXPECT_EQ(error, c.ok ? "" : c.message);

  // The process id is asked for once, ahead of the first creation, however many names are tried
  // after it.
  std::vector<FileOp> expectedOps = {FileOp::kProcessId};
  expectedOps.insert(expectedOps.end(), c.ops.begin(), c.ops.end());
  EXPECT_EQ(files.ops(), expectedOps);

  // Every attempt takes the next counter value; the leftovers stay where they were.
  const std::vector<std::filesystem::path> tried = createdPaths(files);
  // Has to stop the test here, since front() and back() below need at least one element.
  ASSERT_FALSE(tried.empty());
  // The first counter value is read and not assumed, so the test does not depend on where the
  // counter starts. Only the steps of one after it are fixed.
  const std::uint32_t first = counterOf(tried.front());
  for (std::size_t i = 0; i < tried.size(); ++i) EXPECT_EQ(counterOf(tried[i]), first + i);
  for (int i = 0; i < c.leftoverNames && i < static_cast<int>(tried.size()); ++i)
    EXPECT_EQ(files.files.at(tried[static_cast<std::size_t>(i)]), test::kLeftoverBytes);

  // A write, a replace and a removal all concern the last name tried, the one this save made.
  for (const test::FileCall& call : files.calls) {
    if (call.op == FileOp::kWrite) {
      // The whole blob is offered in a single call, also in the row where the write falls short.
      EXPECT_EQ(call.size, test::writtenBlobSize(preset.name.size()));
    }
    if (call.op == FileOp::kReplace) {
      EXPECT_EQ(call.path, tried.back());
      EXPECT_EQ(call.to, kTarget);
    }
    if (call.op == FileOp::kRemove) {
      EXPECT_EQ(call.path, tried.back());
    }
  }

  // Each handle must be closed on the failing paths too, including those where a step throws.
  EXPECT_EQ(files.openHandles(), 0u);
  EXPECT_FALSE(files.replacedUnfinishedFile);
  // With 64 names taken there are 64 attempts, so the last name tried belongs to a leftover and
  // its presence does not count. With 3 taken there are 4 attempts, and the last one is the save's
  // own.
  const bool madeItsOwnFile = c.leftoverNames < static_cast<int>(tried.size());
  EXPECT_EQ(files.files.count(tried.back()) != 0 && madeItsOwnFile, c.temporaryRemains);
  // The target, the leftovers and possibly the temporary file. A successful replace turns the
  // temporary file into the target, so 63 leftovers give 64 files and not 65.
  std::size_t expectedFiles = 1 + static_cast<std::size_t>(c.leftoverNames) + (c.temporaryRemains ? 1 : 0);
  EXPECT_EQ(files.files.size(), expectedFiles);

  if (c.ok) {
    PresetData saved;
    std::string decodeError;
    ASSERT_TRUE(decodePresetBlob(files.files.at(kTarget), saved, decodeError)) << decodeError;
    EXPECT_TRUE(test::sameStoredPreset(saved, preset));
  } else {
    EXPECT_EQ(files.files.at(kTarget), kOldTarget);
  }
}

// Short names for the table below, with the same values as the enumerators.
const FileOp kCreate = FileOp::kCreate;
const FileOp kWrite = FileOp::kWrite;
const FileOp kFlush = FileOp::kFlush;
const FileOp kClose = FileOp::kClose;
const FileOp kReplace = FileOp::kReplace;
const FileOp kRemove = FileOp::kRemove;

std::vector<FileOp> creates(int count) { return std::vector<FileOp>(static_cast<std::size_t>(count), kCreate); }

// Lets a row join its creations to the steps after them: creates(4) + std::vector{kWrite, ...}
// gives four creations and then the write. The braces deduce std::vector<FileOp>, which is the
// type this overload needs.
std::vector<FileOp> operator+(std::vector<FileOp> a, const std::vector<FileOp>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A step that reports failure after the creation gives the finish message, and one that throws
// gives the unexpected message. Trouble during the removal changes neither, so the first cause is
// what the user reads. With 63 names taken the 64th attempt succeeds, while 64 use up the attempts
// and leave nothing to close or remove. A failed close is not repeated: the row lists one close
// and then the removal.
INSTANTIATE_TEST_SUITE_P(
    PresetFile, SaveFaults,
    ::testing::Values(
        FaultCase{"none", {}, 0, true, "", {kCreate, kWrite, kFlush, kClose, kReplace}, false},
        FaultCase{"three names taken", {}, 3, true, "", creates(4) + std::vector{kWrite, kFlush, kClose, kReplace}, false},
        FaultCase{"63 names taken", {}, 63, true, "", creates(64) + std::vector{kWrite, kFlush, kClose, kReplace}, false},
        FaultCase{"64 names taken", {}, 64, false, kNoTemporaryNameMessage, creates(64), false},
        FaultCase{"create fails", {{kCreate, Fault::kFail}}, 0, false, kCannotCreateMessage, {kCreate}, false},
        FaultCase{"create fails after a taken name", {{kCreate, Fault::kFail}}, 1, false, kCannotCreateMessage,
                  creates(2), false},
        FaultCase{"write fails", {{kWrite, Fault::kFail}}, 0, false, kFinishMessage, {kCreate, kWrite, kClose, kRemove},
                  false},
        FaultCase{"write falls short", {{kWrite, Fault::kShort}}, 0, false, kFinishMessage,
                  {kCreate, kWrite, kClose, kRemove}, false},
        FaultCase{"flush fails", {{kFlush, Fault::kFail}}, 0, false, kFinishMessage,
                  {kCreate, kWrite, kFlush, kClose, kRemove}, false},
        FaultCase{"close fails", {{kClose, Fault::kFail}}, 0, false, kFinishMessage,
                  {kCreate, kWrite, kFlush, kClose, kRemove}, false},
        FaultCase{"replace fails", {{kReplace, Fault::kFail}}, 0, false, kFinishMessage,
                  {kCreate, kWrite, kFlush, kClose, kReplace, kRemove}, false},
        FaultCase{"replace and removal fail", {{kReplace, Fault::kFail}, {kRemove, Fault::kFail}}, 0, false,
                  kFinishMessage, {kCreate, kWrite, kFlush, kClose, kReplace, kRemove}, true},
        FaultCase{"write fails and removal throws", {{kWrite, Fault::kFail}, {kRemove, Fault::kThrow}}, 0, false,
                  kFinishMessage, {kCreate, kWrite, kClose, kRemove}, true},
        FaultCase{"write throws", {{kWrite, Fault::kThrow}}, 0, false, kUnexpectedMessage,
                  {kCreate, kWrite, kClose, kRemove}, false},
        FaultCase{"flush throws", {{kFlush, Fault::kThrow}}, 0, false, kUnexpectedMessage,
                  {kCreate, kWrite, kFlush, kClose, kRemove}, false},
        FaultCase{"replace throws", {{kReplace, Fault::kThrow}}, 0, false, kUnexpectedMessage,
                  {kCreate, kWrite, kFlush, kClose, kReplace, kRemove}, false},
        // The name was someone else's file: an unexpected failure must not remove it.
        FaultCase{"create throws", {{kCreate, Fault::kThrow}}, 0, false, kUnexpectedMessage, {kCreate}, false}),
    [](const ::testing::TestParamInfo<FaultCase>& param) {
      std::string name;
      // GoogleTest allows only ASCII letters, digits and underscores in these names, so "63 names
      // taken" becomes "63_names_taken". Labels must still differ after the replacement, because
      // duplicate names are rejected.
      for (const char* p = param.param.label; *p != '\0'; ++p)
        name += (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') ? *p : '_';
      return name;
    });

TEST(SavePresetFileFaults, UnexpectedFailureKeepsAFileItDidNotCreate) {
  // The first name is a crashed save's leftover; the next creation throws. The leftover stays.
  test::FakeFileOperations files;
  files.leftoverNames = 1;
  // Passes each call on to the fake except the second creation. The removal is forwarded as well,
  // so a wrong one would appear in the log and in the files.
  struct ThrowOnSecondCreate final : FileOperations {
    test::FakeFileOperations& inner;
    int creations = 0;
    explicit ThrowOnSecondCreate(test::FakeFileOperations& fake) : inner(fake) {}
    std::uint32_t currentProcessId() override { return inner.currentProcessId(); }
    CreateResult createNew(const std::filesystem::path& path, FileHandle& handle) override {
      // Throws before reaching the fake, so this attempt is not logged and makes no file.
      if (++creations == 2) throw std::bad_alloc();
      return inner.createNew(path, handle);
    }
    bool write(FileHandle h, std::span<const std::uint8_t> d, std::size_t& w) override { return inner.write(h, d, w); }
    bool flush(FileHandle h) override { return inner.flush(h); }
    bool close(FileHandle h) override { return inner.close(h); }
    ReplaceResult replace(const std::filesystem::path& f, const std::filesystem::path& t) override {
      return inner.replace(f, t);
    }
    void pause(std::chrono::milliseconds d) override { inner.pause(d); }
    bool remove(const std::filesystem::path& p) override { return inner.remove(p); }
  } throwing(files);

  std::string error;
  EXPECT_FALSE(savePresetFile(kTarget, test::makePreset("My Riser", 1), error, throwing));
  EXPECT_EQ(error, kUnexpectedMessage);
  // One creation is logged, the one that met the taken name. No close or removal may follow, since
  // the save owned no file when the exception came.
  EXPECT_EQ(files.ops(), (std::vector<FileOp>{FileOp::kProcessId, FileOp::kCreate}));
  // The target was not set up in this test, so the leftover is the only file.
  ASSERT_EQ(files.files.size(), 1u);
  EXPECT_EQ(files.files.begin()->second, test::kLeftoverBytes);
}

TEST(SavePresetFileFaults, AReplaceRefusedForTheMomentIsTriedAgainForAboutASecond) {
  struct Case {
    const char* label;
    // The number of replace calls that the fake refuses as busy before it lets one through. 1000
    // is more than the save will try.
    int busyReplaces;
    bool ok;
  };
  const Case cases[] = {
      {"refused once", 1, true},
      {"refused three times", 3, true},
      {"refused throughout", 1000, false},
  };
  for (const Case& c : cases) {
    test::FakeFileOperations files;
    files.files[kTarget] = kOldTarget;
    files.busyReplaces = c.busyReplaces;
    const PresetData preset = test::makePreset("My Riser", 3);
    std::string error = "stale text";
    EXPECT_EQ(savePresetFile(kTarget, preset, error, files), c.ok) << c.label;
    EXPECT_EQ(error, c.ok ? "" : kFinishMessage) << c.label;

    // After the close: replace, then a wait before each further replace, then the clean-up.
    std::vector<FileOp> ops = files.ops();
    const std::vector<FileOp> head = {FileOp::kProcessId, FileOp::kCreate, FileOp::kWrite, FileOp::kFlush,
                                      FileOp::kClose};
    // Guards the begin() + 5 below, which needs the five calls of the head to be there.
    ASSERT_GT(ops.size(), head.size()) << c.label;
    EXPECT_EQ(std::vector<FileOp>(ops.begin(), ops.begin() + 5), head) << c.label;
    std::vector<FileOp> expectedTail = {FileOp::kReplace};
    std::chrono::milliseconds waited{0};
    std::chrono::milliseconds previous{0};
    // Builds the expected tail from the recorded waits, so the number of retries is left open.
    // What is fixed is that one replace follows each wait and that nothing else comes between.
    for (const test::FileCall& call : files.calls) {
      if (call.op != FileOp::kPause) continue;
      expectedTail.push_back(FileOp::kPause);
      expectedTail.push_back(FileOp::kReplace);
      // Equal neighbouring waits pass, but a shorter one after a longer one does not.
      EXPECT_GE(call.wait, previous) << c.label << ": the waits grow";
      EXPECT_GT(call.wait.count(), 0) << c.label;
      previous = call.wait;
      waited += call.wait;
    }
    // A successful replace has used up the temporary name, so only the refused save has something
    // to remove.
    if (!c.ok) expectedTail.push_back(FileOp::kRemove);
    EXPECT_EQ(std::vector<FileOp>(ops.begin() + 5, ops.end()), expectedTail) << c.label;

    if (c.ok) {
      // Three refusals mean three waits and four replaces: 2 * 3 + 1 = 7 calls after the head.
      EXPECT_EQ(files.ops().size() - 5, static_cast<std::size_t>(2 * c.busyReplaces + 1)) << c.label;
      PresetData saved;
      std::string decodeError;
      ASSERT_TRUE(decodePresetBlob(files.files.at(kTarget), saved, decodeError)) << decodeError;
      EXPECT_TRUE(test::sameStoredPreset(saved, preset)) << c.label;
    } else {
      // Adds up the waits that were asked for, not time measured on a clock, so the result does
      // not depend on the machine's speed.
      EXPECT_GE(waited, std::chrono::milliseconds(900)) << c.label;
      EXPECT_LE(waited, std::chrono::milliseconds(1100)) << c.label;
      EXPECT_EQ(files.files.at(kTarget), kOldTarget) << c.label;
    }
    EXPECT_EQ(files.files.size(), 1u) << c.label << ": no temporary file is left";
    EXPECT_EQ(files.openHandles(), 0u) << c.label;
  }
}

// The checks run in a fixed order: the preset, then the file name, then the process id. The row
// with both a bad preset and no file name must therefore report the preset. An empty call log
// proves that a refused save never reached the file system.
TEST(SavePresetFileFaults, NothingIsTouchedBeforeAFileNameAndAValidPresetAreKnown) {
  struct Case {
    const char* label;
    std::filesystem::path target;
    std::string name;
    double outputValue;
    const char* message;
    bool asksProcessId;
  };
  // Joining "P" with an empty path leaves a trailing separator, so the target has a folder but no
  // last component.
  const Case cases[] = {
      {"empty preset name", kTarget, "", 0.5, "Use a non-empty name (up to 512 UTF-8 bytes), without control characters.",
       false},
      {"invalid value", kTarget, "X", 1.5, "Invalid sound setting. The preset was not saved.", false},
      {"bad preset and no file name", std::filesystem::path("P") / "", "", 0.5,
       "Use a non-empty name (up to 512 UTF-8 bytes), without control characters.", false},
      {"no file name", std::filesystem::path("P") / "", "X", 0.5, "Choose a preset filename.", false},
      {"process id throws", kTarget, "X", 0.5, kUnexpectedMessage, true},
  };
  for (const Case& c : cases) {
    test::FakeFileOperations files;
    files.files[kTarget] = kOldTarget;
    // The process id is the first operation of a save, so a throw here comes before there is any
    // file to clean up.
    if (c.asksProcessId) files.faults[FileOp::kProcessId] = Fault::kThrow;
    PresetData preset = test::makePreset(c.name, 1);
    // Set after makePreset so that the row decides this stored value. 1.5 lies outside 0 to 1,
    // while 0.5 keeps the preset valid for the later checks.
    preset.values[kOutput] = c.outputValue;

    std::string error = "stale text";
    EXPECT_FALSE(savePresetFile(c.target, preset, error, files)) << c.label;
    EXPECT_EQ(error, c.message) << c.label;
    EXPECT_EQ(files.ops(), c.asksProcessId ? std::vector<FileOp>{FileOp::kProcessId} : std::vector<FileOp>{})
        << c.label;
    EXPECT_EQ(files.files.size(), 1u) << c.label;
    EXPECT_EQ(files.files.at(kTarget), kOldTarget) << c.label;
  }
}

}  // namespace
}  // namespace riser
