// The factory presets' .vstpreset files that the build wrote, read back as a host reads them:
// with the SDK's own PresetFile into fresh instances of the built bundle. And the metadata text,
// read back by an XML parser whatever a preset's name holds.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "bundle_fixture.h"
#include "host/factory_classes.h"
#include "host/host_memory_stream.h"
#include "host/parameter_changes.h"
#include "host/plugin_pair.h"
#include "identity/identity.h"
#include "presets/factory_bank.h"
#include "presets/file_names.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "public.sdk/source/vst/vstpresetfile.h"
#include "vstpresets/preset_meta_info.h"

namespace {

namespace fs = std::filesystem;
using namespace Steinberg;
using namespace Steinberg::Vst;
using riser::FactoryPreset;
using riser::kFactoryPresets;

// Checks the preset files in the build's preset folder against the factory bank and the built
// bundle. One test compares the folder's file names with the names derived from the bank. The
// parameterized tests then take one preset each: SetUp() loads the bundle, finds its processor
// class and reads the preset's file into bytes_, from which the tests open SDK PresetFile objects
// and cut chunks. Component states are compared byte by byte with what live plug-in instances
// write, and the metadata goes through metaInfoAttributes(), which also serves the test of the XML
// text itself.
fs::path presetFolder() {
  const std::string subdir = ASCENTRA_VST3_PRESETS_SUBDIR;
  return riser::hosttest::buildDirectory() / fs::path(std::u8string(subdir.begin(), subdir.end()));
}

// Spells a path as UTF-8 whatever the platform's native encoding, so names compare equal and print
// alike. The copy is needed because u8string() yields char8_t text, which does not convert to
// std::string.
std::string utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The bare file name, without a folder. It goes through char8_t so that the path takes the bytes
// as UTF-8 and not as the native narrow encoding.
fs::path fileOf(const FactoryPreset& preset) {
  const std::string name = riser::fileNameSafe(preset.name) + ".vstpreset";
  return fs::path(std::u8string(name.begin(), name.end()));
}

// A file that cannot be opened gives an empty vector and no error; SetUp() relies on that to
// report a missing file.
std::vector<char> readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The <MetaInfo> document's attributes by id; none, after a failure, when it is not well-formed
// or not made of <Attribute id value type="string"/> elements with one of each id.
std::optional<std::map<std::string, std::string>> metaInfoAttributes(const std::string& xml) {
  // RapidXML parses in place: it changes this buffer, and the nodes' names and values point into
  // it. It therefore has to be writable, end in a zero and live as long as the document.
  std::vector<char> text(xml.begin(), xml.end());
  text.push_back('\0');
  rapidxml::xml_document<> document;
  try {
    // Without this flag RapidXML accepts a closing tag whose name does not match its opening one.
    document.parse<rapidxml::parse_validate_closing_tags>(text.data());
  } catch (const rapidxml::parse_error& e) {
    ADD_FAILURE() << "not well-formed XML: " << e.what() << "\n" << xml;
    return std::nullopt;
  }
  const rapidxml::xml_node<>* root = document.first_node();
  // The null test comes first because an empty document has no root. A sibling would mean a second
  // top-level element.
  if (root == nullptr || std::string(root->name()) != "MetaInfo" || root->next_sibling() != nullptr) {
    ADD_FAILURE() << "the document is not one <MetaInfo> element:\n" << xml;
    return std::nullopt;
  }
  std::map<std::string, std::string> attributes;
  for (const rapidxml::xml_node<>* node = root->first_node(); node != nullptr; node = node->next_sibling()) {
    const rapidxml::xml_attribute<>* id = node->first_attribute("id");
    const rapidxml::xml_attribute<>* value = node->first_attribute("value");
    const rapidxml::xml_attribute<>* type = node->first_attribute("type");
    // The null tests stand before type->value(), which needs the attribute to exist. emplace()
    // comes last and reports false for an id already in the map, so a duplicate fails instead of
    // being dropped. The map holds copies, which stay valid after the buffer is gone.
    if (std::string(node->name()) != "Attribute" || id == nullptr || value == nullptr || type == nullptr ||
        std::string(type->value()) != "string" || !attributes.emplace(id->value(), value->value()).second) {
      ADD_FAILURE() << "not one string <Attribute> of its id: <" << node->name() << ">\n" << xml;
      return std::nullopt;
    }
  }
  return attributes;
}

// Values beyond what file names allow, and markup characters that must be escaped.
TEST(PresetMetaInfoXml, EveryFieldReadsBackUnchangedWhateverItHolds) {
  // The third text already looks escaped, so its ampersand must be escaped again to come back as
  // typed. The fourth has UTF-8 characters of two, three and four bytes.
  const std::vector<std::string> texts = {
      "01 / White Horizon", "Rock & Roll <Live> \"Take\" 'Two'", "&amp; is not an entity here",
      "Caf\xC3\xA9 \xE2\x86\x91 \xF0\x9F\x8E\xB9", "tab\there, line\nbreak\r\nand  two spaces"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    // A different ending for each field makes two swapped fields show.
    const riser::vstpresets::PresetMetaInfo info{text, text + " plug-in", text + " vendor", text + "|category"};
    const auto attributes = metaInfoAttributes(riser::vstpresets::metaInfoXml(info));
    ASSERT_TRUE(attributes.has_value());
    EXPECT_EQ(attributes->at("Name"), text);
    EXPECT_EQ(attributes->at("PlugInName"), text + " plug-in");
    EXPECT_EQ(attributes->at("PlugInVendor"), text + " vendor");
    EXPECT_EQ(attributes->at("PlugInCategory"), text + "|category");
    EXPECT_EQ(attributes->at("MediaType"), "VstPreset");
  }
}

TEST(FactoryVstPresetFolder, HoldsOneFileForEachFactoryPresetNamedAfterIt) {
  std::set<std::string> expected;
  for (const FactoryPreset& preset : kFactoryPresets()) expected.insert(utf8(fileOf(preset)));
  // The set keeps one of two equal names, so it is smaller than the bank when presets collide.
  EXPECT_EQ(expected.size(), kFactoryPresets().size()) << "two presets share a file name";

  std::set<std::string> found;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty loop in place of an
  // exception, and the assertion after it reports the reason.
  for (const fs::directory_entry& entry : fs::directory_iterator(presetFolder(), ec)) {
    found.insert(utf8(entry.path().filename()));
  }
  ASSERT_FALSE(ec) << utf8(presetFolder()) << ": " << ec.message();
  // Equality works both ways: a missing file fails, and so does a stray one left in the folder.
  EXPECT_EQ(found, expected);
}

/// One file of the folder, for the factory preset at the test's index.
class FactoryVstPresetFile : public riser::hosttest::BundleTest, public ::testing::WithParamInterface<std::size_t> {
 protected:
  void SetUp() override {
    BundleTest::SetUp();
    // A fatal assertion in the base class only leaves that function, so without this check the
    // next line could use a module that was not loaded.
    if (HasFatalFailure()) return;
    // Taken from the bundle's factory and not from the plug-in's constant, so that a test can hold
    // the two against each other.
    const std::optional<FUID> found = riser::host::findClassByCategory(*module_->factory(), kVstAudioEffectClass);
    ASSERT_TRUE(found.has_value());
    processorClass_ = *found;
    bytes_ = readBytes(presetFolder() / fileOf(preset()));
    ASSERT_FALSE(bytes_.empty()) << "no file " << utf8(fileOf(preset()));
  }

  const FactoryPreset& preset() const { return kFactoryPresets()[GetParam()]; }

  // What a processor writes after a host delivered the preset's values in its own way: another
  // rate and sample size, and a block of no frames that only flushes them, as hosts send while
  // the transport stands.
  std::vector<char> componentStateOfTheSound() {
    riser::host::PluginPair* pair = makePair();
    // The empty state returned here cannot equal the chunk of a good file, so the calling test
    // fails too.
    if (pair == nullptr) return {};
    riser::host::ProcessSettings settings;
    settings.sampleRate = 44100.0;
    settings.symbolicSampleSize = kSample64;
    EXPECT_EQ(pair->startProcessing(settings), kResultOk);
    riser::host::ParameterChanges changes;
    for (const riser::ParamId id : riser::kSoundParams) {
      // Offset 0 for every change, since the block below has no frames to place them in.
      EXPECT_TRUE(changes.addChange(static_cast<ParamID>(id), 0, preset().values[static_cast<std::size_t>(id)]));
    }
    EXPECT_EQ(pair->process(0, &changes, nullptr, nullptr), kResultOk);
    std::vector<char> state;
    EXPECT_EQ(pair->getProcessorState(state), kResultOk);
    return state;
  }

  // Cuts the chunk out of bytes_ at the place the file's chunk list gives. The file must have been
  // opened on a stream of these same bytes and have read its chunk list, otherwise it has no
  // entries.
  std::vector<char> chunk(const PresetFile& file, ChunkType which) const {
    const PresetFile::Entry* entry = file.getEntry(which);
    // The offset and size come from the file, so they are checked before use; negative ones are
    // refused before the cast to an unsigned type would turn them into huge numbers.
    if (entry == nullptr || entry->offset < 0 || entry->size < 0 ||
        static_cast<std::size_t>(entry->offset + entry->size) > bytes_.size()) {
      // A chunk ID is four characters without a terminator, hence the explicit length.
      ADD_FAILURE() << "no chunk " << std::string(getChunkID(which), sizeof(ChunkID)) << " within the file";
      return {};
    }
    const auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(entry->offset);
    return std::vector<char>(begin, begin + static_cast<std::ptrdiff_t>(entry->size));
  }

  FUID processorClass_;
  std::vector<char> bytes_;
};

TEST_P(FactoryVstPresetFile, HoldsTheStatesThePlugInWritesForItsSound) {
  SCOPED_TRACE(preset().name);
  riser::host::HostMemoryStream stream(bytes_);
  PresetFile file(&stream);
  ASSERT_TRUE(file.readChunkList());
  EXPECT_EQ(file.getClassID(), processorClass_);
  const riser::ClassIdWords& id = riser::kProcessorClassId;
  // With the line above, this ties three things together: the ID in the file, the class the bundle
  // offers and the constant in the source.
  EXPECT_EQ(file.getClassID(), FUID(id[0], id[1], id[2], id[3]));
  for (const ChunkType which : {kComponentState, kControllerState, kMetaInfo}) {
    EXPECT_TRUE(file.contains(which)) << std::string(getChunkID(which), sizeof(ChunkID));
  }
  // Byte equality means the preset file does not depend on the sample rate, sample size or block
  // that delivered the values.
  EXPECT_EQ(chunk(file, kComponentState), componentStateOfTheSound());
}

TEST_P(FactoryVstPresetFile, LoadsIntoAFreshInstanceAsItsPreset) {
  SCOPED_TRACE(preset().name);
  riser::host::PluginPair* pair = makePair();
  ASSERT_NE(pair, nullptr);
  riser::host::HostMemoryStream stream(bytes_);
  // loadPreset() refuses a file of another class ID. It gives the component state to both halves
  // and the controller state to the controller, so the values read below come from the
  // controller's side.
  ASSERT_TRUE(PresetFile::loadPreset(&stream, processorClass_, pair->component(), pair->controller()));

  for (const riser::ParamId id : riser::kSoundParams) {
    EXPECT_NEAR(pair->controller()->getParamNormalized(static_cast<ParamID>(id)),
                preset().values[static_cast<std::size_t>(id)], riser::kPresetTolerance)
        << "parameter " << id;
  }
  // Both halves took their chunks as they are: they write them back unchanged.
  riser::host::HostMemoryStream readAgain(bytes_);
  PresetFile file(&readAgain);
  ASSERT_TRUE(file.readChunkList());
  std::vector<char> state;
  EXPECT_EQ(pair->getProcessorState(state), kResultOk);
  EXPECT_EQ(state, chunk(file, kComponentState));
  EXPECT_EQ(pair->getControllerState(state), kResultOk);
  EXPECT_EQ(state, chunk(file, kControllerState));
}

TEST_P(FactoryVstPresetFile, InfoNamesThePresetThePlugInAndItsVendor) {
  SCOPED_TRACE(preset().name);
  riser::host::HostMemoryStream stream(bytes_);
  PresetFile file(&stream);
  ASSERT_TRUE(file.readChunkList());
  int32 size = 0;
  // Without a buffer the call only reports the chunk's size, which the string is then made to fit.
  ASSERT_TRUE(file.readMetaInfo(nullptr, size));
  std::string xml(static_cast<std::size_t>(size), '\0');
  ASSERT_TRUE(file.readMetaInfo(xml.data(), size));
  // The second call sets size to the number of bytes it read.
  xml.resize(static_cast<std::size_t>(size));
  const auto attributes = metaInfoAttributes(xml);
  ASSERT_TRUE(attributes.has_value());

  // The class as the factory describes it to hosts.
  FUnknownPtr<IPluginFactory2> factory2(module_->factory());
  ASSERT_TRUE(factory2);
  PClassInfo2 info{};
  bool described = false;
  // Stops as soon as the class matches, before another call could overwrite info, so info
  // describes the processor after the loop.
  for (int32 i = 0; i < factory2->countClasses() && !described; ++i) {
    ASSERT_EQ(factory2->getClassInfo2(i, &info), kResultOk);
    described = FUID::fromTUID(info.cid) == processorClass_;
  }
  ASSERT_TRUE(described);
  const std::map<std::string, std::string> expected = {
      {"MediaType", "VstPreset"},
      {"Name", preset().name},
      {"PlugInName", riser::kProductName},
      {"PlugInVendor", riser::kVendorName},
      {"PlugInCategory", info.subCategories},
  };
  for (const auto& [key, value] : expected) {
    // Comes before at(), which would throw for a missing key and end the test without naming it.
    ASSERT_EQ(attributes->count(key), 1u) << key;
    EXPECT_EQ(attributes->at(key), value) << key;
  }
  // Filed as a musical instrument below its own category.
  ASSERT_EQ(attributes->count("MusicalCategory"), 1u);
  ASSERT_EQ(attributes->count("MusicalInstrument"), 1u);
  // A search backwards from position 0 can only match at the very start, so this is a prefix test:
  // category "A" accepts instrument "A|B" but neither "A" nor "AB".
  EXPECT_EQ(attributes->at("MusicalInstrument").rfind(attributes->at("MusicalCategory") + "|", 0), 0u);
}

// The end of the range is exclusive, so the indices are those of kFactoryPresets(), and every test
// above runs once for each preset.
INSTANTIATE_TEST_SUITE_P(Bank, FactoryVstPresetFile, ::testing::Range<std::size_t>(0, riser::kFactoryPresetCount));

}  // namespace
