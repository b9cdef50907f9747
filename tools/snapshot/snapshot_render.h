#pragma once
// Paints the editor for a set of options onto a cairo canvas and writes the PNG.

#include <optional>
#include <string>

#include "editor/view_size.h"
#include "gui_cairo/canvas_cairo.h"
#include "snapshot/snapshot_options.h"

namespace riser::snapshot {

/// The picture's size: the window's of the options, else the view size at their scale; none
/// for a scale the editor refuses.
std::optional<ViewSize> snapshotSize(const SnapshotOptions& options);

/// Paints the picture onto a canvas of snapshotSize, the editor fitted into it as a window of
/// that size shows it. False with `error` set when it could not be painted.
bool paintSnapshot(const SnapshotOptions& options, CairoCanvas& canvas, std::string& error);

/// Paints the picture and writes it as PNG. False with `error` set when the picture could not
/// be made or written.
bool renderSnapshot(const SnapshotOptions& options, std::string& error);

}  // namespace riser::snapshot
