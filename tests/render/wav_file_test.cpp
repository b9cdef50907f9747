// The WAV writer: channels given one pointer each come back interleaved, frame by frame, over
// several blocks, exactly as given; a sample size or channel count other than the file's is
// refused; nothing is left behind unless committed.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "render/wav_file.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using riser::render::WavFile;

// Each test writes into a temporary folder and reads the result back with libsndfile itself,
// independently of the writer under test.
class WavFileTest : public ::testing::Test {
 protected:
  // Every sample of the file, interleaved, and its format.
  std::vector<double> readBack(const fs::path& file, SF_INFO& info) {
    // The tests pass in an uninitialized SF_INFO, and libsndfile needs a zero format when it opens
    // a file for reading.
    info = SF_INFO{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    // An empty result makes the callers' size check fail, so a missing file can't go unnoticed.
    if (f == nullptr) return {};
    std::vector<double> samples(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_double(f, samples.data(), info.frames);
    sf_close(f);
    return samples;
  }

  riser::test::TempFolder folder_;
  // Taken from folder_, which must stay declared before it, because members are initialized in the
  // order of their declaration.
  const fs::path& dir_ = folder_.path();
};

TEST_F(WavFileTest, ChannelsComeBackInterleavedOverSeveralBlocks) {
  // Values no conversion leaves alone, and beyond full scale: nothing is clipped.
  const std::vector<double> left1{0.5, -0.25, 3.0};
  // The smallest double survives in a 64-bit file and becomes 0 in a 32-bit one.
  const std::vector<double> right1{-1.5, 0.125, std::numeric_limits<double>::denorm_min()};
  const std::vector<double> left2{1e-30, -2.0};
  const std::vector<double> right2{0.75, 0.0};
  // Left and right alternate. The first block's three frames give six samples and the second
  // block's two frames give four.
  const std::vector<double> expected{0.5, -1.5, -0.25, 0.125, 3.0, std::numeric_limits<double>::denorm_min(),
                                     1e-30, 0.75, -2.0, 0.0};
  for (int bits : {32, 64}) {
    SCOPED_TRACE(bits);
    const fs::path target = dir_ / ("take" + std::to_string(bits) + ".wav");
    std::string error;
    std::unique_ptr<WavFile> wav = WavFile::create(target, 44100, 2, bits, error);
    ASSERT_NE(wav, nullptr) << error;
    if (bits == 64) {
      // The pointer type tells write the sample size, and the number of pointers tells it the
      // channel count. The count passed with them is in frames.
      const double* block1[] = {left1.data(), right1.data()};
      const double* block2[] = {left2.data(), right2.data()};
      ASSERT_TRUE(wav->write(block1, 3, error)) << error;
      ASSERT_TRUE(wav->write(block2, 2, error)) << error;
    } else {
      // The same values rounded to float, in the order left 1, right 1, left 2, right 2, so the
      // first block uses entries 0 and 1 and the second uses 2 and 3.
      std::vector<std::vector<float>> f;
      for (const auto* v : {&left1, &right1, &left2, &right2}) f.emplace_back(v->begin(), v->end());
      const float* block1[] = {f[0].data(), f[1].data()};
      const float* block2[] = {f[2].data(), f[3].data()};
      ASSERT_TRUE(wav->write(block1, 3, error)) << error;
      ASSERT_TRUE(wav->write(block2, 2, error)) << error;
    }
    EXPECT_FALSE(fs::exists(target)) << "only once committed";
    ASSERT_TRUE(wav->commit(error)) << error;

    SF_INFO info;
    const std::vector<double> samples = readBack(target, info);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, bits == 64 ? SF_FORMAT_DOUBLE : SF_FORMAT_FLOAT);
    ASSERT_EQ(samples.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // A 32-bit file can only give back the value rounded to float, so 1e-30 is compared with its
      // nearest float. Beyond that rounding no difference is allowed.
      const double want = bits == 64 ? expected[i] : static_cast<double>(static_cast<float>(expected[i]));
      EXPECT_EQ(samples[i], want) << "sample " << i;
    }
  }
}

TEST_F(WavFileTest, BlocksAcrossTheGatheredWritesComeBackInOrder) {
  // Blocks that straddle the writes of kFramesPerWrite frames, in stereo and in three channels.
  const std::size_t blockFrames = WavFile::kFramesPerWrite / 3 + 7;
  // Two full writes and a rest of 1000 frames, which must reach the file as well although it does
  // not fill a write.
  const std::size_t totalFrames = 2 * WavFile::kFramesPerWrite + 1000;
  for (int channels : {2, 3}) {
    SCOPED_TRACE(channels);
    const fs::path target = dir_ / ("long" + std::to_string(channels) + ".wav");
    std::string error;
    std::unique_ptr<WavFile> wav = WavFile::create(target, 48000, channels, 64, error);
    ASSERT_NE(wav, nullptr) << error;
    // Sample value: frame + channel / 4, exact in double.
    std::vector<std::vector<double>> block(static_cast<std::size_t>(channels), std::vector<double>(blockFrames));
    for (std::size_t start = 0; start < totalFrames; start += blockFrames) {
      const std::size_t frames = std::min(blockFrames, totalFrames - start);
      std::vector<const double*> pointers;
      for (int c = 0; c < channels; ++c) {
        // Frame 5 of channel 1 holds 5.25. The channel part stays below 1, so each sample of the
        // file has a value of its own, and a swapped, lost or repeated one shows up.
        for (std::size_t i = 0; i < frames; ++i) block[c][i] = static_cast<double>(start + i) + c / 4.0;
        pointers.push_back(block[c].data());
      }
      // The same buffers are filled again on the next turn, so write must be done with the samples
      // when it returns.
      ASSERT_TRUE(wav->write(pointers, static_cast<std::int64_t>(frames), error)) << error;
    }
    ASSERT_TRUE(wav->commit(error)) << error;

    SF_INFO info;
    const std::vector<double> samples = readBack(target, info);
    ASSERT_EQ(samples.size(), totalFrames * static_cast<std::size_t>(channels));
    std::size_t wrong = 0;
    for (std::size_t f = 0; f < totalFrames; ++f) {
      for (int c = 0; c < channels; ++c) {
        if (samples[f * channels + c] != static_cast<double>(f) + c / 4.0) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0u);
  }
}

// The inner scope destroys the writer without a commit. That has to happen before the folder is
// listed, since the destructor is what removes the temporary file.
TEST_F(WavFileTest, RefusesSamplesThatAreNotTheFilesAndLeavesNoFileUncommitted) {
  const fs::path target = dir_ / "refused.wav";
  {
    std::string error;
    std::unique_ptr<WavFile> wav = WavFile::create(target, 48000, 2, 64, error);
    ASSERT_NE(wav, nullptr) << error;
    const float samples[] = {0.5f};
    // Two channels as the file expects, both pointing at the same sample, so the sample size is
    // the only thing wrong.
    const float* two32[] = {samples, samples};
    EXPECT_FALSE(wav->write(two32, 1, error)) << "32-bit samples for a 64-bit file";
    EXPECT_FALSE(error.empty());
    const double wide[] = {0.5};
    const double* one64[] = {wide};
    // Cleared so that the second refusal has to supply a message of its own.
    error.clear();
    EXPECT_FALSE(wav->write(one64, 1, error)) << "one channel for a file of two";
    EXPECT_FALSE(error.empty());
  }
  EXPECT_TRUE(riser::test::TempFolder::entriesOf(dir_).empty()) << "the temporary file is removed";
}

}  // namespace
