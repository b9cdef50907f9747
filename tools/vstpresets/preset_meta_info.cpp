/*
 * Writes the preset metadata as an XML text, one attribute element per line in a fixed order, with
 * ids and values passed through the same escaping.
 */
#include "vstpresets/preset_meta_info.h"

#include <initializer_list>
#include <utility>

namespace riser::vstpresets {
namespace {

// Inside a double-quoted attribute value; tab and line breaks as references, since a reader
// turns them into spaces otherwise.
void appendEscaped(std::string& out, std::string_view text) {
  // Each input character is looked at once, so the ampersand of a reference just added is not
  // escaped again. Bytes of multi-byte UTF-8 characters match no case and pass unchanged.
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default: out += c; break;
    }
  }
}

}  // namespace

std::string metaInfoXml(const PresetMetaInfo& info) {
  // The pairs are views and copy no text; this holds because they are used only within this call,
  // while info is alive.
  const std::initializer_list<std::pair<std::string_view, std::string_view>> attributes = {
      {"MediaType", "VstPreset"},
      {"PlugInCategory", info.plugInCategory},
      {"PlugInName", info.plugInName},
      {"PlugInVendor", info.plugInVendor},
      {"Name", info.name},
      {"MusicalCategory", kMusicalCategory},
      {"MusicalInstrument", kMusicalInstrument},
  };
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<MetaInfo>\n";
  for (const auto& [id, value] : attributes) {
    xml += "\t<Attribute id=\"";
    appendEscaped(xml, id);
    xml += "\" value=\"";
    appendEscaped(xml, value);
    xml += "\" type=\"string\" flags=\"writeProtected\"/>\n";
  }
  xml += "</MetaInfo>\n";
  return xml;
}

}  // namespace riser::vstpresets
