#include "host/bundle_layout.h"

#include <system_error>

namespace riser::host {

std::filesystem::path moduleBinaryPath(const std::filesystem::path& bundle, BundlePlatform platform) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(bundle, ec)) return bundle;

  // "Name.vst3/" has an empty file name; the bundle's name is the last real component.
  const std::filesystem::path folder = bundle.has_filename() ? bundle : bundle.parent_path();
  const std::filesystem::path stem = folder.stem();
  if (platform == BundlePlatform::windowsX64) {
    return folder / "Contents" / "x86_64-win" / std::filesystem::path(stem).concat(".vst3");
  }
  return folder / "Contents" / "x86_64-linux" / std::filesystem::path(stem).concat(".so");
}

}  // namespace riser::host
