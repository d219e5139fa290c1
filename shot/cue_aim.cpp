/*
 * Answers aiming and placement questions from the arguments alone and keeps no state between
 * calls. A missing target or direction comes back as an empty optional, which the caller has to
 * check. The overlap tests compare centre distances strictly, so balls exactly one diameter apart
 * do not overlap.
 */
#include "shot/cue_aim.h"

#include <algorithm>
#include <cmath>

namespace pool {

// fmod keeps the sign, so both sides are cut toward zero: with n = 30, 1.04 scales to 31.2 and
// gives 31 / 30, and -1.04 gives -31 / 30. n must not be 0.
float SquareNumber(float num, int n) {
  const float scaled = num * static_cast<float>(n);
  return (scaled - std::fmod(scaled, 1.0f)) / static_cast<float>(n);
}

Vec3 CheckCuePosition(float ballRadius, float positionX, float positionY, float handleRadius) {
  const float R = ballRadius;
  const float y = std::clamp(positionY, 0.0f, std::max(handleRadius, 0.0f));
  const float x = positionX;
  // For an offset outside the ball the root's argument would be negative; the clamp makes the
  // depth 0 there.
  const float depth = std::sqrt(std::clamp(R * R - (y * y + x * x), 0.0f, R * R));
  return Vec3(x, y, -depth) * R;
}

std::optional<Vec3> NextLegalBallTarget(const Frame& frame, const TableSetup& setup, int lowest_ball,
                                        bool groupIsSolid) {
  const int n = static_cast<int>(frame.Balls.size());
  auto inPlay = [&](int i) { return i >= 0 && i < n && frame.Balls[static_cast<size_t>(i)].in_game; };
  if (setup.isOneBall) return Vec3(1, 0, 0);
  if (setup.isNineBallGame) {
    if (inPlay(lowest_ball)) return frame.Balls[static_cast<size_t>(lowest_ball)].r;
    return std::nullopt;
  }
  // Solids are 1..7 and stripes 9..15, so the 8 is never returned.
  const int first = groupIsSolid ? 1 : 9;
  for (int i = first; i < first + 7; ++i)
    if (inPlay(i)) return frame.Balls[static_cast<size_t>(i)].r;
  return std::nullopt;
}

std::optional<Vec3> FacingDirection(Vec3 from, Vec3 to) {
  Vec3 d(to.x - from.x, 0, to.z - from.z);
  const float len = std::sqrt(d.x * d.x + d.z * d.z);
  if (len < 1e-6f) return std::nullopt;
  return d / len;
}

bool penetrated(const std::vector<BallController>& views, Vec3 p) {
  for (size_t i = 1; i < views.size(); ++i) {
    const Vec3 d = views[i].position - p;
    if (std::sqrt((d.x * d.x + d.y * d.y) + d.z * d.z) < kBallOverlap) return true;
  }
  return false;
}

Vec3 CenterWhiteBallPosition(const Frame& frame, bool kitchen) {
  if (!kitchen) return Vec3();
  Vec3 r(kKitchenLineX, 0, 0);
  // Bounded: a full row of balls on the line cannot push the ball past the far cushion.
  for (int guard = 0; guard < 400; ++guard) {
    bool blocked = false;
    // in_game is not consulted: a ball out of play blocks too if its r lies here.
    for (size_t i = 1; i < frame.Balls.size(); ++i) {
      const Vec3 d = frame.Balls[i].r - r;
      if (std::sqrt((d.x * d.x + d.y * d.y) + d.z * d.z) < kBallOverlap) {
        blocked = true;
        break;
      }
    }
    if (!blocked) break;
    r.x += 0.1f;
  }
  return r;
}

}  // namespace pool
