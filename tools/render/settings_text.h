#pragma once
// Texts that name a render's settings: the picture's title and the --list-params table. Pure.

#include <string>
#include <vector>

#include "render/render_options.h"

namespace riser::render {

/// "Duration 8 BARS": a parameter's name and the display text of a normalized value.
std::string parameterSettingText(std::uint32_t id, double normalized);

/// The host settings ("48000 Hz, 32-bit float, 512-frame blocks, 120 BPM 4/4, ..."), the sound
/// (the preset, then every --param; or that all parameters are at their defaults) and the timed
/// events, each a list of items to be joined or wrapped by the caller.
struct SettingsDescription {
  std::vector<std::string> host;
  std::vector<std::string> sound;
  std::vector<std::string> events;
};
SettingsDescription describeSettings(const RenderOptions& options);

/// One line per parameter: id, name, range with unit, default as normalized value and as text.
std::vector<std::string> parameterListing();

}  // namespace riser::render
