#pragma once
// One ball's state in a frame.

#include "physics/vec3.h"

namespace pool {

struct Ball {
  /// Mass (1.183 for every racked ball).
  float m = 0;
  /// Moment of inertia (0.110320374).
  float I = 0;
  /// Diameter (1.050335).
  float d = 0;
  /// Centre, table units; y = 0 on the cloth.
  Vec3 r;
  /// Velocity, table units per second.
  Vec3 v;
  /// Angular velocity, radians per second.
  Vec3 w;
  /// Orientation as Euler angles in degrees (for drawing only).
  Vec3 rp;
  /// Ball number: 0 the cue ball, 1 to 15 object balls; equals its index in the frame.
  int nr = 0;
  /// In play: on the table, or still falling or rolling under it.
  bool in_game = false;
  /// Copied with the ball; nothing sets it.
  int in_hole = 0;

  Ball() = default;
  Ball(int a_nr, float a_m, float a_I, float a_d, const Vec3& a_r, const Vec3& a_v, const Vec3& a_w, const Vec3& a_rp)
      : m(a_m), I(a_I), d(a_d), r(a_r), v(a_v), w(a_w), rp(a_rp), nr(a_nr) {}
  void SetBall(const Ball& previousBall) { *this = previousBall; }

  /// True when r, v, rp and w each equal the other ball's (squared difference below 9.9999994e-11).
  bool isEqualTo(const Ball& ball) const;
};

}  // namespace pool
