#pragma once
// IEEE-float WAV output through libsndfile. The file is written under a temporary name beside
// the target and renamed over it only when complete, so a failed render never leaves half a file
// (or destroys an older one).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace riser::render {

class WavFile {
 public:
  /// Creates the temporary file beside target; floatBits 32 or 64. Null with error filled on failure.
  static std::unique_ptr<WavFile> create(const std::filesystem::path& target, int sampleRate, int channels,
                                         int floatBits, std::string& error);

  WavFile(const WavFile&) = delete;
  WavFile& operator=(const WavFile&) = delete;
  /// Removes the temporary file unless commit() succeeded.
  ~WavFile();

  /// `frames` samples of every channel, one pointer per channel, written unchanged; the type
  /// must match floatBits. Interleaved into a buffer that goes to the file whenever it holds
  /// kFramesPerWrite frames, so that a write fails at the latest at commit.
  bool write(std::span<const float* const> channels, std::int64_t frames, std::string& error);
  bool write(std::span<const double* const> channels, std::int64_t frames, std::string& error);

  /// Writes what is buffered, closes the file and moves it onto the target.
  bool commit(std::string& error);

  /// Frames gathered before one write to the file: a write call per block would cost a system
  /// call every few milliseconds of audio.
  static constexpr std::size_t kFramesPerWrite = 16384;

 private:
  WavFile() = default;
  void closeHandle();
  template <typename Sample>
  bool writeFrames(std::span<const Sample* const> channels, std::int64_t frames, std::vector<Sample>& interleaved,
                   std::string& error);
  /// Writes the frames gathered so far.
  template <typename Sample>
  bool flushFrames(std::vector<Sample>& interleaved, std::string& error);

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  void* handle_ = nullptr;  // SNDFILE*
  int floatBits_ = 32;
  int channels_ = 0;
  bool committed_ = false;
  std::vector<float> interleaved32_;
  std::vector<double> interleaved64_;
  std::size_t pendingFrames_ = 0;  // gathered in the buffer of the file's sample type
};

}  // namespace riser::render
