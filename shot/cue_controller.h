#pragma once
// The table-side controller of one match: the ball views and the frame they
// mirror, the cue (pivot, pull-back, tip), the power bar and the spin marker,
// and the per-frame loop that decides whether a touch aims, pulls the bar,
// moves the cue ball, animates the stroke or nothing. It does not simulate: at
// the strike it raises OnShotCue, and while a shot plays it pulls frames
// through RefreshAndReturnFrame and hands each shown one to ProcessCurrentFrame.
// Plain C++: the match scene's component feeds it the touch and the clock.
//
// Index
//   TouchInput, ShotSettings   what one frame's input and the match set-up are
//   CueController              data, delegates, set-up, the per-frame loop,
//                              stroke, aiming, ball in hand

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "physics/frame.h"
#include "physics/physics_context.h"
#include "rules/ai_levels.h"
#include "rules/player.h"
#include "shot/ball_views.h"
#include "shot/power_bar.h"
#include "shot/spin_marker.h"

namespace pool {

/// The primary pointer this frame, already turned into a table point by the
/// main camera (which looks straight down, so one screen point is one table point).
struct TouchInput {
  bool down = false;      ///< held after this frame's events
  bool pressed = false;   ///< went down this frame
  bool released = false;  ///< went up this frame
  Vec3 world;             ///< the pointer's table point (y = 0)
};

/// What the app shell decides for a match.
struct ShotSettings {
  TableSetup setup = TableSetup::EightBall();
  /// Tapping a ball turns the cue to it (the "TapToAim" setting).
  bool tapToAim = true;
  /// Trails and pocket bursts are shown (the "ShowParticleEffect" setting).
  bool particleEffects = true;
  /// Two people share this device: the second one plays the side the rules call
  /// the computer's, and takes the cue with the same touches.
  bool hotSeat = false;
  /// A practice match: the side the rules call the computer's is played by the
  /// computer's stroke script at this level and style.
  bool computerOpponent = false;
  AISettings computer;
};

class CueController {
 public:
  // ---- delegates ----------------------------------------------------------------
  /// (frame or null, direction, force, tip X, tip Y): the strike.
  using ShotCueDelegate = std::function<void(Frame* CurrentFrame, Vec3 orient, float force, float X, float Y)>;
  using RefreshAndReturnFrameDelegate = std::function<Frame*()>;
  using ProcessCurrentFrameDelegate = std::function<void(Frame& currentFrame)>;
  using GetPlayingStatusDelegate = std::function<bool()>;

  std::vector<ShotCueDelegate> OnShotCue;
  RefreshAndReturnFrameDelegate RefreshAndReturnFrame;
  std::vector<ProcessCurrentFrameDelegate> ProcessCurrentFrame;
  GetPlayingStatusDelegate GetPlayingStatus;
  /// True while the HUD waits for a pocket to be called (more than one marker lit).
  std::function<bool()> pocketPromptWaiting;

  /// Creation: game kind, ball views, rack. `table` and `player` outlive the controller.
  CueController(const ShotSettings& settings, PhysicsContext& table, Player& player);

  // ---- constants ------------------------------------------------------------------
  /// A touch beyond this world |x| is on the power side.
  static constexpr float kPowerSideX = 16.0f;
  /// A touch within this world |z| starts aiming.
  static constexpr float kAimAreaZ = 8.2f;
  /// Rest position of the right side cue in the 16:9 layout.
  static constexpr Vec3 kSideCueRest16x9{0.7f, -165.0f, 0};
  /// Where the computer's side cue starts its pull-back.
  static constexpr Vec3 kComputerSideCueRest{0.7f, -165.5f, 0};
  /// The kitchen line's two ends on the cloth.
  static constexpr Vec3 kKitchenLineFrom{-8.628126f, 0, -8.628126f};
  static constexpr Vec3 kKitchenLineTo{-8.628126f, 0, 8.628126f};
  /// Views beyond this |x| are off the table.
  static constexpr float kOffTableX = 20.0f;

  // ---- set-up -----------------------------------------------------------------------
  ShotSettings settings;
  int ballsCount = 16;
  bool isNineBallGame = false;
  bool isOneBall = false;
  /// The local player owns the solids (set by the HUD's group assignment).
  bool isFullBall = false;

  // ---- the table --------------------------------------------------------------------
  Frame CurrentFrame;  ///< the frame the views mirror
  std::vector<BallController> BallControllers;  ///< table views by ball index
  std::vector<BallController> TopBarBalls;      ///< HUD copies by ball index
  float ballRadius = 0.5251675f;

  // ---- the cue ----------------------------------------------------------------------
  Vec3 cuePivotPosition;           ///< the cue's turning point, kept on the cue ball
  Vec3 cuePivotForward{1, 0, 0};   ///< the direction the cue points (unit, horizontal)
  Vec3 cueLocalPosition;           ///< the cue model under the pivot (tip, pivot space)
  bool cueVisible = true;
  float handleRadius = 1.0f;       ///< the spin ball handle's radius (bounds the vertical offset)
  Vec3 sideCueRightPosition{0.7f, -165.0f, 0};
  Vec3 cueposItioner{0.7f, -165.0f, 0};  ///< rest position of the right side cue
  bool sideCueRightVisible = false;
  bool powerBarVisible = false;
  PowerBarCue PowerBar;
  BallPivot cueBallPivot;
  bool handVisible = false;
  /// The kitchen line's two points (set at creation).
  std::array<Vec3, 2> kitchenLine{};
  Vec3 handPosition;

  float cueMaxDisplacement = 4.5f;
  float cueDisplacement = 0;
  float cueForceValue = 0;
  Vec2 rotationDisplacement;
  Vec3 checkCuePosition;

  // ---- flags ------------------------------------------------------------------------
  bool isShoting = false;
  bool canControlled = false;
  bool sideControlled = false;
  bool canUpdate = true;
  bool canControll = true;
  bool whiteballmoving = false;
  bool DraggingCue = false;
  bool moveAvailable = true;
  bool is_firstshoot = false;
  bool started = false;
  bool isGameEnded = false;
  float clock_left = 30, clock_right = 30;
  int lowest_ball = 1;
  bool ballSelected = false;
  bool shotHappanedAndCanOpen = true;
  Vec3 temporarCueCalculate, touchPosition;
  int sqrValue = 30;
  int cueDragState = 0;
  bool move = false;
  bool isSensitive = false;
  bool isLookingatBall = false;
  /// Strikes raised so far (for tests and the HUD).
  int strikeCount = 0;

  // ---- operations ---------------------------------------------------------------------
  /// The match scene starts: break pending, clocks full, side cue at rest.
  void Start();
  /// The per-frame loop. `dt` is the frame's length, `now` the engine time in seconds.
  void Update(const TouchInput& touch, float dt, double now);
  /// After every frame's updates: the power bar follows a held pointer.
  void LateUpdate(const TouchInput& touch);

  /// The local side may take the cue: the local player, or either player when
  /// two share the device.
  bool LocalToMove() const;

  void CreateAndSortBalls();
  /// Re-racks: a new default frame, views to their rack places, cue toward +x.
  void SetInitialPosition();
  /// Reads the views back into CurrentFrame (the shot starts from what is shown).
  void GenerateCurrentFrame();
  /// Places the views for a frame (null: ask RefreshAndReturnFrame), optionally
  /// raising ProcessCurrentFrame.
  void ShowFrame(Frame* frame, bool processFrame);
  /// Re-racks with the break pending and ball in hand allowed; returns the new frame.
  Frame EightBallPocketed();
  /// The frame text of CurrentFrame.
  std::string GetCurrentPacket() const;

  /// The power bar was released above the threshold: the stroke starts unless
  /// a pocket must be called first.
  void ShootHandler();
  /// One frame of the stroke; strikes once when the cue reaches the ball.
  void AnimateCue(float dt, double now);
  /// Ends the stroke: spin marker and cue tip back to the centre.
  void RessetBallPivot();

  /// Places the cue model from the spin offset and the pull-back.
  void CallSetCuePosition();
  /// The same, and slides the right side cue with the pull-back.
  void SetCuePosition();
  void ResetCueDisplacement();
  /// Toggles fine aim (the touch point snaps to a grid of 1/30 of a unit).
  void SetSensitive() { isSensitive = !isSensitive; }
  /// Turns the pivot to face a world point (nothing when it is on the pivot).
  void FacePoint(Vec3 target);
  /// At a new turn: the cue faces the next legal ball.
  void GetMyNextLegalBallToShoot();
  /// Tip of the cue in world space (for drawing).
  Vec3 CueTipWorld() const;

  // ---- ball in hand -------------------------------------------------------------------
  bool penetrated(Vec3 whiteball_pos) const;
  bool outOfKitchenLine(Vec3 whiteball_pos) const;
  void ShowHand();
  /// Re-spots the cue ball: behind the kitchen line when `kitchen`, else the centre.
  void CenterWhiteBall(bool kitchen);
  /// Nine-ball: the 9's view back to its spot.
  void CenterNinethBall();
  /// The smallest object ball still in play in CurrentFrame (1 when none).
  int LowestBallInPlay() const;

 private:
  // The steps of one frame's Update, in order.
  void RunTimedSteps(double now);
  void TakeBarAndHandleTouches(const TouchInput& touch, bool local, bool playing);
  void FollowCueBall();
  void PlaceCueOnBall();
  void TouchDown(const TouchInput& touch);
  void TouchUp();
  void StrokeAimOrPower(const TouchInput& touch, float dt, double now);
  void AimStep(const TouchInput& touch);
  void DragRotate(const TouchInput& touch);
  void DragCueBall(const TouchInput& touch);
  bool TouchOnBall(Vec3 world) const;
  void MoveCueBackStep(double now);

  PhysicsContext& table_;
  Player& player_;
  double resetPivotAt_ = -1;   // RessetBallPivot is due then; < 0 none
  bool movingCueBack_ = false;
  double nextCueBackAt_ = 0;
  bool aimDragging_ = false;   // this touch turns the cue by dragging, not by tapping
  Vec3 lastDragPoint_;
  float lastDt_ = 0.02f;
};

}  // namespace pool
