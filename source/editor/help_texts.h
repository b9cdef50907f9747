#pragma once
// The footer's help line: a general hint, or the hovered control's parameter and its help.

#include <span>
#include <string>

#include "editor/editor_layout.h"

namespace riser {

/// Shown while no control is hovered.
inline constexpr const char* kIdleHelpText =
    "Drag vertically  /  Shift: fine  /  Double-click: reset  /  Click a menu to choose";

/// The help of one parameter: its own text, or the general one for a parameter without.
const char* parameterHelpText(std::int32_t paramId);

/// The help line for a hovered row of `controls` (-1 or out of range: none hovered):
/// the parameter's name, "  -  ", its help.
std::string helpLineText(std::span<const ControlSpec> controls, int hoverIndex);

}  // namespace riser
