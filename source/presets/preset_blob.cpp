/*
 * Turns a preset into one self-checking byte block and back. Decoding works from the outside in:
 * size and magic, version, counts against the exact length, checksum, then name and records, so
 * later steps can rely on earlier ones and the first failure picks the message. Encoding checks
 * the name and the values by the same rules before it writes. Both build their result in locals
 * and hand it over only at the end.
 */
#include "presets/preset_blob.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#include "identity/identity.h"
#include "presets/crc32.h"
#include "presets/little_endian.h"

namespace riser {

namespace {

// With a 10-byte name and 30 records a blob takes 20 + 10 + 12 * 30 + 4 = 394 bytes.
constexpr std::size_t kHeaderSize = 20;  // magic, version, nameLength, settingCount
constexpr std::size_t kChecksumSize = 4;
constexpr std::size_t kRecordSize = 12;  // id, value
// Looser than the 30 ids a preset stores: a count of 31 to 34 can pass the layout check, but the
// record loop then has to meet an unknown or repeated id and fails there.
constexpr std::uint32_t kMaxSettingCount = kParamCount;

constexpr std::size_t kVersionOffset = 8;
constexpr std::size_t kNameLengthOffset = 12;
constexpr std::size_t kSettingCountOffset = 16;

constexpr const char* kNotAPresetMessage = "This is not a " ASCENTRA_PRODUCT_NAME " ." ASCENTRA_PRESET_EXTENSION " file.";
constexpr const char* kVersionMessage = "This preset uses an unsupported format version.";
constexpr const char* kLayoutMessage = "The preset is incomplete or invalid.";
constexpr const char* kChecksumMessage = "The preset is damaged (checksum mismatch).";
constexpr const char* kNameMessage = "The preset name is invalid.";
constexpr const char* kSettingIdMessage = "The preset contains unknown or duplicate settings.";
constexpr const char* kSettingValueMessage = "The preset contains an invalid sound setting.";

constexpr const char* kEncodeNameMessage =
    "Use a non-empty name (up to 512 UTF-8 bytes), without control characters.";
constexpr const char* kEncodeValueMessage = "Invalid sound setting. The preset was not saved.";

bool isStorableValue(double v) { return std::isfinite(v) && v >= 0.0 && v <= 1.0; }

bool fail(std::string& error, const char* message) {
  error = message;
  return false;
}

}  // namespace

bool decodePresetBlob(std::span<const std::uint8_t> blob, PresetData& out, std::string& error) {
  error.clear();

  // The minimum length keeps the fixed-offset header reads and the subtraction of kChecksumSize
  // below in bounds.
  if (blob.size() < kHeaderSize + kChecksumSize || blob.size() > kMaxPresetBlobSize ||
      std::memcmp(blob.data(), kPresetMagic, sizeof kPresetMagic) != 0)
    return fail(error, kNotAPresetMessage);

  const std::uint8_t* bytes = blob.data();
  if (le::readU32(bytes + kVersionOffset) != kPresetFormatVersion) return fail(error, kVersionMessage);

  const std::uint32_t nameLength = le::readU32(bytes + kNameLengthOffset);
  const std::uint32_t settingCount = le::readU32(bytes + kSettingCountOffset);
  // Both counts are bounded before the size sum, so it cannot overflow.
  if (settingCount == 0 || settingCount > kMaxSettingCount || nameLength > kMaxPresetNameBytes ||
      blob.size() != kHeaderSize + nameLength + kRecordSize * settingCount + kChecksumSize)
    return fail(error, kLayoutMessage);

  const std::size_t checksumOffset = blob.size() - kChecksumSize;
  // The checksum covers everything before it, header and name included.
  if (crc32(blob.first(checksumOffset)) != le::readU32(bytes + checksumOffset)) return fail(error, kChecksumMessage);

  // A setting without a record keeps its default, so a blob with fewer than 30 records still
  // decodes.
  SoundSettings values = defaultSoundSettings();

  const char* name = reinterpret_cast<const char*>(bytes + kHeaderSize);
  if (!isValidPresetName(name, nameLength)) return fail(error, kNameMessage);

  std::array<bool, kParamCount> seen{};
  const std::uint8_t* record = bytes + kHeaderSize + nameLength;
  for (std::uint32_t r = 0; r < settingCount; ++r, record += kRecordSize) {
    const std::uint32_t id = le::readU32(record);
    // isSoundParam has to run first: it limits id to 33 at most, which keeps seen[id] and
    // values[id] inside their arrays.
    if (!isSoundParam(id) || seen[id]) return fail(error, kSettingIdMessage);
    const double value = std::bit_cast<double>(le::readU64(record + 4));
    if (!isStorableValue(value)) return fail(error, kSettingValueMessage);
    values[id] = value;
    seen[id] = true;
  }

  // Built aside first so that a failure above leaves the caller's preset as it was.
  std::string decodedName(name, nameLength);
  out.name = std::move(decodedName);
  out.values = values;
  return true;
}

bool encodePresetBlob(const PresetData& preset, std::vector<std::uint8_t>& out, std::string& error) {
  error.clear();

  if (!isValidPresetName(preset.name.data(), preset.name.size())) return fail(error, kEncodeNameMessage);
  // Entries outside kSoundParams are neither checked nor written.
  for (const ParamId id : kSoundParams)
    if (!isStorableValue(preset.values[static_cast<std::size_t>(id)])) return fail(error, kEncodeValueMessage);

  std::vector<std::uint8_t> blob;
  blob.reserve(kHeaderSize + preset.name.size() + kRecordSize * kSoundParams.size() + kChecksumSize);
  blob.insert(blob.end(), std::begin(kPresetMagic), std::end(kPresetMagic));
  le::appendU32(blob, kPresetFormatVersion);
  le::appendU32(blob, static_cast<std::uint32_t>(preset.name.size()));
  le::appendU32(blob, static_cast<std::uint32_t>(kSoundParams.size()));
  blob.insert(blob.end(), preset.name.begin(), preset.name.end());
  for (const ParamId id : kSoundParams) {
    le::appendU32(blob, static_cast<std::uint32_t>(id));
    le::appendU64(blob, std::bit_cast<std::uint64_t>(preset.values[static_cast<std::size_t>(id)]));
  }
  // The argument is computed before the append, so the checksum does not include its own four
  // bytes.
  le::appendU32(blob, crc32(blob));

  out = std::move(blob);
  return true;
}

}  // namespace riser
