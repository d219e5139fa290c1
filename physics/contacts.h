#pragma once
// Contact detection and response between balls and cushion elements. Times are
// measured back from the present positions: a contact at t < 0 happened |t| ago.

#include "physics/ball.h"
#include "physics/table_geometry.h"

namespace pool::Physics0 {

/// Stands in for the root when a contact equation has no real root.
constexpr float SQRTM1 = 100000;
/// Returned when an element cannot be reached at all.
constexpr float kNoContact = 1e20f;

/// True when the element can reach a ball centred at r (edges: r projects onto the
/// edge; faces: r lies in the prism the triangle sweeps along its normal).
bool inrange_at(const Vec3& r, const Border& w);
/// inrange_at for the ball's present centre.
bool inrange_advborder(const Ball& b, const Border& w);
/// Time of contact of the ball's surface with the element. The reach of a face or
/// edge is judged at the point of contact, so a fast ball that ends the interval
/// past the end of a face is still caught.
float calc_wall_collision_time(const Ball& ball, const Border& border);
/// Time of contact of two balls: the earlier root, or -b - 100000 without a real one.
float calc_ball_collision_time(const Ball& b1, const Ball& b2);
/// True when the ball moves away from the element (the contact is ignored); dt is the
/// negative start of the interval.
bool wall_dv_pos(const Ball& ball, const Border& border, float dt);
/// True when the two balls move apart (the contact is ignored).
bool ball_dv_pos(const Ball& b1, const Ball& b2, float dt);
/// Velocity, relative to the centre, of the surface point facing away from normal.
Vec3 perimeter_speed_normal(const Ball& ball, const Vec3& normal);
/// Cushion rebound: changes the ball's v and w.
void ball_wall_interaction(Ball& ball, const Border& border);
/// Ball-ball contact: changes both velocities (and stops both on the rail).
void ball_ball_interaction(Ball& b1, Ball& b2);

}  // namespace pool::Physics0
