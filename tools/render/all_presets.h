#pragma once
// --all-presets DIR: every factory preset rendered into one folder, a WAV file and a picture
// each named after the preset, and one overview page with all the pictures.

#include <filesystem>
#include <vector>

#include "render/render_loop.h"
#include "render/render_options.h"

namespace riser::render {

inline constexpr char kOverviewFileName[] = "overview.png";

/// The renders of the batch, in bank order: the command's settings with the preset as the sound
/// (--param and --plain on top), DIR/NAME.wav and DIR/NAME.png with NAME = asciiFileStem of the
/// preset's name, each quiet.
std::vector<RenderOptions> allPresetJobs(const RenderOptions& options);

/// Creates the folder if needed, renders the jobs and writes DIR/overview.png; unless quiet,
/// prints a line per preset, the overview's path and the time taken. Stops at the first failure.
RenderStatus renderAllPresets(const RenderOptions& options, const std::filesystem::path& bundle);

}  // namespace riser::render
