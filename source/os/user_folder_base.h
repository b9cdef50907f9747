#pragma once
// Where the per-user folder for application data comes from.

#include <filesystem>

#include "os/native_window.h"

namespace riser {

/// The user's roaming application-data folder on Windows (created by the system if missing);
/// elsewhere the XDG data home. False when it cannot be told.
bool locateUserDataFolder(NativeWindow owner, std::filesystem::path& folder);

#ifndef _WIN32
/// The XDG rule on the two environment values (either may be null): XDG_DATA_HOME when it is
/// an absolute path, otherwise HOME followed by .local/share. False when HOME is unset, empty
/// or relative, so that nothing is ever created relative to the working directory.
bool xdgDataHome(const char* xdgDataHomeValue, const char* homeValue, std::filesystem::path& folder);
#endif

}  // namespace riser
