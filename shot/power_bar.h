#pragma once
// The power bar beside the table: the player presses it, pulls the finger
// toward the bottom of the screen (world -z) to set the pull-back, and lets go
// to shoot. Plain state; the cue controller reads displacementVal every frame.
// The bar also drives the first-match hints around it (a pulsing cue
// highlight, a pull-back hint, a swinging arrow, the hand over the bar).

#include <functional>
#include <string>
#include <vector>

#include "core/math.h"

namespace pool {

class PowerBarCue {
 public:
  /// Rest position of the bar's rectangle in the 16:9 layout.
  static constexpr Vec2 kRest16x9{0.7f, -165.5f};
  /// Rest position of the bar's rectangle in the 4:3 layout.
  static constexpr Vec2 kRest4x3{-0.5f, -177.5f};
  /// Longest pull, in world units; it gives displacementVal 1.
  static constexpr float kMaxDrag = 10.0f;
  /// A release must be above this pull-back to shoot.
  static constexpr float kHitThreshold = 0.05f;

  /// Created for a layout: the rest position, the hints hidden, OnTimeEnds subscribed.
  explicit PowerBarCue(Vec2 restPosition = kRest16x9);

  /// The local player's clock ran out (raised by the cue controller); the
  /// bar's own OnTimeEnds is subscribed from its creation on.
  std::vector<std::function<void()>> OnTimeEnd;
  void RaiseTimeEnd();

  bool isDragging = false;   ///< the bar is held
  bool canDrag = false;      ///< set when a touch starts on the power side; nothing reads it
  int AllowHitState = 0;     ///< 0 never pressed, 1 pressed, 2 released above the threshold
  float startDragPosition = 0;  ///< minus the world z of the press point
  float stateMGR = 0;        ///< the same value, kept as the bar keeps it
  float dragRate = 0;        ///< pull distance 0..10, world units
  float displacementVal = 0; ///< pull-back 0..1 (dragRate / 10)
  Vec2 rectPos;              ///< the rectangle's anchored position being built
  Vec2 rectPosToReset;       ///< the rectangle's rest position
  Vec2 offset;               ///< where the rectangle is drawn now (RTransform)
  bool shown = false;        ///< the first-match hints are dismissed

  // ---- hint objects ----------------------------------------------------------------
  bool handTutorial = false;      ///< the hand over the bar
  bool arrorForTutorial = false;  ///< the moving arrow
  float arrowX = 0;               ///< the arrow's local x
  bool CueHighlight = false, cueGlowHighlight = false;
  float glowAlpha = 1;            ///< the glow's pulsing alpha
  bool pullBAck = false, AdjustPower = false;
  std::string tempObject;         ///< named after the shooting cue's file
  Vec3 cueTempPosition;
  Vec3 positionForCube{423.3f, 53.73f, 0};
  bool oneBallTutorialHand = false;

  // ---- calls out ---------------------------------------------------------------------
  /// Closes an open boost or spin panel (ShowBoostBtns.CloseAll).
  std::function<void()> CloseAll;
  /// The release of a shot by the local player (the first match's hint flags,
  /// the one-ball tutorial's shot flag, the effect cue's shot sound).
  std::function<void()> onLocalShot;

  /// Idle again: not held, no pull, the rectangle at rest.
  void ResetPowerbar();
  /// Enabled (each time the bar becomes active) / disabled.
  void OnEnable();
  void OnDisable();
  /// The clock ran out: every hint goes.
  void OnTimeEnds();
  /// Pointer down on the bar at the pointer's world z.
  void UIMouseDown(float pointerWorldZ);
  /// After every frame's updates while held: the pull from the pointer's world z.
  void Drag(float pointerWorldZ);
  /// Pointer up on the bar. True when the release was above the threshold after a
  /// press: AllowHitState is then 2 and the caller starts the stroke (ShootHandler).
  /// `localToMove`: Player.IsPlayer.
  bool UIMouseUp(bool localToMove = true);

  /// What the hints look at each frame.
  struct HintState {
    bool firstMatch = false;          ///< the first match ever, outside practice
    bool oneBallMode = false;         ///< the game mode is the one-ball tutorial's
    bool oneBallTutorial = false;     ///< its tutorial runs, shows its lines, the ball not yet shot
    float time = 0;                   ///< seconds since the game started
  };
  /// After every frame's updates, before the drag step.
  void Hints(const HintState& s);
};

/// The older holder of the bar; nothing calls it and nothing reads canHit.
class UIPowerbarHolder {
 public:
  bool canHit = false;
  void AllowHit() { canHit = true; }
  void DisableHit() { canHit = false; }
};

}  // namespace pool
