#pragma once
// Shots for the tests and benchmarks: the cue-ball velocity and spin of a strike
// in direction dir with force f and tip offset (X, Y), masse tilting the stroke.

#include "physics/frame.h"
#include "physics/vec3.h"

namespace pool::testing {

inline void Strike(Frame& frame, Vec3 dir, float f, float X = 0, float Y = 0, bool masse = false) {
  using namespace Maths;
  Ball& cue = frame.Balls[0];
  if (masse) dir = vec_unit(Vec3(dir.x, 2, dir.z));
  Vec3 s = vec_unit(vec_cross(Vec3(0, 1, 0), dir));
  Vec3 t = vec_unit(vec_cross(s, dir));
  Vec3 h = s * X + t * (0.6f * Y);
  cue.v = dir * 100.0f * (f * f);
  cue.w = vec_abssq(h) != 0 ? vec_cross(dir, h) * 2 * 3 * 100 * f * f * f * f / cue.d / cue.d : Vec3();
  frame.is_playing = true;
}

}  // namespace pool::testing
