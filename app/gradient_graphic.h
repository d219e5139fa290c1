#pragma once
// A rectangle shaded between four corner colours: one quad whose corners
// carry their colours, blended across it by the window.

#include "engine/ui/widgets.h"

namespace pool {

class GradientGraphic : public Graphic {
 public:
  Color topLeftColor{1, 1, 1, 1}, topRightColor{1, 1, 1, 1};
  Color bottomLeftColor{1, 1, 1, 1}, bottomRightColor{1, 1, 1, 1};

  /// Vertices 0 bottom-left, 1 bottom-right, 2 top-left, 3 top-right over
  /// `rect`, picture coordinate (0, 0); triangles (0, 2, 1) and (2, 3, 1).
  bool BuildMesh(const Rect& rect, UiMesh& mesh) const override;
};

}  // namespace pool
