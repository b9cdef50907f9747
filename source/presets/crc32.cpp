#include "presets/crc32.h"

namespace riser {

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
  constexpr std::uint32_t kReflectedPolynomial = 0xEDB88320u;
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const std::uint8_t byte : bytes) {
    crc ^= byte;
    // Least significant bit first: shift right, and fold in the polynomial when a one drops out.
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1u) != 0 ? (crc >> 1) ^ kReflectedPolynomial : crc >> 1;
  }
  return ~crc;
}

}  // namespace riser
