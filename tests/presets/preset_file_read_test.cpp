/*
 * Checks loading from real files and from a stream whose reported size can differ from what it
 * holds. The file tests write bytes into a temporary folder and call readPresetFile(). The stream
 * tests drive readPresetStream() through ScriptedBuffer, which also counts the bytes it gives out.
 * Both start from a sentinel preset and stale error text, so a failure must replace the text and
 * leave the sentinel as it was.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <istream>
#include <set>
#include <streambuf>
#include <string>
#include <vector>

#include "preset_file_test_support.h"
#include "preset_test_support.h"
#include "presets/preset_blob.h"
#include "presets/preset_file.h"
#include "temp_folder.h"

namespace riser {
namespace {

constexpr const char* kOpenMessage = "Cannot open this preset file.";
constexpr const char* kSizeMessage = "The preset file is too large or unreadable.";
constexpr const char* kShortReadMessage = "Cannot read the complete preset file.";
constexpr const char* kUnexpectedMessage = "Cannot read this preset file.";
constexpr const char* kNotAPresetMessage = "This is not a Velkor Ascentra 1.1 .ascpreset file.";
constexpr const char* kLayoutMessage = "The preset is incomplete or invalid.";
constexpr const char* kChecksumMessage = "The preset is damaged (checksum mismatch).";

std::vector<std::uint8_t> encoded(const PresetData& preset) {
  std::vector<std::uint8_t> blob;
  std::string error;
  // Records the failure without stopping, since ASSERT macros cannot be used in a function that
  // returns a value.
  if (!encodePresetBlob(preset, blob, error)) ADD_FAILURE() << error;
  return blob;
}

// A magic and version 1 at the front, zeros after: it passes the decoder's first two checks.
std::vector<std::uint8_t> headerThenZeros(std::size_t size) {
  std::vector<std::uint8_t> bytes(size, 0);
  // The length is given explicitly because the zeros in the version would end a C string. The
  // caller must ask for at least 12 bytes.
  std::memcpy(bytes.data(), "VKAPREST\x01\x00\x00\x00", 12);
  return bytes;
}

class ReadPresetFile : public ::testing::Test {
 protected:
  struct Result {
    bool ok;
    PresetData preset;
    std::string error;
  };

  Result read(const std::filesystem::path& file) {
    Result r{false, test::sentinelPreset(), "stale text"};
    r.ok = readPresetFile(file, r.preset, r.error);
    return r;
  }

  // GoogleTest builds a new fixture for each test, so no test sees another's files.
  test::TempFolder folder;
};

TEST_F(ReadPresetFile, ValidFileGivesItsPreset) {
  const PresetData saved = test::makePreset("Bright Lift", 3);
  const std::filesystem::path file = folder.path() / "Bright Lift.ascpreset";
  test::writeBytes(file, encoded(saved));

  const Result r = read(file);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.error, "");
  EXPECT_TRUE(test::sameStoredPreset(r.preset, saved));
}

TEST_F(ReadPresetFile, FailuresGiveTheirMessageAndLeaveThePresetAlone) {
  std::vector<std::uint8_t> spoiled = encoded(test::makePreset("Spoiled", 1));
  // Offset 25 falls inside the name, which starts at 20, and turns the 'e' of "Spoiled" into 'd'.
  // The name and layout stay valid, so only the checksum can object.
  spoiled[25] ^= 0x01;
  std::vector<std::uint8_t> extended = encoded(test::makePreset("Extended", 2));
  // The header describes 384 + 8 = 392 bytes and the file has 393. The layout message shows that
  // the length is compared before the checksum.
  extended.push_back(0);

  struct Case {
    const char* label;
    std::vector<std::uint8_t> contents;
    const char* message;
  };
  // An empty file counts as read and is turned down by the decoder, not by the reader. 65536 bytes
  // is the largest size that still reaches the decoder.
  const Case cases[] = {
      {"empty file", {}, kNotAPresetMessage},
      // Within the limit, so read in full and judged by the decoder's layout check.
      {"65536 bytes", headerThenZeros(65536), kLayoutMessage},
      {"65537 bytes", headerThenZeros(65537), kSizeMessage},
      {"one byte too many for its header", extended, kLayoutMessage},
      {"one changed byte", spoiled, kChecksumMessage},
  };
  for (const Case& c : cases) {
    // The label doubles as the file name, so it may hold only characters that file systems accept.
    const std::filesystem::path file = folder.path() / (std::string(c.label) + ".ascpreset");
    test::writeBytes(file, c.contents);
    const Result r = read(file);
    EXPECT_FALSE(r.ok) << c.label;
    EXPECT_EQ(r.error, c.message) << c.label;
    EXPECT_TRUE(test::isSentinel(r.preset)) << c.label;
  }
}

TEST_F(ReadPresetFile, MissingFileCannotBeOpened) {
  const Result r = read(folder.path() / "missing.ascpreset");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, kOpenMessage);
  EXPECT_TRUE(test::isSentinel(r.preset));
}

TEST_F(ReadPresetFile, DirectoryGivesAReadMessageAndNoPreset) {
  const std::filesystem::path directory = folder.path() / "Folder.ascpreset";
  std::filesystem::create_directory(directory);

  const Result r = read(directory);
  EXPECT_FALSE(r.ok);
  // Platforms differ in whether opening a directory fails at once or only when its size or
  // contents are asked for. Each reader message is accepted, but a decoder message would mean that
  // something had been read as a preset.
  const std::set<std::string> readMessages = {kOpenMessage, kSizeMessage, kShortReadMessage, kUnexpectedMessage};
  EXPECT_EQ(readMessages.count(r.error), 1u) << r.error;
  EXPECT_TRUE(test::isSentinel(r.preset));
}

// A stream that claims a size of its own and hands out only the bytes it holds, counting them.
class ScriptedBuffer : public std::streambuf {
 public:
  ScriptedBuffer(std::vector<char> bytes, std::streamoff claimedSize, bool seekable)
      : bytes_(std::move(bytes)), claimedSize_(claimedSize), seekable_(seekable) {}

  std::size_t bytesHandedOut() const { return handedOut_; }

 protected:
  int_type underflow() override {
    // Ends at the bytes really held, whatever size was claimed, which is how a short read comes
    // about.
    if (position_ >= static_cast<std::streamoff>(bytes_.size())) return traits_type::eof();
    char* begin = bytes_.data() + position_;
    char* end = bytes_.data() + bytes_.size();
    // Counts all the bytes made available in one go, even if the reader takes fewer. Zero
    // therefore means that no read was tried on a buffer with contents.
    handedOut_ += static_cast<std::size_t>(end - begin);
    position_ = static_cast<std::streamoff>(bytes_.size());
    setg(begin, begin, end);
    // A plain return of the char could turn the byte 0xFF into -1, which is the end-of-file value.
    return traits_type::to_int_type(*begin);
  }

  pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override {
    // -1 is how a stream buffer reports a failed seek, so tellg() gives no size.
    if (!seekable_) return pos_type(off_type(-1));
    // position_ stands at the end of what was handed out, so the unread part is taken off. With
    // 392 bytes handed out and 100 consumed, the result is 392 - 292 = 100.
    const std::streamoff current = position_ - (egptr() - gptr());
    const std::streamoff base = direction == std::ios_base::beg   ? 0
                                : direction == std::ios_base::end ? claimedSize_
                                                                  : current;
    return moveTo(base + offset);
  }

  pos_type seekpos(pos_type position, std::ios_base::openmode) override {
    if (!seekable_) return pos_type(off_type(-1));
    return moveTo(position);
  }

 private:
  pos_type moveTo(std::streamoff position) {
    // Drops the bytes handed out earlier, so the next read calls underflow() at the new position.
    setg(nullptr, nullptr, nullptr);
    position_ = position;
    return pos_type(position);
  }

  std::vector<char> bytes_;
  std::streamoff claimedSize_;
  bool seekable_;
  std::streamoff position_ = 0;
  std::size_t handedOut_ = 0;
};

struct StreamResult {
  bool ok;
  std::string error;
  std::size_t bytesHandedOut;
  bool untouched;
};

StreamResult readScripted(const std::vector<std::uint8_t>& bytes, std::streamoff claimedSize, bool seekable) {
  ScriptedBuffer buffer(std::vector<char>(bytes.begin(), bytes.end()), claimedSize, seekable);
  std::istream in(&buffer);
  PresetData preset = test::sentinelPreset();
  StreamResult r{false, "stale text", 0, false};
  r.ok = readPresetStream(in, preset, r.error);
  r.bytesHandedOut = buffer.bytesHandedOut();
  r.untouched = test::isSentinel(preset);
  return r;
}

TEST(ReadPresetStream, ReadsExactlyTheSizeTheStreamReports) {
  const std::vector<std::uint8_t> blob = encoded(test::makePreset("Scripted", 4));
  const auto size = static_cast<std::streamoff>(blob.size());

  const StreamResult whole = readScripted(blob, size, true);
  EXPECT_TRUE(whole.ok) << whole.error;
  EXPECT_EQ(whole.error, "");

  // Bytes past the reported end are not part of the preset.
  std::vector<std::uint8_t> trailing = blob;
  // Reading to the real end would give the decoder three bytes too many, which it rejects as a
  // layout error.
  trailing.insert(trailing.end(), {1, 2, 3});
  const StreamResult prefix = readScripted(trailing, size, true);
  EXPECT_TRUE(prefix.ok) << prefix.error;

  // The stream claims 392 bytes and runs dry after 100.
  const StreamResult shortRead = readScripted(std::vector<std::uint8_t>(blob.begin(), blob.begin() + 100), size, true);
  EXPECT_FALSE(shortRead.ok);
  EXPECT_EQ(shortRead.error, kShortReadMessage);
  EXPECT_TRUE(shortRead.untouched);
}

TEST(ReadPresetStream, SizeBeyondTheLimitOrUnknownStopsBeforeReading) {
  const std::vector<std::uint8_t> blob = encoded(test::makePreset("Scripted", 5));
  const auto size = static_cast<std::streamoff>(blob.size());
  struct Case {
    const char* label;
    std::streamoff claimedSize;
    bool seekable;
  };
  // The buffer holds a valid preset in each row, so only the reported size can cause the refusal.
  // The last row has an acceptable size but no way to ask for it.
  const Case cases[] = {
      {"65537 bytes", 65537, true},
      {"a huge size", std::streamoff(1) << 40, true},
      {"not seekable", size, false},
  };
  for (const Case& c : cases) {
    const StreamResult r = readScripted(blob, c.claimedSize, c.seekable);
    EXPECT_FALSE(r.ok) << c.label;
    EXPECT_EQ(r.error, kSizeMessage) << c.label;
    // The size has to be judged before the first byte is fetched, so a huge claim costs nothing.
    EXPECT_EQ(r.bytesHandedOut, 0u) << c.label;
    EXPECT_TRUE(r.untouched) << c.label;
  }
}

}  // namespace
}  // namespace riser
