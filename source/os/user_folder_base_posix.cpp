// The XDG data home stands in for the roaming application-data folder. Reading the
// environment is the only way to find a per-user folder here.

#include <cstdlib>

#include "os/user_folder_base.h"

namespace riser {

bool xdgDataHome(const char* xdgDataHomeValue, const char* homeValue, std::filesystem::path& folder) {
  if (xdgDataHomeValue != nullptr && *xdgDataHomeValue != '\0') {
    std::filesystem::path data(xdgDataHomeValue);
    if (data.is_absolute()) {
      folder = std::move(data);
      return true;
    }
  }
  if (homeValue == nullptr || *homeValue == '\0') return false;
  std::filesystem::path home(homeValue);
  if (!home.is_absolute()) return false;
  folder = home / ".local" / "share";
  return true;
}

bool locateUserDataFolder(NativeWindow /*owner*/, std::filesystem::path& folder) {
  return xdgDataHome(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), folder);
}

}  // namespace riser
