#pragma once
// The two class IDs of the module as the SDK's FUIDs.

#include "identity/identity.h"
#include "pluginterfaces/base/funknown.h"

namespace riser {

inline Steinberg::FUID fuidOf(const ClassIdWords& words) {
  return Steinberg::FUID(words[0], words[1], words[2], words[3]);
}

inline const Steinberg::FUID kProcessorUID = fuidOf(kProcessorClassId);
inline const Steinberg::FUID kControllerUID = fuidOf(kControllerClassId);

}  // namespace riser
