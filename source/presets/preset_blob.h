#pragma once
// The one binary encoding of a preset: magic "VKAPREST", version, name, setting records, CRC-32.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "presets/preset_data.h"

namespace riser {

inline constexpr char kPresetMagic[8] = {'V', 'K', 'A', 'P', 'R', 'E', 'S', 'T'};
inline constexpr std::uint32_t kPresetFormatVersion = 1;
inline constexpr std::size_t kMaxPresetNameBytes = 512;
inline constexpr std::size_t kMaxPresetBlobSize = 65536;

/// The preset name rule: 1..512 bytes of well-formed UTF-8, no control characters,
/// at least one character other than a space.
bool isValidPresetName(const char* bytes, std::size_t length);

/// Decodes a blob. On failure sets `error` to the first failed check's message and leaves `out` alone.
bool decodePresetBlob(std::span<const std::uint8_t> blob, PresetData& out, std::string& error);

/// Encodes a preset. On failure sets `error` and leaves `out` alone.
bool encodePresetBlob(const PresetData& preset, std::vector<std::uint8_t>& out, std::string& error);

}  // namespace riser
