#include "streams.h"

namespace riser::fuzz {

using Steinberg::IPtr;
using Steinberg::MemoryStream;

IPtr<MemoryStream> streamOver(std::span<const std::uint8_t> bytes) {
  // MemoryStream only reads through this pointer here: no writer is ever given the stream.
  auto* data = const_cast<std::uint8_t*>(bytes.data());
  return Steinberg::owned(new MemoryStream(data, static_cast<Steinberg::TSize>(bytes.size())));
}

IPtr<MemoryStream> emptyStream() { return Steinberg::owned(new MemoryStream()); }

std::vector<std::uint8_t> contents(const MemoryStream& stream) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(stream.getData());
  if (data == nullptr) return {};
  return {data, data + stream.getSize()};
}

}  // namespace riser::fuzz
