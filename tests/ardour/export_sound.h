#pragma once
// What an exported WAV says about risers: where they start and where it is silent. A riser
// starts with noise far below full level (its first samples are near -80 dBFS with the default
// sound) and grows over its phrase; a restart glides the level back down to that start within
// about 20 ms, and a stop fades to digital silence within 12 ms.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace riser::ardourtest {

/// Levels at or below this count as silence: -100 dBFS, below any riser's first samples.
inline constexpr double kSilence = 1e-5;

struct ExportedSound {
  double rate = 0.0;
  std::vector<float> level;  // per frame, the larger magnitude of the channels

  double seconds() const { return rate > 0.0 ? static_cast<double>(level.size()) / rate : 0.0; }
};

/// Reads a WAV of any channel count; false with `error` set when it cannot.
bool readExportedSound(const std::filesystem::path& file, ExportedSound& sound, std::string& error);

/// Where risers start, in seconds, in order:
/// - a start from silence: the first frame above kSilence after at least 10 ms at or below it
///   (or from the file's start);
/// - a restart while one sounds: the first millisecond whose power is a quarter (-6 dB) or less
///   of the 20 ms before it, when the 20 ms from 10 ms after it are at least 20 dB down on those
///   20 ms and the sound goes on (no millisecond of the 60 from it is silent, unlike at a stop).
std::vector<double> riserStarts(const ExportedSound& sound);

/// Where two exports first differ, in seconds (the shorter one's end, if one is longer);
/// nothing when they are the same.
std::optional<double> firstDifference(const ExportedSound& a, const ExportedSound& b);

/// The largest level in [from, to) seconds; 0 for an empty stretch.
double peakBetween(const ExportedSound& sound, double from, double to);

}  // namespace riser::ardourtest
