#pragma once
// A tool's output file, written whole or not at all: the build takes a file that exists as up to
// date, so a failed run must not leave half of one.

#include <filesystem>
#include <string>
#include <string_view>

namespace riser::cli {

/// Writes `bytes` to a temporary file beside `out` (its name plus ".tmp") and renames it over
/// `out`. On failure the temporary file is gone, `out` is as it was and `error` says why.
bool writeFileReplacing(const std::filesystem::path& out, std::string_view bytes, std::string& error);

}  // namespace riser::cli
