// Saving on real files in a temporary folder, through the system's file operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <set>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "preset_file_test_support.h"
#include "presets/preset_file.h"
#include "recording_file_operations.h"
#include "temp_folder.h"

namespace riser {
namespace {

// The tests compare error texts whole, so a message reworded in the saving code has to be reworded
// here too.
constexpr const char* kCannotCreateMessage = "Cannot save in this folder. Choose a writable location.";
constexpr const char* kFinishMessage = "Cannot finish saving. The previous preset was preserved.";
constexpr const char* kNoFileNameMessage = "Choose a preset filename.";
constexpr const char* kEncodeNameMessage = "Use a non-empty name (up to 512 UTF-8 bytes), without control characters.";

// Goes through char8_t text, which std::filesystem::path defines as UTF-8. A path made straight
// from a std::string is read in the native narrow encoding, which on Windows need not be UTF-8,
// and the non-ASCII case could then name another file.
std::filesystem::path utf8Path(const std::string& bytes) {
  return std::filesystem::path(std::u8string(bytes.begin(), bytes.end()));
}

using Names = std::set<std::filesystem::path>;

struct SaveResult {
  bool ok;
  std::string error;
};

SaveResult save(const std::filesystem::path& target, const PresetData& preset, FileOperations& files) {
  // The error starts non-empty so that finding it empty after a success proves that savePresetFile
  // cleared it.
  SaveResult r{false, "stale text"};
  r.ok = savePresetFile(target, preset, r.error, files);
  return r;
}

// The counter part of a temporary name "<target>.tmp-<pid>-<counter>" of this process.
std::uint32_t counterOf(const std::filesystem::path& temporary, const std::filesystem::path& target) {
  // For target "Lift.ascpreset" in process 4321 the prefix is "Lift.ascpreset.tmp-4321-", so a
  // temporary file "Lift.ascpreset.tmp-4321-7" yields 7.
  const std::string prefix =
      target.filename().string() + ".tmp-" + std::to_string(systemFileOperations().currentProcessId()) + "-";
  const std::string name = temporary.filename().string();
  // These checks are EXPECT, not ASSERT, because ASSERT can only be used in a function returning
  // void. The code below therefore still runs after a mismatch and has to cope with any name.
  EXPECT_EQ(temporary.parent_path(), target.parent_path());
  EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
  // substr throws when it starts past the end, so the start is capped for a name shorter than the
  // prefix.
  const std::string digits = name.substr(std::min(prefix.size(), name.size()));
  EXPECT_FALSE(digits.empty());
  EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << name;
  // stoul throws on empty text; "0" lets the test go on to report the failed expectation above.
  return static_cast<std::uint32_t>(std::stoul(digits.empty() ? "0" : digits));
}

class SavePresetFile : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so every test starts with its own empty
  // folder and can list it completely.
  test::TempFolder folder;
};

TEST_F(SavePresetFile, NewOrExistingTargetHoldsExactlyTheBlobAfterwards) {
  struct Case {
    const char* label;
    std::string fileName;  // UTF-8
    std::string presetName;
    bool targetExists;
  };
  const Case cases[] = {
      {"new target", "My Riser.ascpreset", "My Riser", false},
      {"existing target", "Old.ascpreset", "Replacement with a longer name", true},
      {"non-ASCII names", "Stärke ✓.ascpreset", "Stärke ✓", false},
  };
  int seed = 0;
  for (const Case& c : cases) {
    const std::filesystem::path caseFolder = folder.path() / c.label;
    std::filesystem::create_directory(caseFolder);
    const std::filesystem::path target = caseFolder / utf8Path(c.fileName);
    // The old content is longer than any blob written here: the 30-byte name gives 20 + 30 + 360 +
    // 4 = 414 bytes. If the save overwrote the file in place without cutting it, the size check
    // would see the old tail.
    if (c.targetExists) test::writeBytes(target, std::vector<std::uint8_t>(5000, 0xAB));
    const PresetData preset = test::makePreset(c.presetName, ++seed);

    const SaveResult r = save(target, preset, systemFileOperations());
    ASSERT_TRUE(r.ok) << c.label << ": " << r.error;
    EXPECT_EQ(r.error, "") << c.label;
    // The name counts in UTF-8 bytes, not characters: "My Riser" has 8 bytes and gives 392,
    // "Stärke ✓" has 8 characters but 11 bytes and gives 395.
    EXPECT_EQ(test::readBytes(target).size(), test::writtenBlobSize(c.presetName.size())) << c.label;
    PresetData reread;
    std::string error;
    ASSERT_TRUE(readPresetFile(target, reread, error)) << c.label << ": " << error;
    EXPECT_TRUE(test::sameStoredPreset(reread, preset)) << c.label;
    // The target must be the only entry, which also shows that the temporary file is gone.
    EXPECT_EQ(test::TempFolder::entriesOf(caseFolder), Names{target.filename()}) << c.label;
  }
}

TEST_F(SavePresetFile, LeftoverTemporaryFileIsSkippedAndKept) {
  const std::filesystem::path target = folder.path() / "Lift.ascpreset";
  test::RecordingFileOperations files;
  ASSERT_TRUE(save(target, test::makePreset("First", 1), files).ok);
  ASSERT_EQ(files.creations().size(), 1u);
  // The counter's value is read from a first save instead of being assumed, since other saves in
  // this process may already have advanced it. The test needs the next save to start at first + 1,
  // so no other save may come between.
  const std::uint32_t first = counterOf(files.creations()[0].path, target);

  // What a save that died after creating its file would leave behind on the next name.
  const std::filesystem::path leftover =
      temporaryPresetPath(target, systemFileOperations().currentProcessId(), first + 1);
  const std::vector<std::uint8_t> leftoverBytes = {'h', 'a', 'l', 'f'};
  test::writeBytes(leftover, leftoverBytes);

  const PresetData second = test::makePreset("Second", 2);
  const SaveResult r = save(target, second, files);
  ASSERT_TRUE(r.ok) << r.error;

  const auto creations = files.creations();
  // One creation belongs to the first save and two to the second, which met the leftover at first
  // + 1 and moved on to first + 2.
  ASSERT_EQ(creations.size(), 3u);
  EXPECT_EQ(creations[1].path, leftover);
  EXPECT_EQ(creations[1].result, CreateResult::kNameTaken);
  EXPECT_EQ(counterOf(creations[2].path, target), first + 2);
  EXPECT_EQ(creations[2].result, CreateResult::kCreated);

  PresetData reread;
  std::string error;
  ASSERT_TRUE(readPresetFile(target, reread, error)) << error;
  EXPECT_TRUE(test::sameStoredPreset(reread, second));
  // The leftover must be neither overwritten nor deleted: a save may only remove a file that it
  // created itself.
  EXPECT_EQ(test::readBytes(leftover), leftoverBytes);
  EXPECT_EQ(test::TempFolder::entriesOf(folder.path()), (Names{target.filename(), leftover.filename()}));
}

TEST_F(SavePresetFile, FailuresLeaveTheFolderAsItWas) {
  // This folder is never created, and the listing below would show it if a save did so.
  const std::filesystem::path missing = folder.path() / "missing";
  const std::filesystem::path directoryTarget = folder.path() / "Taken.ascpreset";
  std::filesystem::create_directory(directoryTarget);
  // The file inside lets the last check see whether a failed replace disturbed the folder's
  // contents.
  test::writeBytes(directoryTarget / "inside.txt", {1, 2, 3});
  PresetData unnamed = test::makePreset("", 3);

  struct Case {
    const char* label;
    std::filesystem::path target;
    PresetData preset;
    const char* message;
    // How many temporary files the save tried to create. With 0 it refused the path or the name
    // beforehand; with 1 it failed at creating the file or later, and did not go on to another
    // name.
    std::size_t creations;
  };
  // Appending "" to a path adds a trailing separator, which leaves it without a filename, just
  // like the empty path.
  const Case cases[] = {
      {"folder does not exist", missing / "x.ascpreset", test::makePreset("X", 1), kCannotCreateMessage, 1},
      {"target is a folder", directoryTarget, test::makePreset("X", 2), kFinishMessage, 1},
      {"path ends in a separator", folder.path() / "", test::makePreset("X", 3), kNoFileNameMessage, 0},
      {"empty path", std::filesystem::path(), test::makePreset("X", 4), kNoFileNameMessage, 0},
      {"empty preset name", folder.path() / "Unnamed.ascpreset", unnamed, kEncodeNameMessage, 0},
  };
  for (const Case& c : cases) {
    test::RecordingFileOperations files;
    const SaveResult r = save(c.target, c.preset, files);
    EXPECT_FALSE(r.ok) << c.label;
    EXPECT_EQ(r.error, c.message) << c.label;
    EXPECT_EQ(files.creations().size(), c.creations) << c.label;
    // The folder made above must stay the only entry, so neither a temporary file nor a new target
    // may remain.
    EXPECT_EQ(test::TempFolder::entriesOf(folder.path()), Names{directoryTarget.filename()}) << c.label;
    EXPECT_TRUE(std::filesystem::is_directory(directoryTarget)) << c.label;
    EXPECT_EQ(test::TempFolder::entriesOf(directoryTarget), Names{"inside.txt"}) << c.label;
  }
}

TEST_F(SavePresetFile, ThreadsSavingToOneTargetEndWithOneCompleteBlob) {
  constexpr int kThreads = 8;
  constexpr int kSavesPerThread = 15;
  const std::filesystem::path target = folder.path() / "Shared.ascpreset";
  std::vector<PresetData> presets;
  // Name length and values both depend on the thread: names run from 8 bytes for thread 0 to 15
  // for thread 7, so blobs run from 392 to 399 bytes. A file mixed from two saves would not match
  // any single preset.
  for (int t = 0; t < kThreads; ++t) presets.push_back(test::makePreset("Thread " + std::string(t + 1, '#'), t));

  test::RecordingFileOperations files;
  // Each thread writes only the element at its own index, so these vectors need no lock. They are
  // sized up front because growing them would move elements in use.
  std::vector<int> successes(kThreads, 0);
  std::vector<std::set<std::string>> messages(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // t is captured by value because the loop goes on changing its own. Everything else is
      // captured by reference and outlives the threads, which are joined below.
      const auto i = static_cast<std::size_t>(t);
      for (int n = 0; n < kSavesPerThread; ++n) {
        std::string error;
        if (savePresetFile(target, presets[i], error, files))
          ++successes[i];
        else
          messages[i].insert(error);
      }
    });
  // After the joins the results can be read without a lock.
  for (std::thread& thread : threads) thread.join();

  for (std::size_t i = 0; i < messages.size(); ++i) {
#ifdef _WIN32
    // Windows refuses a move while another move is replacing the same target; that save keeps
    // the other's blob and says so.
    EXPECT_TRUE(messages[i].empty() || messages[i] == std::set<std::string>{kFinishMessage}) << "thread " << i;
#else
    // The streamed text is evaluated only when the expectation fails, and then the set has a first
    // element to show.
    EXPECT_TRUE(messages[i].empty()) << "thread " << i << ": " << *messages[i].begin();
#endif
  }
  // Where moves may be refused, single saves can fail, but at least one has to get through.
  EXPECT_GT(std::accumulate(successes.begin(), successes.end(), 0), 0);
  // The counter hands every attempt its own name, so no save ever met another's file.
  std::set<std::filesystem::path> names;
  for (const auto& creation : files.creations()) {
    EXPECT_EQ(creation.result, CreateResult::kCreated) << creation.path;
    names.insert(creation.path);
  }
  // 8 threads with 15 saves each make 120 names. A repeated name would make the set smaller, and a
  // second attempt by any save would make it larger.
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kThreads * kSavesPerThread));

  PresetData reread;
  std::string error;
  ASSERT_TRUE(readPresetFile(target, reread, error)) << error;
  const bool matchesOne = std::any_of(presets.begin(), presets.end(),
                                      [&](const PresetData& p) { return test::sameStoredPreset(reread, p); });
  EXPECT_TRUE(matchesOne) << reread.name;
  // With all saves over, successful or refused, no temporary file may be left beside the target.
  EXPECT_EQ(test::TempFolder::entriesOf(folder.path()), Names{target.filename()});
}

TEST_F(SavePresetFile, TwoSavesAtOnceEndWithOneCompleteBlobAndAtMostOneFailure) {
  const std::filesystem::path target = folder.path() / "Both.ascpreset";
  const PresetData presets[2] = {test::makePreset("First of two", 1), test::makePreset("Second of two", 2)};
  // From the second round on, both saves replace a file that already exists.
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    SaveResult results[2] = {{false, {}}, {false, {}}};
    // Both start together: a spin, since a std::latch here once hung for good under MinGW's
    // libstdc++ 12 and Wine.
    std::atomic<int> arrived{0};
    std::vector<std::thread> savers;
    for (int i = 0; i < 2; ++i) {
      savers.emplace_back([&, i] {
        arrived.fetch_add(1);
        while (arrived.load() < 2) std::this_thread::yield();
        // Each thread fills only its own result, which is read after both joins.
        results[i].ok = savePresetFile(target, presets[i], results[i].error);
      });
    }
    for (std::thread& saver : savers) saver.join();

    int failures = 0;
    for (const SaveResult& r : results) {
      // A save may lose only with the message that the previous preset was kept, and only one of
      // the two may lose, so every round has a winner.
      if (r.ok) continue;
      ++failures;
      EXPECT_EQ(r.error, kFinishMessage);
    }
    EXPECT_LE(failures, 1);
    PresetData reread;
    std::string error;
    ASSERT_TRUE(readPresetFile(target, reread, error)) << error;
    EXPECT_TRUE(test::sameStoredPreset(reread, presets[0]) || test::sameStoredPreset(reread, presets[1]))
        << reread.name;
    EXPECT_EQ(test::TempFolder::entriesOf(folder.path()), Names{target.filename()});
  }
}

#ifdef _WIN32
// A handle on the target without FILE_SHARE_DELETE, as a virus scanner, an indexer or a sync
// client opens a fresh file: while it is open, Windows refuses to replace the file.
class HeldOpen {
 public:
  // FILE_SHARE_READ is needed by the tests themselves: readBytes opens the target while this
  // handle is still held.
  explicit HeldOpen(const std::filesystem::path& file)
      : handle_(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldOpen() { close(); }
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;

  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Can be called more than once: the handle is reset after closing, so the destructor does
  // nothing after an explicit close.
  void close() {
    if (ok()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

TEST_F(SavePresetFile, ATargetHeldOpenForAMomentIsReplacedOnceItIsFree) {
  const std::filesystem::path target = folder.path() / "Scanned.ascpreset";
  test::writeBytes(target, std::vector<std::uint8_t>(300, 0x5A));
  HeldOpen scanner(target);
  ASSERT_TRUE(scanner.ok());
  // Frees the target after 200 ms while the save on the main thread is already trying to replace
  // it.
  std::thread release([&] {
    Sleep(200);
    scanner.close();
  });
  const PresetData preset = test::makePreset("After the scan", 4);
  test::RecordingFileOperations files;
  const SaveResult r = save(target, preset, files);
  // Joined before the first ASSERT below: a failing ASSERT returns from the test, and destroying a
  // thread that is still joinable ends the whole process.
  release.join();

  ASSERT_TRUE(r.ok) << r.error;
  const std::vector<ReplaceResult> replaces = files.replaces();
  // One refusal and the final success make at least two answers. A single answer would mean that
  // the save never met the open handle.
  ASSERT_GE(replaces.size(), 2u) << "the held target was not refused: nothing was tested";
  EXPECT_EQ(replaces.front(), ReplaceResult::kBusy);
  EXPECT_EQ(replaces.back(), ReplaceResult::kReplaced);
  PresetData reread;
  std::string error;
  ASSERT_TRUE(readPresetFile(target, reread, error)) << error;
  EXPECT_TRUE(test::sameStoredPreset(reread, preset));
  EXPECT_EQ(test::TempFolder::entriesOf(folder.path()), Names{target.filename()});
}

TEST_F(SavePresetFile, ATargetHeldOpenThroughoutKeepsItsBytesAndGetsNoTemporaryFile) {
  const std::filesystem::path target = folder.path() / "Locked.ascpreset";
  const std::vector<std::uint8_t> old(300, 0x5A);
  test::writeBytes(target, old);
  // Stays open until the test ends, so no replace can succeed and the save has to give up by
  // itself.
  HeldOpen holder(target);
  ASSERT_TRUE(holder.ok());

  test::RecordingFileOperations files;
  const SaveResult r = save(target, test::makePreset("Never written", 5), files);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, kFinishMessage);
  const std::vector<ReplaceResult> replaces = files.replaces();
  EXPECT_GT(replaces.size(), 1u) << "given up without trying again";
  for (const ReplaceResult result : replaces) EXPECT_EQ(result, ReplaceResult::kBusy);
  // Read while the handle is still open; the old bytes must have survived every attempt.
  EXPECT_EQ(test::readBytes(target), old);
  EXPECT_EQ(test::TempFolder::entriesOf(folder.path()), Names{target.filename()});
}
#else
// Root passes every permission check, so under root the save runs in a child as "nobody".
TEST_F(SavePresetFile, ReadOnlyFolderCannotBeSavedIn) {
  const std::filesystem::path locked = folder.path() / "locked";
  std::filesystem::create_directory(locked);
  // Everyone may list and enter the folder but nobody may create entries, so the save fails at its
  // temporary file while entriesOf still works.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                           std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                           std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  const std::filesystem::path target = locked / "x.ascpreset";

  // The child has its own copy of memory after fork, so the error text comes back through this
  // pipe and the outcome as the exit status.
  int channel[2];
  ASSERT_EQ(::pipe(channel), 0);
  // Dropping root cannot be undone, so it happens in a child and the other tests keep their
  // rights.
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    ::close(channel[0]);
    constexpr uid_t kNobody = 65534;
    // The group goes first, because without root's user id setgid would be refused. Exit status 2
    // means the rights could not be dropped, 1 that the save succeeded, 3 that the message was not
    // sent whole, and 0 that the save failed and reported it.
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(2);
    std::string error;
    const bool ok = savePresetFile(target, test::makePreset("X", 1), error);
    const ssize_t sent = ::write(channel[1], error.data(), error.size());
    ::_exit(ok ? 1 : (sent == static_cast<ssize_t>(error.size()) ? 0 : 3));
  }
  ::close(channel[1]);
  std::string message;
  char chunk[256];
  // read returns 0 only once every write end is closed, which is why the parent closes its own
  // first; otherwise this loop would never end. Reading before waitpid also keeps the child from
  // blocking on a full pipe.
  for (ssize_t n; (n = ::read(channel[0], chunk, sizeof chunk)) > 0;) message.append(chunk, static_cast<std::size_t>(n));
  ::close(channel[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // Checked before the expectations, since in this case no save was run.
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot drop root privileges here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "save result or report";
  EXPECT_EQ(message, kCannotCreateMessage);
  EXPECT_TRUE(test::TempFolder::entriesOf(locked).empty());
}
#endif

}  // namespace
}  // namespace riser
