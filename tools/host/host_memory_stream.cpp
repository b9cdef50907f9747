#include "host/host_memory_stream.h"

namespace riser::host {

HostMemoryStream::HostMemoryStream(const std::vector<char>& bytes) {
  if (!bytes.empty()) {
    // write() only reads from the buffer it is given.
    write(const_cast<char*>(bytes.data()), static_cast<Steinberg::int32>(bytes.size()), nullptr);
  }
  seek(0, kIBSeekSet, nullptr);
}

std::vector<char> HostMemoryStream::bytes() const {
  const char* data = getData();
  return data == nullptr ? std::vector<char>() : std::vector<char>(data, data + getSize());
}

}  // namespace riser::host
