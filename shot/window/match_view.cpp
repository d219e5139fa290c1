/*
 * Connects the pointer and the picture to the match table. Awake sets the camera and builds the
 * HUD, Update turns the pointer into spin or table touches, and LateUpdate copies the controller's
 * state into the scene and the HUD. Touches go through TouchState, while spin is written straight
 * to the cue ball pivot. Balls, cue and guide lines are handed over as plain data in SceneView and
 * refreshed on each draw, and nothing is drawn while there is no cue controller.
 */
#include "shot/window/match_view.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/widgets.h"
#include "match/player.h"
#include "server/global_info.h"
#include "shot/aim_guide.h"
#include "shot/turn_clock.h"

namespace pool {
namespace {

gfx::Vec3 G(Vec3 v) { return {v.x, v.y, v.z}; }

}  // namespace

// The text is rounded up but the warning tests the exact time: 10.01 gives "11" without warning,
// 10 gives "10" with it. Time below zero is held at "0".
ClockLabel TurnClockLabel(float secondsLeft) {
  const float left = std::max(0.0f, secondsLeft);
  ClockLabel label;
  label.text = std::to_string(static_cast<int>(std::ceil(left)));
  label.warning = left <= kTurnWarningSeconds;
  return label;
}

// Anchors and pivot all sit at the parent's origin corner, so `at` is the offset of the widget's
// own lowest corner and `size` is its real size, whatever the parent measures.
GameObject& MatchView::Widget(GameObject& parent, const std::string& name, Vec2 at, Vec2 size) {
  GameObject& go = engine().CreateObject(name, &parent);
  RectTransform& rt = go.rect();
  rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
  rt.anchoredPosition = at;
  rt.sizeDelta = size;
  return go;
}

Vec2 MatchView::ScreenOf(Vec3 world) const {
  gfx::Vec2 p = engine().Context<WorldView>().TableToScreen(G(world));
  return {p.x, p.y};
}

void MatchView::Awake() {
  Engine& e = engine();
  // Must come before the bar and the spin ball, whose places are worked out with ScreenOf through
  // this camera.
  e.Context<WorldView>().camera = Camera::TopDown(kCameraHalfHeight);
  GameObject& canvas = e.CreateObject("MatchHudCanvas");
  canvas.AddComponent<Canvas>().sortingOrder = 1;

  auto text = [&](const std::string& name, Vec2 at, Vec2 size, float fontSize) {
    Text& t = Widget(canvas, name, at, size).AddComponent<Text>();
    t.fontSize = fontSize;
    return &t;
  };
  turnText_ = text("TurnText", {440, 676}, {400, 40}, 28);
  centreText_ = text("CentreMessage", {340, 330}, {600, 60}, 40);
  bottomText_ = text("BottomMessage", {240, 8}, {800, 36}, 24);
  clockText_ = text("TurnClock", {840, 676}, {120, 40}, 28);

  // The bar: a dark slot and a fill that grows with the pull.
  const Vec2 barLow = ScreenOf({kBarLeft, 0, kBarBottom}), barHigh = ScreenOf({kBarRight, 0, kBarTop});
  barObject_ = &Widget(canvas, "PowerBar", barLow, {barHigh.x - barLow.x, barHigh.y - barLow.y});
  Image& slot = barObject_->AddComponent<Image>();
  slot.sprite = "rounded";
  slot.type = Image::Type::Sliced;
  slot.color = Color::Bytes(30, 30, 30, 200);
  // The HUD pictures take no pointer hits; Update reads the pointer itself and decides by table
  // position what was touched.
  slot.raycastTarget = false;
  GameObject& fill = Widget(*barObject_, "PowerBarFill", {0, 0}, {barHigh.x - barLow.x, barHigh.y - barLow.y});
  barFill_ = &fill.AddComponent<Image>();
  barFill_->type = Image::Type::Filled;
  barFill_->fillMethod = Image::FillMethod::Vertical;
  barFill_->fillOrigin = 1;
  barFill_->fillAmount = 0;
  barFill_->color = Color::Bytes(240, 170, 40);
  barFill_->raycastTarget = false;

  // The spin ball: a white disc and the red dot of the tip offset.
  const Vec2 c = ScreenOf(kSpinCentre);
  // The radius in screen points is measured by projecting a point on the rim, so the disc keeps
  // matching the touch area if the camera height changes.
  const float r = ScreenOf(kSpinCentre + Vec3(kSpinRadius, 0, 0)).x - c.x;
  Image& ball = Widget(canvas, "SpinBall", {c.x - r, c.y - r}, {2 * r, 2 * r}).AddComponent<Image>();
  ball.sprite = "circle";
  ball.color = Color::Bytes(235, 235, 235);
  ball.raycastTarget = false;
  // The dot is 12 points wide; the 6 taken off each axis centres it. Draw uses the same offset.
  spinDot_ = &Widget(canvas, "SpinDot", {c.x - 6, c.y - 6}, {12, 12});
  Image& dot = spinDot_->AddComponent<Image>();
  dot.sprite = "circle";
  dot.color = Color::Bytes(220, 30, 30);
  dot.raycastTarget = false;
}

void MatchView::Update() {
  Engine& e = engine();
  ShotInstances& shot = e.Context<ShotInstances>();
  if (!shot.cueController) return;
  CueController& cue = *shot.cueController;
  const UiEventSystem::Pointer& p = e.Context<UiEventSystem>().pointer();
  const auto hit = e.Context<WorldView>().TouchToTable({p.position.x, p.position.y});
  if (!hit) return;
  const Vec3 world(hit->x, 0, hit->z);
  TouchState& touch = e.Context<TouchState>();

  // The spin ball takes its own touches; everything else goes to the table.
  const Vec3 fromSpin = world - kSpinCentre;
  const float spinDistance = std::sqrt(fromSpin.x * fromSpin.x + fromSpin.z * fromSpin.z);
  // A press may land up to 2.16 units from the centre, a fifth beyond the rim, to make the ball
  // easier to hit. The right to move is checked only here, at the press; the drag then keeps the
  // touch wherever it goes.
  if (p.pressedThisFrame && spinDistance <= kSpinRadius * 1.2f && cue.LocalToMove()) spinHeld_ = true;
  if (spinHeld_) {
    Vec3 local = fromSpin;
    // Beyond the rim only the direction counts: a touch 3.6 units to the right is scaled by 0.5
    // and lands on the edge at 1.8.
    if (spinDistance > kSpinRadius) local = local * (kSpinRadius / spinDistance);
    cue.cueBallPivot.MovePivot(local, kSpinRadius);
    // The flag drops after the pivot has moved, so the release position still counts. The return
    // keeps the whole gesture, its last frame included, away from the table.
    if (p.releasedThisFrame || !p.held) spinHeld_ = false;
    return;
  }
  if (p.pressedThisFrame) touch.Press(world);
  if (p.held) touch.Move(world);
  if (p.releasedThisFrame) {
    // Moves once more before the release, so the table has the final position when the touch ends.
    touch.Move(world);
    touch.Release();
  }
}

void MatchView::LateUpdate() { Draw(); }

void MatchView::DrawGuide(CueController& cue, SceneView& scene) {
  // The scene keeps pointers to these three members from the last draw. Taking them out first
  // prevents duplicates and makes each early return below mean "no guide"; lines from elsewhere
  // stay.
  scene.lines.erase(std::remove_if(scene.lines.begin(), scene.lines.end(),
                                   [this](const LineRenderer* l) {
                                     return l == &guideAim_ || l == &guideObject_ || l == &guideCue_;
                                   }),
                    scene.lines.end());
  Engine& e = engine();
  const Player& player = e.Context<Player>();
  ShotInstances& shot = e.Context<ShotInstances>();
  const bool playing = shot.cueShotChecker && shot.cueShotChecker->is_playing;
  // Guides are for practice, while the player aims.
  if (!cue.settings.computerOpponent || !cue.started || player.win != 0 || playing || !cue.LocalToMove() ||
      cue.BallControllers.empty() || cue.CurrentFrame.Balls.size() < cue.BallControllers.size())
    return;
  Frame table = cue.CurrentFrame;
  // Works on a copy, with the positions of the ball views put in, so the aim is cast against the
  // balls as drawn and the controller's frame stays untouched. The size check above keeps the
  // index in range.
  for (size_t i = 0; i < cue.BallControllers.size(); ++i) table.Balls[i].r = cue.BallControllers[i].position;
  const Vec3 origin = cue.BallControllers[0].position;
  const Vec3 F = cue.cuePivotForward;
  const AimHit hit = CastAim(table, origin, F);
  GuideState state;
  state.guideLinesOn = e.Context<GlobalInfo>().showGuideLines;
  state.whiteballmoving = cue.whiteballmoving;
  state.is_firstshoot = cue.is_firstshoot;
  state.pivPos = cue.cueBallPivot.PositionX;
  // The fourth argument is the aim turned a quarter turn on the table plane: (1, 0, 0) gives (0,
  // 0, 1).
  const GuideLayout g = LayoutGuide(hit, origin, F, Vec3(-F.z, 0, F.x), state);
  if (!g.visible) return;
  const float y = cue.ballRadius;
  auto at = [y](Vec3 p) { return gfx::Vec3{p.x, y, p.z}; };
  guideAim_.color = {1, 1, 1, 0.8f};
  guideAim_.SetPositions({at(origin), at(g.ghost)});
  scene.lines.push_back(&guideAim_);
  // The aim line can stand alone: a visible layout with its lines off stops here.
  if (!g.linesVisible) return;
  guideObject_.color = {1, 0.9f, 0.3f, 0.9f};
  guideObject_.SetPositions({at(g.objectFrom), at(g.objectTo)});
  guideCue_.color = {0.5f, 0.8f, 1, 0.9f};
  guideCue_.SetPositions({at(g.cueFrom), at(g.cueTo)});
  // Without a ball in the way there is no object ball to send anywhere, so only the cue ball's
  // line follows the aim line.
  if (hit.kind == AimHit::kBall) scene.lines.push_back(&guideObject_);
  scene.lines.push_back(&guideCue_);
}

void MatchView::Draw() {
  Engine& e = engine();
  ShotInstances& shot = e.Context<ShotInstances>();
  if (!shot.cueController) return;
  CueController& cue = *shot.cueController;
  SceneView& scene = e.Context<WorldView>().scene;

  DrawGuide(cue, scene);
  scene.balls.clear();
  for (size_t i = 0; i < cue.BallControllers.size(); ++i) {
    BallView v;
    v.number = static_cast<int>(i);
    v.position = G(cue.BallControllers[i].position);
    v.rotation_deg = G(cue.BallControllers[i].meshAngles);
    v.radius = cue.ballRadius;
    // A hidden ball is still added to the list, so the index in scene.balls stays the ball's
    // number. It shows only if the frame has it in play and its view is within kOffTableX.
    v.visible = i < cue.CurrentFrame.Balls.size() && cue.CurrentFrame.Balls[i].in_game &&
                std::fabs(cue.BallControllers[i].position.x) <= CueController::kOffTableX;
    scene.balls.push_back(v);
  }
  scene.cue.visible = cue.cueVisible && cue.LocalToMove() && cue.started && e.Context<Player>().win == 0;
  // The tip sits a little off the ball so the rod never pokes through it.
  const Vec3 tip = cue.CueTipWorld() - cue.cuePivotForward * 0.15f + Vec3(0, 0.15f, 0);
  scene.cue.tip = G(tip);
  // Points from the tip back along the rod, away from the ball, with a slight rise so the butt
  // sits higher than the tip.
  scene.cue.direction = gfx::Normalize(G(Vec3(-cue.cuePivotForward.x, 0.08f, -cue.cuePivotForward.z)));

  const Player& player = e.Context<Player>();
  const bool practice = cue.settings.computerOpponent;
  const char* other = practice ? "Computer" : "Player 2";
  // Any type other than AI counts as Player 1; AI stands for the opposite side even without a
  // computer opponent, and is then named Player 2.
  const char* side = player.player_type == PLAYER_TYPE::AI ? other : "Player 1";
  if (player.win != 0) {
    if (practice)
      turnText_->text = player.win > 0 ? "You win!" : "You lose!";
    else
      turnText_->text = player.win > 0 ? "Player 1 wins" : "Player 2 wins";
  } else {
    turnText_->text = std::string(side) + (cue.is_firstshoot ? " to break" : " to shoot");
  }
  MatchHud* hud = shot.hud;
  const float now = e.clock().time();
  // The display time runs from the frame in which the text changes, not from each frame in which
  // it is set.
  if (hud && hud->centreMessage != lastCentre_) {
    lastCentre_ = hud->centreMessage;
    centreShownAt_ = now;
  }
  centreText_->text = now - centreShownAt_ < kMessageSeconds ? lastCentre_ : "";
  bottomText_->text = hud ? hud->bottomMessage : "";
  // The clock of the side to move; none in the one-ball game or once decided.
  if (player.win != 0 || cue.isOneBall || !cue.started) {
    clockText_->text.clear();
  } else {
    const ClockLabel clock = TurnClockLabel(cue.LocalToMove() ? cue.clock_left : cue.clock_right);
    clockText_->text = clock.text;
    clockText_->color = clock.warning ? Color::Bytes(230, 40, 40) : Color::Bytes(255, 255, 255);
  }
  // The bar shows empty during the stroke, even if the pull value has not been cleared yet.
  barFill_->fillAmount = cue.isShoting ? 0 : cue.PowerBar.displacementVal;
  barObject_->SetActive(cue.powerBarVisible);
  const Vec2 c = ScreenOf(kSpinCentre);
  const float r = ScreenOf(kSpinCentre + Vec3(kSpinRadius, 0, 0)).x - c.x;
  // The pivot is a share of the radius: PositionX 1 puts the middle of the dot on the right rim, 0
  // on the centre.
  spinDot_->rect().anchoredPosition = {c.x - 6 + cue.cueBallPivot.PositionX * r, c.y - 6 + cue.cueBallPivot.PositionY * r};
}

void RegisterWindowMatchScene(Engine& engine, ShotSettings settings, Audio::Output sound) {
  engine.Context<NextMatch>().settings = std::move(settings);
  // The settings are read from the context inside the callback, so a change to NextMatch takes
  // effect at the next load without registering the scene again.
  engine.RegisterScene("Game0", [sound](Engine& e) {
    GameObject& object = e.CreateObject("CueController");
    // The view first: it hands the pointer to the table before the table's loop.
    object.AddComponent<MatchView>();
    object.AddComponent<MatchTable>(e.Context<NextMatch>().settings, sound);
  });
}

}  // namespace pool
