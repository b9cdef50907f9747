#include "presets/preset_name_from_path.h"

namespace riser {

std::optional<std::string> presetNameFromPath(const std::filesystem::path& path) {
  try {
    const std::u8string stem = path.stem().u8string();
    return std::string(stem.begin(), stem.end());
  } catch (...) {
    // The conversion refuses an unpaired surrogate; memory may run out.
    return std::nullopt;
  }
}

}  // namespace riser
