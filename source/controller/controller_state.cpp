#include "controller/controller_state.h"

#include <array>
#include <vector>

#include "presets/little_endian.h"
#include "presets/preset_blob.h"

namespace riser {

using namespace Steinberg;

namespace {

bool writeAll(IBStream* stream, std::vector<std::uint8_t>& bytes) {
  int32 written = 0;
  if (stream->write(bytes.data(), static_cast<int32>(bytes.size()), &written) != kResultOk) return false;
  return written == static_cast<int32>(bytes.size());
}

}  // namespace

tresult writeControllerState(IBStream* stream, const PresetData& preset) {
  if (stream == nullptr) return kInvalidArgument;
  std::vector<std::uint8_t> blob;
  if (!preset.name.empty()) {
    std::string error;
    if (!encodePresetBlob(preset, blob, error)) return kResultFalse;
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(12 + blob.size());
  le::appendU32(bytes, kControllerStateTag);
  le::appendU32(bytes, kControllerStateVersion);
  le::appendU32(bytes, static_cast<std::uint32_t>(blob.size()));
  bytes.insert(bytes.end(), blob.begin(), blob.end());
  return writeAll(stream, bytes) ? kResultOk : kResultFalse;
}

tresult readControllerState(IBStream* stream, PresetData& preset) {
  if (stream == nullptr) return kInvalidArgument;
  std::array<std::uint8_t, 12> header{};
  int32 got = 0;
  if (stream->read(header.data(), static_cast<int32>(header.size()), &got) != kResultOk) got = 0;
  if (got == 0) {
    preset = PresetData{};
    return kResultOk;
  }
  if (got != static_cast<int32>(header.size())) return kResultFalse;
  const std::uint32_t size = le::readU32(header.data() + 8);
  if (le::readU32(header.data()) != kControllerStateTag || le::readU32(header.data() + 4) != kControllerStateVersion ||
      size > kMaxPresetBlobSize) {
    return kResultFalse;
  }
  if (size == 0) {
    preset = PresetData{};
    return kResultOk;
  }
  std::vector<std::uint8_t> blob(size);
  got = 0;
  if (stream->read(blob.data(), static_cast<int32>(size), &got) != kResultOk ||
      got != static_cast<int32>(size)) {
    return kResultFalse;
  }
  PresetData decoded;
  std::string error;
  if (!decodePresetBlob(blob, decoded, error)) return kResultFalse;
  preset.name = std::move(decoded.name);
  preset.values = decoded.values;
  return kResultOk;
}

}  // namespace riser
