// The bundle's resources against the module they describe: the module info must say what the
// factory says, and the host snapshots it lists must be there at their sizes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "bundle_fixture.h"
#include "support/png_size.h"
#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"

#ifdef ASCENTRA_TEST_CAIRO
#include <cairo.h>
#endif

namespace {

using namespace Steinberg;
using Json = nlohmann::ordered_json;
using namespace riser::hosttest;

namespace fs = std::filesystem;
using riser::test::pngSize;

// Binary mode keeps the bytes as they are, which the PNG files need as well as the JSON. A file
// that cannot be opened gives an empty string.
std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The factory's fields are arrays of fixed size, so the length is bounded by `size` in case the
// text fills the field without a terminator.
std::string text(const char8* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

// Adds the parsed moduleinfo.json to the loaded module, so that each test can hold one against the
// other. The lookup helpers record a failure and return a neutral value instead of throwing, which
// lets a test go on and report further differences.
class BundleResourcesTest : public BundleTest {
 protected:
  void SetUp() override {
    BundleTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so this one has to stop
    // by itself.
    if (HasFatalFailure()) return;
    const fs::path file = bundlePath() / "Contents" / "Resources" / "moduleinfo.json";
    ASSERT_TRUE(fs::is_regular_file(file)) << file;
    try {
      info_ = Json::parse(readText(file));
    } catch (const Json::parse_error& e) {
      FAIL() << "moduleinfo.json is no JSON: " << e.what();
    }
  }

  // The member, failing the test when it is missing or of another kind (Json::is_string, ...).
  using Kind = bool (Json::*)() const noexcept;
  // Returns a reference into `object`, which must outlive it, or to a static null value. Looking
  // up a key in that null finds nothing, so a chain of lookups after a missing member records more
  // failures but does not crash.
  static const Json& member(const Json& object, const char* key, Kind isKind) {
    static const Json missing;
    const auto value = object.find(key);
    EXPECT_NE(value, object.end()) << "no \"" << key << "\"";
    if (value == object.end()) return missing;
    const bool right = ((*value).*isKind)();
    EXPECT_TRUE(right) << "\"" << key << "\" is of the wrong kind";
    return right ? *value : missing;
  }
  static std::string textOf(const Json& object, const char* key) {
    const Json& value = member(object, key, &Json::is_string);
    return value.is_string() ? value.get<std::string>() : std::string();
  }
  // Integers come back as doubles. The 32-bit flags and cardinality fit a double exactly, so they
  // can be compared with EXPECT_EQ.
  static double numberOf(const Json& object, const char* key) {
    const Json& value = member(object, key, &Json::is_number);
    return value.is_number() ? value.get<double>() : -1.0;
  }
  // A missing array comes back as null, which counts as empty with size 0. A check for emptiness
  // then passes, but member has already failed the test.
  static const Json& arrayOf(const Json& object, const char* key) { return member(object, key, &Json::is_array); }

  Json info_;
};

TEST_F(BundleResourcesTest, ModuleInfoNamesTheModuleAndTheFactory) {
  EXPECT_EQ(textOf(info_, "Name"), "Velkor Ascentra 1.1");
  EXPECT_EQ(textOf(info_, "Version"), "1.1.0");
  // The version is held against both a literal and the project's, so a new version needs the
  // literal above changed too.
  EXPECT_EQ(textOf(info_, "Version"), ASCENTRA_PROJECT_VERSION) << "the module and the project disagree";
  EXPECT_TRUE(arrayOf(info_, "Compatibility").empty());

  PFactoryInfo factoryInfo{};
  ASSERT_EQ(module_->factory()->getFactoryInfo(&factoryInfo), kResultOk);
  const Json& factory = member(info_, "Factory Info", &Json::is_object);
  EXPECT_EQ(textOf(factory, "Vendor"), text(factoryInfo.vendor, PFactoryInfo::kNameSize));
  // The comparison with the factory alone would miss a change made to both sides; the literal
  // catches it.
  EXPECT_EQ(textOf(factory, "Vendor"), "Velkor Audio");
  EXPECT_EQ(textOf(factory, "URL"), text(factoryInfo.url, PFactoryInfo::kURLSize));
  EXPECT_EQ(textOf(factory, "E-Mail"), text(factoryInfo.email, PFactoryInfo::kEmailSize));
  const Json& flags = member(factory, "Flags", &Json::is_object);
  const std::pair<const char*, int32> flagBits[] = {{"Classes Discardable", PFactoryInfo::kClassesDiscardable},
                                                    {"Component Non Discardable", PFactoryInfo::kComponentNonDiscardable},
                                                    {"Unicode", PFactoryInfo::kUnicode}};
  for (const auto& [name, bit] : flagBits) {
    // A missing flag is null, which equals neither true nor false, so it fails here even when the
    // factory's bit is clear.
    EXPECT_EQ(member(flags, name, &Json::is_boolean), (factoryInfo.flags & bit) != 0) << name;
  }
}

TEST_F(BundleResourcesTest, ModuleInfoClassesAreTheFactorysClasses) {
  IPluginFactory& factory = *module_->factory();
  IPluginFactory2* factory2 = nullptr;
  // queryInterface adds a reference to the factory, which the release at the end of this test
  // gives back; TearDown expects the count to reach 0.
  ASSERT_EQ(factory.queryInterface(IPluginFactory2::iid, reinterpret_cast<void**>(&factory2)), kResultOk);
  PFactoryInfo factoryInfo{};
  ASSERT_EQ(factory.getFactoryInfo(&factoryInfo), kResultOk);

  const Json& classes = arrayOf(info_, "Classes");
  // Fatal, because the loop uses the factory's count to index the JSON array.
  ASSERT_EQ(static_cast<int32>(classes.size()), factory.countClasses());
  for (int32 i = 0; i < factory.countClasses(); ++i) {
    SCOPED_TRACE("class " + std::to_string(i));
    PClassInfo2 expected{};
    ASSERT_EQ(factory2->getClassInfo2(i, &expected), kResultOk);
    // Both sides are read at the same index, so the classes must also be listed in the factory's
    // order.
    const Json& c = classes[static_cast<std::size_t>(i)];

    const std::string cid = textOf(c, "CID");
    // A class ID is 16 bytes, written as 32 hexadecimal digits; the next check allows capitals
    // only.
    ASSERT_EQ(cid.size(), 32u) << cid;
    EXPECT_EQ(cid.find_first_not_of("0123456789ABCDEF"), std::string::npos) << cid;
    FUID parsed;
    ASSERT_TRUE(parsed.fromString(cid.c_str())) << cid;
    TUID parsedId;
    parsed.toTUID(parsedId);
    // The bytes are compared, not the text, because the SDK's conversion takes care of the
    // platform's byte order within an ID.
    EXPECT_EQ(std::memcmp(parsedId, expected.cid, sizeof(TUID)), 0) << "the CID names another class";

    EXPECT_EQ(textOf(c, "Category"), text(expected.category, PClassInfo::kCategorySize));
    EXPECT_EQ(textOf(c, "Name"), text(expected.name, PClassInfo::kNameSize));
    // A class without a vendor of its own has the factory's, as hosts show it.
    const std::string classVendor = text(expected.vendor, PClassInfo2::kVendorSize);
    EXPECT_EQ(textOf(c, "Vendor"), classVendor.empty() ? text(factoryInfo.vendor, PFactoryInfo::kNameSize) : classVendor);
    EXPECT_EQ(textOf(c, "Version"), text(expected.version, PClassInfo2::kVersionSize));
    EXPECT_EQ(textOf(c, "SDKVersion"), text(expected.sdkVersion, PClassInfo2::kVersionSize));
    // The JSON lists the subcategories one by one, while the factory has a single string with bars
    // between them: "A" and "B" must match "A|B", in that order.
    std::string joined;
    for (const Json& sub : arrayOf(c, "Sub Categories")) {
      ASSERT_TRUE(sub.is_string());
      if (!joined.empty()) joined += '|';
      joined += sub.get<std::string>();
    }
    EXPECT_EQ(joined, text(expected.subCategories, PClassInfo2::kSubCategoriesSize));
    EXPECT_EQ(numberOf(c, "Class Flags"), expected.classFlags);
    EXPECT_EQ(numberOf(c, "Cardinality"), expected.cardinality);
  }
  // One reference is left, the module's own.
  EXPECT_EQ(factory2->release(), 1u);
}

// One picture the bundle must hold: its scale factor, the end of its file name after the class ID,
// and its size in pixels.
struct ExpectedSnapshot {
  double scale;
  const char* suffix;
  std::uint32_t width;
  std::uint32_t height;
};

TEST_F(BundleResourcesTest, SnapshotsOfTheProcessorAreListedAndDrawnAtTheirScale) {
  const Json& classes = arrayOf(info_, "Classes");
  // Fatal, since the classes are read by fixed index below: the processor first, then the
  // controller.
  ASSERT_EQ(classes.size(), 2u);
  const std::string processorCid = textOf(classes[0], "CID");
  ASSERT_EQ(textOf(classes[0], "Category"), kVstAudioEffectClass);
  EXPECT_TRUE(arrayOf(classes[1], "Snapshots").empty()) << "the controller has no picture of its own";

  const Json& listed = arrayOf(classes[0], "Snapshots");
  const fs::path folder = bundlePath() / "Contents" / "Resources" / "Snapshots";
  if (!ASCENTRA_BUNDLE_HAS_SNAPSHOTS) {
    // A cross build without the native snapshot tool.
    EXPECT_TRUE(listed.empty());
    EXPECT_FALSE(fs::exists(folder));
    return;
  }
  // The sizes are 1040 by 780 times the scale, so 2.0 gives 2080 by 1560.
  const ExpectedSnapshot expected[] = {{1.0, "_snapshot.png", 1040, 780}, {2.0, "_snapshot_2.0x.png", 2080, 1560}};
  ASSERT_EQ(listed.size(), std::size(expected));
  std::size_t filesInFolder = 0;
  for (const auto& entry : fs::directory_iterator(folder)) filesInFolder += entry.is_regular_file() ? 1 : 0;
  // Together with the loop below, which finds each expected file, an equal count means that no
  // other file lies in the folder.
  EXPECT_EQ(filesInFolder, std::size(expected)) << "the folder holds files the module info does not list";

  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].suffix);
    EXPECT_EQ(numberOf(listed[i], "Scale Factor"), expected[i].scale);
    const std::string path = textOf(listed[i], "Path");
    // The path is relative to the bundle's root, and the class ID in the file name ties the
    // picture to the processor.
    EXPECT_EQ(path, "Contents/Resources/Snapshots/" + processorCid + expected[i].suffix);
    const fs::path file = bundlePath() / fs::path(path);
    ASSERT_TRUE(fs::is_regular_file(file)) << file;
    const auto [width, height] = pngSize(readText(file));
    EXPECT_EQ(width, expected[i].width);
    EXPECT_EQ(height, expected[i].height);
#ifdef ASCENTRA_TEST_CAIRO
    // The whole picture decodes, not just its header.
    cairo_surface_t* image = cairo_image_surface_create_from_png(file.c_str());
    // Cairo reports a failed read through the status of the surface it returns, not with a null
    // pointer, so destroying it below is right in either case.
    EXPECT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(image), static_cast<int>(expected[i].width));
    EXPECT_EQ(cairo_image_surface_get_height(image), static_cast<int>(expected[i].height));
    cairo_surface_destroy(image);
#endif
  }
}

}  // namespace
