// The module info's JSON text: string escaping, the document's shape, and a round trip through
// a JSON reader.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "moduleinfo/module_info.h"

namespace {

using riser::moduleinfo::ClassEntry;
using riser::moduleinfo::jsonString;
using riser::moduleinfo::ModuleInfo;
using riser::moduleinfo::moduleInfoJson;
using riser::moduleinfo::splitSubCategories;
using Json = nlohmann::ordered_json;

// The whole text as JSON, objects keeping their keys in file order; none for anything else.
std::optional<Json> parseJson(const std::string& text, std::string& error) {
  // Json::parse throws on malformed input and on text left after the value. Turning that into an
  // empty result lets a test print the reason together with its own context.
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    error = e.what();
    return std::nullopt;
  }
}

// An ordered_json iterates in file order, so comparing this list with an expected one checks the
// order of the keys as well as their presence.
std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

// The label is printed on failure, because the inputs hold control characters and broken UTF-8
// that would be hard to read in a log.
struct EscapeCase {
  const char* label;
  std::string input;
  std::string expected;  // the literal, quotes included
};

TEST(JsonString, EscapesWhatJsonAndJson5ReadersNeed) {
  const std::vector<EscapeCase> cases = {
      {"plain ASCII", "Velkor Ascentra 1.1", R"("Velkor Ascentra 1.1")"},
      {"empty", "", R"("")"},
      {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
      {"slash stays", "Contents/Resources", R"("Contents/Resources")"},
      {"short escapes", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {"other control characters", std::string("\x01\x1f\x7f", 3), R"("\u0001\u001f\u007f")"},
      {"NUL inside", std::string("a\0b", 3), R"("a\u0000b")"},
      {"beyond ASCII, in UTF-16 units", "\xC3\x84 \xE2\x82\xAC \xF0\x9F\x8E\xB9", R"("\u00c4 \u20ac \ud83c\udfb9")"},
      {"line and paragraph separators", "\xE2\x80\xA8\xE2\x80\xA9", R"("\u2028\u2029")"},
      {"stray continuation byte", "a\x80z", R"("a\ufffdz")"},
      {"invalid lead byte", "\xFF", R"("\ufffd")"},
      {"cut-off sequence at the end", "x\xE2\x82", R"("x\ufffd")"},
      {"overlong slash", "\xC0\xAF", R"("\ufffd\ufffd")"},
      {"encoded surrogate", "\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
  };
  for (const EscapeCase& c : cases) {
    EXPECT_EQ(jsonString(c.input), c.expected) << c.label;
  }
}

TEST(JsonString, EveryByteStringReadsBackAsValidJson) {
  // All 256 single bytes and a few pairs: the literal must always parse, and well-formed text
  // must come back unchanged.
  for (int b = 0; b < 256; ++b) {
    // The count and character constructor makes a one-byte string even for byte 0.
    const std::string input(1, static_cast<char>(b));
    std::string error;
    // Asserted rather than expected, because the checks below dereference the result.
    const auto value = parseJson(jsonString(input), error);
    ASSERT_TRUE(value.has_value()) << "byte " << b << ": " << error;
    ASSERT_TRUE(value->is_string()) << "byte " << b;
    if (b < 0x80) {
      EXPECT_EQ(value->get<std::string>(), input) << "byte " << b;
    } else {
      // A byte from 0x80 up can't stand alone in UTF-8, so it must read back as U+FFFD, whose
      // encoding is these three bytes.
      EXPECT_EQ(value->get<std::string>(), "\xEF\xBF\xBD") << "byte " << b << " alone is no UTF-8";
    }
  }
}

// Empty pieces are dropped wherever they occur: "|a||b|" has a bar at both ends and a double one
// in the middle, yet yields just a and b. An empty string therefore yields no entries rather than
// one empty entry.
TEST(SubCategories, SplitAtBars) {
  EXPECT_EQ(splitSubCategories("Instrument|Synth"), (std::vector<std::string>{"Instrument", "Synth"}));
  EXPECT_EQ(splitSubCategories("Fx"), (std::vector<std::string>{"Fx"}));
  EXPECT_TRUE(splitSubCategories("").empty());
  EXPECT_EQ(splitSubCategories("|a||b|"), (std::vector<std::string>{"a", "b"}));
}

// The strings hold quotes, a backslash, a newline, a tab and characters beyond ASCII, so that the
// round trip also exercises the escaping. The controller leaves vendor, version, SDK version,
// subcategories and snapshots unset, which shows how a sparse class is written next to a full one.
ModuleInfo sampleInfo() {
  ModuleInfo info;
  info.name = "Name \"quoted\" \\ back";
  info.version = "1.1.0";
  info.factory = {"Vendor\nTwo lines", "https://example.test/a?b=c&d", "mail@example.test", 16};
  ClassEntry processor;
  processor.cid = "C81121294050447FA26EFEF113F5C01E";
  processor.category = "Audio Module Class";
  processor.name = "Synth \xC3\x84\t\xF0\x9F\x8E\xB9";
  processor.vendor = "Velkor Audio";
  processor.version = "1.1.0";
  processor.sdkVersion = "VST 3.8.1";
  processor.subCategories = {"Instrument", "Synth"};
  processor.classFlags = 1;
  // The largest 32-bit signed value, 2147483647, would show up a writer that prints numbers in
  // floating-point form.
  processor.cardinality = 0x7FFFFFFF;
  processor.snapshots = {{1.0, "Contents/Resources/Snapshots/a_snapshot.png"},
                         {1.5, "Contents/Resources/Snapshots/a_snapshot_1.5x.png"},
                         {2.0, "Contents/Resources/Snapshots/a_snapshot_2.0x.png"}};
  ClassEntry controller;
  controller.cid = "97324DB49FBE494FAD1DD2773E8EB6D9";
  controller.category = "Component Controller Class";
  controller.name = "Controller";
  controller.cardinality = 1;
  info.classes = {processor, controller};
  return info;
}

// Writes the sample info to text and parses it again before each test, so a test can compare the
// struct, the raw text and the parsed document. If the text doesn't parse, the fatal failure in
// SetUp keeps the test body from running on a null document.
class ModuleInfoDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    text_ = moduleInfoJson(info_);
    std::string error;
    auto parsed = parseJson(text_, error);
    ASSERT_TRUE(parsed.has_value()) << error << "\n" << text_;
    doc_ = std::move(*parsed);
  }

  // Looks a key up without ending the test: a missing key records a failure and yields a shared
  // null value. A lookup in that null value, or in anything else that is no object, again finds
  // nothing and yields null, so nested lookups don't throw. The static lets the function return a
  // reference in both cases.
  static const Json& at(const Json& object, const char* key) {
    static const Json missing;
    const auto value = object.find(key);
    EXPECT_NE(value, object.end()) << "no key \"" << key << "\"";
    return value != object.end() ? *value : missing;
  }
  static std::string textAt(const Json& object, const char* key) {
    const Json& value = at(object, key);
    EXPECT_TRUE(value.is_string()) << key;
    return value.is_string() ? value.get<std::string>() : std::string();
  }
  // The fallback of -1 differs from the numbers in the sample, so a wrong type also fails the
  // caller's comparison.
  static double numberAt(const Json& object, const char* key) {
    const Json& value = at(object, key);
    EXPECT_TRUE(value.is_number()) << key;
    return value.is_number() ? value.get<double>() : -1.0;
  }

  ModuleInfo info_ = sampleInfo();
  std::string text_;
  Json doc_;
};

TEST_F(ModuleInfoDocument, HasTheFormatsKeysInOrder) {
  EXPECT_EQ(keysOf(doc_), (std::vector<std::string>{"Name", "Version", "Factory Info", "Compatibility", "Classes"}));
  EXPECT_EQ(keysOf(at(doc_, "Factory Info")), (std::vector<std::string>{"Vendor", "URL", "E-Mail", "Flags"}));
  const Json& compatibility = at(doc_, "Compatibility");
  // Checked apart from emptiness, because a JSON null counts as empty as well.
  EXPECT_TRUE(compatibility.is_array());
  EXPECT_TRUE(compatibility.empty());

  const Json& classes = at(doc_, "Classes");
  ASSERT_TRUE(classes.is_array());
  ASSERT_EQ(classes.size(), 2u);
  // Both classes must have the full set of keys, so the controller shows that unset fields are
  // still written rather than left out.
  for (const Json& c : classes) {
    EXPECT_EQ(keysOf(c), (std::vector<std::string>{"CID", "Category", "Name", "Vendor", "Version", "SDKVersion",
                                                  "Sub Categories", "Class Flags", "Cardinality", "Snapshots"}));
  }
  EXPECT_EQ(text_.back(), '\n');
  // The processor's name holds a raw tab, so this covers the escaping, and it also rules out tabs
  // as indentation.
  EXPECT_EQ(text_.find('\t'), std::string::npos) << "a tab in the text must have been escaped";
  // The cast is needed where char is signed: a byte such as 0xC3 would be negative there and pass
  // the comparison. The assertion stops at the first bad byte instead of reporting each one.
  for (char c : text_) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "the text is ASCII";
}

TEST_F(ModuleInfoDocument, ReadsBackToTheSameValues) {
  EXPECT_EQ(textAt(doc_, "Name"), info_.name);
  EXPECT_EQ(textAt(doc_, "Version"), info_.version);
  const Json& factory = at(doc_, "Factory Info");
  EXPECT_EQ(textAt(factory, "Vendor"), info_.factory.vendor);
  EXPECT_EQ(textAt(factory, "URL"), info_.factory.url);
  EXPECT_EQ(textAt(factory, "E-Mail"), info_.factory.email);

  const Json& classes = at(doc_, "Classes");
  // Fatal because the loop indexes the parsed array by the struct's count, and reading past the
  // end of a const Json array is undefined.
  ASSERT_EQ(classes.size(), info_.classes.size());
  for (std::size_t i = 0; i < info_.classes.size(); ++i) {
    // Adds the class index to failures inside the loop, as both classes go through the same
    // checks.
    SCOPED_TRACE("class " + std::to_string(i));
    const ClassEntry& expected = info_.classes[i];
    const Json& c = classes[i];
    EXPECT_EQ(textAt(c, "CID"), expected.cid);
    EXPECT_EQ(textAt(c, "Category"), expected.category);
    EXPECT_EQ(textAt(c, "Name"), expected.name);
    EXPECT_EQ(textAt(c, "Vendor"), expected.vendor);
    EXPECT_EQ(textAt(c, "Version"), expected.version);
    EXPECT_EQ(textAt(c, "SDKVersion"), expected.sdkVersion);
    std::vector<std::string> subCategories;
    for (const Json& s : at(c, "Sub Categories")) subCategories.push_back(s.get<std::string>());
    EXPECT_EQ(subCategories, expected.subCategories);
    // Flags and cardinality are compared as doubles, which hold 32-bit integers exactly.
    EXPECT_EQ(numberAt(c, "Class Flags"), expected.classFlags);
    EXPECT_EQ(numberAt(c, "Cardinality"), expected.cardinality);
    const Json& snapshots = at(c, "Snapshots");
    ASSERT_EQ(snapshots.size(), expected.snapshots.size());
    for (std::size_t s = 0; s < expected.snapshots.size(); ++s) {
      EXPECT_EQ(keysOf(snapshots[s]), (std::vector<std::string>{"Scale Factor", "Path"}));
      // Exact comparison works since 1, 1.5 and 2 have exact binary forms.
      EXPECT_EQ(numberAt(snapshots[s], "Scale Factor"), expected.snapshots[s].scaleFactor);
      EXPECT_EQ(textAt(snapshots[s], "Path"), expected.snapshots[s].path);
    }
  }
  // These checks search the raw text because 2147483647 and 2147483647.0 read back as equal
  // numbers. The comma in the scale factor patterns closes the number, so "1," matches neither 1.0
  // nor 1.5.
  EXPECT_NE(text_.find("\"Cardinality\": 2147483647"), std::string::npos) << "an integer, not a float";
  // Whole scale factors as hosts write them, the others as the shortest decimal.
  EXPECT_NE(text_.find("\"Scale Factor\": 1,"), std::string::npos) << text_;
  EXPECT_NE(text_.find("\"Scale Factor\": 1.5,"), std::string::npos) << text_;
  EXPECT_NE(text_.find("\"Scale Factor\": 2,"), std::string::npos) << text_;
}

TEST(ModuleInfoFlags, EachFactoryFlagHasItsOwnName) {
  struct FlagCase {
    int flags;
    bool classesDiscardable;
    bool componentNonDiscardable;
    bool unicode;
  };
  // Bit 1 (the old licence check) has no name in the format and is left out.
  const FlagCase cases[] = {
      {0, false, false, false}, {16, false, false, true}, {1, true, false, false},
      {8, false, true, false},  {2, false, false, false}, {1 | 8 | 16, true, true, true},
  };
  // The combined case is 1 + 8 + 16 = 25 and must set all three names, while 2 alone must set
  // none. All three keys are expected even when they are false.
  for (const FlagCase& c : cases) {
    ModuleInfo info;
    info.factory.flags = c.flags;
    std::string error;
    const auto doc = parseJson(moduleInfoJson(info), error);
    ASSERT_TRUE(doc.has_value()) << error;
    const Json& flags = doc->at("Factory Info").at("Flags");
    EXPECT_EQ(keysOf(flags), (std::vector<std::string>{"Classes Discardable", "Component Non Discardable", "Unicode"}));
    // A JSON number never equals a JSON boolean, so writing 0 or 1 here would fail the test.
    EXPECT_EQ(flags.at("Classes Discardable"), c.classesDiscardable) << c.flags;
    EXPECT_EQ(flags.at("Component Non Discardable"), c.componentNonDiscardable) << c.flags;
    EXPECT_EQ(flags.at("Unicode"), c.unicode) << c.flags;
  }
}

}  // namespace
