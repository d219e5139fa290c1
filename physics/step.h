#pragma once
// The simulation step: one frame advanced in place by dt, with the contact loop,
// friction, the fall of pocketed balls and the pocket pass.

#include "physics/frame.h"
#include "physics/physics_context.h"

namespace pool::Physics0 {

/// Speed of the cloth contact point above which a ball slides; also the stop speed.
constexpr float SLIDE_THRESH_SPEED = 0.169f;
/// Gravity (not scaled to table units).
constexpr float GRAVITY = 9.81f;
/// Rolling resistance.
constexpr float MU_ROLL = 0.50699997f;
/// Sliding friction, also that of a spinning contact spot.
constexpr float MU_SLIDE = 3.3799999f;
/// Radius of the contact spot.
constexpr float SPOT_R = 0.20279999f;
/// Angular speed below which a ball may stop (SLIDE_THRESH_SPEED / SPOT_R).
constexpr float OMEGA_MIN = 0.8333333f;

/// One step of length dt (0.02 in use) of the frame, in place.
void proceed_dt(PhysicsContext& ctx, Frame& frame, int border_type, float dt);
/// The contact loop: moves all balls over dt, resolving contacts in time order.
/// Returns the number of contacts resolved.
int proceed_dt_euler(PhysicsContext& ctx, Frame& frame, int border_type, float dt, int depth);
/// Free motion of all balls in play over dt (dt may be negative: no turning then).
void proceed_dt_only(Frame& frame, float dt, int ballsCount);
/// w x (0, -d/2, 0): velocity of the cloth contact point relative to the centre.
Vec3 perimeter_speed(const Ball& ball);
/// The pocket pass at the end of every step: capture, the space under the table, removal.
void remove_balls_from_game(PhysicsContext& ctx, Frame& frame);
/// Index of the first pocket whose centre lies within 3 radii of the ball; -1 when none.
int ball_in_hole(const Ball& ball, int hole_type);
/// Nothing: no road calls it.
inline void pocket_balls_from_game(Frame&) {}

/// The earliest contact within the interval just travelled.
struct Contact {
  enum Kind { kNone, kWall, kBalls } kind = kNone;
  /// The outer ball and, for kWall, the cushion element, for kBalls the inner ball.
  int i = 0, k = 0;
  /// Time of the contact, negative (0 when none).
  float t = 0;
};
/// The search of the contact loop: every ball against every element and ball, in the
/// loop's order; skips only pairs that cannot touch within the interval.
Contact find_first_contact(const Frame& frame, float dt, int ballsCount);
/// The same search testing every pair, kept to check the fast one against.
Contact find_first_contact_all_pairs(const Frame& frame, float dt, int ballsCount);

}  // namespace pool::Physics0

namespace pool {

/// Frames a shot may run at most; at the cap the balls on the cloth stop and those
/// off it go out of play.
constexpr int kMaxShotFrames = 3000;

/// Ends a shot at the cap: balls on the cloth stop, balls under it leave play, and
/// the frame stops playing.
void StopShotAtCap(Frame& frame);

/// Steps `start` (already playing) until it rests or reaches kMaxShotFrames frames;
/// the last frame. `frames` counts the frames made after the start.
Frame SimulateToRest(PhysicsContext& ctx, const Frame& start, int* frames = nullptr);

}  // namespace pool
