/*
 * Takes balls that cross the table's edge out of play by way of a path below it. A ball's height
 * tells its stage: capture sets it to -2d, between -3d and -4d it waits its turn for the rail, and
 * below -4d it runs there until it passes the end or stands still. Balls are handled in index
 * order, so the lower index asks first.
 */
#include <cmath>
#include <string>

#include "core/log.h"
#include "physics/constants.h"
#include "physics/step.h"
#include "physics/table_geometry.h"

namespace pool::Physics0 {

using namespace Maths;

// Returns the first pocket whose centre is nearer than three hole radii, height included, or -1.
int ball_in_hole(const Ball& ball, int hole_type) {
  const int count = Holes::GetHoleNum(hole_type);
  for (int h = 0; h < count; ++h) {
    const Hole& hole = *Holes::GetHole(hole_type, h);
    if (vec_abs(hole.pos - ball.r) < 3 * hole.r) return h;
  }
  return -1;
}

void remove_balls_from_game(PhysicsContext& ctx, Frame& frame) {
  for (int i = 0; i < ctx.setup.ballsCount && i < static_cast<int>(frame.Balls.size()); ++i) {
    Ball& b = frame.Balls[i];
    const float d = b.d;
    if (b.r.z == 12) b.in_game = false;
    if (!b.in_game) continue;

    // The height test makes capture happen once: the drop to -2d fails it on the next pass.
    if ((std::fabs(b.r.z) > Constant::kHalfWidth || std::fabs(b.r.x) > Constant::kHalfLength) && b.r.y > -d) {
      int pocket = ball_in_hole(b, 0);
      b.r = {b.r.x, -2 * d, b.r.z};
      int nineball = ctx.events.CountBallOut(b.nr, pocket, frame, ctx.setup.isNineBallGame, ctx.setup.isOneBall);
      if (nineball >= 0 && ctx.log) ctx.log->Debug("BallEvents.out_nineball-->>" + std::to_string(nineball));
      frame.ballpocketvolume = 1;
    }

    if (b.r.y < -4 * d) {
      if (std::fabs(b.r.x) > 9.678461f || vec_equal(b.v, Vec3())) {
        b.in_game = false;
        b.v = {};
      }
    } else if (b.r.y < -3 * d) {
      // Drift towards the middle at half the distance per second, rolling.
      b.v = {-0.5f * b.r.x, 0, -0.5f * b.r.z};
      b.w = vec_cross(Vec3(0, 2 / d, 0), b.v);
      // TakeRailTurn comes last because a refused call also counts the gap down.
      if (std::fabs(b.r.x) < 11.5041685f && std::fabs(b.r.z) < 5.7520843f && ctx.events.TakeRailTurn()) {
        b.r = {Constant::POCKET_BALL_X, Constant::POCKET_BALL_Y, Constant::POCKET_BALL_Z};
        b.v = kBack * 3;
        b.w = vec_cross(Vec3(0, 2 / d, 0), b.v);
      }
    }
  }
}

}  // namespace pool::Physics0
