#pragma once
// An IBStream over a byte vector, for handing state between host and plug-in.

#include <vector>

#include "host/host_ref_count.h"
#include "pluginterfaces/base/ibstream.h"

namespace riser::host {

class ByteStream final : public Steinberg::IBStream {
 public:
  ByteStream() = default;
  // A stream to read from, positioned at its start.
  explicit ByteStream(std::vector<char> bytes) : bytes_(std::move(bytes)) {}
  ByteStream(const ByteStream&) = delete;
  ByteStream& operator=(const ByteStream&) = delete;
  virtual ~ByteStream() = default;

  const std::vector<char>& bytes() const { return bytes_; }
  Steinberg::int64 position() const { return position_; }

  Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes,
                                     Steinberg::int32* numBytesRead) override;
  // Writes at the position, growing the stream as needed (a seek past the end leaves zeros).
  Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes,
                                      Steinberg::int32* numBytesWritten) override;
  Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode,
                                     Steinberg::int64* result) override;
  Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID _iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return refs_.add(); }
  Steinberg::uint32 PLUGIN_API release() override { return refs_.remove(); }
  Steinberg::int32 refCount() const { return refs_.count(); }

 private:
  HostRefCount refs_;
  std::vector<char> bytes_;
  Steinberg::int64 position_ = 0;
};

}  // namespace riser::host
