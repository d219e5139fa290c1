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

/// A ball lying on another: closer than a diameter (a hair of slack for balls
/// that rest touching).
constexpr float kTriggerDistance = kBallOverlap - 1e-3f;

}  // namespace

// ---------------------------------------------------------------------------
// Set-up

CueController::CueController(const ShotSettings& a_settings, PhysicsContext& table, Player& player)
    : settings(a_settings), table_(table), player_(player) {
  isNineBallGame = settings.setup.isNineBallGame;
  isOneBall = settings.setup.isOneBall;
  ballsCount = settings.setup.ballsCount;
  if (settings.screenType == 1) PowerBar = PowerBarCue(PowerBarCue::kRest4x3);
  CreateAndSortBalls();
  kitchenLine = {kKitchenLineFrom, kKitchenLineTo};
  cueBallPivot.button.currentButton = &currentButton;
}

bool CueController::LocalToMove() const { return player_.IsPlayer() || (settings.hotSeat && player_.IsAI()); }

void CueController::CreateAndSortBalls() {
  BallViews views = CreateBallViews(settings.setup);
  BallControllers = std::move(views.BallControllers);
  TopBarBalls = std::move(views.TopBarBalls);
  ballRadius = kBallOverlap / 2;
  buttons.assign(BallControllers.size(), Button0{});
  for (size_t i = 0; i < buttons.size(); ++i) {
    Button0& b = buttons[i];
    b.ballindex = static_cast<int>(i);
    b.inGameBall = BallControllers[i].inGameBall;
    b.radius = BallControllers[i].radius;
    b.currentButton = &currentButton;
    b.OnButton.push_back([this](Button0& btn) { OnCueBallDrag(btn); });
    b.OnButtonUp.push_back([this](Button0& btn) {
      if (btn.ballindex >= 0 && static_cast<size_t>(btn.ballindex) < BallControllers.size())
        BallControllers[static_cast<size_t>(btn.ballindex)].helpPos = false;
    });
  }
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
  aimGuide.canDraw = true;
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
  cueposItioner = settings.screenType == 1 ? kSideCueRest4x3 : kSideCueRest16x9;
  sideCueRight = sideCueLeft = cueposItioner;
  dragToPlaceBallVisible = false;
  checkCuePosition = Vec3(0, 0, -1) * ballRadius;
  cueBallPivot.Start(cueBallPivot.ballSphere.position);
  PowerBar.ResetPowerbar();
  CallSetCuePosition();
}

// ---------------------------------------------------------------------------
// The per-frame loop

void CueController::RunTimedSteps(double now) {
  if (resetPivotAt_ >= 0 && now + 1e-6 >= resetPivotAt_) {
    resetPivotAt_ = -1;
    RessetBallPivot();
    SendToOther("RessetBallPivot");
  }
  if (movingCueBack_ && now + 1e-6 >= nextCueBackAt_) MoveCueBackStep(now);
  if (settleAt_ >= 0 && now + 1e-6 >= settleAt_) {
    settleAt_ = -1;
    GetMyNextLegalBallToShoot();
  }
}

void CueController::Update(const TouchInput& touch, float dt, double now) {
  lastDt_ = dt;
  now_ = now;
  RunTimedSteps(now);

  // 1. Nothing before the match starts or once it has a result.
  if (!started || player_.win != 0) return;
  const bool local = LocalToMove();
  const bool playing = GetPlayingStatus && GetPlayingStatus();

  // The engine reports presses and releases on the cue's colliders and the
  // power bar before the frame's updates.
  ColliderPresses(touch, local, playing);
  RunHandles(touch, local, playing);

  // 3, 4. The bar and the side cue show while the local side is to move.
  powerBarVisible = local && !isOneBall;
  sideCueRightVisible = local;

  // 5. The cue sync runs on the MASTER only (online), on every 6th frame.
  if (player_.player_type == PLAYER_TYPE::MASTER) {
    if (send_rate % kCueSyncEvery == 0 && sendCueSync) sendCueSync(whiteballmoving);
    ++send_rate;
  }

  // 6. The cue sits on the cue ball, and the frame follows the cue-ball view.
  if (!BallControllers.empty()) {
    cuePivotPosition = BallControllers[0].position;
    if (!CurrentFrame.Balls.empty()) CurrentFrame.Balls[0].r = BallControllers[0].position;
  }

  // 7. A shot plays: only the playback runs.
  if (playing) {
    ShowFrame(nullptr, true);
    cueScale = cueInvisibleScale;
    cueVisible = false;
    RunGuide(true);
    return;
  }

  // 8. The watcher's cue follows the shooter's; the cue shows, takes the spin
  // offset and sits on the ball.
  if (player_.player_type == PLAYER_TYPE::SLAVE) SyncedMovement(dt);
  cueScale = cueVisibleScale;
  cueVisible = true;
  rotationDisplacement = Vec2{cueBallPivot.PositionX, cueBallPivot.PositionY};
  if (whiteballmoving) {
    if (hideMassePreview) hideMassePreview();
  } else if (player_.masse && !isShoting) {
    if (drawMassePreview) drawMassePreview();
  }
  CallSetCuePosition();

  TouchDown(touch, local);
  TouchUp(touch);
  AimAndPower(touch, dt, now, local);
  DragRotate(touch, dt);
  BallTriggers();
  RunGuide(false);
}

void CueController::ColliderPresses(const TouchInput& touch, bool local, bool playing) {
  if (touch.released) {
    cueBackZone.PointerUp();
    cueFrontZone.PointerUp();
  }
  if (!touch.pressed || !local || playing || isShoting) return;
  if (touch.world.x > kPowerSideX) {
    PowerBar.UIMouseDown(touch.world.z);
    return;
  }
  // The cue itself lies over the zones: a press on it grabs the cue.
  if (OnCue(touch.world)) {
    cueStateManager.OnPress(DraggingCue, sideControlled);
    return;
  }
  SCC::CueControllerColliderEvent* zone =
      InBackZone(touch.world) ? &cueBackZone : InFrontZone(touch.world) ? &cueFrontZone : nullptr;
  if (!zone) return;
  smoothCue.SetFrame({touch.world, cuePivotPosition, cuePivotPosition.y, lastDt_});
  zone->PointerDown();
  if (ballSelected) {
    pressed = true;
    DeactivateBallEffect();
  }
}

void CueController::RunHandles(const TouchInput& touch, bool local, bool playing) {
  if (playing) return;
  Button0::Host host;
  host.localToMove = local;
  host.panelOpen = panelOpen && panelOpen();
  host.moveAvailable = moveAvailable;
  host.canUpdate = &canUpdate;
  host.whiteballmoving = &whiteballmoving;
  host.ShowHand = [this] { ShowHand(); };
  host.HideHand = [this] { handVisible = false; };
  host.SetCursorVisible = [this](bool on) { cursorVisible = on; };
  host.controllerRenderer = &rendererEnabled;
  for (size_t i = 0; i < buttons.size() && i < BallControllers.size(); ++i) {
    buttons[i].position = BallControllers[i].position;
    buttons[i].Update(host, touch.world, touch.pressed, touch.released);
  }
  cueBallPivot.button.Update(host, touch.world, touch.pressed, touch.released);
}

void CueController::TouchDown(const TouchInput& touch, bool local) {
  // 9. Touch down while the local side is to move.
  if (!touch.pressed || !local) return;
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
  }
}

void CueController::TouchUp(const TouchInput& touch) {
  // 10. Touch up: the final place of a ball-in-hand drag goes out.
  if (!touch.released) return;
  canControlled = false;
  if (whiteballmoving) WhiteBallLastSynchronise();
  whiteballmoving = false;
  if (PowerBar.isDragging && PowerBar.UIMouseUp()) ShootHandler();
}

void CueController::AimAndPower(const TouchInput& touch, float dt, double now, bool local) {
  // 11. The stroke, aiming, the side cue and the power step.
  if (!local) return;
  if (isShoting) {
    AnimateCue(dt, now);
    return;
  }
  if (canControlled && canControll) {
    if (!sideControlled && !whiteballmoving) {
      AimStep(touch);
    } else if (sideControlled && !whiteballmoving && canUpdate) {
      SetCuePosition(sideCueRight);
    }
  }
  const PowerStep step = ApplyPowerBar(PowerBar.displacementVal, player_.shotpower_type);
  cueDisplacement = step.cueDisplacement;
  cueForceValue = step.cueForceValue;
}

void CueController::DragRotate(const TouchInput& touch, float dt) {
  smoothCue.SetFrame({touch.world, cuePivotPosition, cuePivotPosition.y, dt});
  SCC::DragGate gate;
  gate.move = move;
  gate.canControlled = canControlled;
  gate.canControll = canControll;
  gate.isPlayer = LocalToMove();
  gate.powerBarDragging = PowerBar.isDragging;
  gate.whiteballmoving = whiteballmoving;
  const float S = sensCoef ? sensCoef() : 2.7f;
  smoothCue.Update(gate, player_.masse, aimGuide.aimLineLength, S, cuePivotForward);
}

void CueController::LateUpdate(const TouchInput& touch) {
  if (PowerBar.isDragging && touch.down) PowerBar.Drag(touch.world.z);
  cueStateManager.LateUpdate(touch.down, touch.released, !(panelOpen && panelOpen()), DraggingCue);
  touchCube.Update(touch.released);
  uiTouchCube.Update(touch.released);
}

// ---------------------------------------------------------------------------
// The guide and the handles' triggers

void CueController::RunGuide(bool playing) {
  if (BallControllers.empty()) return;
  // The guide sees the balls where their views are.
  Frame table = CurrentFrame;
  for (size_t i = 0; i < BallControllers.size() && i < table.Balls.size(); ++i)
    table.Balls[i].r = BallControllers[i].position;
  SCC::AimGuideInput in;
  in.table = &table;
  in.views = &BallControllers;
  in.origin = BallControllers[0].position;
  in.forward = cuePivotForward;
  in.playing = playing;
  in.masse = player_.masse;
  in.is_longline = player_.is_longline;
  in.show_wallline = player_.show_wallline;
  in.whiteballmoving = whiteballmoving;
  in.is_firstshoot = is_firstshoot;
  in.isOneBall = isOneBall;
  in.isNineBallGame = isNineBallGame;
  in.ballSelected = ballSelected;
  in.lowest_ball = lowest_ball;
  in.isPlayer = player_.IsPlayer();
  in.PositionX = cueBallPivot.PositionX;
  if (fillGuideInput) fillGuideInput(in);
  aimGuide.Update(in, smoothCue);
  isLookingatBall = aimGuide.isLookingatBall;
}

void CueController::BallTriggers() {
  // A ball lying on the 9's handle (nine-ball, after the break) or on the cue
  // ball's while it may not be moved pushes that ball 1.2 along x; one still
  // inside the 9's handle sends the 9 back to its spot.
  const int owner = isNineBallGame ? 9 : 0;
  if (static_cast<size_t>(owner) >= BallControllers.size()) return;
  // On the watching device the cue ball is where the shooter's device put it
  // (after a foul the opponent has it in hand, the centre spot overlapping a
  // ball or not); pushing it here would show a table the other device does not.
  const bool armed = isNineBallGame ? !is_firstshoot : !moveAvailable && player_.player_type != PLAYER_TYPE::SLAVE;
  std::array<bool, 16> inside{};
  for (int pass = 0; pass < 16; ++pass) {
    bool moved = false;
    for (size_t i = 0; i < BallControllers.size() && i < inside.size(); ++i) {
      if (static_cast<int>(i) == owner || i >= CurrentFrame.Balls.size() || !CurrentFrame.Balls[i].in_game) continue;
      BallController& self = BallControllers[static_cast<size_t>(owner)];
      const bool in = HorizontalDistance(BallControllers[i].position, self.position) < kTriggerDistance;
      inside[i] = in;
      if (!in || !armed) continue;
      if (!insideHandle_[i]) {
        if (isNineBallGame) player_.isNinthBallPotted = true;
        self.position = Vec3(BallControllers[i].position.x + 1.2f, self.position.y, self.position.z);
        insideHandle_[i] = true;
        moved = true;
        break;
      }
      if (isNineBallGame) {
        // Back to the spot; a ball still there pushes it off again next frame.
        CenterNinethBall();
        inside[i] = false;
      }
    }
    // Each push is checked again at once: the ball may have landed on another.
    if (!moved) break;
  }
  insideHandle_ = inside;
}

// ---------------------------------------------------------------------------
// The stroke

void CueController::ShootHandler() {
  const bool waiting = pocketPromptWaiting && pocketPromptWaiting();
  if (!waiting && PowerBar.AllowHitState == 2) {
    isShoting = true;
    cueReleased = true;
  }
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
    SendToOther("EnableFirstBallEffect");
  EnableFirstBallEffect();
  const Vec3 to = cueposItioner;
  Vec3& at = sideCueRight;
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
      RefreshAllBoosts();
      is_firstshoot = false;
      moveAvailable = false;
    }
    cueDisplacement = 0;
    resetPivotAt_ = now + 0.5;
  }
  cueLocalPosition = CueModelPosition(checkCuePosition, cueDisplacement);
}

void CueController::RefreshAllBoosts() {
  player_.is_longline = false;
  player_.masse = false;
  player_.show_wallline = false;
  player_.shotpower_type = SHOTPOWER_TYPE::LITTLE;
}

void CueController::RessetBallPivot() {
  isShoting = false;
  cueBallPivot.Reset();
  checkCuePosition = Vec3(0, 0, -1) * ballRadius;
  cueLocalPosition = CueModelPosition(checkCuePosition, cueDisplacement);
}

// ---------------------------------------------------------------------------
// Aiming and cue placement

void CueController::CallSetCuePosition() {
  checkCuePosition = CheckCuePosition(ballRadius, cueBallPivot.PositionX, cueBallPivot.PositionY, handleRadius);
  cueLocalPosition = CueModelPosition(checkCuePosition, cueDisplacement);
}

void CueController::SetCuePosition(Vec3& sideCue) {
  CallSetCuePosition();
  sideCue = SideCuePosition(sideCue.z, cueDisplacement);
}

void CueController::ResetCueDisplacement() {
  cueDisplacement = 0;
  SetCuePosition(LocalToMove() ? sideCueRight : sideCueLeft);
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

Vec3 CueController::GetWorldPointConvertedPosition(const TouchInput& touch) const {
  return Vec3(touch.world.x, cuePivotPosition.y, touch.world.z);
}

bool CueController::TouchOnBall(Vec3 world) const {
  for (size_t i = 0; i < BallControllers.size() && i < CurrentFrame.Balls.size(); ++i)
    if (CurrentFrame.Balls[i].in_game && HorizontalDistance(world, BallControllers[i].position) < ballRadius)
      return true;
  return false;
}

bool CueController::OnCue(Vec3 world) const {
  if (!cueVisible) return false;
  const Vec3 d(world.x - cuePivotPosition.x, 0, world.z - cuePivotPosition.z);
  const Vec3 back = -cuePivotForward;
  const float along = Dot(d, back);
  const float across = std::fabs(d.x * back.z - d.z * back.x);
  const float tip = ballRadius + cueDisplacement;
  return along > tip && along < tip + kCueLength && across < kCueGrabHalfWidth;
}

bool CueController::InBackZone(Vec3 world) const {
  if (std::fabs(world.x) > kPowerSideX || std::fabs(world.z) >= kAimAreaZ) return false;
  return Dot(Vec3(world.x - cuePivotPosition.x, 0, world.z - cuePivotPosition.z), cuePivotForward) < 0;
}

bool CueController::InFrontZone(Vec3 world) const {
  if (std::fabs(world.x) > kPowerSideX || std::fabs(world.z) >= kAimAreaZ) return false;
  return !InBackZone(world);
}

void CueController::AimStep(const TouchInput& touch) {
  if (BallControllers.empty()) return;
  // 1. A touch on the cue ball itself does not aim.
  const Vec3 cueBall = BallControllers[0].position;
  if (!(HorizontalDistance(cueBall, touch.world) > BallControllers[0].radius)) return;
  // 2. The touch point, on the fine-aim grid when fine aim is on.
  touchPosition = GetWorldPointConvertedPosition(touch);
  if (isSensitive) {
    touchPosition = Vec3(SquareNumber(touchPosition.x, sqrValue), SquareNumber(touchPosition.y, sqrValue),
                         SquareNumber(touchPosition.z, sqrValue));
  }
  // 3. The drag phase; fine aim follows the gliding cursor.
  const int old = cueDragState;
  cueDragState = DraggingCue ? (old == 0 ? 1 : 2) : (old == 2 ? 3 : 0);
  if (isSensitive) {
    // The cursor jumps on the first frame of a cue drag, on the first after
    // one, and on a tap, so a tap aims where it was made and not where the
    // cursor rested from the last touch.
    const bool moveImd = (DraggingCue && old == 0) || (!DraggingCue && old == 2) || touch.pressed;
    touchCube.SetMovePosition(touchPosition, moveImd);
    touchPosition = touchCube.GetCubePosition();
  }
  // 4.
  move = true;
  if (DraggingCue && canControlled) {
    // 5. Dragging the cue: the aim runs from the finger through the pivot, so
    // the cue lies under the finger.
    const Vec3 p = cuePivotPosition;
    temporarCueCalculate = Vec3(2 * p.x - touchPosition.x, touchPosition.y, 2 * p.z - touchPosition.z);
    FacePoint(temporarCueCalculate);
    return;
  }
  // 6. Tap to aim, unless the finger is already held from an earlier frame. A
  // ray from the top-down camera hits a ball exactly when the touch lies within
  // its radius.
  if (!cueStateManager.isDRAGGING && TouchOnBall(touch.world) && settings.tapToAim) FacePoint(touchPosition);
}

// ---------------------------------------------------------------------------
// Ball effects and highlights

void CueController::DeactivateBallEffect() {
  for (BallController& v : BallControllers) v.highlightEffect = false;
}

void CueController::EnableHighlighter(int id) {
  if (id >= 0 && static_cast<size_t>(id) < BallControllers.size())
    BallControllers[static_cast<size_t>(id)].highlightEffectNineBall = true;
}

void CueController::DisableHighlightsFromBall() {
  for (BallController& v : BallControllers) v.highlightEffectNineBall = false;
}

void CueController::SetEffectForBall(bool isOpponent) {
  for (size_t i = 0; i < BallControllers.size(); ++i) {
    BallController& view = BallControllers[i];
    view.mActiveEffect = isOpponent ? effectPools.GetPooledOpponentObject(static_cast<int>(i))
                                    : effectPools.GetPooledObject(static_cast<int>(i));
    view.hasTrailEffect = view.mActiveEffect != nullptr;
    view.trailActive = false;
  }
  for (size_t j = 0; j < mBallTrigger.size(); ++j) {
    BallTrigger& pocket = mBallTrigger[j];
    pocket.isForPoket = true;
    pocket.pocketIndex = static_cast<int>(j);
    pocket.mPoketActiveEffect = isOpponent ? effectPools.GetPooledOpponentObjectPoket(static_cast<int>(j))
                                           : effectPools.GetPooledObjectPoket(static_cast<int>(j));
  }
}

BallTriggerState CueController::TriggerState() const {
  BallTriggerState s;
  s.particleEffects = settings.particleEffects;
  s.moveAvailable = moveAvailable;
  s.is_firstshoot = is_firstshoot;
  return s;
}

void CueController::BallTouched(int ballIndex) {
  if (ballIndex < 0 || static_cast<size_t>(ballIndex) >= BallControllers.size()) return;
  BallController& view = BallControllers[static_cast<size_t>(ballIndex)];
  if (!view.hasTrailEffect || view.trailActive) return;
  BallTrigger trigger;
  trigger.mBallController = &view;
  trigger.ballIndex = ballIndex;
  const BallTriggerState s = TriggerState();
  if (!s.particleEffects) return;
  if (trigger.LightTrail(s, true, view.mActiveEffect)) view.trailActive = true;
}

void CueController::DisableEffectForBall() {
  for (BallController& v : BallControllers) v.trailActive = false;
  effectPools.DisableEffectForBall();
}

void CueController::EnableFirstBallEffect() {
  if (!BallControllers.empty() && BallControllers[0].hasTrailEffect && settings.particleEffects) {
    BallControllers[0].trailActive = true;
    if (BallControllers[0].mActiveEffect) BallControllers[0].mActiveEffect->active = true;
  }
}

// ---------------------------------------------------------------------------
// Ball in hand

void CueController::OnCueBallDrag(Button0& btn) {
  // Only the cue ball moves by its handle.
  if (btn.ballindex != 0 || BallControllers.empty()) return;
  BallController& cue = BallControllers[0];
  cue.position = cueBallDrag.Step(
      cue.position, btn.mouseWorldVelocity, [this](const Vec3& q) { return penetrated(q); },
      [this](const Vec3& q) { return outOfKitchenLine(q); });
  cuePivotPosition = cue.position;
  if (!CurrentFrame.Balls.empty()) CurrentFrame.Balls[0].r = cue.position;
  ShowHand();
  cue.helpPos = true;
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
  // WaitForBallToSettleDown: the cue turns to the next ball a moment later.
  settleAt_ = now_ + kSettleSeconds;
}

void CueController::CenterNinethBall() {
  CenterNinethBallRPC();
  SendToOther("CenterNinethBallRPC");
  player_.isNinthBallPotted = false;
}

void CueController::CenterNinethBallRPC() {
  if (BallControllers.size() <= 9 || settings.setup.mNineBallPositions.empty()) return;
  BallControllers[9].position = settings.setup.mNineBallPositions.back();
}

void CueController::HideBallHelpers() {
  if (!BallControllers.empty()) BallControllers[0].helpPos = false;
}

void CueController::HideHelper(int ball) {
  if (ball < 0 || static_cast<size_t>(ball) >= BallControllers.size()) return;
  if (static_cast<size_t>(ball) < buttons.size()) buttons[static_cast<size_t>(ball)].isSelected = false;
  BallControllers[static_cast<size_t>(ball)].helpPos = false;
  currentButton = nullptr;
}

int CueController::LowestBallInPlay() const {
  for (size_t i = 1; i < CurrentFrame.Balls.size(); ++i)
    if (CurrentFrame.Balls[i].in_game) return static_cast<int>(i);
  return 1;
}

// ---------------------------------------------------------------------------
// Furniture and match end

void CueController::SetOtherElementsVisible(bool visible) {
  otherElementsVisible = visible;
  Furniture& f = furniture;
  f.nickNames = f.CuePivot = f.SideCueLeft = visible;
  // The 16:9 layout keeps its power bar by the right side cue; the 4:3 one on ControlCue.
  if (settings.screenType == 0)
    f.SideCueRight = visible;
  else
    f.ControlCue = visible;
  if (settings.screenType == 1) f.boostButtons = visible;
  f.balls = f.BundleOfCoins = visible;
  if (guestPractice || tournamentMatch) f.topCoins = false;
  if (tournamentMatch) f.scoreBoard = false;
}

void CueController::RemoveUnnecessaryballOther() {
  for (BallController& v : BallControllers) v.highlightEffect = false;
}

void CueController::GameEnd() {
  isGameEnded = true;
  if (onGameEnd) onGameEnd();
  Init();
}

void CueController::Init() {
  for (BallController& v : TopBarBalls) v.position = Vec3(1000, 0, 0);
  cue_localpos = startcue_localpos = ball_pos = startball_pos = cue_rot = startcue_rot = Vec3();
  cue_locald = Vec2();
  syncStarted = false;
  lastSynchronizationTime = syncDelay = syncTime = 0;
}

// ---------------------------------------------------------------------------
// The other device's cue

namespace {
constexpr float kDegrees = 57.29577951308232f;
Vec3 LerpVec(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
}  // namespace

Vec3 CueController::PivotAngles() const {
  float yaw = std::atan2(cuePivotForward.z, cuePivotForward.x) * kDegrees;
  if (yaw < 0) yaw += 360;
  return Vec3(0, yaw, 0);
}

void CueController::SetPivotAngles(Vec3 degrees) {
  const float yaw = degrees.y / kDegrees;
  cuePivotForward = Vec3(std::cos(yaw), 0, std::sin(yaw));
}

void CueController::SyncedMovement(float dt) {
  if (!syncStarted) return;
  syncTime += dt;
  // Two messages in one frame leave no delay to spread over: the cue jumps.
  float t = syncDelay > 0 ? static_cast<float>(syncTime / syncDelay) : 1.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  cueLocalPosition = LerpVec(startcue_localpos, cue_localpos, t);
  if (whiteballmoving && !BallControllers.empty()) {
    BallControllers[0].position = LerpVec(startball_pos, ball_pos, t);
    cuePivotPosition = BallControllers[0].position;
  }
  if (player_.isNinthBallPotted) CenterNinethBall();
  SetPivotAngles(LerpVec(startcue_rot, cue_rot, t));
}

}  // namespace pool
