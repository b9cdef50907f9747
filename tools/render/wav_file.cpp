/*
 * Writes a float WAV so that the target name appears only once the file is complete. create opens
 * a ".partial" file, write interleaves channels into a buffer that goes to disk whenever it is
 * full, and commit writes the rest, closes and renames. Destroying the object without a successful
 * commit deletes the partial file. pendingFrames_ links these steps: it counts the frames buffered
 * but not yet written.
 */
#include "render/wav_file.h"

#include <sndfile.h>

#include <algorithm>
#include <system_error>

#include "cli/quoted_text.h"
#include "render/output_path.h"

namespace riser::render {

using cli::inQuotes;

namespace {

SNDFILE* file(void* handle) { return static_cast<SNDFILE*>(handle); }

std::filesystem::path temporaryPath(const std::filesystem::path& target) {
  // Appends to the whole name, so "take.wav" becomes "take.wav.partial" in the same directory,
  // where a plain rename can put it in place.
  std::filesystem::path p = target;
  p += ".partial";
  return p;
}

}  // namespace

std::unique_ptr<WavFile> WavFile::create(const std::filesystem::path& target, int sampleRate, int channels,
                                         int floatBits, std::string& error) {
  if (!checkOutputPath(target, error)) return nullptr;

  std::unique_ptr<WavFile> wav(new WavFile());
  // Set before anything can fail: from here on an early return runs the destructor, which uses
  // temporary_.
  wav->target_ = target;
  wav->temporary_ = temporaryPath(target);
  wav->floatBits_ = floatBits;
  wav->channels_ = channels;

  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | (floatBits == 64 ? SF_FORMAT_DOUBLE : SF_FORMAT_FLOAT);
  // Asked before opening, so an unsupported combination creates no file.
  if (sf_format_check(&info) == 0) {
    error = "libsndfile cannot write a " + std::to_string(channels) + "-channel " + std::to_string(floatBits) +
            "-bit float WAV at " + std::to_string(sampleRate) + " Hz";
    return nullptr;
  }
  wav->handle_ = sf_open(wav->temporary_.c_str(), SFM_WRITE, &info);
  if (wav->handle_ == nullptr) {
    // With no handle yet, libsndfile reports the last failed open through a null pointer.
    error = "cannot write " + inQuotes(wav->temporary_.string()) + ": " + sf_strerror(nullptr);
    return nullptr;
  }
  // Samples go to the file exactly as given: no scaling, no clipping.
  sf_command(file(wav->handle_), SFC_SET_CLIPPING, nullptr, SF_FALSE);
  return wav;
}

WavFile::~WavFile() {
  closeHandle();
  if (!committed_) {
    // The error_code form does not throw on a failed removal, which matters in a destructor.
    std::error_code ec;
    std::filesystem::remove(temporary_, ec);
  }
}

void WavFile::closeHandle() {
  if (handle_ != nullptr) sf_close(file(handle_));
  handle_ = nullptr;
}

template <typename Sample>
bool WavFile::writeFrames(std::span<const Sample* const> channels, std::int64_t frames,
                          std::vector<Sample>& interleaved, std::string& error) {
  constexpr int kBits = sizeof(Sample) == sizeof(double) ? 64 : 32;
  // Refuses a closed file, the wrong sample type or the wrong number of channels. Each file thus
  // fills only the buffer of its own sample type, which commit relies on.
  if (handle_ == nullptr || floatBits_ != kBits || static_cast<int>(channels.size()) != channels_) {
    error = "internal: " + std::to_string(channels.size()) + " channels of " + std::to_string(kBits) +
            "-bit samples for a file of " + std::to_string(channels_) + " channels of " + std::to_string(floatBits_) +
            "-bit samples";
    return false;
  }
  const std::size_t width = channels.size();
  // Sized once: growing it block by block would clear each new part before it is written.
  interleaved.resize(kFramesPerWrite * width);
  std::size_t done = 0;
  const auto count = static_cast<std::size_t>(frames);
  while (done < count) {
    // Takes what still fits. With room for 100 frames and a block of 512, the first pass copies
    // 100 and flushes, and the next goes on at frame 100 of the block.
    const std::size_t take = std::min(count - done, kFramesPerWrite - pendingFrames_);
    Sample* out = interleaved.data() + pendingFrames_ * width;
    if (width == 2) {
      // Stereo in one pass, which the compiler turns into vector shuffles.
      const Sample* left = channels[0] + done;
      const Sample* right = channels[1] + done;
      for (std::size_t i = 0; i < take; ++i) {
        out[2 * i] = left[i];
        out[2 * i + 1] = right[i];
      }
    } else {
      for (std::size_t c = 0; c < width; ++c) {
        const Sample* in = channels[c] + done;
        for (std::size_t i = 0; i < take; ++i) out[i * width + c] = in[i];
      }
    }
    pendingFrames_ += take;
    done += take;
    // A partly filled buffer stays for the next call or for commit, so a successful write does not
    // mean the samples are on disk.
    if (pendingFrames_ == kFramesPerWrite && !flushFrames(interleaved, error)) return false;
  }
  return true;
}

template <typename Sample>
bool WavFile::flushFrames(std::vector<Sample>& interleaved, std::string& error) {
  if (pendingFrames_ == 0) return true;
  const auto frames = static_cast<sf_count_t>(pendingFrames_);
  sf_count_t written = 0;
  // Must be decided at compile time: each libsndfile call accepts only its own sample type, so the
  // other branch would not compile.
  if constexpr (sizeof(Sample) == sizeof(double)) {
    written = sf_writef_double(file(handle_), interleaved.data(), frames);
  } else {
    written = sf_writef_float(file(handle_), interleaved.data(), frames);
  }
  // Reset even when the write falls short, so failed frames are not tried again.
  pendingFrames_ = 0;
  if (written != frames) {
    error = "cannot write " + inQuotes(temporary_.string()) + ": " + sf_strerror(file(handle_));
    return false;
  }
  return true;
}

bool WavFile::write(std::span<const float* const> channels, std::int64_t frames, std::string& error) {
  return writeFrames(channels, frames, interleaved32_, error);
}

bool WavFile::write(std::span<const double* const> channels, std::int64_t frames, std::string& error) {
  return writeFrames(channels, frames, interleaved64_, error);
}

bool WavFile::commit(std::string& error) {
  if (handle_ == nullptr) {
    error = "internal: the file is closed";
    return false;
  }
  const bool flushed = floatBits_ == 64 ? flushFrames(interleaved64_, error) : flushFrames(interleaved32_, error);
  if (!flushed) return false;
  sf_write_sync(file(handle_));
  // Closing can still fail, so its result is checked before the rename. The handle is cleared
  // either way, which keeps the destructor from closing it twice.
  const int closed = sf_close(file(handle_));
  handle_ = nullptr;
  if (closed != 0) {
    error = "cannot finish " + inQuotes(temporary_.string()) + ": " + sf_error_number(closed);
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(temporary_, target_, ec);
  if (ec) {
    error = "cannot move " + inQuotes(temporary_.string()) + " to " + inQuotes(target_.string()) + ": " + ec.message();
    return false;
  }
  // Set only after the rename; any earlier failure leaves the partial file to the destructor.
  committed_ = true;
  return true;
}

}  // namespace riser::render
