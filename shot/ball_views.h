#pragma once
// The ball views of the match table: one per ball index, what is drawn, and the
// frame they mirror. Placing views for a frame interpolates positions linearly
// and angles along the shorter arc; reading them back makes the frame a shot
// starts from.

#include <string>
#include <vector>

#include "physics/frame.h"
#include "physics/physics_context.h"

namespace pool {

struct PooledEffect;

/// One ball's view on the table (or its copy in the HUD's rows).
struct BallController {
  int ballindex = 0;        ///< the ball this view shows
  bool inGameBall = true;   ///< set on every view made for a rack
  std::string pballtype;    ///< "Solid", "Stripe", "FinalBall", "Nineball", "OneBall" or empty
  int pballId = 0;          ///< ball number for the HUD rows
  bool pisForPlay = false;  ///< the ball counts for play (table views)
  Vec3 position;            ///< centre, world
  Vec3 meshAngles;          ///< the ball mesh's local Euler angles, degrees
  float radius = 0.5f;      ///< grab radius handed to the handle
  bool highlightEffect = false;          ///< the idle hint lights this ball
  bool highlightEffectNineBall = false;  ///< nine-ball: the ball to hit
  bool helpPos = false;                  ///< the placement marker, while the cue ball is dragged
  bool hasTrailEffect = false;  ///< the view carries a trail effect (an effect cue)
  bool trailActive = false;     ///< that trail is showing
  /// The trail copy handed to this view (SetEffectForBall), or none.
  PooledEffect* mActiveEffect = nullptr;
};

/// Views of one rack: table views and their HUD copies, by ball index.
struct BallViews {
  std::vector<BallController> BallControllers;
  std::vector<BallController> TopBarBalls;
};

/// Makes both view arrays for the game (16, 10 or 2 balls) and classifies them.
BallViews CreateBallViews(const TableSetup& setup);

/// Angle interpolation in degrees: from a toward b the shorter way round (a
/// difference of more than 180 turns the other way), t clamped to 0..1.
float LerpAngle(float a, float b, float t);

/// Places every view between frame and its next_frame by the frame's dist_fraction.
void PlaceViews(const Frame& frame, std::vector<BallController>& views);

/// Reads the views back into frame: r and rp from each view; a view with |x|
/// beyond 20 marks its ball out of play.
void ReadViews(const std::vector<BallController>& views, Frame& frame);

}  // namespace pool
