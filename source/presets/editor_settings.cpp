/*
 * Turns the user's editor scale into one line of text and back, and moves that text to and from a
 * small file. Reading hands a size-limited load to the parser, which starts from the defaults and
 * replaces them only with a value that parses whole and lies in range. Writing builds the text
 * first and passes its bytes to saveFileBytes. In both file functions an exception ends as an
 * ordinary result: default settings or false.
 */
#include "presets/editor_settings.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <system_error>
#include <vector>

#include "presets/preset_file.h"
#include "presets/user_folder.h"

namespace riser {
namespace {

constexpr std::string_view kUserScaleName = "scale";

// Blanks around a name or a value: spaces, tabs, and the carriage return of a CRLF line.
std::string_view trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// A whole value that is a finite number in range, read as the "C" locale writes it.
std::optional<double> numberIn(std::string_view text, double lo, double hi) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  // from_chars stops at the first character it cannot use, so the check that it reached the end is
  // what rejects "1.5x" instead of reading 1.5.
  const std::from_chars_result read = std::from_chars(text.data(), end, value, std::chars_format::general);
  if (text.empty() || read.ec != std::errc() || read.ptr != end) return std::nullopt;
  // from_chars also accepts "nan" and "inf", and a NaN would pass both range comparisons, hence
  // the separate finiteness test.
  if (!std::isfinite(value) || value < lo || value > hi) return std::nullopt;
  return value;
}

}  // namespace

std::string editorSettingsText(const EditorSettings& settings) {
  char number[32];
  // Without a precision, to_chars writes the shortest digits that read back to the same double, so
  // even kMinUserScale, 1/6, returns exactly and stays in range.
  const std::to_chars_result written = std::to_chars(number, number + sizeof number, settings.userScale);
  std::string text(kUserScaleName);
  text += '=';
  text.append(number, written.ec == std::errc() ? written.ptr : number);
  text += '\n';
  return text;
}

EditorSettings parseEditorSettings(std::string_view text) {
  EditorSettings settings;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    if (trimmed(line.substr(0, equals)) != kUserScaleName) continue;
    // An unusable value leaves the earlier one in place: "scale=2" followed by "scale=9" gives 2,
    // since 9 exceeds kMaxUserScale.
    if (const std::optional<double> scale = numberIn(trimmed(line.substr(equals + 1)), kMinUserScale, kMaxUserScale)) {
      settings.userScale = *scale;
    }
  }
  return settings;
}

std::filesystem::path editorSettingsFile(const std::filesystem::path& userDataFolder) {
  // The user preset folder's own parents, without its last component.
  return userDataFolder / kUserPresetFolderComponents[0] / kUserPresetFolderComponents[1] / kEditorSettingsFileName;
}

EditorSettings readEditorSettings(const std::filesystem::path& file) {
  try {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!readFileBytes(file, kMaxEditorSettingsFileSize, bytes, error)) return EditorSettings{};
    return parseEditorSettings(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (...) {
    return EditorSettings{};
  }
}

bool writeEditorSettings(const std::filesystem::path& file, const EditorSettings& settings, FileOperations& files) {
  try {
    std::error_code failure;
    std::filesystem::create_directories(file.parent_path(), failure);
    // The error code is tested, not the return value, which is also false when the folder already
    // exists.
    if (failure) return false;
    const std::string text = editorSettingsText(settings);
    std::string error;
    return saveFileBytes(file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error,
                         files);
  } catch (...) {
    return false;
  }
}

}  // namespace riser
