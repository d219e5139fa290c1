/*
 * Blends a frame toward its successor into one pose per ball, and copies such poses back into a
 * frame, taking balls too far out in x out of play.
 */
#include "shot/frame_view.h"

#include <algorithm>
#include <cmath>

namespace pool {

float LerpAngle(float a, float b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  float delta = std::fmod(b - a, 360.0f);
  if (delta < 0) delta += 360.0f;
  // The signed step now lies in (-180, 180], so 350 to 10 becomes +20; the sum is not wrapped and
  // may reach 360.
  if (delta > 180.0f) delta -= 360.0f;
  return a + delta * t;
}

std::vector<BallPose> FramePoses(const Frame& frame) {
  const Frame& next = *frame.next_frame();
  const float t = std::clamp(frame.dist_fraction, 0.0f, 1.0f);
  std::vector<BallPose> poses(frame.Balls.size());
  for (size_t i = 0; i < frame.Balls.size(); ++i) {
    const Ball& a = frame.Balls[i];
    // A ball the next frame lacks is blended with itself and stands still.
    const Ball& b = i < next.Balls.size() ? next.Balls[i] : a;
    poses[i].r = a.r + (b.r - a.r) * t;
    poses[i].rp = Vec3(LerpAngle(a.rp.x, b.rp.x, t), LerpAngle(a.rp.y, b.rp.y, t), LerpAngle(a.rp.z, b.rp.z, t));
  }
  return poses;
}

void ReadPosesInto(Frame& frame, const std::vector<BallPose>& poses) {
  const size_t n = std::min(frame.Balls.size(), poses.size());
  for (size_t i = 0; i < n; ++i) {
    frame.Balls[i].r = poses[i].r;
    frame.Balls[i].rp = poses[i].rp;
    // This only clears in_game; a view within the limit does not bring its ball back.
    if (std::fabs(poses[i].r.x) > kOffTableX) frame.Balls[i].in_game = false;
  }
}

}  // namespace pool
