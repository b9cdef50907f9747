/*
 * Builds preset blobs byte by byte for decoder tests, good or deliberately wrong.
 * TestBlob::bytes() lays down magic, version, two lengths, name and records through put32 and
 * put64, then closes with referenceCrc32 over all of it. Because the checksum is computed last, a
 * wrong header field or record still carries a matching checksum unless checksumXor is set.
 */
#include "blob_writer.h"

#include <array>
#include <bit>

namespace riser::test {

namespace {

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFFu));
  out.push_back(static_cast<std::uint8_t>((v / 0x100u) & 0xFFu));
  out.push_back(static_cast<std::uint8_t>((v / 0x10000u) & 0xFFu));
  out.push_back(static_cast<std::uint8_t>(v / 0x1000000u));
}

void put64(std::vector<std::uint8_t>& out, std::uint64_t v) {
  put32(out, static_cast<std::uint32_t>(v & 0xFFFFFFFFu));
  put32(out, static_cast<std::uint32_t>(v >> 32));
}

const std::array<std::uint32_t, 256>& crcTable() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      // The mask 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the
      // polynomial is mixed in without a branch.
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
      t[n] = c;
    }
    return t;
  }();
  return table;
}

}  // namespace

std::uint32_t referenceCrc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) c = crcTable()[(c ^ data[i]) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

TestRecord record(std::uint32_t id, double value) { return {id, std::bit_cast<std::uint64_t>(value)}; }

std::vector<TestRecord> fullRecords(double (*valueOf)(std::uint32_t)) {
  std::vector<TestRecord> records;
  for (std::uint32_t id = 0; id <= 28; ++id) records.push_back(record(id, valueOf(id)));
  records.push_back(record(33, valueOf(33)));
  return records;
}

std::vector<std::uint8_t> TestBlob::bytes() const {
  std::vector<std::uint8_t> out(magic.begin(), magic.end());
  put32(out, version);
  // The override changes just the header field: nameLength 7 with an eight-byte name still writes
  // eight bytes.
  put32(out, nameLength.value_or(static_cast<std::uint32_t>(name.size())));
  put32(out, settingCount.value_or(static_cast<std::uint32_t>(records.size())));
  out.insert(out.end(), name.begin(), name.end());
  for (const TestRecord& r : records) {
    put32(out, r.id);
    put64(out, r.bits);
  }
  put32(out, referenceCrc32(out.data(), out.size()) ^ checksumXor);
  return out;
}

}  // namespace riser::test
