#pragma once
// The parameters as the stages read them: one value per parameter, indexed by ParamId.

#include <array>

#include "params/param_ids.h"

namespace riser {

using ParamValues = std::array<double, kParamCount>;

}  // namespace riser
