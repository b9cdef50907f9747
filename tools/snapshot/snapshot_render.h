#pragma once
// Paints the editor for a set of options onto a cairo canvas and writes the PNG.

#include <string>

#include "snapshot/snapshot_options.h"

namespace riser::snapshot {

/// False with `error` set when the picture could not be made or written.
bool renderSnapshot(const SnapshotOptions& options, std::string& error);

}  // namespace riser::snapshot
