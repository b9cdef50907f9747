#pragma once
// The width and height a PNG file's header gives, for tests of the programs that write pictures.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace riser::test {

/// Width and height from a PNG's IHDR chunk; 0 x 0 when the bytes are no PNG.
inline std::pair<std::uint32_t, std::uint32_t> pngSize(const std::string& png) {
  if (png.size() < 24 || png.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0 || png.compare(12, 4, "IHDR") != 0) {
    return {0, 0};
  }
  const auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(png[at + i]);
    return v;
  };
  return {be32(16), be32(20)};
}

}  // namespace riser::test
