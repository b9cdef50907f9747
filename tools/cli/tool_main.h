#pragma once
// main() of a build-step tool called as `NAME FIRST SECOND`, two paths (a bundle and what to write).

#include <filesystem>
#include <functional>
#include <string>

namespace riser::cli {

using TwoPathRun = std::function<int(const std::filesystem::path& first, const std::filesystem::path& second)>;

/// --help or -h alone prints `usage` and gives 0; any other count of arguments than two prints it
/// on standard error and gives 2. Else gives what `run` gives, or 1 after an exception, which is
/// reported as toolError says.
int twoPathToolMain(int argc, char** argv, const char* name, const char* usage, const TwoPathRun& run);

/// Prints "NAME: error: MESSAGE" on standard error and gives 1, the exit code of a failed run.
int toolError(const char* name, const std::string& message);

}  // namespace riser::cli
