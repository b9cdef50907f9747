/*
 * Turns tempo into a delay and the delay into a read position, and makes the lines that the
 * header's per-frame step reads and writes.
 */
#include "dsp/echo.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <utility>

namespace riser {

std::size_t echoLineLength(double sampleRate) {
  return static_cast<std::size_t>(std::trunc(kEchoLineSeconds * sampleRate));
}

double echoDelaySeconds(double tempo) { return std::clamp(0.75 * 60.0 / tempo, kMinEchoSeconds, kMaxEchoSeconds); }

EchoTap echoTap(double tempo, double sampleRate) {
  // At 130 BPM and 48 kHz, 0.34615 s gives 16615.38: 16615 whole frames and a fraction of about
  // 0.38.
  const double d = sampleRate * echoDelaySeconds(tempo);
  const double whole = std::trunc(d);
  return {static_cast<std::size_t>(whole), d - whole};
}

bool Echo::prepare(double sampleRate) {
  // The lines are made before they replace the old ones.
  std::vector<StereoPair> line;
  try {
    line.assign(echoLineLength(sampleRate), StereoPair{});
  } catch (const std::bad_alloc&) {
    return false;
  }
  line_ = std::move(line);
  writeIndex_ = 0;
  sampleRate_ = sampleRate;
  // tapAt compares only the tempo; NaN equals nothing, so a tap from the old rate is never reused.
  tapTempo_ = std::numeric_limits<double>::quiet_NaN();
  return true;
}

void Echo::reset() {
  std::fill(line_.begin(), line_.end(), StereoPair{});
  writeIndex_ = 0;
}

}  // namespace riser
