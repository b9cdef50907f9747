#pragma once
// One render from options to files: the schedule, the length rules, the output checks, the
// render itself, the WAV file and the picture, with progress and a summary unless quiet.

#include <cstdint>
#include <filesystem>

#include "render/render_loop.h"
#include "render/render_options.h"

namespace riser::render {

struct RenderJobResult {
  RenderStatus status;        // exit code 2 for bad settings, paths or bundle, 1 when rendering fails
  std::int64_t frames = 0;    // written to the WAV file
  double wallSeconds = 0.0;   // the whole job, drawing included
};

/// Renders options.out, and options.png when given, through `bundle`.
RenderJobResult renderToFiles(const RenderOptions& options, const std::filesystem::path& bundle);

}  // namespace riser::render
