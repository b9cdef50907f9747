/*
 * Gives random access to a byte vector through one position that reads, writes and seeks share. A
 * seek may put it past the end without growing anything: a read there yields no bytes, and a write
 * fills the gap.
 */
#include "host/byte_stream.h"

#include <algorithm>
#include <cstring>

namespace riser::host {

using Steinberg::int32;
using Steinberg::int64;
using Steinberg::kInvalidArgument;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::tresult;

namespace {

// Streams larger than this are refused rather than grown: no state is anywhere near it.
constexpr int64 kMaxStreamSize = int64{1} << 30;

}  // namespace

tresult PLUGIN_API ByteStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
  // Cleared first, so that a refused call reports zero bytes.
  if (numBytesRead != nullptr) *numBytesRead = 0;
  if (numBytes < 0 || (buffer == nullptr && numBytes > 0)) return kInvalidArgument;
  const int64 size = static_cast<int64>(bytes_.size());
  // With 10 bytes and position 12 this gives 0 rather than -2.
  const int64 available = std::max<int64>(size - position_, 0);
  const int32 count = static_cast<int32>(std::min<int64>(available, numBytes));
  if (count > 0) std::memcpy(buffer, bytes_.data() + position_, static_cast<std::size_t>(count));
  position_ += count;
  if (numBytesRead != nullptr) *numBytesRead = count;
  // A short read, even of nothing at the end, still succeeds; callers have to look at the count.
  return kResultOk;
}

tresult PLUGIN_API ByteStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
  if (numBytesWritten != nullptr) *numBytesWritten = 0;
  if (numBytes < 0 || (buffer == nullptr && numBytes > 0)) return kInvalidArgument;
  const int64 end = position_ + numBytes;
  // Refused as a whole: no byte is written and the position stays.
  if (end > kMaxStreamSize) return kResultFalse;
  // Only ever grows, so overwriting in the middle keeps the tail. Writing 2 bytes at position 6 of
  // a 4-byte stream makes it 8 long, with bytes 4 and 5 zero.
  if (end > static_cast<int64>(bytes_.size())) bytes_.resize(static_cast<std::size_t>(end), 0);
  if (numBytes > 0) std::memcpy(bytes_.data() + position_, buffer, static_cast<std::size_t>(numBytes));
  position_ = end;
  if (numBytesWritten != nullptr) *numBytesWritten = numBytes;
  return kResultOk;
}

tresult PLUGIN_API ByteStream::seek(int64 pos, int32 mode, int64* result) {
  int64 base = 0;
  switch (mode) {
    case kIBSeekSet:
      base = 0;
      break;
    case kIBSeekCur:
      base = position_;
      break;
    case kIBSeekEnd:
      base = static_cast<int64>(bytes_.size());
      break;
    default:
      return kInvalidArgument;
  }
  // An offset of -4 from the end of 10 bytes leads to 6.
  const int64 target = base + pos;
  if (target < 0 || target > kMaxStreamSize) return kInvalidArgument;
  position_ = target;
  if (result != nullptr) *result = position_;
  return kResultOk;
}

tresult PLUGIN_API ByteStream::tell(int64* pos) {
  if (pos == nullptr) return kInvalidArgument;
  *pos = position_;
  return kResultOk;
}

tresult PLUGIN_API ByteStream::queryInterface(const Steinberg::TUID _iid, void** obj) {
  // Each macro adds a reference and returns when the id matches, so the lines after them serve
  // unsupported ids only.
  QUERY_INTERFACE(_iid, obj, Steinberg::FUnknown::iid, Steinberg::IBStream)
  QUERY_INTERFACE(_iid, obj, Steinberg::IBStream::iid, Steinberg::IBStream)
  *obj = nullptr;
  return Steinberg::kNoInterface;
}

}  // namespace riser::host
