// The picture's title names the settings with the parameters' own names and value texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/render_options.h"
#include "render/settings_text.h"

namespace {

using namespace riser::render;

// Parses the given options as the tool would, with an output path added so that tests name only
// what matters to them. A parse error is reported as a test failure, but the options are still
// returned.
RenderOptions options(std::vector<std::string> args) {
  args.push_back("o.wav");
  ParseResult r = parseRenderOptions(args);
  EXPECT_TRUE(r.ok()) << r.error;
  return r.options;
}

// Compares whole entries and not parts of them, so "no host tempo 6/8" has to be one item of the
// list.
bool contains(const std::vector<std::string>& items, const std::string& item) {
  for (const std::string& i : items) {
    if (i == item) return true;
  }
  return false;
}

TEST(SettingsText, SoundListsEachParameterOnceWithItsFinalValueText) {
  // Parameter 1 is set twice, first to the plain value 5 and then to the normalized value 0. It
  // must appear once, with the text of the later value.
  const SettingsDescription d =
      describeSettings(options({"--plain", "1=5", "--plain", "6=1", "--param", "9=0.2", "--param", "1=0"}));
  EXPECT_EQ(d.sound, (std::vector<std::string>{"Duration 1/4 BAR", "Ending TAIL", "Noise level 20 %"}));
  EXPECT_EQ(describeSettings(options({})).sound, (std::vector<std::string>{"all parameters at their defaults"}));
}

TEST(SettingsText, HostSettingsAndEventsAreNamed) {
  const SettingsDescription d = describeSettings(options({"--tempo", "none", "--timesig", "6/8", "--note", "67,0.8",
                                                           "--at", "2.5:param:9=0.4", "--at", "4:transport:stop"}));
  EXPECT_TRUE(contains(d.host, "no host tempo 6/8"));
  EXPECT_TRUE(contains(d.host, "note-on 67 vel 0.8"));
  EXPECT_TRUE(contains(d.host, "48000 Hz"));
  // Events are compared as a full list, so their order and number count too. The host entries are
  // only searched for.
  EXPECT_EQ(d.events, (std::vector<std::string>{"2.5 s Noise level 40 %", "4 s transport stops"}));
  EXPECT_TRUE(contains(describeSettings(options({"--start", "none"})).host, "silent until an --at event"));
  EXPECT_TRUE(contains(describeSettings(options({"--start", "note"})).host, "note-on 60 vel 1"));
}

TEST(SettingsText, ParameterListingHasOneLinePerParameter) {
  const std::vector<std::string> lines = parameterListing();
  ASSERT_EQ(lines.size(), 35u);  // heading + 34
  EXPECT_NE(lines[2].find("Duration"), std::string::npos);
  EXPECT_NE(lines[2].find("4 BARS"), std::string::npos);
}

}  // namespace
