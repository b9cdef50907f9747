/*
 * Filters and searches a null-terminated array of NAME=value strings, and looks programs up in a
 * PATH value. The filtered list owns copies, while a looked-up value is a view into the caller's
 * array and must not outlive it.
 */
#include "gui_x11/child_environment.h"

#include <unistd.h>

#include <array>

namespace riser {
namespace {

constexpr std::array<std::string_view, 2> kRemoved = {"LD_LIBRARY_PATH", "LD_PRELOAD"};

}  // namespace

std::vector<std::string> childEnvironment(const char* const* environment) {
  std::vector<std::string> kept;
  for (const char* const* entry = environment; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    bool removed = false;
    for (const std::string_view variable : kRemoved) removed = removed || name == variable;
    if (!removed) kept.emplace_back(text);
  }
  return kept;
}

std::string_view environmentValue(const char* const* environment, std::string_view name) {
  for (const char* const* entry = environment; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    // The '=' must follow the name directly, so PATH doesn't match "PATHS=x"; the size test comes
    // first to keep that index in range.
    if (text.size() > name.size() && text.substr(0, name.size()) == name && text[name.size()] == '=') {
      return text.substr(name.size() + 1);
    }
  }
  return {};
}

std::filesystem::path findProgram(std::string_view name, std::string_view path) {
  while (!path.empty()) {
    const std::size_t end = path.find(':');
    const std::string_view folder = path.substr(0, end);
    // Cut before the empty-folder test, so that its continue still advances: "/a::/b" gives "/a",
    // "", "/b".
    path = end == std::string_view::npos ? std::string_view{} : path.substr(end + 1);
    if (folder.empty()) continue;
    std::filesystem::path candidate = std::filesystem::path(folder) / name;
    std::error_code error;
    // With the error_code overload, an unreadable folder counts as no match instead of throwing.
    if (std::filesystem::is_regular_file(candidate, error) && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace riser
