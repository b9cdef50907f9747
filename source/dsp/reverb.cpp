/*
 * Sizes, clears and checks the comb memory that the header's per-frame step runs on; prepare must
 * succeed before the first step, which indexes the buffers unchecked.
 */
#include "dsp/reverb.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace riser {

std::size_t combLineLength(std::size_t k, double sampleRate) {
  // At 48000 Hz comb 0 gets trunc(1425.6) + 1 = 1426 samples.
  return static_cast<std::size_t>(std::trunc(sampleRate * kCombSeconds[k])) + 1;
}

bool Reverb::prepare(double sampleRate) {
  // Every comb is made before any replaces the old ones.
  std::array<std::vector<double>, 8> buffers;
  try {
    for (std::size_t k = 0; k < buffers.size(); ++k) buffers[k].assign(combLineLength(k, sampleRate), 0.0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (std::size_t k = 0; k < combs_.size(); ++k) {
    combs_[k].buffer = std::move(buffers[k]);
    combs_[k].position = 0;
  }
  damping_ = {};
  return true;
}

void Reverb::reset() {
  for (Comb& comb : combs_) {
    std::fill(comb.buffer.begin(), comb.buffer.end(), 0.0);
    comb.position = 0;
  }
  damping_ = {};
}

bool Reverb::isFinite() const {
  // The buffers are not scanned: a non-finite sample enters the damping when it is read, and the
  // feedback keeps it there.
  for (StereoPair d : damping_)
    if (!std::isfinite(d[0]) || !std::isfinite(d[1])) return false;
  return true;
}

}  // namespace riser
