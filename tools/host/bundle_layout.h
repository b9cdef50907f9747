#pragma once
// Where a VST 3 bundle keeps its module binary.

#include <filesystem>

namespace riser::host {

enum class BundlePlatform { linuxX64, windowsX64 };

#ifdef _WIN32
inline constexpr BundlePlatform kNativeBundlePlatform = BundlePlatform::windowsX64;
#else
inline constexpr BundlePlatform kNativeBundlePlatform = BundlePlatform::linuxX64;
#endif

// NAME.vst3/Contents/x86_64-linux/NAME.so or NAME.vst3/Contents/x86_64-win/NAME.vst3.
// A path that names a file rather than a folder is taken as the binary itself (the older
// single-file layout). Pure path arithmetic except for that one check.
std::filesystem::path moduleBinaryPath(const std::filesystem::path& bundle,
                                       BundlePlatform platform = kNativeBundlePlatform);

}  // namespace riser::host
