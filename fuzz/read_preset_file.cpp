// readPresetFile on a real file holding the fuzzed bytes. Its verdict, message and preset must
// be the blob decoder's on the same bytes (or the size message for a file over 64 KiB); a preset
// it reads must save with savePresetFile and read back unchanged.

#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "fuzz_check.h"
#include "presets/preset_blob.h"
#include "presets/preset_file.h"

namespace {

using namespace riser;
namespace fs = std::filesystem;

bool samePreset(const PresetData& a, const PresetData& b) {
  if (a.name != b.name) return false;
  for (std::size_t id = 0; id < a.values.size(); ++id)
    if (std::bit_cast<std::uint64_t>(a.values[id]) != std::bit_cast<std::uint64_t>(b.values[id])) return false;
  return true;
}

// One folder per fuzzing process, removed when it exits. The path is never destroyed, so the
// exit handler can still use it.
const fs::path& workFolder() {
  static const fs::path* const folder = [] {
    auto* p = new fs::path(fs::temp_directory_path() / ("ascentra-fuzz-preset-file-" + std::to_string(::getpid())));
    fs::create_directories(*p);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(workFolder(), ignored);
    });
    return p;
  }();
  return *folder;
}

PresetData sentinel() {
  PresetData p;
  p.name = "unchanged on failure";
  p.values.fill(0.375);
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path input = workFolder() / "input.ascpreset";
  {
    std::ofstream out(input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    FUZZ_CHECK(out.good());
  }

  PresetData read = sentinel();
  std::string error = "stale message";
  const bool ok = readPresetFile(input, read, error);

  PresetData decoded = sentinel();
  std::string decodeError;
  bool decodeOk = false;
  if (size > kMaxPresetBlobSize) {
    decodeError = "The preset file is too large or unreadable.";
  } else {
    decodeOk = decodePresetBlob(std::span<const std::uint8_t>(data, size), decoded, decodeError);
  }
  FUZZ_CHECK(ok == decodeOk);
  FUZZ_CHECK(error == decodeError);
  FUZZ_CHECK(samePreset(read, decoded));
  if (!ok) return 0;

  const fs::path saved = workFolder() / "saved.ascpreset";
  FUZZ_CHECK(savePresetFile(saved, read, error));
  FUZZ_CHECK(error.empty());
  FUZZ_CHECK(fs::file_size(saved) == 384 + read.name.size());
  PresetData again = sentinel();
  FUZZ_CHECK(readPresetFile(saved, again, error));
  FUZZ_CHECK(samePreset(again, read));
  // Nothing but the two files: no temporary file of the save is left behind.
  FUZZ_CHECK(std::distance(fs::directory_iterator(workFolder()), fs::directory_iterator()) == 2);
  return 0;
}
