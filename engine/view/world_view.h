#pragma once
// What the window shows of the table for one device, reached as
// engine.Context<WorldView>(): the 3D scene (balls, cue, lines, particles) and
// its camera. Game code fills it every frame; headless it is plain data that
// nobody draws.

#include <iterator>
#include <optional>
#include <vector>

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
  /// Appends the camera and the scene as plain numbers: equal records draw
  /// the same 3D picture, so a frame that records the same need not be drawn.
  void AppendRecord(std::vector<float>& out) const {
    const gfx::Mat4 vp = camera.ViewProjection({kLayoutWidth, kLayoutHeight});
    out.insert(out.end(), std::begin(vp.m), std::end(vp.m));
    const Vec3 eye = camera.Position(), forward = camera.Forward();
    out.insert(out.end(), {eye.x, eye.y, eye.z, forward.x, forward.y, forward.z});
    AppendSceneRecord(scene, out);
  }
  /// The layout point where a table point shows.
  Vec2 TableToScreen(Vec3 world) const {
    Vec3 s = camera.WorldToScreen(world, {kLayoutWidth, kLayoutHeight});
    return {s.x, s.y};
  }
};

}  // namespace pool
