#pragma once
// Checks an output path before a render starts, so that a bad one fails at once.

#include <filesystem>
#include <string>

namespace riser::render {

/// True when a file can be written at path: its folder exists, the path is no folder itself,
/// and a file can be created in that folder. Leaves no file behind.
bool checkOutputPath(const std::filesystem::path& path, std::string& error);

}  // namespace riser::render
