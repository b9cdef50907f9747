#pragma once
// The desktop's scale on X11: the Xft.dpi resource of the X server's resource database, which
// desktops set for their scale (96 dots per inch is 1). Pure: the resource text is given.

#include <optional>
#include <string_view>

namespace riser {

/// The value of the Xft.dpi resource in a resource manager string ("name:\tvalue" lines, as
/// XResourceManagerString gives them): its last line whose value is a number above 0, read
/// without the process locale; none when there is none.
std::optional<double> xftDpi(std::string_view resources);

/// The scale for the resources: Xft.dpi / 96, or 1 without it.
double scaleFromXftDpi(std::string_view resources);

}  // namespace riser
