#pragma once
// The metadata of a .vstpreset file (its 'Info' chunk): an XML document of string attributes
// under the keys hosts' preset browsers read. Pure text, no SDK objects.

#include <string>
#include <string_view>

namespace riser::vstpresets {

/// Where hosts file our presets: the predefined musical instrument for rising and falling
/// sweeps, under its top-level category. A riser is a sweep played as an instrument.
inline constexpr std::string_view kMusicalCategory = "Musical FX";
inline constexpr std::string_view kMusicalInstrument = "Musical FX|Sweeps";

struct PresetMetaInfo {
  std::string name;            // the preset's name, UTF-8
  std::string plugInName;      // the processor class's name
  std::string plugInVendor;    // its vendor
  std::string plugInCategory;  // its sub-categories, "Instrument|Synth"
};

/// The 'Info' chunk: <MetaInfo> with one <Attribute id=".." value=".." type="string"
/// flags="writeProtected"/> for each of MediaType ("VstPreset"), PlugInCategory, PlugInName,
/// PlugInVendor, Name, MusicalCategory and MusicalInstrument. Values are escaped so that any
/// UTF-8 text without control characters other than tab and line breaks reads back unchanged.
std::string metaInfoXml(const PresetMetaInfo& info);

}  // namespace riser::vstpresets
