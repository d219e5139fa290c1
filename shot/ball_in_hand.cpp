#include "shot/ball_in_hand.h"

namespace pool {

namespace {
bool Closer(Vec3 a, Vec3 b, float d) { return Maths::vec_abs(a - b) < d; }
}  // namespace

bool penetrated(const std::vector<Vec3>& positions, Vec3 p) {
  for (size_t i = 1; i < positions.size(); ++i)
    if (Closer(positions[i], p, kBallOverlap)) return true;
  return false;
}

bool outOfKitchenLine(bool is_firstshoot, Vec3 p) { return is_firstshoot && p.x > kKitchenLineX; }

void CenterWhiteBall(Frame& frame, bool kitchen) {
  if (frame.Balls.empty()) return;
  Ball& cue = frame.Balls[0];
  cue.v = Vec3();
  cue.w = Vec3();
  cue.r = Vec3();
  if (!kitchen) return;
  cue.r = Vec3(kKitchenLineX, 0, 0);
  // The search ends: the cue ball walks toward and past the centre, away from
  // every ball in turn, and a table holds at most 15 of them.
  for (size_t i = 1; i < frame.Balls.size();) {
    if (Closer(frame.Balls[i].r, cue.r, kBallOverlap)) {
      cue.r.x += kSpotSearchStep;
      i = 1;
    } else {
      ++i;
    }
  }
}

}  // namespace pool
