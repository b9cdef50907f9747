#pragma once
// The VST 3 module info (Contents/Resources/moduleinfo.json) as plain values, and its JSON text.
// Pure: no SDK objects and no files.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace riser::moduleinfo {

struct SnapshotEntry {
  double scaleFactor = 1.0;
  std::string path;  // relative to the bundle folder, with forward slashes
};

struct ClassEntry {
  std::string cid;  // 32 hex digits
  std::string category;
  std::string name;
  std::string vendor;
  std::string version;
  std::string sdkVersion;
  std::vector<std::string> subCategories;
  std::uint32_t classFlags = 0;
  std::int32_t cardinality = 0;
  std::vector<SnapshotEntry> snapshots;
};

struct FactoryEntry {
  std::string vendor;
  std::string url;
  std::string email;
  std::int32_t flags = 0;  // PFactoryInfo::FactoryFlags
};

struct ModuleInfo {
  std::string name;
  std::string version;
  FactoryEntry factory;
  std::vector<ClassEntry> classes;
};

/// The factory flags by the names the format gives them, in the order they are written.
struct FactoryFlagName {
  std::int32_t bit;
  const char* name;
};
inline constexpr FactoryFlagName kFactoryFlagNames[] = {
    {1 << 0, "Classes Discardable"},
    {1 << 3, "Component Non Discardable"},
    {1 << 4, "Unicode"},
};

/// A JSON string literal, quotes included, for UTF-8 text, as the module info writes it: ASCII,
/// with quote, backslash, control characters and everything beyond ASCII escaped (UTF-16 pairs
/// beyond U+FFFF); bytes that are not well-formed UTF-8 become U+FFFD.
std::string jsonString(std::string_view utf8);

/// The sub-category string of a class info ("Instrument|Synth") as a list; empty parts are dropped.
std::vector<std::string> splitSubCategories(std::string_view subCategories);

/// The whole moduleinfo.json text: strict ASCII JSON (which is also JSON5), keys in the format's
/// order, two-space indents, a final newline. "Compatibility" is written as an empty list.
std::string moduleInfoJson(const ModuleInfo& info);

}  // namespace riser::moduleinfo
