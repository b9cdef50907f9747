#pragma once
// .vstpreset files built here byte by byte, as the VST 3 preset format lays them out, so that
// tests can make any of them: of this plug-in or another, whole, cut short, or with chunks that
// point anywhere.

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vst/component_state.h"
#include "presets/preset_data.h"
#include "public.sdk/source/common/memorystream.h"
#include "sdk/class_ids.h"

namespace riser::test {

struct VstPresetChunk {
  std::string id;  // four characters: "Comp", "Cont", "Info", ...
  std::vector<std::uint8_t> data;
  // Where the chunk list says the chunk is, when that is not where it was written.
  std::optional<std::int64_t> listedOffset = std::nullopt;
  std::optional<std::int64_t> listedSize = std::nullopt;
};

/// The processor class ID as the 32 characters the file header holds.
inline std::string processorClassText() {
  char text[33] = {};
  kProcessorUID.toString(text);
  return text;
}

/// 'VST3', version 1, the class ID, the chunk list's offset; the chunks' data; the list:
/// 'List', the count, and each chunk's ID, offset and size (64-bit little-endian).
inline std::vector<std::uint8_t> vstPresetBytes(const std::string& classId, const std::vector<VstPresetChunk>& chunks) {
  std::vector<std::uint8_t> out;
  const auto put = [&](std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  // Appended byte by byte: g++ 12 warns wrongly of overflows in inserts of small ranges.
  const auto append = [&](const auto& bytes) {
    for (const auto byte : bytes) out.push_back(static_cast<std::uint8_t>(byte));
  };
  const auto text = [&](const std::string& t) { append(t); };
  text("VST3");
  put(1, 4);
  text(classId);
  const std::size_t listOffsetAt = out.size();
  put(0, 8);
  std::vector<std::int64_t> offsets;
  for (const VstPresetChunk& chunk : chunks) {
    offsets.push_back(static_cast<std::int64_t>(out.size()));
    append(chunk.data);
  }
  const auto listOffset = static_cast<std::uint64_t>(out.size());
  for (int i = 0; i < 8; ++i) out[listOffsetAt + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(listOffset >> (8 * i));
  text("List");
  put(chunks.size(), 4);
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    text(chunks[i].id);
    put(static_cast<std::uint64_t>(chunks[i].listedOffset.value_or(offsets[i])), 8);
    put(static_cast<std::uint64_t>(chunks[i].listedSize.value_or(static_cast<std::int64_t>(chunks[i].data.size()))), 8);
  }
  return out;
}

/// The bytes of an SDK memory stream.
inline std::vector<std::uint8_t> streamBytes(Steinberg::MemoryStream& stream) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(stream.getData());
  return std::vector<std::uint8_t>(data, data + stream.getSize());
}

/// A component state of `values`, as the processor writes one.
inline std::vector<std::uint8_t> componentStateOf(const SoundSettings& values, TriggerRule rule = TriggerRule::rise) {
  std::array<std::atomic<double>, kParamCount> staged;
  for (std::size_t id = 0; id < staged.size(); ++id) staged[id].store(values[id]);
  Steinberg::MemoryStream stream;
  writeComponentState(&stream, staged, rule);
  return streamBytes(stream);
}

}  // namespace riser::test
