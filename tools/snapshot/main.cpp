// ascentra-snapshot: renders the editor to a PNG picture, for documentation and visual checks.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "snapshot/snapshot_options.h"
#include "snapshot/snapshot_render.h"

int main(int argc, char** argv) {
  using namespace riser::snapshot;
  try {
    // With argc 0 both ends equal argv and the list is empty; otherwise the range starts one
    // later, past the program name.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    SnapshotOptions options;
    std::string error;
    if (!parseSnapshotOptions(args, options, error)) {
      std::fprintf(stderr, "ascentra-snapshot: error: %s\n%s", error.c_str(), snapshotUsage().c_str());
      // Status 2 stands for a command line that cannot be used, 1 for a failed render or an
      // exception, so a calling script can tell them apart.
      return 2;
    }
    if (options.help) {
      std::fputs(snapshotUsage().c_str(), stdout);
      return 0;
    }
    if (!renderSnapshot(options, error)) {
      std::fprintf(stderr, "ascentra-snapshot: error: %s\n", error.c_str());
      return 1;
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ascentra-snapshot: error: %s\n", e.what());
    return 1;
  }
}
