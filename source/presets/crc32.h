#pragma once
// The standard CRC-32 (zlib, PNG, Ethernet): reflected polynomial 0xEDB88320, computed bit by bit.

#include <cstddef>
#include <cstdint>
#include <span>

namespace riser {

/// CRC-32 of `bytes`; the check value over "123456789" is 0xCBF43926.
std::uint32_t crc32(std::span<const std::uint8_t> bytes);

}  // namespace riser
