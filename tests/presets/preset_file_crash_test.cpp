// A saving process killed at random moments never leaves a partial preset behind.
// POSIX only: it forks the saver and kills it with SIGKILL.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "preset_file_test_support.h"
#include "presets/preset_file.h"
#include "temp_folder.h"

namespace riser {
namespace {

// Different name lengths give different file sizes, so a torn or mixed file cannot pass.
std::vector<PresetData> saverPresets() {
  std::vector<PresetData> presets;
  // The names are 7, 47, 87, 127 and 167 bytes long, each padded with its own letter from 'a' to
  // 'e'.
  for (int i = 0; i < 5; ++i)
    presets.push_back(test::makePreset("Crash " + std::string(static_cast<std::size_t>(1 + 40 * i), 'a' + i), i));
  return presets;
}

[[noreturn]] void runSaver(const std::filesystem::path& target, const std::vector<PresetData>& presets) {
  // Cycles through the presets without end, so a kill can land at any stage of a save, including
  // the replacement of one preset by a different one.
  for (std::size_t i = 0;; ++i) {
    std::string error;
    // _exit skips the exit handlers and stream buffers copied from the parent. The parent sees a
    // normal exit instead of a signal and fails the test.
    if (!savePresetFile(target, presets[i % presets.size()], error)) ::_exit(3);
  }
}

std::size_t temporaryFilesOf(pid_t process, const test::TempFolder& folder, const std::filesystem::path& target) {
  // Leftovers of earlier children stay in the folder, so the process id limits the count to this
  // child. The closing dash keeps process 431 from matching the files of 4312.
  const std::string prefix = target.filename().string() + ".tmp-" + std::to_string(process) + "-";
  std::size_t count = 0;
  for (const std::filesystem::path& name : test::TempFolder::entriesOf(folder.path()))
    if (name.string().rfind(prefix, 0) == 0) ++count;
  return count;
}

TEST(PresetFileCrash, KilledSaverLeavesTheTargetAbsentOrComplete) {
  constexpr int kMaxKills = 400;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);

  test::TempFolder folder;
  const std::filesystem::path target = folder.path() / "Crash.ascpreset";
  const std::vector<PresetData> presets = saverPresets();
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicroseconds(0, 6000);
  SCOPED_TRACE("seed " + std::to_string(seed));

  bool everSaved = false;
  int kills = 0;
  for (; kills < kMaxKills && std::chrono::steady_clock::now() < deadline; ++kills) {
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    // The child never returns from here, so it cannot run the rest of the test as a second copy.
    if (child == 0) runSaver(target, presets);

    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    // Reaping the child first means that it can no longer change the folder when the checks below
    // look at it. A child that had already exited still accepts the signal, so only the status
    // tells the two apart.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saver stopped by itself, status " << status;

    // A save interrupted between creation and rename may leave its one temporary file.
    EXPECT_LE(temporaryFilesOf(child, folder, target), 1u) << "kill " << kills;

    // The target may be missing only until the first completed save. From then on each save must
    // replace it without a gap.
    if (!std::filesystem::exists(target)) {
      ASSERT_FALSE(everSaved) << "the target vanished after kill " << kills;
      continue;
    }
    everSaved = true;
    PresetData reread;
    std::string error;
    ASSERT_TRUE(readPresetFile(target, reread, error)) << "kill " << kills << ": " << error;
    bool known = false;
    for (const PresetData& p : presets) known = known || test::sameStoredPreset(reread, p);
    ASSERT_TRUE(known) << "kill " << kills << ": unexpected preset " << reread.name;
  }
  // Without a finished save the loop would have checked no file contents at all.
  EXPECT_TRUE(everSaved) << "no save finished in " << kills << " runs";
  EXPECT_GE(kills, 50);
}

}  // namespace
}  // namespace riser
