#pragma once
// Aiming and cue placement as plain maths: where a touch lands, the fine-aim
// grid, the drag phases of the cue, the tip's place on the ball from the spin
// offset and the pull-back, the side cue beside the bar, and the ball the cue
// faces at the start of a turn.

#include <optional>

#include "physics/frame.h"
#include "physics/physics_context.h"
#include "physics/vec3.h"

namespace pool {

/// World |x| beyond which a touch is on the power side of the table.
constexpr float kPowerSideX = 16.0f;
/// World |z| within which a touch starts aiming.
constexpr float kAimAreaZ = 8.2f;
/// The fine-aim grid: 1/30 of a unit.
constexpr int kFineAimGrid = 30;

/// What a touch down does (while the local side is to move).
struct TouchDown {
  bool sideControlled = false;  ///< the power bar may be dragged
  bool startsAim = false;       ///< the aim area was touched (or the cue itself)
};
/// Routes a touch down at a world point.
TouchDown RouteTouchDown(Vec3 world, bool DraggingCue);

/// num truncated toward zero to a multiple of 1/n.
float SquareNumber(float num, int n);
/// Each coordinate truncated toward zero to the grid of 1/n.
Vec3 SnapToGrid(Vec3 v, int n);

/// True when the touch lies (horizontally) farther than radius from the cue ball.
bool TouchLeavesCueBall(Vec3 cueBall, Vec3 touch, float radius);

/// The next fine-aim drag phase: 1 when a cue drag begins, 2 while it goes on,
/// 3 when it ends, 0 otherwise.
int NextCueDragState(int oldState, bool DraggingCue);
/// The fine-aim cursor jumps (rather than glides) at the start and the end of a cue drag.
bool CursorJumps(int oldState, bool DraggingCue);

/// The point the pivot faces while the cue itself is dragged: the touch mirrored
/// through the pivot in x and z.
Vec3 MirroredCueTarget(Vec3 pivot, Vec3 touch);

/// The tip's rest position on the ball: R x (x, y, -sqrt(clamp(R² - (x² + y²), 0, R²)))
/// with y the vertical offset clamped to 0..handleRadius.
Vec3 CheckCuePosition(float PositionX, float PositionY, float handleRadius, float R);

/// Local position of the side cue beside the bar: it slides down 40 units per unit of pull-back.
Vec3 SideCuePosition(float ownZ, float cueDisplacement);

/// Horizontal unit direction from `from` to `to` (zero when they coincide).
Vec3 FacingDirection(Vec3 from, Vec3 to);

/// The point the cue turns to at the start of a turn: one-ball the point (1, 0, 0);
/// nine-ball the lowest ball when in play; eight-ball the first solid in play for
/// a solids player, else the first stripe in play. None keeps the aim.
std::optional<Vec3> NextLegalBallTarget(const Frame& frame, const TableSetup& setup, int lowest_ball,
                                        bool playsSolids);

}  // namespace pool
