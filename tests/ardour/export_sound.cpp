/*
 * Reduces an audio file to one magnitude per frame and searches that level for riser starts, for
 * the first mismatch with another sound and for the peak of a stretch. readExportedSound fills the
 * ExportedSound that the other functions only read, and its refusal of rates below 1000 Hz keeps
 * the millisecond windows from being empty. riserStarts joins two independent searches: a count of
 * silent frames finds starts out of silence, and millisecond powers find restarts.
 */
#include "export_sound.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace riser::ardourtest {

namespace {

// Mean power of each whole millisecond.
std::vector<double> millisecondPowers(const ExportedSound& sound) {
  const auto frames = static_cast<std::size_t>(sound.rate / 1000.0);
  std::vector<double> powers;
  // A step of 0 frames would hold the loop below at the same start for ever.
  if (frames == 0) return powers;
  for (std::size_t start = 0; start + frames <= sound.level.size(); start += frames) {
    double sum = 0.0;
    for (std::size_t i = start; i < start + frames; ++i) sum += static_cast<double>(sound.level[i]) * sound.level[i];
    powers.push_back(sum / static_cast<double>(frames));
  }
  return powers;
}

double meanOf(const std::vector<double>& values, std::size_t from, std::size_t to) {
  double sum = 0.0;
  for (std::size_t i = from; i < to; ++i) sum += values[i];
  return to > from ? sum / static_cast<double>(to - from) : 0.0;
}

std::vector<double> startsFromSilence(const ExportedSound& sound) {
  // At 48000 Hz this is 480 frames, so a gap of 5 ms (240 frames) opens no new start.
  const auto quiet = static_cast<std::size_t>(0.010 * sound.rate);
  std::vector<double> starts;
  std::size_t silentFrames = quiet;  // the file begins after silence
  for (std::size_t i = 0; i < sound.level.size(); ++i) {
    if (sound.level[i] > kSilence) {
      if (silentFrames >= quiet) starts.push_back(static_cast<double>(i) / sound.rate);
      silentFrames = 0;
    } else {
      ++silentFrames;
    }
  }
  return starts;
}

std::vector<double> restarts(const ExportedSound& sound) {
  constexpr std::size_t kBefore = 20, kSettle = 10, kAfter = 20, kGoesOnUntil = 60, kNext = 50;
  const std::vector<double> power = millisecondPowers(sound);
  std::vector<double> starts;
  for (std::size_t ms = kBefore; ms + kGoesOnUntil <= power.size(); ++ms) {
    const double before = meanOf(power, ms - kBefore, ms);
    if (before <= kSilence * kSilence || power[ms] > before / 4.0) continue;
    // The 10 ms wait lets the glide finish; the lasting fall to a hundredth of the power tells a
    // restart from a brief dip.
    if (meanOf(power, ms + kSettle, ms + kSettle + kAfter) > before / 100.0) continue;
    bool goesOn = true;
    for (std::size_t m = ms; goesOn && m < ms + kGoesOnUntil; ++m) {
      // A fade to a stop can pass both power checks, so a silent millisecond is what rules it out.
      goesOn = peakBetween(sound, static_cast<double>(m) / 1000.0, static_cast<double>(m + 1) / 1000.0) > kSilence;
    }
    if (!goesOn) continue;
    starts.push_back(static_cast<double>(ms) / 1000.0);
    // With the loop's own step, a restart found at 2000 ms resumes the search at 2051, so the rest
    // of the same fall is not reported again.
    ms += kNext;
  }
  return starts;
}

}  // namespace

bool readExportedSound(const std::filesystem::path& file, ExportedSound& sound, std::string& error) {
  SF_INFO info{};
  SNDFILE* handle = sf_open(file.c_str(), SFM_READ, &info);
  if (handle == nullptr) {
    error = "cannot read " + file.string() + ": " + sf_strerror(nullptr);
    return false;
  }
  std::vector<float> samples(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
  const sf_count_t read = sf_readf_float(handle, samples.data(), info.frames);
  sf_close(handle);
  if (read != info.frames || info.channels < 1 || info.samplerate < 1000) {
    error = file.string() + " is short or has no channels";
    return false;
  }
  sound.rate = info.samplerate;
  sound.level.assign(static_cast<std::size_t>(info.frames), 0.0F);
  const auto channels = static_cast<std::size_t>(info.channels);
  for (std::size_t i = 0; i < sound.level.size(); ++i) {
    // Samples are interleaved by frame: with two channels, -0.5 and 0.25 give a level of 0.5.
    for (std::size_t c = 0; c < channels; ++c) sound.level[i] = std::max(sound.level[i], std::fabs(samples[i * channels + c]));
  }
  return true;
}

std::vector<double> riserStarts(const ExportedSound& sound) {
  std::vector<double> starts = startsFromSilence(sound);
  const std::vector<double> more = restarts(sound);
  starts.insert(starts.end(), more.begin(), more.end());
  std::sort(starts.begin(), starts.end());
  return starts;
}

std::optional<double> firstDifference(const ExportedSound& a, const ExportedSound& b) {
  const auto mismatch = std::mismatch(a.level.begin(), a.level.end(), b.level.begin(), b.level.end());
  // Equal levels at different rates still count as a difference, reported at the end of `a`.
  if (mismatch.first == a.level.end() && mismatch.second == b.level.end() && a.rate == b.rate) return std::nullopt;
  return static_cast<double>(mismatch.first - a.level.begin()) / a.rate;
}

double peakBetween(const ExportedSound& sound, double from, double to) {
  // Rounding both ends up gives a frame on a shared edge to the later stretch alone: at 48000 Hz,
  // 0 to 0.25 s covers frames 0 to 11999. Clamping lets the bounds lie outside the sound.
  const auto first = static_cast<std::size_t>(std::clamp(std::ceil(from * sound.rate), 0.0, static_cast<double>(sound.level.size())));
  const auto last = static_cast<std::size_t>(std::clamp(std::ceil(to * sound.rate), 0.0, static_cast<double>(sound.level.size())));
  float peak = 0.0F;
  for (std::size_t i = first; i < last; ++i) peak = std::max(peak, sound.level[i]);
  return peak;
}

}  // namespace riser::ardourtest
