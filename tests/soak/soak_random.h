#pragma once
// The soak runs' random numbers: SplitMix64, whose sequence is the same with every compiler and
// standard library (the <random> distributions are not), so a seed replays the same run natively
// and under Wine.

#include <array>
#include <cstddef>
#include <cstdint>

namespace riser::test {

class SoakRandom {
 public:
  explicit SoakRandom(std::uint64_t seed) : state(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  /// Uniform in lo..hi, both included (hi - lo well below 2^63).
  std::int64_t between(std::int64_t lo, std::int64_t hi) {
    const auto span = static_cast<std::uint64_t>(hi - lo) + 1;
    return lo + static_cast<std::int64_t>(next() % span);
  }

  /// Uniform in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }

  /// True with probability p.
  bool chance(double p) { return unit() < p; }

  template <typename T, std::size_t N>
  const T& pick(const std::array<T, N>& table) {
    return table[static_cast<std::size_t>(between(0, static_cast<std::int64_t>(N) - 1))];
  }

 private:
  std::uint64_t state;
};

}  // namespace riser::test
