/*
 * Stateless helpers that turn touch points, drag phases and ball positions into aiming decisions.
 * Each result depends on the arguments alone, so the caller has to keep the drag phase and pass it
 * back in on the next call.
 */
#include "shot/aiming.h"

#include <algorithm>
#include <cmath>

namespace pool {

TouchDown RouteTouchDown(Vec3 world, bool DraggingCue) {
  TouchDown out;
  // The two answers are independent: without a cue drag, a touch at x = 17, z = 0 gives both. A
  // cue drag forces the power side off and aiming on.
  out.sideControlled = std::fabs(world.x) > kPowerSideX && !DraggingCue;
  out.startsAim = std::fabs(world.z) < kAimAreaZ || DraggingCue;
  return out;
}

float SquareNumber(float num, int n) {
  const float scaled = num * static_cast<float>(n);
  // fmod keeps the sign of its first argument, so both signs shrink toward zero: with n = 30, 0.05
  // becomes 1/30 and -0.05 becomes -1/30. n must not be 0.
  return (scaled - std::fmod(scaled, 1.0f)) / static_cast<float>(n);
}

Vec3 SnapToGrid(Vec3 v, int n) { return {SquareNumber(v.x, n), SquareNumber(v.y, n), SquareNumber(v.z, n)}; }

bool TouchLeavesCueBall(Vec3 cueBall, Vec3 touch, float radius) {
  const float dx = cueBall.x - touch.x, dz = cueBall.z - touch.z;
  return std::sqrt(dx * dx + dz * dz) > radius;
}

int NextCueDragState(int oldState, bool DraggingCue) {
  if (DraggingCue) return oldState == 0 ? 1 : 2;
  // A drag seen for one call only goes from 1 straight to 0, without passing phase 3.
  return oldState == 2 ? 3 : 0;
}

bool CursorJumps(int oldState, bool DraggingCue) {
  return (DraggingCue && oldState == 0) || (!DraggingCue && oldState == 2);
}

Vec3 MirroredCueTarget(Vec3 p, Vec3 t) { return {2 * p.x - t.x, t.y, t.z - 2 * p.z}; }

Vec3 CheckCuePosition(float PositionX, float PositionY, float handleRadius, float R) {
  const float y = std::clamp(PositionY, 0.0f, std::max(0.0f, handleRadius));
  const float x = PositionX;
  // An offset beyond R gives depth 0 instead of the root of a negative number.
  const float depth = std::sqrt(std::clamp(R * R - (y * y + x * x), 0.0f, R * R));
  return Vec3(x, y, -depth) * R;
}

Vec3 SideCuePosition(float ownZ, float cueDisplacement) {
  return Vec3(0.7f, -165.5f, ownZ) + Vec3(0, -40.0f * cueDisplacement, 0);
}

Vec3 FacingDirection(Vec3 from, Vec3 to) {
  return Maths::vec_unit(Vec3(to.x - from.x, 0, to.z - from.z));
}

std::optional<Vec3> NextLegalBallTarget(const Frame& frame, const TableSetup& setup, int lowest_ball,
                                        bool playsSolids) {
  const int count = static_cast<int>(frame.Balls.size());
  auto inPlay = [&](int i) { return i >= 0 && i < count && frame.Balls[static_cast<size_t>(i)].in_game; };
  if (setup.isOneBall) return Vec3(1, 0, 0);
  if (setup.isNineBallGame) {
    if (inPlay(lowest_ball)) return frame.Balls[static_cast<size_t>(lowest_ball)].r;
    return std::nullopt;
  }
  // The 8 is in neither range, so a player whose group is cleared gets no target.
  const int first = playsSolids ? 1 : 9, last = playsSolids ? 7 : 15;
  for (int i = first; i <= last; ++i)
    if (inPlay(i)) return frame.Balls[static_cast<size_t>(i)].r;
  return std::nullopt;
}

}  // namespace pool
