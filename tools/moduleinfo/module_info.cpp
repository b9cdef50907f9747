#include "moduleinfo/module_info.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace riser::moduleinfo {
namespace {

using Json = nlohmann::ordered_json;  // keys in the order they are set, as the format lists them

// ASCII only: everything else as escaped UTF-16 units, which every JSON and JSON5 reader takes
// (U+2028 and U+2029 written as they are end a line for some). Bytes that are not well-formed
// UTF-8 become U+FFFD instead of an exception, so the file stays valid whatever a factory reports.
std::string dumped(const Json& value, int indent) {
  return value.dump(indent, ' ', true, Json::error_handler_t::replace);
}

// The library writes every double with a decimal point (2.0): a whole scale factor goes in as the
// integer it is, so that it reads "Scale Factor": 2 like the file always had it.
Json scaleFactor(double scale) {
  if (std::trunc(scale) == scale && std::fabs(scale) < 0x1p53) return static_cast<std::int64_t>(scale);
  return scale;
}

Json factoryJson(const FactoryEntry& factory) {
  Json flags = Json::object();
  for (const FactoryFlagName& flag : kFactoryFlagNames) flags[flag.name] = (factory.flags & flag.bit) != 0;
  return Json{{"Vendor", factory.vendor}, {"URL", factory.url}, {"E-Mail", factory.email}, {"Flags", flags}};
}

Json classJson(const ClassEntry& c) {
  Json snapshots = Json::array();
  for (const SnapshotEntry& s : c.snapshots) {
    snapshots.push_back(Json{{"Scale Factor", scaleFactor(s.scaleFactor)}, {"Path", s.path}});
  }
  return Json{{"CID", c.cid},
              {"Category", c.category},
              {"Name", c.name},
              {"Vendor", c.vendor},
              {"Version", c.version},
              // The key as the format's own reader spells it; it rejects any other spelling.
              {"SDKVersion", c.sdkVersion},
              {"Sub Categories", c.subCategories},
              {"Class Flags", c.classFlags},
              {"Cardinality", c.cardinality},
              {"Snapshots", snapshots}};
}

}  // namespace

std::string jsonString(std::string_view utf8) { return dumped(Json(std::string(utf8)), -1); }

std::vector<std::string> splitSubCategories(std::string_view subCategories) {
  std::vector<std::string> parts;
  while (!subCategories.empty()) {
    const std::size_t bar = subCategories.find('|');
    const std::string_view part = subCategories.substr(0, bar);
    if (!part.empty()) parts.emplace_back(part);
    if (bar == std::string_view::npos) break;
    subCategories.remove_prefix(bar + 1);
  }
  return parts;
}

std::string moduleInfoJson(const ModuleInfo& info) {
  Json classes = Json::array();
  for (const ClassEntry& c : info.classes) classes.push_back(classJson(c));
  const Json document{{"Name", info.name},
                      {"Version", info.version},
                      {"Factory Info", factoryJson(info.factory)},
                      {"Compatibility", Json::array()},
                      {"Classes", classes}};
  return dumped(document, 2) + "\n";
}

}  // namespace riser::moduleinfo
