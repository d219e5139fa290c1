#pragma once
// The cue's pull-back and stroke as plain state: the power step that follows the
// bar, the release that starts the stroke, the forward slide that ends in the
// strike, and the reset half a second later. The cue controller component
// drives it once a frame and does the timing and the views.

#include "match/player.h"
#include "physics/vec3.h"
#include "shot/strike_model.h"

namespace pool {

/// The cue's stroke state (fields of the cue controller).
struct Stroke {
  float cueMaxDisplacement = kCueMaxDisplacement;  ///< full pull-back
  float cueDisplacement = 0;                       ///< current pull-back
  float cueForceValue = 0;                         ///< shot force 0..1.3
  float ballRadius = 0.35f;                        ///< half the ball view's size
  Vec3 checkCuePosition;                           ///< the tip's rest position on the ball
  bool isShoting = false;                          ///< the stroke animation runs
  bool resetScheduled = false;                     ///< the strike came; the reset follows in 0.5 s

  /// Pull-back and force from the bar's value 0..1 under the shot-power kind.
  void PowerStep(float displacementVal, SHOTPOWER_TYPE type);
  /// The bar was released: starts the stroke when it was released above its
  /// threshold (AllowHitState 2) and no pocket call is pending. True when it started.
  bool ShootHandler(int allowHitState, bool pocketCallPending);

  /// What one frame of the stroke did.
  enum class Step { Sliding, Strike, EndedWithoutStrike };
  /// One frame of the stroke: slide toward the ball; on reaching it, strike
  /// (when someone listens) and schedule the reset. The caller raises the strike.
  Step AnimateCue(float frameTime, bool hasStrikeListener);
  /// Ends the stroke: tip back to the centre of the ball, stroke over.
  void RessetBallPivot();

  /// The cue model's local position under the pivot.
  Vec3 CueModelLocalPosition() const { return checkCuePosition - Vec3(0, 0, 1) * cueDisplacement; }
};

}  // namespace pool
