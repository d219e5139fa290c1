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
//                              stroke, aiming, ball in hand, the aim input and
//                              the guide it owns

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shot/ball_effects.h"
#include "physics/frame.h"
#include "physics/physics_context.h"
#include "rules/ai_levels.h"
#include "rules/player.h"
#include "shot/aim_input.h"
#include "shot/ball_views.h"
#include "shot/button0.h"
#include "shot/cue_ball_drag.h"
#include "shot/power_bar.h"
#include "shot/smooth_aim_line.h"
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
  /// The screen layout: 0 the 16:9 ("wide") design, 1 the 4:3 ("mobile") one.
  int screenType = 0;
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
  /// Online, on the MASTER's every 6th frame and at the touch up of a ball-in-hand
  /// drag: the cue sync's send test (true: with the cue ball in hand).
  std::function<void(bool withBall)> sendCueSync;
  /// Online: a table message for the other device (name, string arguments). The
  /// controller and the executor raise it where the other table must follow.
  std::function<void(const std::string& name, const std::vector<std::string>& args)> sendToOther;
  void SendToOther(const std::string& name, const std::vector<std::string>& args = {}) {
    if (sendToOther) sendToOther(name, args);
  }
  /// True while the HUD waits for a pocket to be called (more than one marker lit).
  std::function<bool()> pocketPromptWaiting;

  // ---- what the match scene answers ---------------------------------------------------
  /// The "SensCoef" setting, read at each use (the drag-rotator's sensitivity).
  std::function<float()> sensCoef;
  /// An in-match panel (boosts, spin, chat) is open.
  std::function<bool()> panelOpen;
  /// The masse preview: drawn while the masse boost is on, cleared while the
  /// cue ball is dragged (DrawAimLine / HideAimLines of the preview).
  std::function<void()> drawMassePreview, hideMassePreview;
  /// What the guide's legality test reads from the HUD.
  std::function<void(SCC::AimGuideInput&)> fillGuideInput;

  /// Creation: game kind, ball views, rack, kitchen line. `table` and `player` outlive the controller.
  CueController(const ShotSettings& settings, PhysicsContext& table, Player& player);
  CueController(const CueController&) = delete;
  CueController& operator=(const CueController&) = delete;

  // ---- constants ------------------------------------------------------------------
  /// A touch beyond this world |x| is on the power side.
  static constexpr float kPowerSideX = 16.0f;
  /// A touch within this world |z| starts aiming.
  static constexpr float kAimAreaZ = 8.2f;
  /// Rest position of the right side cue in the 16:9 and the 4:3 layout.
  static constexpr Vec3 kSideCueRest16x9{0.7f, -165.0f, 0};
  static constexpr Vec3 kSideCueRest4x3{0, -177.5f, 0};
  /// Where the computer's side cue starts its pull-back.
  static constexpr Vec3 kComputerSideCueRest{0.7f, -165.5f, 0};
  /// The kitchen line's two ends on the cloth.
  static constexpr Vec3 kKitchenLineFrom{-8.628126f, 0, -8.628126f};
  static constexpr Vec3 kKitchenLineTo{-8.628126f, 0, 8.628126f};
  /// Views beyond this |x| are off the table.
  static constexpr float kOffTableX = 20.0f;
  /// The cue's grab area: half its width across the rod, and its length from the tip.
  static constexpr float kCueGrabHalfWidth = 0.5f;
  static constexpr float kCueLength = 15.5f;
  /// Frames of the MASTER's count between two cue-sync send tests.
  static constexpr int kCueSyncEvery = 6;
  /// Seconds the re-spotted cue ball is left to settle before the cue turns to the next ball.
  static constexpr double kSettleSeconds = 0.01;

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
  /// The cue ball's view (the same view as BallControllers[0]).
  BallController& ballController() { return BallControllers.at(0); }
  /// The press-and-drag handle of each table view, by ball index.
  std::vector<Button0> buttons;
  /// The handle being held (of the table views or the spin ball); none when null.
  Button0* currentButton = nullptr;
  float ballRadius = 0.5251675f;
  /// The kitchen line's two points (set at creation).
  std::array<Vec3, 2> kitchenLine{};

  // ---- the cue ----------------------------------------------------------------------
  Vec3 cuePivotPosition;           ///< the cue's turning point, kept on the cue ball (cuePivot)
  Vec3 cuePivotForward{1, 0, 0};   ///< the direction the cue points (unit, horizontal)
  Vec3 cueLocalPosition;           ///< the cue model under the pivot (cueRotation), pivot space
  /// The cue model's scale outside and during a shot.
  static constexpr Vec3 cueVisibleScale{1, 1, 1};
  static constexpr Vec3 cueInvisibleScale{0, 0, 0};
  Vec3 cueScale = cueVisibleScale;
  bool cueVisible = true;
  float handleRadius = 1.0f;       ///< the spin ball handle's radius (bounds the vertical offset)
  Vec3 sideCueRight{0.7f, -165.0f, 0};
  Vec3 sideCueLeft{0.7f, -165.0f, 0};
  Vec3 cueposItioner{0.7f, -165.0f, 0};  ///< rest position of the right side cue
  bool sideCueRightVisible = false;
  bool powerBarVisible = false;
  PowerBarCue PowerBar;
  BallPivot cueBallPivot;
  bool handVisible = false;        ///< the ball-in-hand marker (hand)
  Vec3 handPosition;
  bool dragToPlaceBallVisible = false;  ///< the drag-to-place hint (dragToPlaceBall)
  /// The controller's own renderer; the first drag of a held handle switches it off.
  bool rendererEnabled = true;
  /// The system cursor shows (hidden while the cue ball is held).
  bool cursorVisible = true;

  float cueMaxDisplacement = 4.5f;
  float cueDisplacement = 0;
  float cueForceValue = 0;
  Vec2 rotationDisplacement;
  Vec3 checkCuePosition;

  // ---- aim input and guide ----------------------------------------------------------
  /// The grab zones of the cue: the cloth behind and in front of the cue ball.
  SCC::CueControllerColliderEvent cueBackZone, cueFrontZone;
  SCC::SmoothCueController smoothCue{cueBackZone, cueFrontZone};
  CueStateManager cueStateManager;
  PointCubeinput touchCube;        ///< the fine-aim cursor
  UIPointCubeInput uiTouchCube;    ///< its screen-space twin
  SCC::SmoothAimLine aimGuide;
  CueBallDrag cueBallDrag;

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
  bool cueReleased = false;     ///< the stroke was released (isCueReleased)
  int send_rate = 0;            ///< frames of the cue sync (counted on the MASTER only)
  float clock_left = 30, clock_right = 30;
  /// The player touched the aim area after the groups were shown (ends the idle hint).
  bool pressed = false;
  int lowest_ball = 1;
  bool ballSelected = false;
  bool shotHappanedAndCanOpen = true;
  Vec3 temporarCueCalculate, touchPosition;
  int sqrValue = 30;
  int cueDragState = 0;
  bool move = false;
  bool isSensitive = false;
  bool isLookingatBall = false;
  /// Seconds before the computer's first break.
  float time = 3;
  /// The waiting-for-the-opponent text shows (its clock ran out).
  bool waitingForOpponent = false;
  /// Strikes raised so far (for tests and the HUD).
  int strikeCount = 0;

  // ---- the other device's cue (online) ------------------------------------------------
  // On the shooter the last values sent, on the watcher the last received.
  Vec3 cue_localpos;
  Vec2 cue_locald;
  Vec3 ball_pos;
  Vec3 cue_rot;  ///< the pivot's angles, degrees (only y turns)
  Vec3 startcue_localpos, startball_pos, startcue_rot;
  bool syncStarted = false;
  double lastSynchronizationTime = 0;
  double syncDelay = 0;
  double syncTime = 0;

  // ---- operations ---------------------------------------------------------------------
  /// The match scene starts: break pending, clocks full, side cue at rest.
  void Start();
  /// The per-frame loop. `dt` is the frame's length, `now` the engine time in seconds.
  void Update(const TouchInput& touch, float dt, double now);
  /// After every frame's updates: the power bar follows a held pointer, the
  /// cue-drag switch and the fine-aim cursor see the release.
  void LateUpdate(const TouchInput& touch);

  /// The local side may take the cue: the local player, or either player when
  /// two share the device.
  bool LocalToMove() const;
  const Player& player() const { return player_; }
  Player& player() { return player_; }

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
  /// Every boost lasts one shot: long line, masse and wall line off, normal power.
  void RefreshAllBoosts();

  /// Places the cue model from the spin offset and the pull-back.
  void CallSetCuePosition();
  /// The same, and slides a side cue with the pull-back.
  void SetCuePosition(Vec3& sideCue);
  void SetCuePosition() { SetCuePosition(sideCueRight); }
  void ResetCueDisplacement();
  /// Pivot faces +x.
  void SetCueInit() { cuePivotForward = Vec3(1, 0, 0); }
  /// Toggles fine aim (the touch point snaps to a grid of 1/30 of a unit).
  void SetSensitive() { isSensitive = !isSensitive; }
  /// Turns the pivot to face a world point (nothing when it is on the pivot).
  void FacePoint(Vec3 target);
  /// At a new turn: the cue faces the next legal ball.
  void GetMyNextLegalBallToShoot();
  /// Tip of the cue in world space (for drawing).
  Vec3 CueTipWorld() const;
  /// The touch point at the pivot's height.
  Vec3 GetWorldPointConvertedPosition(const TouchInput& touch) const;
  /// The idle hint goes dark on every view marked for the player.
  void DeactivateBallEffect();
  /// Nine-ball: the lowest listed ball is highlighted.
  void EnableHighlighter(int id);
  /// Every nine-ball highlight off (at every strike).
  void DisableHighlightsFromBall();
  /// Every ball's trail off (turn end).
  void DisableEffectForBall();
  void DisableAllBallEffects() { DisableEffectForBall(); }
  /// Hands each ball view a trail copy and each pocket trigger a pocket copy
  /// of one side's pools (the opponent's when `isOpponent`).
  void SetEffectForBall(bool isOpponent);
  /// The pools of effect copies, filled by the table look.
  ObjectPoolerUtility effectPools;
  /// The pocket triggers, by pocket index.
  std::array<BallTrigger, 6> mBallTrigger{};
  /// What the triggers read of this table now.
  BallTriggerState TriggerState() const;
  /// A ball touched another one in the playback: its trail lights by the trigger rule.
  void BallTouched(int ballIndex);
  /// The cue ball's trail on (an effect cue, effects on).
  void EnableFirstBallEffect();
  /// Where the cue can be grabbed, and the two grab zones.
  bool OnCue(Vec3 world) const;
  bool InBackZone(Vec3 world) const;
  bool InFrontZone(Vec3 world) const;
  /// The pivot's local angles in degrees: (0, turn about y in 0..360, 0).
  Vec3 PivotAngles() const;
  void SetPivotAngles(Vec3 degrees);
  /// The watcher's step outside a shot: the remote cue (and a cue ball in hand)
  /// moves toward the last received values at the pace the messages came. A delay
  /// of 0 or less (two messages in one frame) goes all the way at once.
  void SyncedMovement(float dt);

  // ---- ball in hand -------------------------------------------------------------------
  bool penetrated(Vec3 whiteball_pos) const;
  bool outOfKitchenLine(Vec3 whiteball_pos) const;
  void ShowHand();
  /// Re-spots the cue ball: behind the kitchen line when `kitchen`, else the centre.
  void CenterWhiteBall(bool kitchen);
  /// Nine-ball: the 9's view back to its spot.
  void CenterNinethBall();
  /// The other device's re-spot of the 9: the view moves, nothing is sent or cleared.
  void CenterNinethBallRPC();
  /// The final place of a ball-in-hand drag goes to the other device (online only).
  void WhiteBallLastSynchronise() {
    if (sendCueSync) sendCueSync(true);
  }
  /// Hides the cue-ball view's placement marker.
  void HideBallHelpers();
  void setFirstShot(bool state) { is_firstshoot = state; }
  /// A view's handle lets go and its placement marker hides (HideHelper).
  void HideHelper(int ball);
  /// The smallest object ball still in play in CurrentFrame (1 when none).
  int LowestBallInPlay() const;

  // ---- table furniture and match end --------------------------------------------------
  /// The furniture shown or hidden around a match: what the matchmaking
  /// screen hides while it searches and shows when the match begins.
  void SetOtherElementsVisible(bool visible);
  bool otherElementsVisible = true;
  /// The furniture as SetOtherElementsVisible left it.
  struct Furniture {
    bool nickNames = true;      ///< both nickname labels of the top bar
    bool CuePivot = true;       ///< the cue
    bool SideCueLeft = true;
    bool SideCueRight = true;   ///< the 16:9 layout's side cue by the bar
    bool ControlCue = true;     ///< the 4:3 layout's power bar object
    bool boostButtons = true;   ///< the four boost buttons of the 4:3 layout
    bool balls = true;          ///< every table ball view
    bool BundleOfCoins = true;  ///< the top bar's coins
    bool topCoins = true;       ///< the HUD's top coin display
    bool scoreBoard = true;     ///< the coins' score-board pictures and "Score:"
  } furniture;
  /// A guest's practice match, and a tournament match: their top bar keeps its
  /// coins (and a tournament its score board) hidden.
  bool guestPractice = false, tournamentMatch = false;
  /// Every view's idle-hint mark cleared.
  void RemoveUnnecessaryballOther();
  /// The table side of the match end: stops playback through `onGameEnd`,
  /// parks the HUD copies.
  void GameEnd();
  std::function<void()> onGameEnd;
  /// Parks every HUD copy, clears the cue sync state.
  void Init();

 private:
  void RunTimedSteps(double now);
  void ColliderPresses(const TouchInput& touch, bool local, bool playing);
  void RunHandles(const TouchInput& touch, bool local, bool playing);
  void TouchDown(const TouchInput& touch, bool local);
  void TouchUp(const TouchInput& touch);
  void AimAndPower(const TouchInput& touch, float dt, double now, bool local);
  void AimStep(const TouchInput& touch);
  void DragRotate(const TouchInput& touch, float dt);
  void RunGuide(bool playing);
  void BallTriggers();
  void OnCueBallDrag(Button0& btn);
  bool TouchOnBall(Vec3 world) const;
  void MoveCueBackStep(double now);

  PhysicsContext& table_;
  Player& player_;
  double resetPivotAt_ = -1;   // RessetBallPivot is due then; < 0 none
  double settleAt_ = -1;       // the settle wait ends then; < 0 none
  bool movingCueBack_ = false;
  double nextCueBackAt_ = 0;
  double now_ = 0;
  float lastDt_ = 0.02f;
  bool helpPosVisible_ = false;
  // The balls inside the 9's (or the cue ball's) handle in the last frame.
  std::array<bool, 16> insideHandle_{};
};

}  // namespace pool
