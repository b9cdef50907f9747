#pragma once
// Keeps cairo in the process once the module that linked it has unloaded.

namespace riser {

/// Makes the loaded cairo library, and with it what it loaded (pixman, fontconfig, FreeType),
/// stay in the process when the module unloads. pixman makes its implementations when it is
/// loaded, and fontconfig and cairo fill caches on first use, and none of them frees that when
/// unloaded: a host that loads and unloads the module again and again, as plug-in scans do,
/// would lose the memory every time. False when the library could not be found.
bool keepCairoLoaded();

}  // namespace riser
