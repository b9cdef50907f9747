// File names and preset names: what the save dialog may propose, and the preset name a chosen
// file stands for.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "editor/file_dialog_request.h"
#include "presets/file_names.h"
#include "presets/preset_name_from_path.h"

namespace riser {
namespace {

TEST(FileNameSafeTest, ReplacesControlCharactersAndTheNineReservedOnes) {
  struct Case {
    std::string name;
    std::string safe;
  };
  const Case cases[] = {
      {"Plain name 01", "Plain name 01"},
      {"<>:\"/\\|?*", "---------"},
      {std::string("a\tb\nc\x1F" "d\x01", 8), "a-b-c-d-"},
      {std::string("nul\0end", 7), "nul-end"},
      {"01 / White Horizon", "01 - White Horizon"},
      {"Rock & Roll (live) #2!", "Rock & Roll (live) #2!"},     // allowed as they are
      {"\x7F" "del", "\x7F" "del"},                              // only characters below U+0020
      {"\xC3\x84ther \xE2\x86\x91", "\xC3\x84ther \xE2\x86\x91"},  // non-ASCII is kept whole
  };
  for (const Case& c : cases) EXPECT_EQ(fileNameSafe(c.name), c.safe) << c.name;
}

TEST(PresetNameFromPathTest, IsTheFileNameWithoutItsLastExtension) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path("presets") / "sub.folder";
  EXPECT_EQ(presetNameFromPath(folder / "My Riser.ascpreset"), std::optional<std::string>("My Riser"));
  EXPECT_EQ(presetNameFromPath(folder / "a.b.ascpreset"), std::optional<std::string>("a.b"));
  EXPECT_EQ(presetNameFromPath(folder / "..ascpreset"), std::optional<std::string>("."));
  EXPECT_EQ(presetNameFromPath(folder / "Typed"), std::optional<std::string>("Typed"));
  const std::string umlaut = "\xC3\x84ther";
  EXPECT_EQ(presetNameFromPath(folder / fs::path(std::u8string(umlaut.begin(), umlaut.end()) + u8".ascpreset")),
            std::optional<std::string>(umlaut));
#ifdef _WIN32
  // An unpaired surrogate has no UTF-8 form.
  EXPECT_EQ(presetNameFromPath(folder / fs::path(std::wstring(L"x\xDC00y.ascpreset"))), std::nullopt);
#endif
}

}  // namespace
}  // namespace riser
