#include "shot/cue_controller.h"

#include <algorithm>
#include <cmath>

#include "physics/constants.h"
#include "shot/cue_aim.h"
#include "shot/strike_model.h"

namespace pool {
namespace {

float HorizontalDistance(Vec3 a, Vec3 b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// Turns v about the vertical axis by the angle that takes `from` to `to`.
Vec3 TurnLike(Vec3 v, Vec3 from, Vec3 to) {
  const float cross = from.z * to.x - from.x * to.z;
  const float dot = from.x * to.x + from.z * to.z;
  const float angle = std::atan2(cross, dot);
  const float c = std::cos(angle), s = std::sin(angle);
  return Vec3(v.x * c + v.z * s, 0, -v.x * s + v.z * c);
}

}  // namespace

CueController::CueController(const ShotSettings& a_settings, PhysicsContext& table, Player& player)
    : settings(a_settings), table_(table), player_(player) {
  isNineBallGame = settings.setup.isNineBallGame;
  isOneBall = settings.setup.isOneBall;
  ballsCount = settings.setup.ballsCount;
  CreateAndSortBalls();
  kitchenLine = {kKitchenLineFrom, kKitchenLineTo};
}

bool CueController::LocalToMove() const { return player_.IsPlayer() || (settings.hotSeat && player_.IsAI()); }

void CueController::CreateAndSortBalls() {
  BallViews views = CreateBallViews(settings.setup);
  BallControllers = std::move(views.BallControllers);
  TopBarBalls = std::move(views.TopBarBalls);
  ballRadius = kBallOverlap / 2;
  for (BallController& v : BallControllers) v.radius = ballRadius;
  SetInitialPosition();
}

void CueController::SetInitialPosition() {
  CurrentFrame = Frame(table_, true);
  for (size_t i = 0; i < BallControllers.size() && i < CurrentFrame.Balls.size(); ++i) {
    if (i < TopBarBalls.size()) TopBarBalls[i].position = Vec3(1000, 0, 0);
    BallControllers[i].position = CurrentFrame.Balls[i].r;
    BallControllers[i].highlightEffectNineBall = false;
  }
  GenerateCurrentFrame();
  if (!BallControllers.empty()) cuePivotPosition = BallControllers[0].position;
  cuePivotForward = Vec3(1, 0, 0);
  lowest_ball = LowestBallInPlay();
}

void CueController::GenerateCurrentFrame() {
  if (CurrentFrame.Balls.empty()) {
    CurrentFrame = Frame(table_, true);
    for (size_t i = 0; i < BallControllers.size() && i < CurrentFrame.Balls.size(); ++i)
      CurrentFrame.Balls[i].rp = BallControllers[i].meshAngles;
  }
  ReadViews(BallControllers, CurrentFrame);
}

void CueController::ShowFrame(Frame* frame, bool processFrame) {
  if (!frame && RefreshAndReturnFrame) frame = RefreshAndReturnFrame();
  if (!frame) frame = &CurrentFrame;
  PlaceViews(*frame, BallControllers);
  if (frame != &CurrentFrame) CurrentFrame = *frame;
  if (processFrame)
    for (auto& subscriber : ProcessCurrentFrame) subscriber(CurrentFrame);
}

Frame CueController::EightBallPocketed() {
  SetInitialPosition();
  is_firstshoot = true;
  moveAvailable = true;
  return CurrentFrame;
}

std::string CueController::GetCurrentPacket() const { return CurrentFrame.GetString(); }

void CueController::Start() {
  is_firstshoot = true;
  clock_left = clock_right = 30;
  cueposItioner = kSideCueRest16x9;
  sideCueRightPosition = cueposItioner;
  checkCuePosition = Vec3(0, 0, -1) * ballRadius;
  CallSetCuePosition();
}

void CueController::Update(const TouchInput& touch, float dt, double now) {
  lastDt_ = dt;
  RunTimedSteps(now);
  // 1. Nothing before the match starts or once it has a result.
  if (!started || player_.win != 0) return;
  const bool local = LocalToMove();
  const bool playing = GetPlayingStatus && GetPlayingStatus();
  TakeBarAndHandleTouches(touch, local, playing);
  // 3, 4. The bar and the side cue show while the local side is to move.
  powerBarVisible = local;
  sideCueRightVisible = local;
  FollowCueBall();
  // 7. A shot plays: only the playback runs.
  if (playing) {
    ShowFrame(nullptr, true);
    cueVisible = false;
    return;
  }
  PlaceCueOnBall();
  if (touch.pressed && local) TouchDown(touch);
  if (whiteballmoving && touch.down && local) DragCueBall(touch);
  if (touch.released) TouchUp();
  if (local) StrokeAimOrPower(touch, dt, now);
}

// Timed steps scheduled by the stroke.
void CueController::RunTimedSteps(double now) {
  if (resetPivotAt_ >= 0 && now + 1e-6 >= resetPivotAt_) {
    resetPivotAt_ = -1;
    RessetBallPivot();
  }
  if (movingCueBack_ && now + 1e-6 >= nextCueBackAt_) MoveCueBackStep(now);
}

// The power bar's own pointer events, and the cue ball's drag handle.
void CueController::TakeBarAndHandleTouches(const TouchInput& touch, bool local, bool playing) {
  if (local && !playing && !isShoting) {
    if (touch.pressed && touch.world.x > kPowerSideX) PowerBar.UIMouseDown(touch.world.z);
    if (touch.pressed && moveAvailable && !BallControllers.empty() &&
        HorizontalDistance(touch.world, BallControllers[0].position) <= ballRadius * 1.5f) {
      whiteballmoving = true;
      canUpdate = false;
    }
  }
  if (touch.released && PowerBar.isDragging && PowerBar.UIMouseUp()) ShootHandler();
}

// 6. The cue sits on the cue ball, and the frame follows the cue-ball view.
void CueController::FollowCueBall() {
  if (BallControllers.empty()) return;
  cuePivotPosition = BallControllers[0].position;
  if (!CurrentFrame.Balls.empty()) CurrentFrame.Balls[0].r = BallControllers[0].position;
}

// 8. The cue shows, takes the spin offset and sits on the ball.
void CueController::PlaceCueOnBall() {
  cueVisible = true;
  rotationDisplacement = Vec2{cueBallPivot.PositionX, cueBallPivot.PositionY};
  CallSetCuePosition();
}

// 9. Touch down while the local side is to move: on the side strip it takes
// the side cue, in the aim area it starts aiming (or a tap on a ball).
void CueController::TouchDown(const TouchInput& touch) {
  cueDisplacement = 0;
  if (std::fabs(touch.world.x) > kPowerSideX && !DraggingCue) {
    sideControlled = true;
    PowerBar.canDrag = true;
  } else {
    sideControlled = false;
  }
  if (std::fabs(touch.world.z) < kAimAreaZ || DraggingCue) {
    handVisible = false;
    canControlled = true;
    aimDragging_ = !TouchOnBall(touch.world);
    lastDragPoint_ = touch.world;
  }
}

// 10. Touch up.
void CueController::TouchUp() {
  canControlled = false;
  whiteballmoving = false;
  canUpdate = true;
  aimDragging_ = false;
}

// 11. The stroke, aiming, the side cue and the power step.
void CueController::StrokeAimOrPower(const TouchInput& touch, float dt, double now) {
  if (isShoting) {
    AnimateCue(dt, now);
    return;
  }
  if (canControlled && canControll) {
    if (!sideControlled && !whiteballmoving) {
      AimStep(touch);
      DragRotate(touch);
    } else if (sideControlled && !whiteballmoving && canUpdate) {
      SetCuePosition();
    }
  }
  const PowerStep step = ApplyPowerBar(PowerBar.displacementVal, player_.shotpower_type);
  cueDisplacement = step.cueDisplacement;
  cueForceValue = step.cueForceValue;
}

void CueController::LateUpdate(const TouchInput& touch) {
  if (PowerBar.isDragging && touch.down) PowerBar.Drag(touch.world.z);
}

void CueController::ShootHandler() {
  const bool waiting = pocketPromptWaiting && pocketPromptWaiting();
  if (!waiting && PowerBar.AllowHitState == 2) isShoting = true;
  canControlled = false;
  whiteballmoving = false;
  PowerBar.canDrag = false;
  movingCueBack_ = true;
  nextCueBackAt_ = 0;  // the first step of the return runs on the next frame's clock
}

void CueController::MoveCueBackStep(double now) {
  PowerBar.canDrag = false;
  // The cue ball's trail lights as the side cue returns (an effect cue only).
  if (!BallControllers.empty() && BallControllers[0].hasTrailEffect && settings.particleEffects)
    BallControllers[0].trailActive = true;
  const Vec3 to = cueposItioner;
  Vec3& at = sideCueRightPosition;
  at = at + (to - at) * std::min(1.0f, 20.0f * lastDt_);
  const Vec3 d = to - at;
  if (std::sqrt((d.x * d.x + d.y * d.y) + d.z * d.z) > 0.5f) {
    nextCueBackAt_ = now + 0.03;
  } else {
    at = to;
    movingCueBack_ = false;
  }
}

void CueController::AnimateCue(float dt, double now) {
  cueDisplacement = SlideCue(cueDisplacement, cueForceValue, dt);
  if (resetPivotAt_ < 0 && StrikeReached(cueDisplacement)) {
    if (!OnShotCue.empty()) {
      GenerateCurrentFrame();
      lowest_ball = LowestBallInPlay();
      clock_right = clock_left = 30;
      ++strikeCount;
      // The subscribers get the frame the views show, and the stroke as it is now.
      const Vec3 orient = cuePivotForward;
      const float force = cueForceValue, X = rotationDisplacement.x, Y = rotationDisplacement.y;
      for (auto& subscriber : OnShotCue) subscriber(&CurrentFrame, orient, force, X, Y);
      // Every boost lasts one shot.
      player_.shotpower_type = SHOTPOWER_TYPE::LITTLE;
      is_firstshoot = false;
      moveAvailable = false;
    }
    cueDisplacement = 0;
    resetPivotAt_ = now + 0.5;
  }
  cueLocalPosition = CueModelPosition(checkCuePosition, cueDisplacement);
}

void CueController::RessetBallPivot() {
  isShoting = false;
  cueBallPivot.Reset();
  checkCuePosition = Vec3(0, 0, -1) * ballRadius;
  cueLocalPosition = CueModelPosition(checkCuePosition, cueDisplacement);
}

void CueController::CallSetCuePosition() {
  checkCuePosition = CheckCuePosition(ballRadius, cueBallPivot.PositionX, cueBallPivot.PositionY, handleRadius);
  cueLocalPosition = CueModelPosition(checkCuePosition, cueDisplacement);
}

void CueController::SetCuePosition() {
  CallSetCuePosition();
  sideCueRightPosition = SideCuePosition(sideCueRightPosition.z, cueDisplacement);
}

void CueController::ResetCueDisplacement() {
  cueDisplacement = 0;
  SetCuePosition();
}

void CueController::FacePoint(Vec3 target) {
  if (auto dir = FacingDirection(cuePivotPosition, target)) cuePivotForward = *dir;
}

void CueController::GetMyNextLegalBallToShoot() {
  if (isOneBall) {
    FacePoint(Vec3(1, 0, 0));
    return;
  }
  if (auto target = NextLegalBallTarget(CurrentFrame, settings.setup, lowest_ball, player_.ball_type == BALL_FULL))
    FacePoint(*target);
}

Vec3 CueController::CueTipWorld() const {
  const Vec3 f = cuePivotForward;
  const Vec3 right = Vec3(f.z, 0, -f.x);  // cross(up, forward)
  return cuePivotPosition + right * cueLocalPosition.x + Vec3(0, 1, 0) * cueLocalPosition.y + f * cueLocalPosition.z;
}

bool CueController::TouchOnBall(Vec3 world) const {
  for (size_t i = 0; i < BallControllers.size() && i < CurrentFrame.Balls.size(); ++i)
    if (CurrentFrame.Balls[i].in_game && HorizontalDistance(world, BallControllers[i].position) < BallControllers[i].radius)
      return true;
  return false;
}

void CueController::AimStep(const TouchInput& touch) {
  if (BallControllers.empty()) return;
  const Vec3 cueBall = BallControllers[0].position;
  if (!(HorizontalDistance(cueBall, touch.world) > BallControllers[0].radius)) return;
  touchPosition = Vec3(touch.world.x, cuePivotPosition.y, touch.world.z);
  if (isSensitive) {
    touchPosition = Vec3(SquareNumber(touchPosition.x, sqrValue), SquareNumber(touchPosition.y, sqrValue),
                         SquareNumber(touchPosition.z, sqrValue));
  }
  const int old = cueDragState;
  cueDragState = DraggingCue ? (old == 0 ? 1 : 2) : (old == 2 ? 3 : 0);
  move = true;
  // A vertical ray from the top-down camera hits a ball exactly when the touch
  // lies within the ball's radius of its centre.
  if (!aimDragging_ && TouchOnBall(touch.world) && settings.tapToAim) FacePoint(touchPosition);
}

void CueController::DragRotate(const TouchInput& touch) {
  if (!aimDragging_ || !touch.down || PowerBar.isDragging || whiteballmoving) return;
  const Vec3 from = lastDragPoint_ - cuePivotPosition;
  const Vec3 to = touch.world - cuePivotPosition;
  lastDragPoint_ = touch.world;
  if (HorizontalDistance(from, Vec3()) < ballRadius || HorizontalDistance(to, Vec3()) < ballRadius) return;
  cuePivotForward = TurnLike(cuePivotForward, from, to);
  const float len = HorizontalDistance(cuePivotForward, Vec3());
  if (len > 0) cuePivotForward = cuePivotForward / len;
}

void CueController::DragCueBall(const TouchInput& touch) {
  if (BallControllers.empty()) return;
  BallController& cue = BallControllers[0];
  // The ball stays on the cloth, a radius inside the cushion lines.
  const float maxX = Constant::kHalfLength - ballRadius, maxZ = Constant::kHalfWidth - ballRadius;
  Vec3 p(std::clamp(touch.world.x, -maxX, maxX), 0, std::clamp(touch.world.z, -maxZ, maxZ));
  if (outOfKitchenLine(p)) p.x = std::min(p.x, kKitchenLineX);
  if (penetrated(p)) return;
  cue.position = p;
  cuePivotPosition = p;
  if (!CurrentFrame.Balls.empty()) CurrentFrame.Balls[0].r = p;
  ShowHand();
}

bool CueController::penetrated(Vec3 whiteball_pos) const { return pool::penetrated(BallControllers, whiteball_pos); }

bool CueController::outOfKitchenLine(Vec3 whiteball_pos) const {
  return pool::outOfKitchenLine(is_firstshoot, whiteball_pos);
}

void CueController::ShowHand() {
  if (BallControllers.empty()) return;
  handVisible = true;
  handPosition = BallControllers[0].position + Vec3(0.8f, 3, -0.2f);
  GetMyNextLegalBallToShoot();
}

void CueController::CenterWhiteBall(bool kitchen) {
  if (CurrentFrame.Balls.empty() || BallControllers.empty()) return;
  Ball& cue = CurrentFrame.Balls[0];
  cue.v = Vec3();
  cue.w = Vec3();
  cue.r = Vec3();
  cue.in_game = true;
  cue.r = CenterWhiteBallPosition(CurrentFrame, kitchen);
  BallControllers[0].position = cue.r;
  BallControllers[0].meshAngles = cue.rp;
  cuePivotPosition = cue.r;
  GetMyNextLegalBallToShoot();
}

void CueController::CenterNinethBall() {
  if (BallControllers.size() <= 9) return;
  BallControllers[9].position = settings.setup.mNineBallPositions.back();
  player_.isNinthBallPotted = false;
}

int CueController::LowestBallInPlay() const {
  for (size_t i = 1; i < CurrentFrame.Balls.size(); ++i)
    if (CurrentFrame.Balls[i].in_game) return static_cast<int>(i);
  return 1;
}

}  // namespace pool
