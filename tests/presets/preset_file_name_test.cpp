/*
 * Checks the two path helpers without touching a disk: one recognises the preset extension, the
 * other builds the name of a save's temporary file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "presets/preset_file.h"

namespace riser {
namespace {

std::filesystem::path utf8Path(const char* text) {
  const std::string bytes(text);
  // Going through u8string makes the path read the bytes as UTF-8 on each platform. A plain char
  // string would be read in the system's narrow encoding on Windows.
  return std::filesystem::path(std::u8string(bytes.begin(), bytes.end()));
}

struct ExtensionCase {
  const char* path;  // UTF-8
  bool expected;
};

TEST(HasPresetExtension, LastComponentEndsInTheExtensionInAnyAsciiCase) {
  // The row ending in a backslash is false on each platform: it is a separator on Windows and an
  // ordinary last character of the extension elsewhere.
  const ExtensionCase cases[] = {
      {"a.ascpreset", true},
      {"a.AscPreset", true},
      {"Bright Lift.ASCPRESET", true},
      {"..ascpreset", true},  // the last dot is not the first character
      {"presets/a.ascpreset", true},
      {"a.b.ascpreset", true},
      {"Stärke.ascpreset", true},
      {".ascpreset", false},  // a leading dot alone does not start an extension
      {"a.ascpres", false},
      {"a.ascpresets", false},
      {"a.ascpreset ", false},
      {"a.ascpreset.", false},
      {"Bright Lift.ascpreset.bak", false},
      {"a.ascpreset/", false},  // ends in a separator
      {"a.ascpreset\\", false},
      {"a.ascpreset/b", false},
      {"a", false},
      {".", false},
      {"..", false},
      {"", false},
      {"a.aſcpreset", false},  // U+017F folds to 's' only under Unicode case folding
      {"a.ÄSCPRESET", false},
  };
  for (const ExtensionCase& c : cases) EXPECT_EQ(hasPresetExtension(utf8Path(c.path)), c.expected) << c.path;
}

TEST(TemporaryPresetPath, AppendsProcessIdAndCounterToTheWholeTarget) {
  // native() compares the exact characters, where == on paths would compare components.
  // 4294967295, the largest 32-bit value, must print in full and unsigned.
  EXPECT_EQ(temporaryPresetPath("C:\\P\\My Riser.ascpreset", 4312, 0).native(),
            std::filesystem::path("C:\\P\\My Riser.ascpreset.tmp-4312-0").native());
  EXPECT_EQ(temporaryPresetPath("P/x.ascpreset", 4294967295u, 4294967295u).native(),
            std::filesystem::path("P/x.ascpreset.tmp-4294967295-4294967295").native());
  EXPECT_EQ(temporaryPresetPath(utf8Path("P/Größe.ascpreset"), 7, 12).native(),
            utf8Path("P/Größe.ascpreset.tmp-7-12").native());
}

}  // namespace
}  // namespace riser
