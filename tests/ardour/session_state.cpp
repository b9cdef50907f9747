/*
 * Digs a plug-in's state out of a session file through three layers: XML, base64 text and a preset
 * stream. componentStateInSession parses the file, lets findProcessor walk the tree to the
 * matching processor, passes its chunk text to decodeBase64 and cuts the component state out of
 * the decoded bytes. Each layer that fails ends the search with its own message in `error`, which
 * is left alone on success.
 */
#include "session_state.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string_view>

#include "host/host_memory_stream.h"
#include "public.sdk/source/vst/vstpresetfile.h"

namespace riser::ardourtest {

namespace {

int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// A missing attribute is a mismatch. The lengths come from the parser, so the comparison needs no
// terminating zero.
bool attributeIs(const rapidxml::xml_node<>& node, const char* name, std::string_view value) {
  const rapidxml::xml_attribute<>* attribute = node.first_attribute(name);
  return attribute != nullptr && std::string_view(attribute->value(), attribute->value_size()) == value;
}

// The first <Processor type="vst3" unique-id="classId"> at or below `node`.
const rapidxml::xml_node<>* findProcessor(const rapidxml::xml_node<>& node, const std::string& classId) {
  if (std::string_view(node.name(), node.name_size()) == "Processor" && attributeIs(node, "type", "vst3") &&
      attributeIs(node, "unique-id", classId)) {
    return &node;
  }
  // Depth first in document order, so of several matching processors the earliest wins.
  for (const rapidxml::xml_node<>* child = node.first_node(); child != nullptr; child = child->next_sibling()) {
    if (const rapidxml::xml_node<>* found = findProcessor(*child, classId)) return found;
  }
  return nullptr;
}

}  // namespace

std::optional<std::vector<char>> decodeBase64(const std::string& text) {
  std::vector<char> bytes;
  std::uint32_t bits = 0;
  int count = 0;
  std::size_t padding = 0;
  for (const char c : text) {
    if (c == '=') {
      ++padding;
      continue;
    }
    const int value = base64Value(c);
    // This comes before the padding check so that a line break after the final '=' is still
    // accepted.
    if (value < 0) continue;
    if (padding > 0) return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    if (++count == 4) {
      for (int shift = 16; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((bits >> shift) & 0xFF));
      bits = 0;
      count = 0;
    }
  }
  // One leftover character carries only 6 bits, too few for a byte.
  if (count == 1 || padding > 2) return std::nullopt;
  // Two characters hold 12 bits, of which the low 4 are filler: "TQ" gives 19 * 64 + 16 = 1232,
  // and 1232 >> 4 is 77, 'M'.
  if (count == 2) bytes.push_back(static_cast<char>((bits >> 4) & 0xFF));
  // Three characters hold 18 bits, two bytes and 2 bits of filler: "TWE" gives 'M' and 'a'.
  if (count == 3) {
    bytes.push_back(static_cast<char>((bits >> 10) & 0xFF));
    bytes.push_back(static_cast<char>((bits >> 2) & 0xFF));
  }
  return bytes;
}

std::optional<std::vector<char>> componentStateInSession(const std::filesystem::path& ardourFile,
                                                         const std::string& classId, std::string& error) {
  std::ifstream in(ardourFile, std::ios::binary);
  std::vector<char> text(std::istreambuf_iterator<char>(in), {});
  // A file that cannot be opened and an empty one both end here.
  if (text.empty()) {
    error = "cannot read " + ardourFile.string();
    return std::nullopt;
  }
  // RapidXML needs a terminating zero and parses in place: the nodes point into `text`, which must
  // therefore outlive every use of `document`.
  text.push_back('\0');
  rapidxml::xml_document<> document;
  try {
    document.parse<0>(text.data());
  } catch (const rapidxml::parse_error& e) {
    error = ardourFile.string() + " is not well-formed XML: " + e.what();
    return std::nullopt;
  }
  const rapidxml::xml_node<>* processor = findProcessor(document, classId);
  const rapidxml::xml_node<>* vst3 = processor != nullptr ? processor->first_node("vst3") : nullptr;
  const rapidxml::xml_node<>* chunk = vst3 != nullptr ? vst3->first_node("chunk") : nullptr;
  if (chunk == nullptr) {
    error = ardourFile.string() + " holds no <chunk> of a VST 3 processor " + classId;
    return std::nullopt;
  }
  const std::optional<std::vector<char>> preset = decodeBase64(std::string(chunk->value(), chunk->value_size()));
  if (!preset) {
    error = "the <chunk> of " + ardourFile.string() + " is not base64";
    return std::nullopt;
  }
  host::HostMemoryStream stream(*preset);
  Steinberg::Vst::PresetFile file(&stream);
  // An unreadable chunk list becomes a null entry too, so it shares the error below with a missing
  // chunk.
  const Steinberg::Vst::PresetFile::Entry* entry =
      file.readChunkList() ? file.getEntry(Steinberg::Vst::kComponentState) : nullptr;
  if (entry == nullptr || entry->offset < 0 || entry->size < 0 ||
      static_cast<std::size_t>(entry->offset + entry->size) > preset->size()) {
    error = "the <chunk> of " + ardourFile.string() + " has no 'Comp' chunk within it";
    return std::nullopt;
  }
  const auto begin = preset->begin() + static_cast<std::ptrdiff_t>(entry->offset);
  return std::vector<char>(begin, begin + static_cast<std::ptrdiff_t>(entry->size));
}

}  // namespace riser::ardourtest
