/*
 * Finds the snapshots of one class by file name alone; no picture is opened. findSnapshots walks
 * the folder and passes the name of each regular file to snapshotScaleFactor, which strips the
 * class ID, the middle part and the extension in turn and reads what is left as the scale. A name
 * that fails one of these steps is left out without an error.
 */
#include "moduleinfo/snapshot_files.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "cli/number_text.h"

namespace riser::moduleinfo {
namespace {

// Also checks that the characters are hex digits, so two equal texts that hold anything else still
// do not match.
bool sameHexDigits(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // ASCII only: the locale's idea of letters plays no part in a class ID.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
    const char ca = lower(a[i]);
    const bool hexDigit = (ca >= '0' && ca <= '9') || (ca >= 'a' && ca <= 'f');
    if (!hexDigit || ca != lower(b[i])) return false;
  }
  return true;
}

// "2", "2.0", "1.5": digits with at most one decimal point, nothing else.
std::optional<double> readScale(std::string_view text) {
  if (text.empty() || text.front() == '.' || text.back() == '.') return std::nullopt;
  if (std::count(text.begin(), text.end(), '.') > 1) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); })) {
    return std::nullopt;
  }
  const std::optional<double> value = cli::readNumber(text);
  // The negated comparison turns away zero and not-a-number alike.
  if (!value || !(*value > 0.0)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> snapshotScaleFactor(std::string_view fileName, std::string_view cid) {
  constexpr std::string_view kMiddle = "_snapshot";
  constexpr std::string_view kExtension = ".png";
  // The shortest name has 32 + 9 + 4 = 45 characters. With that settled first, the cuts below stay
  // inside the name and the size minus four cannot wrap.
  if (cid.size() != 32 || fileName.size() < cid.size() + kMiddle.size() + kExtension.size()) return std::nullopt;
  if (!sameHexDigits(fileName.substr(0, cid.size()), cid)) return std::nullopt;
  fileName.remove_prefix(cid.size());
  if (fileName.substr(0, kMiddle.size()) != kMiddle) return std::nullopt;
  fileName.remove_prefix(kMiddle.size());
  if (fileName.substr(fileName.size() - kExtension.size()) != kExtension) return std::nullopt;
  fileName.remove_suffix(kExtension.size());
  if (fileName.empty()) return 1.0;
  // "_<scale>x"
  if (fileName.size() < 3 || fileName.front() != '_' || fileName.back() != 'x') return std::nullopt;
  // "_2.0x" leaves "2.0"; the minimum of three characters above leaves at least one for the
  // number.
  return readScale(fileName.substr(1, fileName.size() - 2));
}

std::vector<SnapshotEntry> findSnapshots(const std::filesystem::path& bundle, std::string_view cid) {
  std::vector<SnapshotEntry> found;
  std::error_code ec;
  std::filesystem::directory_iterator it(bundle / std::filesystem::path(std::string(kSnapshotFolder)), ec);
  // An error ends the loop, a missing folder before the first step; entries found until then are
  // kept.
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::error_code statusError;
    if (!it->is_regular_file(statusError)) continue;
    const std::u8string name8 = it->path().filename().u8string();
    const std::string name(name8.begin(), name8.end());
    if (const std::optional<double> scale = snapshotScaleFactor(name, cid)) {
      found.push_back(SnapshotEntry{*scale, std::string(kSnapshotFolder) + "/" + name});
    }
  }
  // Directory order is unspecified. "_2x" and "_2.0x" give the same factor, so the path settles
  // their order.
  std::sort(found.begin(), found.end(), [](const SnapshotEntry& a, const SnapshotEntry& b) {
    return a.scaleFactor != b.scaleFactor ? a.scaleFactor < b.scaleFactor : a.path < b.path;
  });
  return found;
}

}  // namespace riser::moduleinfo
