/*
 * Turns a camera pose into matrices and maps points between world and screen in both directions.
 * SetPose and LookAt each replace the whole camera-to-world matrix, which View inverts and
 * ViewProjection joins with Projection. WorldToScreen applies that product, ScreenRay its inverse,
 * and ScreenToPlane cuts the resulting ray with a horizontal plane. Nothing is cached, so a
 * changed pose or field counts from the next call.
 */
#include "engine/view/camera.h"

#include <cmath>

namespace pool {

using gfx::Mat4;
using gfx::Vec4;

Camera Camera::TopDown(float half_height) {
  Camera c;
  c.kind = Kind::Orthographic;
  c.half_height = half_height;
  c.SetPose({0, 50, 0}, {90, 0, 0});
  return c;
}

Camera Camera::Perspective3D() {
  Camera c;
  c.kind = Kind::Perspective;
  c.fov_y_deg = 42;
  c.LookAt({0, 27, -27}, {0, -2, -1.0f});
  return c;
}

void Camera::SetPose(Vec3 position, Vec3 euler_deg) {
  world_ = Mat4::Translate(position) * Mat4::Euler(euler_deg);
}

void Camera::LookAt(Vec3 position, Vec3 target, Vec3 up) {
  Vec3 f = gfx::Normalize(target - position);
  Vec3 r = gfx::Normalize(Cross(up, f));
  // With up parallel to the view there is no cross product; x as right gives a straight-down view
  // +z as its up.
  if (Length(r) == 0) r = {1, 0, 0};
  Vec3 u = Cross(f, r);
  world_ = Mat4::FromAxes(r, u, f, position);
}

Mat4 Camera::View() const {
  // The world is left-handed; eye space for OpenGL looks down -z, hence the flip.
  return Mat4::Scale({1, 1, -1}) * world_.Inverse();
}

Mat4 Camera::Projection(float aspect) const {
  if (kind == Kind::Perspective) return Mat4::Perspective(fov_y_deg, aspect, near_plane, far_plane);
  float hw = half_height * aspect;
  return Mat4::Ortho(-hw, hw, -half_height, half_height, near_plane, far_plane);
}

Vec3 Camera::WorldToScreen(Vec3 world, Vec2 screen) const {
  Vec4 c = ViewProjection(screen) * Vec4{world.x, world.y, world.z, 1};
  if (c.w == 0) return {};
  float x = c.x / c.w, y = c.y / c.w, z = c.z / c.w;
  return {(x + 1) * 0.5f * screen.x, (y + 1) * 0.5f * screen.y, (z + 1) * 0.5f};
}

void Camera::ScreenRay(Vec2 point, Vec2 screen, Vec3* origin, Vec3* direction) const {
  Mat4 inv = ViewProjection(screen).Inverse();
  float nx = point.x / screen.x * 2 - 1, ny = point.y / screen.y * 2 - 1;
  // Depths -1 and 1 lie on the near and far planes; dividing by w turns both into world positions
  // under either projection.
  Vec4 a = inv * Vec4{nx, ny, -1, 1};
  Vec4 b = inv * Vec4{nx, ny, 1, 1};
  Vec3 pa{a.x / a.w, a.y / a.w, a.z / a.w};
  Vec3 pb{b.x / b.w, b.y / b.w, b.z / b.w};
  *origin = pa;
  *direction = gfx::Normalize(pb - pa);
}

std::optional<Vec3> Camera::ScreenToPlane(Vec2 point, Vec2 screen, float plane_y) const {
  Vec3 o, d;
  ScreenRay(point, screen, &o, &d);
  if (std::fabs(d.y) < 1e-7f) return std::nullopt;
  float t = (plane_y - o.y) / d.y;
  // Distance counts from the near plane: TopDown meets y = 0 at t = 49.5, not 50.
  if (t < 0) return std::nullopt;
  Vec3 p = o + d * t;
  p.y = plane_y;
  return p;
}

}  // namespace pool
