#pragma once
// A chosen preset file's name is the preset's name.

#include <filesystem>
#include <optional>
#include <string>

namespace riser {

/// The file's name without its extension, in UTF-8; none when the name cannot be converted
/// (on Windows, a name that is not valid UTF-16).
std::optional<std::string> presetNameFromPath(const std::filesystem::path& path);

}  // namespace riser
