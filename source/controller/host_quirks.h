#pragma once
// What some hosts need that the VST 3 rules do not say, by the name the host gives itself.

#include <string_view>

namespace riser {

/// Ardour 7 (and Mixbus, which is built on it) holds a lock while it loads a preset and takes
/// the same lock in restartComponent when called from its user-interface thread, so a restart
/// asked for while it loads a program hangs it.
constexpr bool hostHangsOnRestartInPresetLoads(std::string_view hostName) {
  const auto startsWith = [hostName](std::string_view prefix) {
    if (hostName.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      char c = hostName[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != prefix[i]) return false;
    }
    return true;
  };
  return startsWith("ardour") || startsWith("mixbus");
}

}  // namespace riser
