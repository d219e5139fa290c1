/*
 * Plays the computer's turn as a countdown: AIUPdate lowers aiShootingAmount by one each step, and
 * its value picks the phase, from wandering through the swing, pocket call, spin and pull-back to
 * the strike below zero. With ball in hand, a human-like player first goes through PlaceCueBall,
 * which uses the same counter for its own wander and then slides the ball by the host's clock. The
 * step that ends the slide runs straight on into StartStroke.
 */
#include "rules/ai_script.h"

#include <algorithm>

namespace pool {

using namespace Maths;

void AIScript::FixedStep(AIScriptHost& host, bool aiToShoot, bool isFirstShot, float dt) {
  if (isFirstShot) {
    // The wait runs down whoever is to shoot, and the step that brings it to zero or below already
    // runs the script.
    if (time > 0) time -= dt;
    if (aiToShoot && time <= 0) AIUPdate(host);
    return;
  }
  if (aiToShoot) AIUPdate(host);
}

void AIScript::ResetAI() {
  aiShootingAmount = 0;
  aiPlayerShooting = false;
  aiPlayerMoving = false;
}

void AIScript::FaceCue(AIScriptHost& host, const Vec3& dir) {
  const Vec3 u = vec_unit(dir);
  // A zero direction leaves the old axis in place, so a stroke chosen without a line still has one
  // to strike along.
  if (vec_abssq(u) > 0) forward = u;
  host.PointCue(forward);
}

bool AIScript::PlaceCueBall(AIScriptHost& host) {
  if (!aiPlayerMoving) {
    aiPlayerMoving = true;
    strike_dir = ai_.ai_get_white_move_pos(host.GenerateCurrentFrame(), host.ShotInput());
    // A zero position means no placement was found. Clearing aiPlayerMoving makes StartStroke
    // choose an ordinary shot on the next step instead of keeping this result.
    if (strike_dir.w_pos == Vec3()) {
      shoot_dir = {};
      host.SetWhiteBallMoving(false);
      host.SetMoveAvailable(false);
      aiPlayerMoving = false;
      return true;
    }
    aiShootingAmount = 100;
    startball_pos = host.CueBallViewPosition();
    aiMovingLength = vec_abs(strike_dir.w_pos - startball_pos);
    shoot_dir = strike_dir.rhit;
  }
  if (aiShootingAmount > 0) {
    const float r = ai_.RandomRange(0.03f, 0.1f);
    // Counts 100 to 51 drift one way and 50 to 1 drift back, so the cue ends near where it began.
    current_shootdir.x += aiShootingAmount > 50 ? r : -r;
    FaceCue(host, current_shootdir);
    --aiShootingAmount;
    return true;
  }
  if (aiShootingAmount == 0) {
    host.SetWhiteBallMoving(true);
    aiMovingStartTime = host.Now();
    aiShootingAmount = -1;
  }
  // The slide runs at 6 table units per second.
  const float t = static_cast<float>((host.Now() - aiMovingStartTime) * 6);
  // A zero length counts as arrived, which avoids dividing by it. With length 3, a quarter of a
  // second gives t = 1.5 and blend 0.5.
  const float blend = aiMovingLength > 0 ? std::min(t / aiMovingLength, 1.0f) : 1.0f;
  ball_pos = startball_pos + (strike_dir.w_pos - startball_pos) * blend;
  host.PlaceCueBallView(ball_pos);
  if (blend < 1) return true;
  host.SetMoveAvailable(false);
  host.SetWhiteBallMoving(false);
  return false;
}

void AIScript::StartStroke(AIScriptHost& host) {
  // aiPlayerMoving stays set from the placement until the strike, so the line picked together with
  // the placement is the one played.
  strike_dir = aiPlayerMoving ? strike_dir : ai_.ai_get_stroke_dir_8ball(host.GenerateCurrentFrame(), host.ShotInput());
  shoot_dir = strike_dir.rhit;
  const float wx = ai_.RandomRange(-10, 10);
  const float wz = ai_.RandomRange(-10, 10);
  current_shootdir = vec_unit(Vec3(wx, 0, wz));
  aiPlayerShooting = true;
  aiCueForceStop = ai_.RandomInt(61, 100);
  aiCueForceDelay = 0;
  aiShootingAmount = kStrokeSteps;
  if (ai_.settings.ai_human && !aiPlayerMoving) aiShootingAmount += ai_.RandomInt(0, 100);
  ai_force = host.BreakByAi() ? ai_.RandomRange(14, 18) : ai_.RandomRange(4, 8);
  current_aiforce = 0;
  angle_stepnum = 50;
  PositionXY = {};
  ai_PivotPos = {};
  bool spin = false;
  switch (ai_.settings.ai_level) {
    case AI_LEVEL::HIGH_LEVEL: spin = ai_.RandomRange(0, 1) > 0.3f; break;
    case AI_LEVEL::MEDIUM_LEVEL: spin = ai_.RandomRange(0, 1) > 0.8f; break;
    case AI_LEVEL::LOW_LEVEL: break;
  }
  if (spin) {
    const float size = ai_.RandomRange(0.5f, 1);
    const float sign = ai_.RandomRange(-1, 1) < 0 ? -1.0f : 1.0f;
    // Twenty steps add this up to the full offset: size 0.8 gives 0.04 a step and 0.8 at the end.
    ai_PivotPos = Vec3(0, 0, sign) * size / 20;
  }
}

void AIScript::AIUPdate(AIScriptHost& host) {
  if (ai_.settings.ai_human && host.moveAvailable() && PlaceCueBall(host)) return;

  --aiShootingAmount;
  if (!aiPlayerShooting) StartStroke(host);

  const int c = aiShootingAmount;
  if (c >= 351) {
    current_shootdir.x += ai_.RandomRange(0.03f, 0.1f);
  } else if (c >= 291) {
    current_shootdir.x -= ai_.RandomRange(0.03f, 0.1f);
  } else if (c == 290) {
    direction_angle = (shoot_dir - current_shootdir) / 40;
  } else if (c >= 221 && c <= 270) {
    current_shootdir += direction_angle;  // 50 steps: 125% of the turn
  } else if (c >= 181 && c <= 220) {
    current_shootdir -= direction_angle / 4;  // 40 steps: back by 25%
  } else if (c == 180) {
    current_shootdir = shoot_dir;
  } else if (c == 175) {
    host.SetAIPocket(strike_dir.hole);
    if (ai_.settings.ai_human && strike_dir.longline) host.OnAILongLine();
  } else if (c >= 121 && c <= 140) {
    PositionXY += ai_PivotPos;
    host.SetSpinMarker(PositionXY.x, PositionXY.z);
  } else if (c >= 61 && c <= 100) {
    if (ai_.settings.ai_human && c == aiCueForceStop) {
      // A hold repeats the same count, so without clearing the stop the delay would be drawn again
      // on every step. A delay of 15 holds for exactly 15 steps.
      aiCueForceStop = 0;
      aiCueForceDelay = ai_.RandomInt(15, 19);
    }
    if (aiCueForceDelay-- <= 0)
      cueDisplacement += (ai_force - current_aiforce) / 40;
    else
      ++aiShootingAmount;  // the pull-back holds for this step
  }

  // Against the controller's full pull-back of 4.5 the practice pull-back of 4
  // to 8 strikes at 0.89 to full force, the stand-in's break at full force.
  const float maxPull = host.CueMaxDisplacement();
  cueForceValue = maxPull > 0 ? std::clamp(cueDisplacement / maxPull, 0.0f, 1.0f) : 0.0f;
  host.SetCuePull(cueDisplacement, cueForceValue);

  if (aiShootingAmount >= 0) {
    FaceCue(host, current_shootdir);
    return;
  }

  // The strike uses the axis FaceCue set on the previous step, at count 0. Pull and force are
  // cleared only after the host has received them.
  host.OnShotCue(host.GenerateCurrentFrame(), forward, cueForceValue, PositionXY.x, PositionXY.z);
  cueDisplacement = 0;
  cueForceValue = 0;
  host.SetCuePull(0, 0);
  host.SetSpinMarker(0, 0);
  aiPlayerShooting = false;
  aiPlayerMoving = false;
}

}  // namespace pool
