#pragma once
// What some hosts need that the VST 3 rules do not say, by the name the host gives itself.

#include <string_view>

#include "params/ascii_case.h"

namespace riser {

/// Ardour 7 (and Mixbus, which is built on it) holds a lock while it loads a preset and takes
/// the same lock in restartComponent when called from its user-interface thread, so a restart
/// asked for while it loads a program hangs it.
constexpr bool hostHangsOnRestartInPresetLoads(std::string_view hostName) {
  return startsWithIgnoringAsciiCase(hostName, "ardour") || startsWithIgnoringAsciiCase(hostName, "mixbus");
}

}  // namespace riser
