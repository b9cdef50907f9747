#include "controller/vst_preset_reader.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "controller/controller_state.h"
#include "vst/component_state.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/vstpresetfile.h"
#include "sdk/class_ids.h"

namespace riser {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

bool refuse(std::string& error, const char* message) {
  error = message;
  return false;
}

// A chunk that lies whole inside the file.
const PresetFile::Entry* chunkInside(const PresetFile& file, ChunkType which, std::size_t fileSize) {
  const PresetFile::Entry* entry = file.getEntry(which);
  if (entry == nullptr) return nullptr;
  const auto size = static_cast<std::uint64_t>(fileSize);
  if (entry->offset < 0 || entry->size < 0) return nullptr;
  const auto offset = static_cast<std::uint64_t>(entry->offset);
  const auto length = static_cast<std::uint64_t>(entry->size);
  return offset <= size && length <= size - offset ? entry : nullptr;
}

}  // namespace

bool readVstPreset(std::span<const std::uint8_t> bytes, PresetData& out, std::string& error) {
  // The container: the 4-byte tag, a version, the class ID and where the chunk list is.
  constexpr std::size_t kHeaderSize = 4 + 4 + 32 + 8;
  if (bytes.size() < 4 || std::memcmp(bytes.data(), "VST3", 4) != 0) return refuse(error, kNotAVstPresetMessage);
  if (bytes.size() < kHeaderSize || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
    return refuse(error, kDamagedVstPresetMessage);
  }
  // The list, its tag and count at least, must lie after the header and inside the file: the
  // SDK's memory stream reads past its end when asked to seek there.
  std::uint64_t listOffset = 0;
  for (int i = 7; i >= 0; --i) listOffset = (listOffset << 8) | bytes[kHeaderSize - 8 + static_cast<std::size_t>(i)];
  if (listOffset < kHeaderSize || listOffset > bytes.size() - 8) return refuse(error, kDamagedVstPresetMessage);

  IPtr<MemoryStream> stream = owned(new MemoryStream());
  int32 written = 0;
  stream->write(const_cast<std::uint8_t*>(bytes.data()), static_cast<int32>(bytes.size()), &written);
  if (written != static_cast<int32>(bytes.size())) return refuse(error, kDamagedVstPresetMessage);
  PresetFile file(stream);
  if (!file.readChunkList()) return refuse(error, kDamagedVstPresetMessage);
  if (file.getClassID() != kProcessorUID) return refuse(error, kForeignVstPresetMessage);

  const PresetFile::Entry* component = chunkInside(file, kComponentState, bytes.size());
  if (component == nullptr) return refuse(error, kDamagedVstPresetMessage);
  std::array<double, kParamCount> values{};
  TriggerRule rule = kDefaultTriggerRule;
  IPtr<ReadOnlyBStream> componentStream = owned(new ReadOnlyBStream(stream, component->offset, component->size));
  if (!readComponentState(componentStream, values, rule)) return refuse(error, kDamagedVstPresetMessage);

  // Hosts may leave the controller state out; one that is there must read.
  PresetData userPreset;
  if (file.getEntry(kControllerState) != nullptr) {
    const PresetFile::Entry* controller = chunkInside(file, kControllerState, bytes.size());
    if (controller == nullptr) return refuse(error, kDamagedVstPresetMessage);
    IPtr<ReadOnlyBStream> controllerStream = owned(new ReadOnlyBStream(stream, controller->offset, controller->size));
    if (readControllerState(controllerStream, userPreset) != kResultOk) return refuse(error, kDamagedVstPresetMessage);
  }
  out.name = std::move(userPreset.name);
  out.values = values;
  return true;
}

}  // namespace riser
