#pragma once
// The command line of ascentra-snapshot, read into plain values. Pure: no files are touched.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editor/view_size.h"

namespace riser::snapshot {

struct SnapshotOptions {
  int page = 0;                  // 0 SOURCES, 1 MOTION + ENVELOPE, 2 SPACE + DRIVE
  float scale = 1.0f;            // the host's content scale factor
  std::optional<ViewSize> size;  // the window the picture fits into; none: the view size at the scale
  std::optional<int> preset;     // factory preset index 0..19; none: the parameter defaults
  int hoverRow = -1;             // control row under the pointer, -1 none
  int hoverButton = 0;           // preset bar button under the pointer: 0 none, 1..3
  double position = 0.0;         // phrase position 0..1
  std::filesystem::path out;
  bool help = false;
};

/// Reads the arguments after the program name. False with `error` set for anything it cannot use.
bool parseSnapshotOptions(const std::vector<std::string>& args, SnapshotOptions& options, std::string& error);

/// The usage text of --help.
std::string snapshotUsage();

}  // namespace riser::snapshot
