/*
 * Builds the boost controls on a canvas of their own at scene start, then keeps them in step with
 * the match's ShowBoostBtns. Presses flow out through the button callbacks, which look the
 * switcher up and call it. OnFrame turns a drag on the large ball into a tip offset on the cue
 * controller, and OnFrameEnd copies the switcher's state back onto the widgets. The open or closed
 * state of the panels lives in the switcher, so this view keeps just the widget pointers and the
 * flag of a drag under way.
 */
#include "match/window/boost_panel_view.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/event_system.h"
#include "engine/ui/widgets.h"
#include "match/boost_buttons.h"
#include "match/match_table.h"
#include "match/window/window_parts.h"
#include "rules/player.h"

namespace pool {
namespace {


}  // namespace

const std::array<const char*, 4> BoostPanelView::kLabels{"Masse", "Power", "Long line", "Wall line"};

SceneObject& BoostPanelView::Widget(SceneObject& parent, const std::string& name, Vec2 at, Vec2 size) {
  return window_parts::Widget(engine(), parent, name, at, size);
}

SceneObject* BoostPanelView::AddButton(SceneObject& parent, const std::string& name, Vec2 at, Vec2 size,
                                       const std::string& label, std::function<void()> onClick) {
  return &window_parts::GoldButton(engine(), parent, name, at, size, label, 22.0f, std::move(onClick));
}

void BoostPanelView::Show(SceneObject* o, bool on) {
  window_parts::Show(o, on);
}

// MatchView asks this with the object its raycast hit on the frame of a press. A true answer keeps
// that whole press, until its release, away from the table.
bool BoostPanelView::TakesPressAt(const SceneObject* hit) const {
  return window_parts::IsUnder(hit, canvas_);
}

void BoostPanelView::OnCreate() {
  canvas_ = &engine().CreateObject("BoostCanvas");
  canvas_->Add<Canvas>().drawOrder = 2;
  // Looked up again at each press instead of once here, so the callbacks hold no pointer to the
  // switcher and can do nothing when there is none.
  auto panel = [this]() { return engine().Context<BoostInstances>().panel; };
  opener_ = AddButton(*canvas_, "ShowBoostsButton", kOpenerAt, kOpenerSize, "Boosts", [panel] {
    if (ShowBoostBtns* p = panel()) p->ShowBoostBtnsDlg();
  });
  // The mark on the button while any boost is owned.
  existAlert_ = &Widget(*opener_, "BoostExistAlert", {kOpenerSize.x - 14, kOpenerSize.y - 14}, {20, 20});
  Image& mark = existAlert_->Add<Image>();
  mark.sprite = "circle";
  mark.color = Color::Bytes(230, 40, 40);
  mark.raycastTarget = false;

  AddButton(*canvas_, "SpinButton", kSpinButtonAt, kOpenerSize, "Spin", [panel] {
    if (ShowBoostBtns* p = panel()) p->ShowPivotSetting();
  });
  // The spin panel: the power bar dimmed (16:9) and a large ball to drag the tip offset on.
  barBlackout_ = &Widget(*canvas_, "BoostBarBlackout", {0, 0}, {0, 0});
  Image& dim = barBlackout_->Add<Image>();
  dim.color = Color::Bytes(0, 0, 0, 150);
  dim.raycastTarget = false;
  // The panel reaches 20 points beyond the ball on each side: its corner is at 490, 230 and its
  // size 300 by 300. The ball's own {20, 20} then puts its middle back on kSpinBallAt, the point
  // OnFrame measures the drag from, so these numbers must change together.
  spinPanel_ = &Widget(*canvas_, "SpinPanel", kSpinBallAt - Vec2{kSpinBallRadius + 20, kSpinBallRadius + 20},
                       {2 * kSpinBallRadius + 40, 2 * kSpinBallRadius + 40});
  Image& spinBack = spinPanel_->Add<Image>();
  spinBack.sprite = "rounded";
  spinBack.type = Image::Type::Sliced;
  spinBack.color = Color::Bytes(20, 20, 30, 220);
  spinBall_ = &Widget(*spinPanel_, "SpinPanelBall", {20, 20}, {2 * kSpinBallRadius, 2 * kSpinBallRadius});
  Image& ball = spinBall_->Add<Image>();
  ball.sprite = "circle";
  ball.color = Color::Bytes(235, 235, 235);
  spinDot_ = &Widget(*spinBall_, "SpinPanelDot", {0, 0}, {28, 28});
  Image& dot = spinDot_->Add<Image>();
  dot.sprite = "circle";
  dot.color = Color::Bytes(220, 30, 30);
  // The dot lies over the ball; left out of raycasts, it lets a press on it reach the ball, which
  // is what OnFrame looks for.
  dot.raycastTarget = false;

  panel_ = &Widget(*canvas_, "BoostPanel", kPanelAt, kPanelSize);
  Image& back = panel_->Add<Image>();
  back.sprite = "rounded";
  back.type = Image::Type::Sliced;
  back.color = Color::Bytes(20, 20, 30, 230);
  // Slots stand 137 points apart and are 124 wide, which leaves gaps of 13. The last starts at 423
  // and ends at 547, inside the panel's 560. The index is the boost type, and also the index into
  // kLabels, kNames and the switcher's boosts, so the four orders must agree.
  for (size_t i = 0; i < slots_.size(); ++i) {
    const BOOST_TYPE type = static_cast<BOOST_TYPE>(i);
    const std::string name(BoostObjectName(type));
    SceneObject& holder = Widget(*panel_, name, {12 + static_cast<float>(i) * 137, 12}, kBoostSize);
    Slot& s = slots_[i];
    // The button spends the boost of its own type: the binding names the type.
    s.button = AddButton(holder, "BoostButton", {0, 0}, kBoostSize, kLabels[i], [panel, i] {
      if (ShowBoostBtns* p = panel()) {
        static constexpr std::array<const char*, 4> kNames{"MASSE_SHOT", "POWER_SHOT", "LONG_AIMLINE", "WALL_AIMLINE"};
        p->TouchBoost(p->boosts[i], kNames[i]);
      }
    });
    // The glow lies over the button, lighting it while the aid is on.
    s.glow = &Widget(*s.button, "BoostGlow", {0, 0}, kBoostSize);
    Image& glow = s.glow->Add<Image>();
    glow.sprite = "rounded";
    glow.type = Image::Type::Sliced;
    glow.color = Color::Bytes(255, 255, 170, 110);
    glow.raycastTarget = false;
    s.numberFrame = &Widget(*s.button, "Boost_NumberFrame", {kBoostSize.x - 34, kBoostSize.y - 34}, {30, 30});
    Image& frame = s.numberFrame->Add<Image>();
    frame.sprite = "circle";
    frame.color = Color::Bytes(200, 30, 30);
    frame.raycastTarget = false;
    s.number = &Widget(*s.numberFrame, "BoostNumber", {0, 0}, {30, 30}).Add<Text>();
    s.number->fontSize = 18;
    s.number->bold = true;
  }
  // Hidden until OnFrameEnd finds a match in which boosts belong.
  canvas_->SetActive(false);
}

void BoostPanelView::OnFrame() {
  Engine& e = engine();
  ShowBoostBtns* p = e.Context<BoostInstances>().panel;
  CueController* cue = e.Context<ShotInstances>().cueController;
  // If the spin panel closes during a drag, the hold is dropped, so reopening it does not carry on
  // the old drag.
  if (p == nullptr || cue == nullptr || !p->pivotDlg()) {
    spinHeld_ = false;
    return;
  }
  // A drag on the spin panel's ball sets the tip offset; its release closes the panel.
  UiEventSystem& ui = e.Context<UiEventSystem>();
  const UiEventSystem::Pointer& pointer = ui.pointer();
  if (pointer.pressedThisFrame)
    for (const SceneObject* o = ui.Raycast(pointer.position); o != nullptr; o = o->parent())
      if (o == spinBall_) spinHeld_ = true;
  // Once begun on the ball, the drag goes on when the pointer leaves it, because the hold and not
  // the pointer's place is tested.
  if (!spinHeld_) return;
  // Measured in ball radii from the middle: a pointer at 705, 380 is 65 points to the right of it
  // and gives 0.5, 0.
  Vec2 offset = (pointer.position - kSpinBallAt) * (1 / kSpinBallRadius);
  const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
  // Outside the ball the offset is pulled back to the rim with its direction kept: 1.5, 2 has
  // length 2.5 and becomes 0.6, 0.8.
  if (length > 1) offset = offset * (1 / length);
  // The screen's y goes in as z, since the pivot takes a point on the table plane. The radius
  // passed is 1 because the offset is already in radii.
  cue->cueBallPivot.MovePivot(Vec3(offset.x, 0, offset.y), 1);
  // A pointer that is no longer held ends the drag as well, even if this frame reports no release.
  // The call is the one the Spin button makes.
  if (pointer.releasedThisFrame || !pointer.held) {
    spinHeld_ = false;
    p->ShowPivotSetting();
  }
}

void BoostPanelView::OnFrameEnd() {
  Engine& e = engine();
  ShowBoostBtns* p = e.Context<BoostInstances>().panel;
  const CueController* cue = e.Context<ShotInstances>().cueController;
  // The boosts belong to a running rack; the one-ball tutorial has none.
  const bool on = p != nullptr && cue != nullptr && cue->started && !cue->isOneBall && e.Context<Player>().win == 0;
  Show(canvas_, on);
  // With the canvas hidden its children need no update; they are brought up to date in the same
  // call that shows it again.
  if (!on) return;
  Show(existAlert_, p->boostExistAlert);
  Show(panel_, p->boostBtns());
  Show(spinPanel_, p->pivotDlg());
  // The dot is 28 wide, so its corner stands 14 before its middle. A PositionX of 0.5 gives 116 +
  // 65 = 181, which puts the middle at 195, half a radius to the right of the ball's middle at
  // 130.
  if (p->pivotDlg())
    spinDot_->rect().offset = Vec2{kSpinBallRadius - 14, kSpinBallRadius - 14} +
                              Vec2{cue->cueBallPivot.PositionX, cue->cueBallPivot.PositionY} * kSpinBallRadius;
  // The power bar's dimming lies where the bar is drawn.
  SceneObject* bar = p->boostBarBlackout() ? e.Find("PowerBar") : nullptr;
  Show(barBlackout_, bar != nullptr);
  if (bar != nullptr) {
    // Read each frame while dimmed, since MatchView::DrawLayout can move the bar.
    const Rect r = CanvasRect(*bar);
    barBlackout_->rect().offset = {r.x, r.y};
    barBlackout_->rect().sizeAdjust = {r.width, r.height};
  }
  for (size_t i = 0; i < slots_.size(); ++i) {
    const Boost& b = p->boosts[i];
    Slot& s = slots_[i];
    s.number->text = b.boost_num;
    Show(s.numberFrame, b.boostNumberFrame);
    Show(s.glow, b.boostGlow);
    // Only in the local player's shot window (and, on 4:3, once a shot).
    s.button->Get<Button>()->interactable = b.interactable && cue->shotHappanedAndCanOpen;
  }
}

}  // namespace pool
