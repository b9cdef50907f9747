/*
 * Clamps a wanted value and snaps it to the parameter's steps; unknown ids are only clamped.
 */
#include "editor/edit_value.h"

#include "params/parameter_table.h"
#include "params/value_mapping.h"

namespace riser {

double editValue(std::uint32_t id, double value) {
  const double clamped = sanitizeNormalized(value);
  const std::int32_t steps = isParamId(id) ? kParameterSpecs[id].stepCount : 0;
  if (steps == 0) return clamped;
  const auto n = static_cast<double>(steps);
  // With 4 steps, 0.6 becomes 2.4, then 2, then 0.5.
  return roundHalfAway(clamped * n) / n;
}

}  // namespace riser
