#pragma once

namespace riser {

/// The folder of the loaded module, ending in a backslash; empty if unknown.
const wchar_t* moduleFolder();

}  // namespace riser
