#pragma once
// Aiming and cue placement as plain functions: the fine-aim grid, where the cue
// tip sits on the ball for a spin offset, the side cue's slide, the ball the
// cue turns to at a new turn, and the ball-in-hand placement tests.

#include <optional>
#include <vector>

#include "physics/frame.h"
#include "shot/ball_views.h"

namespace pool {

/// The kitchen line, x = -8.628126: the head-side quarter line.
constexpr float kKitchenLineX = -8.628126f;
/// Two balls overlap when their centres are closer than one diameter.
constexpr float kBallOverlap = 1.050335f;
/// Fine aim works on a grid of 1/30 of a unit.
constexpr int kFineAimGrid = 30;

/// v truncated toward zero to a multiple of 1/n: (v*n - fmod(v*n, 1)) / n.
float SquareNumber(float num, int n);

/// The cue tip's rest position in the pivot's space for a spin offset: y is
/// clamped to 0..handleRadius, the depth term to 0..R^2, all scaled by R.
Vec3 CheckCuePosition(float ballRadius, float positionX, float positionY, float handleRadius);

/// The cue model's local position: the tip pulled back along the pivot's forward.
inline Vec3 CueModelPosition(Vec3 checkCuePosition, float cueDisplacement) {
  return checkCuePosition - Vec3(0, 0, 1) * cueDisplacement;
}

/// The right side cue's local position for a pull-back: 40 units down per unit.
inline Vec3 SideCuePosition(float ownZ, float cueDisplacement) {
  return Vec3(0.7f, -165.5f, ownZ) + Vec3(0, -40.0f * cueDisplacement, 0);
}

/// Where the cue should face at the start of a turn: the one-ball game faces
/// (1, 0, 0); nine-ball the lowest listed ball when in play; eight-ball the first
/// solid in play for a solids player, else the first stripe in play. None keeps
/// the aim.
std::optional<Vec3> NextLegalBallTarget(const Frame& frame, const TableSetup& setup, int lowest_ball,
                                        bool groupIsSolid);

/// The unit horizontal direction from `from` toward `to`; none when they coincide.
std::optional<Vec3> FacingDirection(Vec3 from, Vec3 to);

/// A table view of ball 1 .. ballsCount - 1 (out of play too) closer than a
/// diameter to p.
bool penetrated(const std::vector<BallController>& views, Vec3 whiteball_pos);

/// Before the break (is_firstshoot) the cue ball must stay in the kitchen.
inline bool outOfKitchenLine(bool is_firstshoot, Vec3 whiteball_pos) {
  return is_firstshoot && whiteball_pos.x > kKitchenLineX;
}

/// Where the re-spotted cue ball goes: the first free point on z = 0 stepping
/// 0.1 from the kitchen line toward the centre, or the centre without a test.
Vec3 CenterWhiteBallPosition(const Frame& frame, bool kitchen);

}  // namespace pool
