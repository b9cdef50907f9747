#pragma once
// What a program started from inside a host's process gets: the host's environment without the
// variables that point programs at the host's own libraries (hosts such as Ardour set
// LD_LIBRARY_PATH; a dialog program started with it can fail to start), and the program's
// file found on PATH.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace riser {

/// `environment` (NAME=value strings ending in a null) without LD_LIBRARY_PATH and LD_PRELOAD.
std::vector<std::string> childEnvironment(const char* const* environment);

/// The value of variable `name` in `environment`; empty when it is not set.
std::string_view environmentValue(const char* const* environment, std::string_view name);

/// The first file called `name` in the folders of a PATH value that this process may execute;
/// empty when there is none. Empty folders in the value are skipped, not taken for ".".
std::filesystem::path findProgram(std::string_view name, std::string_view path);

}  // namespace riser
