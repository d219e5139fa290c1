#pragma once
// The aim input: small pieces that turn the finger into aiming.
//   SCC::CueControllerColliderEvent  a grab zone of the cue: press and release events
//   SCC::SmoothCueController         the drag-rotator: turns the cue while a grab zone
//                                    is dragged, faster for a quick drag, slower while
//                                    the aim rests on a ball, scaled by "SensCoef"
//   CueStateManager                  the cue-drag switch: the player grabbed the cue itself
//   PointCubeinput                   the fine-aim cursor gliding after the touch point
//   UIPointCubeInput                 its screen-space twin (nothing moves it)
// Plain logic on table points: the cue controller feeds them the pointer and
// the cue's pose every frame and reads what they decide.

#include <functional>
#include <vector>

#include "core/math.h"

namespace pool {

namespace SCC {

/// One grab zone of the cue: the engine reports presses on its area and the
/// release of a pointer that went down on it, wherever that pointer is then.
class CueControllerColliderEvent {
 public:
  using OnMouseDownDel = std::function<void()>;
  using OnMouseUpDel = std::function<void()>;
  std::vector<OnMouseDownDel> OnDragStart;
  std::vector<OnMouseUpDel> OnDragEnd;

  /// The pointer went down on the zone.
  void PointerDown();
  /// The pointer released; raises OnDragEnd when it went down on this zone.
  void PointerUp();
  bool held() const { return held_; }

 private:
  bool held_ = false;
};

/// What must hold for a drag to turn the cue this frame.
struct DragGate {
  bool move = false;              ///< the aim step has moved this touch
  bool canControlled = false;     ///< a touch that began in the aim area is held
  bool canControll = false;       ///< no in-match panel holds the cue
  bool isPlayer = false;          ///< the local side is to move
  bool powerBarDragging = false;  ///< the power bar is held
  bool whiteballmoving = false;   ///< ball in hand is being dragged
  bool open() const { return move && canControlled && canControll && isPlayer && !powerBarDragging && !whiteballmoving; }
};

/// The drag-rotator (one per match scene).
class SmoothCueController {
 public:
  /// Subscribes to both zones' drag events.
  SmoothCueController(CueControllerColliderEvent& back, CueControllerColliderEvent& front);
  SmoothCueController(const SmoothCueController&) = delete;
  SmoothCueController& operator=(const SmoothCueController&) = delete;

  CueControllerColliderEvent& CueBackCollider;
  CueControllerColliderEvent& CueFrontCollider;

  bool isDragging = false;
  Vec2 lastDragPosition{0, 0};       ///< pointer (world x, world z) at the previous step
  Vec3 cueLookToPosition{1000, 0, 0};
  float SmoothParameter = 50;        ///< degrees per second of RotateCueWithAngle
  int speed = 12;                    ///< current speed step (6 or 11 once the guide has run)
  int slowSpeed = 6;                 ///< while the aim ray rests on a ball
  int fastSpeed = 11;
  float friction = 0.1f;             ///< pointer movement to degrees
  float xDeg = 0, yDeg = 0, rotDeg = 0;
  Quat fromRotation, toRotation;
  bool SlowState = false;            ///< the aim ray rests on a ball
  bool DragFirstUpdate = false;
  Vec2 deltaTemp{0, 0};
  float speedModificator = 0;
  float speedDelta = 0;              ///< pointer movement of the step, clamped to 0..8
  float mainSpeed = 1;               ///< smoothed speed factor
  float distanceSpeed = 0;           ///< falls with the pointer's distance from the cue
  Vec2 tempWorldPos{0, 0}, tempVec{0, 0};

  /// The pointer, the cue (its position and forward axis) and the frame time,
  /// as the cue controller hands them over each frame.
  struct Frame {
    Vec3 pointerWorld;   ///< the pointer's table point
    Vec3 cuePosition;    ///< the cue pivot's world position
    float cueY = 0;      ///< the cue's height (GetWorldPointConvertedPosition)
    float dt = 0.02f;
  };
  void SetFrame(const Frame& f) { frame_ = f; }

  void OnBeginDrag();
  void OnEndDrag();
  /// Speed step from the aim guide or the masse preview: slow while on a ball.
  void SetSpeed(bool Slow);
  /// The pointer's table point as (world x, world z).
  Vec2 GetMouseWorldPosition() const;
  Vec2 GetDeltaAxes() const;
  /// Turns `forward` by frame time x SmoothParameter degrees about the up axis.
  void RotateCueWithAngle(Vec3& forward) const;
  int rotAnglePlusMinus(Vec2 v) const;
  Vec2 GetMousePosition(Vec3 v);
  Vec3 GetWorldPointConvertedPosition() const;

  /// One frame of drag rotation (while isDragging). `masse` is the masse boost,
  /// `aimLineLength` the guide's, `sensCoef` the "SensCoef" setting read now.
  void Update(const DragGate& gate, bool masse, float aimLineLength, float sensCoef, Vec3& forward);

 private:
  Frame frame_;
};

/// Turns a horizontal direction about the up axis by `degrees` (positive turns
/// +x toward -z, the engine's sense).
Vec3 TurnAboutUp(Vec3 v, float degrees);

}  // namespace SCC

/// The cue-drag switch: a press on the cue itself selects drag-the-cue aiming.
class CueStateManager {
 public:
  bool isDragging = false;  ///< set on a press on the cue, never cleared
  bool isDRAGGING = false;  ///< the pointer is held (tap-to-aim waits while it is)

  /// A press on the cue: the controller's DraggingCue and sideControlled go on.
  void OnPress(bool& DraggingCue, bool& sideControlled);
  /// After every frame's updates. A release clears DraggingCue, but only while
  /// no in-match panel is open (`noPanelOpen`).
  void LateUpdate(bool held, bool releasedThisFrame, bool noPanelOpen, bool& DraggingCue);
};

/// The fine-aim cursor: an invisible point that glides toward its target by
/// half the remaining distance each frame and stops within 0.1.
class PointCubeinput {
 public:
  Vec3 movePosition{0, 0, 0};
  float MoveStep = 0.5f;
  float smoothDistance = 0.1f;
  float stopDistance = 0.1f;
  float sensitivity = 1;
  bool coroutineStopped = false;
  Vec3 position{0, 0, 0};  ///< the cursor's world position

  /// Created: the glide starts (toward the origin until the first target).
  PointCubeinput();
  /// A new target; immediately when `moveImd`. A target within smoothDistance
  /// of the last one is ignored.
  void SetMovePosition(Vec3 pos, bool moveImd);
  Vec3 GetCubePosition() const { return position; }
  /// Every frame: the glide's step (it waits one frame between steps), and a
  /// release of the pointer this frame stops it.
  void Update(bool releasedThisFrame);

 private:
  void StartGlide() { gliding_ = true; waitFrame_ = true; }
  bool gliding_ = false;
  bool waitFrame_ = false;
};

/// The fine-aim cursor in screen space: the same glide on an anchored position.
class UIPointCubeInput {
 public:
  Vec3 movePosition{0, 0, 0};
  float MoveStep = 0.5f;
  float smoothDistance = 0.1f;
  float stopDistance = 0.1f;
  bool coroutineStopped = false;
  Vec3 startPosition{423.3f, 53.73f, 0};
  Vec2 rTransform{0, 0};  ///< its own rectangle's anchored position

  UIPointCubeInput();
  void SetMovePosition(Vec3 pos, bool moveImd);
  /// How far the cursor has moved up from its start.
  float movedDistance() const { return rTransform.y - startPosition.y; }
  void Update(bool releasedThisFrame);

 private:
  bool gliding_ = false;
  bool waitFrame_ = false;
};

}  // namespace pool
