// The editor's settings file: its text both ways, what a damaged file gives, where it lies, and
// that it is written as presets are, atomically.

#include "presets/editor_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_file_operations.h"
#include "temp_folder.h"

namespace riser {
namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

TEST(EditorSettingsText, WritesOneLineThatReadsBackAsTheSameNumber) {
  EXPECT_EQ(editorSettingsText(EditorSettings{1.25}), "scale=1.25\n");
  EXPECT_EQ(editorSettingsText(EditorSettings{}), "scale=1\n");
  // Sizes a grip chose (4k x 3k pixels): the scale k / 260 comes back to the last bit.
  for (const int steps : {130, 131, 259, 261, 337, 779, 780}) {
    const double scale = steps / 260.0;
    EXPECT_EQ(parseEditorSettings(editorSettingsText(EditorSettings{scale})).userScale, scale) << steps;
  }
  EXPECT_EQ(parseEditorSettings(editorSettingsText(EditorSettings{1.0 / 3.0})).userScale, 1.0 / 3.0);
}

TEST(EditorSettingsText, ReadsWhatItCanAndSkipsTheRest) {
  struct Case {
    const char* text;
    double userScale;
  };
  const Case cases[] = {
      {"scale=1.5\n", 1.5},
      {"scale=1.5", 1.5},                        // no final line end
      {"scale=1.5\r\n", 1.5},                    // CRLF
      {"  scale =\t2 \n", 2.0},                  // blanks around the name and the value
      {"width=1300\nscale=0.75\nheight=975\n", 0.75},  // lines of other settings
      {"scale=1.5\nscale=2\n", 2.0},             // the last good line wins
      {"scale=2\nscale=oops\n", 2.0},            // a bad later line does not undo a good one
      {"", 1.0},
      {"\n\n\n", 1.0},
      {"scale", 1.0},
      {"scale=", 1.0},
      {"scale=1,5\n", 1.0},                      // a decimal comma is not ours
      {"scale=1.5x\n", 1.0},
      {"scale=+1.5\n", 1.0},
      {"scale=0x1p0\n", 1.0},
      {"scale=nan\n", 1.0},
      {"scale=inf\n", 1.0},
      {"scale=-1\n", 1.0},
      {"scale=0\n", 1.0},
      {"scale=0.1\n", 1.0},                      // below what any content scale can use
      {"scale=7\n", 1.0},                        // above it
      {"scale=1e999\n", 1.0},                    // out of double's range
      {"Scale=1.5\n", 1.0},                      // names are exact
      {"scales=1.5\n", 1.0},
      {"# scale=1.5\n", 1.0},
      {"scale==1.5\n", 1.0},
      {"\xEF\xBB\xBFscale=1.5\n", 1.0},          // a byte order mark is part of the name
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseEditorSettings(c.text).userScale, c.userScale) << '"' << c.text << '"';
  }
  // Binary garbage with a good line inside it.
  std::string noise;
  for (int i = 0; i < 256; ++i) noise += static_cast<char>(i);
  EXPECT_EQ(parseEditorSettings(noise).userScale, 1.0);
  EXPECT_EQ(parseEditorSettings(noise + "\nscale=1.75\n" + noise).userScale, 1.75);
}

TEST(EditorSettingsFile, LiesBesideTheUserPresetFolder) {
  const std::filesystem::path base = std::filesystem::path("data");
  EXPECT_EQ(editorSettingsFile(base), base / "Velkor Audio" / "Velkor Ascentra 1.1" / "editor.settings");
}

TEST(EditorSettingsFile, IsWrittenWithItsFolderAndReadBack) {
  test::TempFolder data;
  const std::filesystem::path file = editorSettingsFile(data.path());
  EXPECT_EQ(readEditorSettings(file), EditorSettings{}) << "no file: the defaults";
  ASSERT_TRUE(writeEditorSettings(file, EditorSettings{1.25}));
  EXPECT_EQ(test::readBytes(file), bytesOf("scale=1.25\n"));
  EXPECT_EQ(readEditorSettings(file), EditorSettings{1.25});
  ASSERT_TRUE(writeEditorSettings(file, EditorSettings{0.5}));
  EXPECT_EQ(readEditorSettings(file), EditorSettings{0.5});
  EXPECT_EQ(test::TempFolder::entriesOf(file.parent_path()), std::set<std::filesystem::path>{"editor.settings"})
      << "no temporary file left";
}

TEST(EditorSettingsFile, AFileOfGarbageOrTooLargeOrNoFileAtAllGivesTheDefaults) {
  test::TempFolder data;
  const std::filesystem::path file = data.path() / "editor.settings";
  std::vector<std::uint8_t> garbage;
  for (int i = 0; i < 3000; ++i) garbage.push_back(static_cast<std::uint8_t>((i * 7919) & 0xFF));
  test::writeBytes(file, garbage);
  EXPECT_EQ(readEditorSettings(file), EditorSettings{});

  // A good line in a file larger than a settings file can be.
  std::string large = "scale=2\n" + std::string(kMaxEditorSettingsFileSize, '#');
  test::writeBytes(file, bytesOf(large));
  EXPECT_EQ(readEditorSettings(file), EditorSettings{});

  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  EXPECT_EQ(readEditorSettings(file), EditorSettings{}) << "a folder of that name";
  EXPECT_FALSE(writeEditorSettings(file, EditorSettings{2.0}));
  EXPECT_EQ(readEditorSettings(data.path() / "missing" / "editor.settings"), EditorSettings{});
}

TEST(EditorSettingsFile, IsReplacedInOneStepOrNotAtAll) {
  test::TempFolder data;
  const std::filesystem::path file = data.path() / "editor.settings";
  test::FakeFileOperations files;
  ASSERT_TRUE(writeEditorSettings(file, EditorSettings{1.5}, files));
  EXPECT_EQ(files.ops(), (std::vector<test::FileOp>{test::FileOp::kProcessId, test::FileOp::kCreate,
                                                    test::FileOp::kWrite, test::FileOp::kFlush, test::FileOp::kClose,
                                                    test::FileOp::kReplace}));
  ASSERT_EQ(files.files.count(file), 1u);
  EXPECT_EQ(files.files[file], bytesOf("scale=1.5\n"));
  EXPECT_FALSE(files.replacedUnfinishedFile);

  // A write that falls short leaves the file as it was and no temporary file behind.
  files.faults[test::FileOp::kWrite] = test::Fault::kShort;
  EXPECT_FALSE(writeEditorSettings(file, EditorSettings{2.5}, files));
  EXPECT_EQ(files.files.size(), 1u);
  EXPECT_EQ(files.files[file], bytesOf("scale=1.5\n"));
  EXPECT_EQ(files.openHandles(), 0u);
}

}  // namespace
}  // namespace riser
