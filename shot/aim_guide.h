#pragma once
// The aim guide's geometry: a circle the cue ball's size swept from the cue ball
// along the aim, against the balls in play and the cushion elements seen from
// above, and the layout of the guide's pieces from the hit (the ghost ball, the
// object ball's departure, the cue ball's deflection, the cushion rebound with
// the wall-line boost) and the wrong-ball test. Plain logic; the guide
// component places its line objects from the layout.

#include <optional>
#include <string>
#include <vector>

#include "physics/frame.h"
#include "physics/vec3.h"

namespace pool {

/// Radius of the swept circle (the cast capsule).
constexpr float kAimCastRadius = 0.535f;
/// A hit nearer than this sets the aim length itself; farther hits count as 40.
constexpr float kAimNear = 10.0f;
constexpr float kAimFar = 40.0f;

/// What the cast met first.
struct AimHit {
  enum Kind { kNone, kBall, kBoards } kind = kNone;
  /// Distance the circle travelled to the contact (0 when nothing was hit).
  float distance = 0;
  /// Contact point on the surface met.
  Vec3 point;
  /// Unit normal of the surface at the contact, toward the circle.
  Vec3 normal;
  /// Ball met (kBall), or -1, and its centre.
  int ball = -1;
  Vec3 centre;
};

/// Sweeps a circle of `radius` from origin along the unit direction dir (table
/// plane) against the object balls in play (every ball but `self`) and the
/// cushion elements; pocket mouths and the outer walls let it through.
AimHit CastAim(const Frame& frame, const Vec3& origin, const Vec3& dir, int self = 0,
               float radius = kAimCastRadius);

/// What the layout reads besides the hit.
struct GuideState {
  bool masse = false;          ///< the masse boost hides the guide
  bool longline = false;       ///< the long-line boost doubles the object and cushion lines
  bool wallLine = false;       ///< the wall-line boost draws the cushion rebound
  bool guideLinesOn = true;    ///< GlobalInfo.showGuideLines
  bool whiteballmoving = false;///< ball in hand is being dragged
  bool is_firstshoot = false;  ///< the break is pending
  float pivPos = 0;            ///< the spin marker's horizontal offset (-1..1)
};

/// The guide's pieces for one frame; points are world points at the drawing heights.
struct GuideLayout {
  bool visible = false;        ///< the aim line and the ghost ball show
  bool linesVisible = false;   ///< the four prediction lines show
  /// Stop early: the pieces keep what they showed (nothing hit before the break).
  bool keepPrevious = false;
  float aimLength = 0;         ///< the aim line's length (the cast distance)
  float aimLineLength = 0;     ///< read by the drag-rotator: the distance under 10, else 40
  bool slow = false;           ///< the aim rests on a ball
  Vec3 ghost;                  ///< the ghost ball's centre
  Vec3 objectFrom, objectTo;   ///< the object ball's departure line (height 2)
  Vec3 cueFrom, cueTo;         ///< the cue ball's line, or the cushion rebound
  int ball = -1;               ///< the ball aimed at, for the wrong-ball test
};

/// Lays the guide out from the cast: origin and forward F of the cue, right axis R.
GuideLayout LayoutGuide(const AimHit& hit, const Vec3& origin, const Vec3& F, const Vec3& R, const GuideState& s);

/// The rules' view of the ball aimed at (CheckWrongBall).
struct WrongBallInput {
  bool isNineBallGame = false;
  bool ballSelected = false;
  int lowest_ball = 1;
  bool isPlayer = true;
  std::vector<int> PlayerBallId, OpponentBallId;
  std::string myballType, opponentBallType;  ///< "Solid" / "Stripe"
};

/// Group name of a ball's view: "Solid" 1-7, "FinalBall" 8, "Stripe" 9-15 in
/// eight-ball; "Nineball" in nine-ball.
std::string BallViewType(int nr, bool isNineBallGame);

/// Whether the ball aimed at is legal; none when the marker keeps its state or
/// is hidden without a verdict (groups not decided, or not yet shown).
std::optional<bool> CheckWrongBall(int nr, const WrongBallInput& in);

}  // namespace pool
