#pragma once
// A test-side preset blob writer that can also write malformed blobs, with a CRC of its own.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace riser::test {

/// Table-driven CRC-32, written independently of the production bit-by-bit loop.
std::uint32_t referenceCrc32(const std::uint8_t* data, std::size_t size);

struct TestRecord {
  std::uint32_t id;
  std::uint64_t bits;  // raw binary64 bits, so tests can store any pattern
};

TestRecord record(std::uint32_t id, double value);

/// The 30 stored ids 0..28 and 33 in ascending order, each with `valueOf(id)`.
std::vector<TestRecord> fullRecords(double (*valueOf)(std::uint32_t));

struct TestBlob {
  std::string magic = "VKAPREST";
  std::uint32_t version = 1;
  std::string name = "My Riser";
  std::optional<std::uint32_t> nameLength;    // header field; the name's size when unset
  std::optional<std::uint32_t> settingCount;  // header field; the record count when unset
  std::vector<TestRecord> records;
  std::uint32_t checksumXor = 0;  // non-zero spoils the otherwise correct checksum

  std::vector<std::uint8_t> bytes() const;
};

}  // namespace riser::test
