#pragma once
// The computer's turn as a person would play it, one fixed step (0.02 s) at a
// time: optionally place the cue ball in hand, wander the cue, swing it onto
// the chosen line, call the pocket, set spin, pull back and strike through the
// same strike entry as a human stroke. The cue controller owns the script and
// answers its questions through AIScriptHost.

#include "physics/frame.h"
#include "physics/vec3.h"
#include "rules/ai_player.h"

namespace pool {

/// What the script reads from and does to the cue controller and the HUD.
class AIScriptHost {
 public:
  virtual ~AIScriptHost() = default;
  /// The table as it stands now (GenerateCurrentFrame).
  virtual Frame GenerateCurrentFrame() = 0;
  /// What the shot choice needs besides the table.
  virtual AIShotInput ShotInput() const = 0;
  /// The cue ball may be moved (ball in hand).
  virtual bool moveAvailable() const = 0;
  virtual void SetMoveAvailable(bool on) = 0;
  /// A placement slide is in progress.
  virtual void SetWhiteBallMoving(bool /*on*/) {}
  virtual Vec3 CueBallViewPosition() const = 0;
  virtual void PlaceCueBallView(const Vec3& pos) = 0;
  /// The cue pivot turns to face along dir.
  virtual void PointCue(const Vec3& /*dir*/) {}
  /// The computer's pocket call (GamePlayUI.SetAIPocket).
  virtual void SetAIPocket(int /*hole*/) {}
  /// The computer uses the long-line boost.
  virtual void OnAILongLine() {}
  /// The spin marker at (x, y), each -1..1.
  virtual void SetSpinMarker(float /*x*/, float /*y*/) {}
  /// The cue's pull-back and the force it stands for.
  virtual void SetCuePull(float /*cueDisplacement*/, float /*cueForceValue*/) {}
  /// The strike (OnShotCue) with the frame, the cue's forward axis, force and tip offset.
  virtual void OnShotCue(const Frame& frame, const Vec3& dir, float force, float X, float Y) = 0;
  /// Scene time, seconds.
  virtual double Now() const = 0;
  /// The computer breaks in a match where it stands in for a missing human.
  virtual bool BreakByAi() const { return false; }
  /// The cue controller's full pull-back: the pull-back at which the
  /// computer's force reaches 1.
  virtual float CueMaxDisplacement() const { return kDefaultCueMaxDisplacement; }

  /// The cue controller's full pull-back as the match scene sets it.
  static constexpr float kDefaultCueMaxDisplacement = 4.5f;
};

class AIScript {
 public:
  /// Steps of the stroke script after the choice (the turn, call, spin, pull-back).
  static constexpr int kStrokeSteps = 290;

  explicit AIScript(AIPlayer& player) : ai_(player) {}

  /// One fixed step of the cue controller while the computer may act (the caller
  /// skips it before the start, after a result, without physics, and while a shot
  /// plays). During the first shot the computer waits `time` seconds.
  void FixedStep(AIScriptHost& host, bool aiToShoot, bool isFirstShot, float dt);
  /// One step of the script (AIUPdate).
  void AIUPdate(AIScriptHost& host);
  /// The rematch's reset.
  void ResetAI();

  // Script state.
  bool aiPlayerShooting = false;
  bool aiPlayerMoving = false;
  int aiShootingAmount = 0;
  int aiCueForceStop = 0;
  int aiCueForceDelay = 0;
  AIPlayer::StrikeBall strike_dir;
  Vec3 shoot_dir;
  Vec3 current_shootdir;
  Vec3 direction_angle;
  float ai_force = 0;
  float current_aiforce = 0;
  int angle_stepnum = 50;
  Vec3 ai_PivotPos;
  Vec3 PositionXY;
  double aiMovingStartTime = 0;
  float aiMovingLength = 0;
  Vec3 startball_pos;
  Vec3 ball_pos;
  /// Seconds before the computer's first break.
  float time = 3;

  float cueDisplacement = 0;
  float cueForceValue = 0;
  /// The cue pivot's forward axis (it keeps its last direction when asked to face along zero).
  Vec3 forward{1, 0, 0};

 private:
  /// The ball-in-hand part; true when the step ends there.
  bool PlaceCueBall(AIScriptHost& host);
  void StartStroke(AIScriptHost& host);
  void FaceCue(AIScriptHost& host, const Vec3& dir);

  AIPlayer& ai_;
};

}  // namespace pool
