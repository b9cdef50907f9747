#pragma once
// Byte buffers as the SDK's IBStream and back, for the state readers and writers.

#include <cstdint>
#include <span>
#include <vector>

#include "base/source/fobject.h"
#include "public.sdk/source/common/memorystream.h"

namespace riser::fuzz {

/// A read-only stream over `bytes`, which must outlive it; nothing is copied, so a read past the
/// end of the bytes is an out-of-bounds access the address sanitizer sees.
Steinberg::IPtr<Steinberg::MemoryStream> streamOver(std::span<const std::uint8_t> bytes);

/// An empty stream for a writer.
Steinberg::IPtr<Steinberg::MemoryStream> emptyStream();

/// Everything written to the stream.
std::vector<std::uint8_t> contents(const Steinberg::MemoryStream& stream);

}  // namespace riser::fuzz
