/*
 * Maps the outcome of a two-path tool, whether usage, callback result or exception, to its exit
 * code.
 */
#include "cli/tool_main.h"

#include <cstdio>
#include <exception>
#include <string_view>

namespace riser::cli {

int toolError(const char* name, const std::string& message) {
  std::fprintf(stderr, "%s: error: %s\n", name, message.c_str());
  return 1;
}

int twoPathToolMain(int argc, char** argv, const char* name, const char* usage, const TwoPathRun& run) {
  try {
    // argc counts the program name: help alone gives 2, two paths give 3. A bare call gives 1 and
    // ends at the usage error.
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
      std::fputs(usage, stdout);
      return 0;
    }
    if (argc != 3) {
      std::fputs(usage, stderr);
      return 2;
    }
    return run(std::filesystem::path(argv[1]), std::filesystem::path(argv[2]));
  } catch (const std::exception& e) {
    return toolError(name, e.what());
  }
}

}  // namespace riser::cli
