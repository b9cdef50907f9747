// The module info's JSON text: string escaping, the document's shape, and a round trip through
// an independent reader.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json_reader.h"
#include "moduleinfo/module_info.h"

namespace {

using riser::moduleinfo::ClassEntry;
using riser::moduleinfo::jsonString;
using riser::moduleinfo::ModuleInfo;
using riser::moduleinfo::moduleInfoJson;
using riser::moduleinfo::splitSubCategories;
using riser::test::JsonValue;
using riser::test::parseJson;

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
      {"other control characters", std::string("\x01\x1f\x7f", 3), R"("\u0001\u001F\u007F")"},
      {"NUL inside", std::string("a\0b", 3), R"("a\u0000b")"},
      {"UTF-8 passes through", "\xC3\x84 \xE2\x82\xAC \xF0\x9F\x8E\xB9", "\"\xC3\x84 \xE2\x82\xAC \xF0\x9F\x8E\xB9\""},
      {"line and paragraph separators", "\xE2\x80\xA8\xE2\x80\xA9", R"("\u2028\u2029")"},
      {"stray continuation byte", "a\x80z", R"("a\uFFFDz")"},
      {"invalid lead byte", "\xFF", R"("\uFFFD")"},
      {"cut-off sequence at the end", "x\xE2\x82", R"("x\uFFFD\uFFFD")"},
      {"overlong slash", "\xC0\xAF", R"("\uFFFD\uFFFD")"},
      {"encoded surrogate", "\xED\xA0\x80", R"("\uFFFD\uFFFD\uFFFD")"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", R"("\uFFFD\uFFFD\uFFFD\uFFFD")"},
  };
  for (const EscapeCase& c : cases) {
    EXPECT_EQ(jsonString(c.input), c.expected) << c.label;
  }
}

TEST(JsonString, EveryByteStringReadsBackAsValidJson) {
  // All 256 single bytes and a few pairs: the literal must always parse, and well-formed text
  // must come back unchanged.
  for (int b = 0; b < 256; ++b) {
    const std::string input(1, static_cast<char>(b));
    std::string error;
    const auto value = parseJson(jsonString(input), error);
    ASSERT_TRUE(value.has_value()) << "byte " << b << ": " << error;
    if (b < 0x80) {
      EXPECT_EQ(value->text, input) << "byte " << b;
    } else {
      EXPECT_EQ(value->text, "\xEF\xBF\xBD") << "byte " << b << " alone is no UTF-8";
    }
  }
}

TEST(SubCategories, SplitAtBars) {
  EXPECT_EQ(splitSubCategories("Instrument|Synth"), (std::vector<std::string>{"Instrument", "Synth"}));
  EXPECT_EQ(splitSubCategories("Fx"), (std::vector<std::string>{"Fx"}));
  EXPECT_TRUE(splitSubCategories("").empty());
  EXPECT_EQ(splitSubCategories("|a||b|"), (std::vector<std::string>{"a", "b"}));
}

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

class ModuleInfoDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    text_ = moduleInfoJson(info_);
    std::string error;
    auto parsed = parseJson(text_, error);
    ASSERT_TRUE(parsed.has_value()) << error << "\n" << text_;
    doc_ = std::move(*parsed);
  }

  static const JsonValue& at(const JsonValue& object, const char* key) {
    static const JsonValue missing;
    const JsonValue* value = object.find(key);
    EXPECT_NE(value, nullptr) << "no key \"" << key << "\"";
    return value != nullptr ? *value : missing;
  }

  ModuleInfo info_ = sampleInfo();
  std::string text_;
  JsonValue doc_;
};

TEST_F(ModuleInfoDocument, HasTheFormatsKeysInOrder) {
  EXPECT_EQ(doc_.keys(), (std::vector<std::string>{"Name", "Version", "Factory Info", "Compatibility", "Classes"}));
  EXPECT_EQ(at(doc_, "Factory Info").keys(), (std::vector<std::string>{"Vendor", "URL", "E-Mail", "Flags"}));
  const JsonValue& compatibility = at(doc_, "Compatibility");
  EXPECT_EQ(compatibility.kind, JsonValue::Kind::array);
  EXPECT_TRUE(compatibility.items.empty());

  const JsonValue& classes = at(doc_, "Classes");
  ASSERT_EQ(classes.items.size(), 2u);
  for (const JsonValue& c : classes.items) {
    EXPECT_EQ(c.keys(), (std::vector<std::string>{"CID", "Category", "Name", "Vendor", "Version", "SDKVersion",
                                                  "Sub Categories", "Class Flags", "Cardinality", "Snapshots"}));
  }
  EXPECT_EQ(text_.back(), '\n');
  EXPECT_EQ(text_.find('\t'), std::string::npos) << "a tab in the text must have been escaped";
}

TEST_F(ModuleInfoDocument, ReadsBackToTheSameValues) {
  EXPECT_EQ(at(doc_, "Name").text, info_.name);
  EXPECT_EQ(at(doc_, "Version").text, info_.version);
  const JsonValue& factory = at(doc_, "Factory Info");
  EXPECT_EQ(at(factory, "Vendor").text, info_.factory.vendor);
  EXPECT_EQ(at(factory, "URL").text, info_.factory.url);
  EXPECT_EQ(at(factory, "E-Mail").text, info_.factory.email);

  const JsonValue& classes = at(doc_, "Classes");
  ASSERT_EQ(classes.items.size(), info_.classes.size());
  for (std::size_t i = 0; i < info_.classes.size(); ++i) {
    SCOPED_TRACE("class " + std::to_string(i));
    const ClassEntry& expected = info_.classes[i];
    const JsonValue& c = classes.items[i];
    EXPECT_EQ(at(c, "CID").text, expected.cid);
    EXPECT_EQ(at(c, "Category").text, expected.category);
    EXPECT_EQ(at(c, "Name").text, expected.name);
    EXPECT_EQ(at(c, "Vendor").text, expected.vendor);
    EXPECT_EQ(at(c, "Version").text, expected.version);
    EXPECT_EQ(at(c, "SDKVersion").text, expected.sdkVersion);
    std::vector<std::string> subCategories;
    for (const JsonValue& s : at(c, "Sub Categories").items) subCategories.push_back(s.text);
    EXPECT_EQ(subCategories, expected.subCategories);
    EXPECT_EQ(at(c, "Class Flags").number, expected.classFlags);
    EXPECT_EQ(at(c, "Cardinality").number, expected.cardinality);
    const JsonValue& snapshots = at(c, "Snapshots");
    ASSERT_EQ(snapshots.items.size(), expected.snapshots.size());
    for (std::size_t s = 0; s < expected.snapshots.size(); ++s) {
      EXPECT_EQ(snapshots.items[s].keys(), (std::vector<std::string>{"Scale Factor", "Path"}));
      EXPECT_EQ(at(snapshots.items[s], "Scale Factor").number, expected.snapshots[s].scaleFactor);
      EXPECT_EQ(at(snapshots.items[s], "Path").text, expected.snapshots[s].path);
    }
  }
  EXPECT_NE(text_.find("\"Cardinality\": 2147483647"), std::string::npos) << "an integer, not a float";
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
  for (const FlagCase& c : cases) {
    ModuleInfo info;
    info.factory.flags = c.flags;
    std::string error;
    const auto doc = parseJson(moduleInfoJson(info), error);
    ASSERT_TRUE(doc.has_value()) << error;
    const JsonValue* flags = doc->find("Factory Info")->find("Flags");
    ASSERT_NE(flags, nullptr);
    EXPECT_EQ(flags->keys(), (std::vector<std::string>{"Classes Discardable", "Component Non Discardable", "Unicode"}));
    EXPECT_EQ(flags->find("Classes Discardable")->boolean, c.classesDiscardable) << c.flags;
    EXPECT_EQ(flags->find("Component Non Discardable")->boolean, c.componentNonDiscardable) << c.flags;
    EXPECT_EQ(flags->find("Unicode")->boolean, c.unicode) << c.flags;
  }
}

}  // namespace
