#pragma once
// Where the design canvas lies in the editor's window: scaled, and moved by a whole number of
// pixels. Paints draw through it and mouse positions go back through it to design units.

#include "editor/hit_test.h"

namespace riser {

/// A point on the design canvas.
struct DesignPoint {
  double x = 0.0;
  double y = 0.0;
};

struct PicturePlacement {
  double scale = 1.0;  // pixels per design unit
  int x = 0;           // the canvas's top-left corner in client pixels
  int y = 0;

  DesignPoint toDesign(int clientX, int clientY) const {
    return DesignPoint{(clientX - x) / scale, (clientY - y) / scale};
  }
  /// A design point in client pixels, each coordinate truncated toward zero before the move.
  ClientPoint toClient(double designX, double designY) const {
    const ClientPoint scaled = scaledClientPoint(designX, designY, scale);
    return ClientPoint{scaled.x + x, scaled.y + y};
  }
};

}  // namespace riser
