#include "editor/drag.h"

#include "params/parameter_table.h"

namespace riser {

double dragValue(double startValue, int startY, int y, bool fine, double contentScale) {
  const double factor = fine ? kFineDragFactor : kDragFactor;
  return startValue + static_cast<double>(startY - y) * factor / contentScale;
}

double wheelStep(std::uint32_t id, bool fine) {
  const std::int32_t steps = isParamId(id) ? kParameterSpecs[id].stepCount : 0;
  if (steps != 0) return 1.0 / static_cast<double>(steps);
  return fine ? kFineWheelStep : kWheelStep;
}

double wheelValue(double current, int delta, double step) {
  // A fraction of a notch (high-resolution wheels) moves a fraction of a step.
  return current + static_cast<double>(delta) / kWheelNotchDelta * step;
}

}  // namespace riser
