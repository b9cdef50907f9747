// Runs the built ascentra-snapshot (its path is the first argument): the picture's size follows
// the content scale or the window size, options change the picture, and bad input exits with
// status 2.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/png_size.h"

namespace {

namespace fs = std::filesystem;
using riser::test::pngSize;

std::string gTool;  // set by main

// A POSIX shell expands nothing between single quotes. A single quote in the text closes the
// quoting, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A file that cannot be opened gives an empty string, not an error, so callers check the exit
// status first or compare the content.
std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every test works in a temporary folder of its own, named after the process and the test, so
// tests running in parallel do not write over each other's pictures.
class SnapshotTool : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("ascentra-snapshot-test-" + std::to_string(::getpid()) + "-" + info->name());
    // A process id can come round again, so a folder left by an earlier run is emptied first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // The overload with an error code does not throw when the folder cannot be removed.
    fs::remove_all(dir_, ec);
  }

  /// Exit status of one run; stderr goes to `err`.
  int run(const std::vector<std::string>& args) {
    std::string command = shellQuoted(gTool);
    for (const std::string& a : args) {
      command += ' ';
      command += shellQuoted(a);
    }
    const fs::path errFile = dir_ / "stderr.txt";
    command += " 2>";
    command += shellQuoted(errFile.string());
    // The command passes through the shell, so every argument has been quoted above. The call
    // returns a wait status, which has to be decoded before it can be compared.
    const int raw = std::system(command.c_str());
    err = readBytes(errFile);
    // No exit status is negative, so -1 for a run that did not exit normally matches none of the
    // expected values.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  std::string file(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
  std::string err;
};

TEST_F(SnapshotTool, ThePictureHasTheScaledViewSize) {
  const std::pair<const char*, std::pair<std::uint32_t, std::uint32_t>> cases[] = {
      {"1", {1040, 780}}, {"1.25", {1300, 975}}, {"0.2", {520, 390}}, {"4", {3120, 2340}}};
  for (const auto& [scale, size] : cases) {
    const std::string out = file(std::string("scale-") + scale + ".png");
    ASSERT_EQ(run({"--scale", scale, "--out", out}), 0) << err;
    EXPECT_EQ(pngSize(readBytes(out)), size) << scale;
  }
}

// Unlike a scale, a window size is taken exactly, even in another proportion than the design's
// (1500x975) or below the smallest scaled picture (200x100).
TEST_F(SnapshotTool, AWindowSizeIsThePicturesSizeWithTheEditorFittedIntoIt) {
  const std::pair<const char*, std::pair<std::uint32_t, std::uint32_t>> cases[] = {
      {"1300x1000", {1300, 1000}}, {"1500x975", {1500, 975}}, {"200x100", {200, 100}}};
  for (const auto& [size, expected] : cases) {
    const std::string out = file(std::string("size-") + size + ".png");
    ASSERT_EQ(run({"--size", size, "--out", out}), 0) << err;
    EXPECT_EQ(pngSize(readBytes(out)), expected) << size;
  }
  // The window of the design size is the picture at scale 1.
  ASSERT_EQ(run({"--size", "1040x780", "--out", file("a.png")}), 0) << err;
  ASSERT_EQ(run({"--out", file("b.png")}), 0) << err;
  // Comparing whole files also requires that equal pictures are encoded to equal bytes.
  EXPECT_EQ(readBytes(file("a.png")), readBytes(file("b.png")));
}

TEST_F(SnapshotTool, EachOptionChangesThePicture) {
  ASSERT_EQ(run({"--out", file("plain.png")}), 0) << err;
  const std::string plain = readBytes(file("plain.png"));
  const std::vector<std::vector<std::string>> variants = {
      {"--page", "1"}, {"--preset", "6"}, {"--hover-row", "8"}, {"--hover-button", "2"}, {"--position", "0.5"}};
  for (const std::vector<std::string>& variant : variants) {
    std::vector<std::string> args = variant;
    args.push_back("--out");
    args.push_back(file("variant.png"));
    ASSERT_EQ(run(args), 0) << variant[0] << ": " << err;
    // Shows only that the option has an effect; what the picture contains is not checked.
    EXPECT_NE(readBytes(file("variant.png")), plain) << variant[0];
  }
}

TEST_F(SnapshotTool, BadInputExitsWithStatusTwo) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--page", "3", "--out", file("x.png")},
      {"--preset", "20", "--out", file("x.png")},
      {"--hover-row", "8", "--page", "1", "--out", file("x.png")},
      {"--scale", "nan", "--out", file("x.png")},
      {"--frobnicate", "1", "--out", file("x.png")},
  };
  for (const std::vector<std::string>& args : bad) {
    EXPECT_EQ(run(args), 2) << (args.empty() ? std::string("no arguments") : args[0]);
    EXPECT_NE(err.find("ascentra-snapshot: error: "), std::string::npos);
  }
  // None of the refused runs may have created the output file.
  EXPECT_FALSE(fs::exists(file("x.png")));
  // The arguments are good here but the file cannot be written, which has its own status, 1, apart
  // from the 2 for bad input.
  EXPECT_EQ(run({"--out", (dir_ / "no-such-folder" / "x.png").string()}), 1);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has already taken its own flags out of argv, so the first argument left is the
  // tool's path.
  if (argc < 2) {
    std::fprintf(stderr, "usage: snapshot_tool_test PATH/TO/ascentra-snapshot\n");
    return 2;
  }
  gTool = argv[1];
  return RUN_ALL_TESTS();
}
