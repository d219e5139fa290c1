#pragma once
// The scene cameras and the mapping between screen points and the table.
// Screen points are in the logical 16:9 layout: pixels with the origin at the
// bottom left and y up (the same space as pointer events and the UI tree).

#include <optional>

#include "engine/view/math3d.h"

namespace pool {

class Camera {
 public:
  enum class Kind { Perspective, Orthographic };

  /// The match camera the aiming code expects: straight down onto the table,
  /// orthographic, +x to the right of the screen and +z up; a screen point maps
  /// to exactly one table point.
  static Camera TopDown(float half_height = 12.5f);
  /// A perspective view of the whole table from behind the head string.
  static Camera Perspective3D();

  Kind kind = Kind::Orthographic;
  float fov_y_deg = 40;     // perspective
  float half_height = 12.5f;  // orthographic: half the visible height in table units
  float near_plane = 0.5f, far_plane = 400;

  void SetPose(Vec3 position, Vec3 euler_deg);
  void LookAt(Vec3 position, Vec3 target, Vec3 up = {0, 1, 0});
  Vec3 Position() const { return {world_.at(0, 3), world_.at(1, 3), world_.at(2, 3)}; }
  Vec3 Forward() const { return {world_.at(0, 2), world_.at(1, 2), world_.at(2, 2)}; }

  gfx::Mat4 View() const;
  gfx::Mat4 Projection(float aspect) const;
  gfx::Mat4 ViewProjection(Vec2 screen) const { return Projection(screen.x / screen.y) * View(); }

  /// The screen point of a world point, for a screen of the given size; z is the
  /// depth in 0..1 (0 at the near plane).
  Vec3 WorldToScreen(Vec3 world, Vec2 screen) const;
  /// The world point where the ray through a screen point meets the plane y =
  /// plane_y; none when the ray runs parallel to it or points away.
  std::optional<Vec3> ScreenToPlane(Vec2 point, Vec2 screen, float plane_y = 0) const;
  /// The ray through a screen point: origin on the near plane and unit direction.
  void ScreenRay(Vec2 point, Vec2 screen, Vec3* origin, Vec3* direction) const;

 private:
  gfx::Mat4 world_;  // camera to world: columns right, up, forward, position
};

}  // namespace pool
