#pragma once
// The aim guide (SmoothAimLine): every frame it sweeps a circle the cue ball's
// size along the aim and lays its pieces out from what it meets: the aim line
// to a ghost ball where the cue ball will touch, the object ball's departure
// and the cue ball's deflection, or the cushion rebound with the wall-line
// boost; a marker when the ball aimed at is not a legal target. It also sets
// the drag-rotator's speed step: slow while the aim rests on a ball. The
// pieces are plain data (the window draws them); points are world points at
// the drawing heights the guide gives.

#include <string>
#include <vector>

#include "shot/aim_guide.h"
#include "shot/aim_input.h"
#include "shot/ball_views.h"

namespace pool::SCC {

/// What the guide reads each frame besides the table.
struct AimGuideInput {
  const Frame* table = nullptr;                          ///< the balls as the views show them
  const std::vector<BallController>* views = nullptr;    ///< the ball views (type and id of each)
  Vec3 origin;                  ///< rayObject: the cue ball's centre
  Vec3 forward{1, 0, 0};        ///< rayObject's forward axis (the aim)
  bool playing = false;         ///< a shot is being played back
  bool masse = false;           ///< Player.masse
  bool is_longline = false;     ///< Player.is_longline
  bool show_wallline = false;   ///< Player.show_wallline
  bool showGuideLines = true;   ///< GlobalInfo.showGuideLines
  bool whiteballmoving = false;
  bool is_firstshoot = false;
  bool isOneBall = false;
  bool isNineBallGame = false;
  bool ballSelected = false;
  int lowest_ball = 1;
  bool isPlayer = true;         ///< Player.IsPlayer
  float PositionX = 0;          ///< the spin marker's side offset
  const std::vector<int>* PlayerBallId = nullptr;
  const std::vector<int>* OpponentBallId = nullptr;
  std::string myballType, opponentBallType;
};

class SmoothAimLine {
 public:
  /// A placed piece of the guide.
  struct Piece {
    bool active = false;
    Vec3 position;             ///< world
    Vec3 localScale{1, 1, 1};  ///< the aim lines: y is the length
  };
  /// A two-point line renderer.
  struct Line {
    bool active = false;
    Vec3 from, to;
  };

  // ---- the scene's pieces ------------------------------------------------------------
  Piece rayObject;      ///< origin and direction of the cast
  Vec3 rayForward{1, 0, 0};
  Piece aimObject;      ///< the ghost ball
  Piece aimLine;        ///< the aim line (local y scale = the aim length)
  Piece aimLineBlack;   ///< its dark under-line (half the length)
  Line LineCollision, LineCollisionBl;    ///< the object ball's line and its under-line
  Line LineReflection, LineReflectionBl;  ///< the cue ball's line (or the cushion line) and its under-line
  Piece wrongShot;      ///< the wrong-ball marker, on the ball aimed at

  // ---- state -----------------------------------------------------------------------------
  bool canDraw = true;   ///< the HUD clears it at the match end; the rack sets it again
  bool isVisible = true;
  Vec3 tempVec;
  float aimLineLength = 0;   ///< the cast distance under 10, else 40 (0 when nothing is hit)
  Vec3 tmp_AimLineScale;
  float longline = 1;        ///< 2 with the long-line boost
  float pivPos = 0;
  Vec3 pos1, pos2, HitPos, HitPosSecond;
  Vec3 tmp_Dir, hitDir, revDir, revTmpBlDir;
  AimHit tempHit;
  /// The one-ball tutorial reads whether the aim rests on a ball.
  bool isLookingatBall = false;

  /// Heights of the pieces (world y).
  static constexpr float kLineY = 2, kUnderLineY = 1.9f, kLowUnderLineY = -0.5f;

  /// Every frame while canDraw. `rotator` gets the speed step.
  void Update(const AimGuideInput& in, SmoothCueController& rotator);
  /// The cast: the hit distance, or 0 when nothing is hit (kept in tempHit).
  float getCollPosition(const AimGuideInput& in);
  void DrawAimLine(const AimGuideInput& in, SmoothCueController& rotator);
  /// The legality of the ball aimed at.
  void CheckWrongBall(int ball, const AimGuideInput& in);
  /// The marker shows exactly when not legal; with guide lines on the four
  /// lines show exactly when legal.
  void OnLineCheck(bool legal, bool showGuideLines);
  static float returnLength(Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }
  Vec3 calcDirection(Vec3 a, Vec3 b);
  /// DrawAimLine with the last input.
  void ForceDraw(SmoothCueController& rotator);
  /// Hides the ghost, both aim lines and the four lines.
  void DisableAimObjects();

 private:
  void ShowLines(bool on);
  void BallBranch(const AimGuideInput& in);
  void CushionBranch(const AimGuideInput& in);
  AimGuideInput last_;
};

}  // namespace pool::SCC
