#pragma once
// IEEE-float WAV output through libsndfile. The file is written under a temporary name beside
// the target and renamed over it only when complete, so a failed render never leaves half a file
// (or destroys an older one).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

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

  /// Interleaved frames, written unchanged; the type must match floatBits.
  bool write(const float* interleaved, std::int64_t frames, std::string& error);
  bool write(const double* interleaved, std::int64_t frames, std::string& error);

  /// Closes the file and moves it onto the target.
  bool commit(std::string& error);

 private:
  WavFile() = default;
  void closeHandle();

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  void* handle_ = nullptr;  // SNDFILE*
  int floatBits_ = 32;
  bool committed_ = false;
};

}  // namespace riser::render
