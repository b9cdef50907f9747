#pragma once
// Two sides of one fuzz input format. FuzzReader draws values from libFuzzer's bytes through a
// FuzzedDataProvider; FuzzWriter writes the bytes from which the reader draws given values, so
// the seed corpus can be made from scenarios written in code. A format is written once, as a
// template over either side (see process_script.h): the reader fills the fields, the writer
// emits them.
//
// The writer mirrors FuzzedDataProvider: integers are taken from the end of the data, most
// significant byte first, with as many bytes as the range needs; byte strings from the front.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#if defined(ASCENTRA_FUZZ_READER)
#include <fuzzer/FuzzedDataProvider.h>
#endif

namespace riser::fuzz {

/// A table of typical values for a field, and a range of evenly spaced ones: the reader takes a
/// table entry, raw bits or a point of the range; the writer uses the table or raw bits.
template <typename T>
struct Choices {
  std::span<const T> table;
  T low;
  T high;
};

#if defined(ASCENTRA_FUZZ_READER)

class FuzzReader {
 public:
  static constexpr bool kWriting = false;

  FuzzReader(const std::uint8_t* data, std::size_t size) : provider(data, size) {}

  /// True while bytes are left; the index and size are the writer's.
  bool more(std::size_t /*index*/, std::size_t /*size*/) { return provider.remaining_bytes() > 0; }

  /// 0 .. count - 1.
  void choose(std::uint32_t count, std::uint32_t& v) { v = provider.ConsumeIntegralInRange<std::uint32_t>(0, count - 1); }
  void flag(bool& v) { v = provider.ConsumeBool(); }
  void integer(std::int32_t low, std::int32_t high, std::int32_t& v) {
    v = provider.ConsumeIntegralInRange<std::int32_t>(low, high);
  }
  void bits(std::uint32_t& v) { v = provider.ConsumeIntegral<std::uint32_t>(); }
  void bits(std::uint64_t& v) { v = provider.ConsumeIntegral<std::uint64_t>(); }
  /// A length of at most `maxLength`, then that many bytes from the front.
  void bytes(std::size_t maxLength, std::vector<std::uint8_t>& v) {
    const std::size_t length = provider.ConsumeIntegralInRange<std::size_t>(0, maxLength);
    v = provider.ConsumeBytes<std::uint8_t>(length);
  }
  /// Every byte not taken yet; the last thing a format reads.
  void rest(std::vector<std::uint8_t>& v) { v = provider.ConsumeRemainingBytes<std::uint8_t>(); }

  void pick(const Choices<double>& c, double& v) {
    std::uint32_t kind = 0;
    choose(3, kind);
    if (kind == 0) {
      std::uint32_t i = 0;
      choose(static_cast<std::uint32_t>(c.table.size()), i);
      v = c.table[i];
    } else if (kind == 1) {
      std::uint64_t raw = 0;
      bits(raw);
      v = std::bit_cast<double>(raw);
    } else {
      // 1001 evenly spaced points from low to high.
      std::int32_t step = 0;
      integer(0, 1000, step);
      v = c.low + (c.high - c.low) * (static_cast<double>(step) / 1000.0);
    }
  }

  template <typename Int>
  void pick(const Choices<Int>& c, Int& v) {
    std::uint32_t kind = 0;
    choose(3, kind);
    if (kind == 0) {
      std::uint32_t i = 0;
      choose(static_cast<std::uint32_t>(c.table.size()), i);
      v = c.table[i];
    } else if (kind == 1) {
      std::uint32_t raw = 0;
      bits(raw);
      v = static_cast<Int>(raw);
    } else {
      v = provider.ConsumeIntegralInRange<Int>(c.low, c.high);
    }
  }

 private:
  FuzzedDataProvider provider;
};

#endif

class FuzzWriter {
 public:
  static constexpr bool kWriting = true;

  bool more(std::size_t index, std::size_t size) const { return index < size; }

  void choose(std::uint32_t count, std::uint32_t& v) { integral(0, count - 1u, v); }
  void flag(bool& v) { integral(0, 255, v ? 1u : 0u); }
  void integer(std::int32_t low, std::int32_t high, std::int32_t& v) {
    integral(0, static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low),
             static_cast<std::uint64_t>(static_cast<std::int64_t>(v) - low));
  }
  void bits(std::uint32_t& v) { integral(0, 0xFFFFFFFFu, v); }
  void bits(std::uint64_t& v) { integral(0, ~std::uint64_t{0}, v); }
  void bytes(std::size_t maxLength, std::vector<std::uint8_t>& v) {
    integral(0, maxLength, v.size());
    front.insert(front.end(), v.begin(), v.end());
  }
  void rest(std::vector<std::uint8_t>& v) { front.insert(front.end(), v.begin(), v.end()); }

  void pick(const Choices<double>& c, double& v) {
    const auto bitsOf = [](double d) { return std::bit_cast<std::uint64_t>(d); };
    const auto found = std::find_if(c.table.begin(), c.table.end(), [&](double t) { return bitsOf(t) == bitsOf(v); });
    if (found != c.table.end()) {
      integral(0, 2, 0);
      integral(0, c.table.size() - 1, static_cast<std::uint64_t>(found - c.table.begin()));
    } else {
      integral(0, 2, 1);
      integral(0, ~std::uint64_t{0}, bitsOf(v));
    }
  }

  template <typename Int>
  void pick(const Choices<Int>& c, Int& v) {
    const auto found = std::find(c.table.begin(), c.table.end(), v);
    if (found != c.table.end()) {
      integral(0, 2, 0);
      integral(0, c.table.size() - 1, static_cast<std::uint64_t>(found - c.table.begin()));
    } else {
      integral(0, 2, 1);
      integral(0, 0xFFFFFFFFu, static_cast<std::uint32_t>(v));
    }
  }

  /// The input: the byte strings in order, then the integers from the last one back.
  std::vector<std::uint8_t> data() const {
    std::vector<std::uint8_t> out = front;
    out.insert(out.end(), tail.rbegin(), tail.rend());
    return out;
  }

 private:
  // The value `offset` (0 .. range) the way ConsumeIntegralInRange reads it: one byte per
  // 8 bits of the range, most significant first.
  void integral(std::uint64_t /*zero*/, std::uint64_t range, std::uint64_t offset) {
    std::size_t count = 0;
    while (count < 8 && (range >> (8 * count)) > 0) ++count;
    for (std::size_t i = count; i-- > 0;) tail.push_back(static_cast<std::uint8_t>(offset >> (8 * i)));
  }

  std::vector<std::uint8_t> front;
  std::vector<std::uint8_t> tail;  // in the order the reader takes them
};

}  // namespace riser::fuzz
