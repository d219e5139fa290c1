#pragma once
// The stroke and the strike: how the power bar becomes a pull-back and a force,
// how the released cue slides forward, and how direction, force and tip offset
// become the cue ball's velocity and spin. Plain functions, no engine types.

#include "physics/ball.h"
#include "physics/vec3.h"
#include "rules/player.h"

namespace pool {

/// Full pull-back of the cue, in table units.
constexpr float kCueMaxDisplacement = 4.5f;
/// Cue-ball speed at force 1, in table units per second.
constexpr float CUEBALL_MAXSPEED = 100.0f;
/// The stroke strikes once the pull-back is below this share of the full pull-back.
constexpr float kStrikePullBackShare = 0.05f;

/// Force factor of the shot-power kind: 1.3 with the power boost, 1.2 masse, else 1.
float ShotPowerFactor(SHOTPOWER_TYPE type);

/// Pull-back and force set by the power bar.
struct PowerStep {
  float cueDisplacement = 0;  ///< current pull-back, 0..1.3 x 4.5
  float cueForceValue = 0;    ///< shot force, 0..1.3
};

/// Pull-back and force for the bar's displacementVal (0..1) under a shot-power kind.
PowerStep ApplyPowerBar(float displacementVal, SHOTPOWER_TYPE type);

/// One frame of the stroke's slide: the pull-back moved toward 0 by the fraction
/// clamp(force, 0.15, 1) x 50 x frame time; a fraction of 1 or more lands on 0.
float SlideCue(float cueDisplacement, float cueForceValue, float frameTime);

/// True when the sliding cue has reached the ball.
inline bool StrikeReached(float cueDisplacement) {
  return cueDisplacement < kStrikePullBackShare * kCueMaxDisplacement;
}

/// The strike: sets m_Cue's v and w from direction orient, force and tip offset
/// X, Y (each -1..1). With the masse boost the stroke tilts steeply upward.
/// No other field of the ball is touched.
void queue_shot(Ball& m_Cue, Vec3 orient, float force, float X, float Y, bool masse);

}  // namespace pool
