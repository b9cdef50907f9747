#pragma once
// The SDK's MemoryStream, owned by the host by value, for handing state between host and
// plug-in: a plug-in's addRef and release move the count, but the last release never deletes the
// stream (see HostRefCount).

#include <vector>

#include "host/host_ref_count.h"
#include "public.sdk/source/common/memorystream.h"

namespace riser::host {

class HostMemoryStream final : public Steinberg::MemoryStream {
 public:
  HostMemoryStream() = default;
  /// A stream to read from: a copy of `bytes`, positioned at its start.
  explicit HostMemoryStream(const std::vector<char>& bytes);
  HostMemoryStream(const HostMemoryStream&) = delete;
  HostMemoryStream& operator=(const HostMemoryStream&) = delete;

  /// Every byte of the stream.
  std::vector<char> bytes() const;

  Steinberg::uint32 PLUGIN_API addRef() override { return refs_.add(); }
  Steinberg::uint32 PLUGIN_API release() override { return refs_.remove(); }
  Steinberg::int32 refCount() const { return refs_.count(); }

 private:
  HostRefCount refs_;
};

}  // namespace riser::host
