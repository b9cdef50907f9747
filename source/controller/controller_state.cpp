/*
 * Stores the active user preset as three little-endian 32-bit words (tag, version, blob size)
 * followed by the blob itself. Writing encodes before it touches the stream, and reading decodes
 * into a local preset before it touches the caller's, so a preset or blob that is refused leaves
 * the target unchanged.
 */
#include "controller/controller_state.h"

#include <vector>

#include "base/source/fstreamer.h"
#include "presets/preset_blob.h"

namespace riser {

using namespace Steinberg;

tresult writeControllerState(IBStream* stream, const PresetData& preset) {
  if (stream == nullptr) return kInvalidArgument;
  std::vector<std::uint8_t> blob;
  // An empty name skips the encoder, so only the 12-byte header is written, with size 0.
  if (!preset.name.empty()) {
    std::string error;
    if (!encodePresetBlob(preset, blob, error)) return kResultFalse;
  }
  IBStreamer streamer(stream, kLittleEndian);
  const auto size = static_cast<TSize>(blob.size());
  // The chain stops at the first failed write, which can leave a partial header in the stream.
  const bool written = streamer.writeInt32u(kControllerStateTag) && streamer.writeInt32u(kControllerStateVersion) &&
                       streamer.writeInt32u(static_cast<std::uint32_t>(blob.size())) &&
                       (size == 0 || streamer.writeRaw(blob.data(), size) == size);
  return written ? kResultOk : kResultFalse;
}

tresult readControllerState(IBStream* stream, PresetData& preset) {
  if (stream == nullptr) return kInvalidArgument;
  IBStreamer streamer(stream, kLittleEndian);
  // Remembered to tell a stream with nothing left from one that ends inside the tag.
  const int64 start = streamer.tell();
  std::uint32_t tag = 0;
  std::uint32_t version = 0;
  std::uint32_t size = 0;
  if (!streamer.readInt32u(tag)) {
    // An empty state: no user preset was active when it was saved. A cut-off one is refused.
    if (streamer.tell() != start) return kResultFalse;
    preset = PresetData{};
    return kResultOk;
  }
  if (!streamer.readInt32u(version) || !streamer.readInt32u(size)) return kResultFalse;
  // The size limit is checked before the vector below is allocated from it.
  if (tag != kControllerStateTag || version != kControllerStateVersion || size > kMaxPresetBlobSize) {
    return kResultFalse;
  }
  if (size == 0) {
    preset = PresetData{};
    return kResultOk;
  }
  std::vector<std::uint8_t> blob(size);
  if (streamer.readRaw(blob.data(), static_cast<TSize>(size)) != static_cast<TSize>(size)) return kResultFalse;
  PresetData decoded;
  std::string error;
  if (!decodePresetBlob(blob, decoded, error)) return kResultFalse;
  preset.name = std::move(decoded.name);
  preset.values = decoded.values;
  return kResultOk;
}

}  // namespace riser
