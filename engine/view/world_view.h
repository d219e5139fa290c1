#pragma once
// What the window shows of the table for one device, reached as
// engine.Context<WorldView>(): the 3D scene (balls, cue, lines, particles) and
// its camera. Game code fills it every frame; headless it is plain data that
// nobody draws.

#include <optional>

#include "engine/view/camera.h"
#include "engine/view/layout.h"
#include "engine/view/scene.h"

namespace pool {

struct WorldView {
  SceneView scene;
  Camera camera = Camera::TopDown();

  /// The table point (on the plane y = plane_y) under a screen point in layout
  /// coordinates, as the pointer events give them.
  std::optional<Vec3> TouchToTable(Vec2 layout_point, float plane_y = 0) const {
    return camera.ScreenToPlane(layout_point, {kLayoutWidth, kLayoutHeight}, plane_y);
  }
  /// The layout point where a table point shows.
  Vec2 TableToScreen(Vec3 world) const {
    Vec3 s = camera.WorldToScreen(world, {kLayoutWidth, kLayoutHeight});
    return {s.x, s.y};
  }
};

}  // namespace pool
