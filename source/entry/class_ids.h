#pragma once
// The two class IDs of the module. Hosts store them in projects: never change them.

#include "pluginterfaces/base/funknown.h"

namespace riser {

inline const Steinberg::FUID kProcessorUID(0xC8112129, 0x4050447F, 0xA26EFEF1, 0x13F5C01E);
inline const Steinberg::FUID kControllerUID(0x97324DB4, 0x9FBE494F, 0xAD1DD277, 0x3E8EB6D9);

}  // namespace riser
