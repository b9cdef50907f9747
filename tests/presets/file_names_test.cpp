// File names made from preset names: what is kept, what becomes a '-', and the names that no
// file system would take.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "presets/factory_bank.h"
#include "presets/file_names.h"

namespace {

using riser::kMaxFileStem;
using riser::asciiFileStem;

TEST(AsciiFileStem, Table) {
  struct Case {
    std::string name;
    std::string stem;
  };
  const Case cases[] = {
      {"07 / Hypnotic Fifth", "07-Hypnotic-Fifth"},
      {"12 / 303 Takeoff", "12-303-Takeoff"},
      {"a/b\\c", "a-b-c"},                  // both separators
      {"C:\\Presets\\Lift", "C-Presets-Lift"},
      {"Intro: Build", "Intro-Build"},      // colon, a stream separator on NTFS
      {"v1.2.final", "v1-2-final"},
      {"..", "preset"},                      // would name the parent folder
      {".hidden", "hidden"},
      {"trailing.", "trailing"},             // Windows drops a trailing dot
      {"  spaced   out  ", "spaced-out"},
      {"tab\there\nnewline", "tab-here-newline"},
      {"Caf\xC3\xA9 Lift", "Caf-Lift"},     // the two bytes of one non-ASCII letter: one '-'
      {"\xE2\x86\x91\xE2\x86\x91", "preset"},  // nothing but non-ASCII
      {"a - b", "a-b"},                      // no doubled '-' around a kept one
      {"--opt", "opt"},                      // never looks like a command-line option
      {"under_score-dash", "under_score-dash"},
      {"what?*<>|\"", "what"},
      {"", "preset"},
      {"CON", "CON_"},
      {"nul", "nul_"},
      {"Com1", "Com1_"},
      {"lpt9 ", "lpt9_"},
      {"CONSOLE", "CONSOLE"},                // only the exact device names
      {"COM10", "COM10"},
  };
  for (const Case& c : cases) EXPECT_EQ(asciiFileStem(c.name), c.stem) << "name: " << c.name;
}

TEST(AsciiFileStem, LongNamesAreCutWithoutADashAtTheEnd) {
  const std::string longName(300, 'x');
  EXPECT_EQ(asciiFileStem(longName), std::string(kMaxFileStem, 'x'));
  // The cut falls right after a separator: the '-' it would leave goes too.
  const std::string cutAtDash = std::string(kMaxFileStem - 1, 'y') + " tail";
  EXPECT_EQ(asciiFileStem(cutAtDash), std::string(kMaxFileStem - 1, 'y'));
}

TEST(AsciiFileStem, FactoryPresetsGetDistinctNames) {
  std::set<std::string> stems;
  for (const auto& row : riser::kFactoryPresets()) {
    const std::string stem = asciiFileStem(row.name);
    EXPECT_TRUE(stems.insert(stem).second) << row.name << " gives " << stem << " twice";
  }
}

}  // namespace
