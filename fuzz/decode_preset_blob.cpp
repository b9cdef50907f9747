// decodePresetBlob on any bytes. A blob it accepts must hold a valid name and storable values,
// and encoding the result must give a blob that decodes to the same preset; when the input has
// the encoder's own layout (30 records in ascending order) the bytes must come back unchanged.

#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "params/value_mapping.h"
#include "presets/little_endian.h"
#include "presets/preset_blob.h"

namespace {

using namespace riser;

bool samePreset(const PresetData& a, const PresetData& b) {
  if (a.name != b.name) return false;
  for (std::size_t id = 0; id < a.values.size(); ++id)
    if (std::bit_cast<std::uint64_t>(a.values[id]) != std::bit_cast<std::uint64_t>(b.values[id])) return false;
  return true;
}

// The records of an accepted blob are the encoder's layout: 30 of them, ids ascending.
bool inEncoderLayout(std::span<const std::uint8_t> blob) {
  const std::uint32_t nameLength = le::readU32(blob.data() + 12);
  const std::uint32_t count = le::readU32(blob.data() + 16);
  if (count != kSoundParams.size()) return false;
  for (std::uint32_t r = 0; r < count; ++r)
    if (le::readU32(blob.data() + 20 + nameLength + 12 * r) != static_cast<std::uint32_t>(kSoundParams[r])) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> blob(data, size);

  PresetData untouched;
  untouched.name = "unchanged on failure";
  untouched.values.fill(0.125);
  PresetData decoded = untouched;
  std::string error = "stale message";
  if (!decodePresetBlob(blob, decoded, error)) {
    FUZZ_CHECK(!error.empty());
    FUZZ_CHECK(samePreset(decoded, untouched));
    return 0;
  }
  FUZZ_CHECK(error.empty());
  FUZZ_CHECK(isValidPresetName(decoded.name.data(), decoded.name.size()));
  FUZZ_CHECK(decoded.name == std::string(reinterpret_cast<const char*>(data) + 20, le::readU32(data + 12)));
  for (std::uint32_t id = 0; id < kParamCount; ++id) {
    const double v = decoded.values[id];
    if (isSoundParam(id)) {
      FUZZ_CHECK(v >= 0.0 && v <= 1.0);
    } else {
      FUZZ_CHECK(v == defaultNormalized(id));
    }
  }

  std::vector<std::uint8_t> encoded;
  FUZZ_CHECK(encodePresetBlob(decoded, encoded, error));
  FUZZ_CHECK(encoded.size() == 384 + decoded.name.size());
  if (inEncoderLayout(blob)) FUZZ_CHECK(std::vector<std::uint8_t>(blob.begin(), blob.end()) == encoded);

  PresetData again;
  FUZZ_CHECK(decodePresetBlob(encoded, again, error));
  FUZZ_CHECK(samePreset(again, decoded));
  return 0;
}
