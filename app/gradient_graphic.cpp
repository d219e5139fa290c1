/*
 * Shades a rectangle by replacing the mesh's content with one quad, split into two triangles along
 * the edge between vertices 1 and 2.
 */
#include "app/gradient_graphic.h"

namespace pool {

bool GradientGraphic::BuildMesh(const Rect& r, UiMesh& mesh) const {
  mesh.vertices = {
      {{r.x, r.y}, bottomLeftColor, {0, 0}},
      {{r.x + r.width, r.y}, bottomRightColor, {0, 0}},
      {{r.x, r.y + r.height}, topLeftColor, {0, 0}},
      {{r.x + r.width, r.y + r.height}, topRightColor, {0, 0}},
  };
  mesh.triangles = {0, 2, 1, 2, 3, 1};
  return true;
}

}  // namespace pool
