/*
 * Converts integers to and from bytes, lowest byte first; the reads check no bounds, so callers
 * must guarantee four or eight bytes.
 */
#pragma once
// Little-endian integers assembled from and split into single bytes, whatever the host's byte order.

#include <cstdint>
#include <vector>

namespace riser::le {

// Each byte is widened before its shift, since a promoted byte of 0x80 or more shifted by 24 would
// reach int's sign bit.
inline std::uint32_t readU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline std::uint64_t readU64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(readU32(p)) | (static_cast<std::uint64_t>(readU32(p + 4)) << 32);
}

inline void appendU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

inline void appendU64(std::vector<std::uint8_t>& out, std::uint64_t v) {
  for (int shift = 0; shift < 64; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

}  // namespace riser::le
