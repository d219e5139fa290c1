// The small widgets and effects screens attach to their objects, each on the
// engine clock: decorations, the progress bar, scrolling and dragged pieces,
// trigger-driven effects, form navigation, the raycast filter, particles
// pulled to a target, the orbiting camera and the gradient.
#include <gtest/gtest.h>

#include <cmath>

#include "app/drag_widgets.h"
#include "app/effect_manager.h"
#include "app/gradient_graphic.h"
#include "app/input_helpers.h"
#include "app/particle_to_target.h"
#include "app/progress_bar.h"
#include "app/rotate_camera_script.h"
#include "app/rotating_decorations.h"
#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/view/world_view.h"

namespace pool {
namespace {

constexpr float kDt = 0.02f;

// Members initialise in the order they are declared, so `engine` must stay above the two
// references, which the constructor takes out of it.
struct Widgets : ::testing::Test {
  Widgets() : canvas(engine.CreateObject("Canvas")), ui(engine.Context<UiEventSystem>()) {
    canvas.Add<Canvas>();
    canvas.rect().anchorFrom = {0, 0};
    canvas.rect().anchorTo = {1, 1};
    canvas.rect().sizeAdjust = {0, 0};
  }
  // A UI object placed by its lower-left corner and size.
  SceneObject& Box(const std::string& name, Rect r, SceneObject* parent = nullptr) {
    SceneObject& o = engine.CreateObject(name, parent ? parent : &canvas);
    // With the anchors and the pivot all at the lower-left corner, the offset is the box's
    // position within its parent and sizeAdjust is its plain size.
    o.rect().anchorFrom = o.rect().anchorTo = o.rect().pivot = {0, 0};
    o.rect().offset = {r.x, r.y};
    o.rect().sizeAdjust = {r.width, r.height};
    return o;
  }
  // Runs `n` frames of 0.02 s, so 50 make one second. EndFrame follows the step, so keys and
  // pointer moves noted before the call are there for the components during it.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine.Step(kDt);
      ui.EndFrame();
    }
  }
  Engine engine;
  SceneObject& canvas;
  UiEventSystem& ui;
};

// A quaternion and its negative describe the same rotation, so the sign of the dot product is
// dropped. For unit quaternions the tolerance admits a difference of about 1.6 degrees.
void ExpectSameRotation(Quat a, Quat b, const char* what) {
  const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  EXPECT_NEAR(dot, 1.0f, 1e-4f) << what;
}

// ---- Decorations -------------------------------------------------------------------

TEST_F(Widgets, RotateSpinsFromItsStartingAnglesAt100DegreesASecond) {
  SceneObject& o = engine.CreateObject("Coin");
  o.transform().SetEulerAngles({20, 30, 0});
  Rotate& r = o.Add<Rotate>();
  Frames(1);
  EXPECT_NEAR(r.angle.x, 20, 1e-3f);
  EXPECT_NEAR(r.angle.y, 32, 1e-3f) << "the first frame already turns by 100 x 0.02";
  // With the first frame this makes 50 frames, so y has gone from 30 by 50 x 2 degrees to 130,
  // while x keeps its 20.
  Frames(49);
  EXPECT_NEAR(r.angle.y, 130, 1e-3f);
  ExpectSameRotation(o.transform().rotation(), Quat::Euler({20, 130, 0}), "world rotation follows the angles");
}

TEST_F(Widgets, RotateObjectTurnsAtItsSpeedsAboutItsAxes) {
  SceneObject& o = engine.CreateObject("Wheel");
  o.Add<RotateObject>().rotateSpeed = {0, 90, 0};
  Frames(50);
  ExpectSameRotation(o.transform().localRotation, Quat::Euler({0, 90, 0}), "a quarter turn in a second");
}

TEST_F(Widgets, RotateshineTurnsBackwardsAboutZAndBreathes) {
  SceneObject& o = engine.CreateObject("Shine");
  Rotateshine& shine = o.Add<Rotateshine>();
  Frames(15);  // 0.3 s
  EXPECT_NEAR(shine.step, 3.0f, 1e-4f);
  // The step has grown by 10 a second and is taken as radians: sin(3) is about 0.141, which gives
  // a scale of about 1.24806.
  EXPECT_NEAR(o.transform().localScale.x, 1.245547f * (1 + std::sin(3.0f) / 70), 1e-5f);
  EXPECT_EQ(o.transform().localScale.x, o.transform().localScale.z);
  ExpectSameRotation(o.transform().localRotation, Quat::Euler({0, 0, -90}), "-300 degrees a second for 0.3 s");
}

// ---- Progress bar -------------------------------------------------------------------

struct BarCase {
  const char* what;
  int32_t align;
  float percent;
  float scale, x;
};

// The cases pin down two formulas. The scale is scaleX times the part left, and x goes from the
// midpoint of the two ends toward the chosen one by the percentage. Half toward the left gives 2 x
// 0.5 = 1 and 150 - 50 x 0.5 = 125.
TEST_F(Widgets, ProgressBarShowsWhatIsLeftShrinkingTowardItsEnd) {
  const BarCase kCases[] = {
      {"0 % is the full width at the middle of the ends", 0, 0, 2, 150},
      {"half, toward the left", 0, 50, 1, 125},
      {"100 % is nothing, at the left end", 0, 100, 0, 100},
      {"half, toward the right", 1, 50, 1, 175},
      {"100 % toward the right ends at the right", 1, 100, 0, 200},
      {"another alignment keeps the place", 2, 50, 1, 42},
  };
  for (const BarCase& c : kCases) {
    SceneObject& bar = Box("Bar", {0, 0, 100, 20});
    // 42 is a place none of the aligned cases leads to, so the last case can tell that x was left
    // alone while the scale still changed.
    bar.rect().offset.x = 42;
    ProgressBar& p = engine.CreateObject("Timer").Add<ProgressBar>();
    p.progress_bar = &bar;
    p.scaleX = 2;
    p.PosX_Left = 100;
    p.PosX_Right = 200;
    p.align = c.align;
    p.SetProgress(c.percent);
    EXPECT_FLOAT_EQ(p.progress, c.percent) << c.what;
    EXPECT_FLOAT_EQ(bar.transform().localScale.x, c.scale) << c.what;
    EXPECT_FLOAT_EQ(bar.transform().localScale.y, 1) << c.what;
    EXPECT_FLOAT_EQ(bar.rect().offset.x, c.x) << c.what;
  }
}

// ---- Scrolled and dragged pieces ------------------------------------------------------

TEST_F(Widgets, DragAnimScrollsItsPictureAPictureHeightEverySpeedSeconds) {
  SceneObject& o = Box("Stripes", {0, 0, 100, 100});
  Image& image = o.Add<Image>();
  DragAnim& anim = o.Add<DragAnim>();
  // The speed is the number of seconds for one full pass, not a rate: after 50 frames, or 1 s, t
  // is 1 / 2 = 0.5. A larger value scrolls more slowly.
  anim.speed = 2;
  Frames(50);
  EXPECT_NEAR(anim.t, 0.5f, 1e-4f);
  EXPECT_NEAR(image.textureOffset.y, 0.5f, 1e-4f);
  EXPECT_EQ(image.textureOffset.x, 0);
}

TEST_F(Widgets, DragMaskStaysUnderTheFingerAlsoUnderAScaledParent) {
  SceneObject& popup = Box("Popup", {0, 0, 1280, 720});
  popup.transform().localScale = {0.5f, 0.5f, 1};
  SceneObject& mask = Box("Mask", {200, 200, 200, 200}, &popup);
  mask.Add<Image>();
  mask.Add<DragMask>();
  const Rect before = CanvasRect(mask);
  const Vec2 at = before.center();
  ui.PointerDown(at);
  // The whole 60 is expected at the end, so the distance covered before the drag starts must not
  // be lost.
  ui.PointerMove(at + Vec2{6, 0});  // below the drag threshold
  ui.PointerMove(at + Vec2{30, 8});
  ui.PointerMove(at + Vec2{60, -40});
  ui.PointerUp(at + Vec2{60, -40});
  // Both rectangles are measured on the canvas. The popup is at half size, so a move of 60 there
  // takes 120 in the mask's local units; adding the pointer's movement unscaled would come out at
  // 30.
  const Rect after = CanvasRect(mask);
  EXPECT_FLOAT_EQ(after.x - before.x, 60);
  EXPECT_FLOAT_EQ(after.y - before.y, -40);
}

struct CountingMask : CropMask {
  // Replaces the mask's own work with a count, so the test can tell at which point of the drag it
  // is applied.
  void ApplyMaskAndroid() override { ++applied; }
  int applied = 0;
};

TEST_F(Widgets, DragPanelMovesOverItsParentAndAppliesTheMaskWhenTheDragEnds) {
  SceneObject& frame = Box("CropFrame", {100, 100, 600, 400});
  SceneObject& panel = Box("CropPanel", {200, 150, 200, 200}, &frame);
  panel.Add<Image>();
  DragPanel& drag = panel.Add<DragPanel>();
  CountingMask crop;
  drag.cropSystem = &crop;
  const Vec2 at = CanvasRect(panel).center();
  ui.PointerDown(at);
  ui.PointerMove(at + Vec2{20, 0});  // the drag begins here
  // Here the movement counts from where the drag began, unlike with DragMask: (70, 30) less (20,
  // 0) takes the panel from 200, 150 to 250, 180.
  ui.PointerMove(at + Vec2{70, 30});
  EXPECT_NE(drag.m_DraggingPlane, nullptr);
  EXPECT_FLOAT_EQ(panel.rect().offset.x, 250);
  EXPECT_FLOAT_EQ(panel.rect().offset.y, 180);
  // The frame spans 100 to 700 across and 100 to 500 up, so this point lies outside it both ways.
  ui.PointerMove({900, 600});  // off the parent: no projection, no move
  EXPECT_FLOAT_EQ(panel.rect().offset.x, 250);
  EXPECT_EQ(crop.applied, 0);
  // Letting go outside the parent still ends the drag, and the mask is applied once, not once for
  // each move.
  ui.PointerUp({900, 600});
  EXPECT_EQ(crop.applied, 1);
}

TEST_F(Widgets, FindInParentsTakesTheObjectThenItsNearestAncestor) {
  SceneObject& top = engine.CreateObject("Top");
  SceneObject& middle = engine.CreateObject("Middle", &top);
  SceneObject& leaf = engine.CreateObject("Leaf", &middle);
  EffectManager& far = top.Add<EffectManager>();
  EXPECT_EQ(DragPanel::FindInParents<EffectManager>(&leaf), &far);
  // A closer match added later wins over the one found before, so the search has to stop at the
  // first hit on its way up.
  EffectManager& near = middle.Add<EffectManager>();
  EXPECT_EQ(DragPanel::FindInParents<EffectManager>(&leaf), &near);
  EXPECT_EQ(DragPanel::FindInParents<EffectManager>(&middle), &near) << "the object itself first";
  EXPECT_EQ(DragPanel::FindInParents<EffectManager>(nullptr), nullptr);
  EXPECT_EQ(DragPanel::FindInParents<DragPanel>(&leaf), nullptr);
}

// ---- Effects --------------------------------------------------------------------------

TEST_F(Widgets, EffectManagerIsTheDevicesInstanceWhileItLives) {
  SceneObject& o = engine.CreateObject("Effects");
  EffectManager& m = o.Add<EffectManager>();
  EXPECT_EQ(EffectManager::instance(engine), &m);
  // The instance must not outlive its component, or callers would be handed a dangling pointer.
  engine.Remove(o);
  Frames(1);
  EXPECT_EQ(EffectManager::instance(engine), nullptr);
}

TEST_F(Widgets, EffectTriggerShowsOnEnableAndSwitchesOnEnteringTaggedVolumes) {
  SceneObject& on = engine.CreateObject("On");
  on.tag = "EffectEnable";
  on.transform().localPosition = {10, 0, 0};
  on.Add<TriggerVolume>().size = {2, 2, 2};
  SceneObject& off = engine.CreateObject("Off");
  off.tag = "EffectDisable";
  off.transform().localPosition = {20, 0, 0};
  off.Add<TriggerVolume>().size = {2, 2, 2};

  SceneObject& coin = engine.CreateObject("Coin");
  SceneObject& glow = engine.CreateObject("Glow", &coin);
  glow.SetActive(false);
  // The coin is off while its trigger is added and wired, so effectChild is already set when
  // switching the coin on shows the glow.
  coin.SetActive(false);
  EffectTrigger& trigger = coin.Add<EffectTrigger>();
  trigger.effectChild = &glow;
  coin.SetActive(true);
  EXPECT_TRUE(glow.activeFlag()) << "shown when enabled";

  // Half a unit from the volume's position, well within its size of 2.
  coin.transform().localPosition = {20.5f, 0, 0};
  Frames(1);
  EXPECT_FALSE(glow.activeFlag()) << "entering the disabling volume";
  // The glow is switched on by hand while the coin stays inside. A trigger that acted on overlap
  // instead of entry would switch it off again within these frames.
  glow.SetActive(true);
  Frames(3);
  EXPECT_TRUE(glow.activeFlag()) << "staying inside is no new entry";
  coin.transform().localPosition = {10, 0.5f, 0};
  // Switched off by hand first, so that only the entry into the other volume can account for the
  // glow being on afterwards.
  glow.SetActive(false);
  Frames(1);
  EXPECT_TRUE(glow.activeFlag()) << "entering the enabling volume";
}

// ---- Forms and touch areas ----------------------------------------------------------------

TEST_F(Widgets, TabMovesEditingToTheFieldBelowAndStopsAtTheLast) {
  InputField* fields[3];
  for (int i = 0; i < 3; ++i) {
    // The fields form a column with their lower edges at 500, 400 and 300.
    SceneObject& f = Box("Field" + std::to_string(i), {100, 500.0f - 100.0f * i, 300, 50});
    f.Add<Image>();
    fields[i] = &f.Add<InputField>();
  }
  // It stands level with the second field and can be selected too, so a search by height alone
  // could pick it when leaving the first.
  SceneObject& beside = Box("Beside", {900, 400, 100, 50});  // far to the side: not "below"
  beside.Add<Image>();
  beside.Add<Button>();
  engine.CreateObject("Forms").Add<InputNavigator>();
  Frames(1);

  // Tab moves on from a selection and does not make one, so with nothing selected it has no
  // effect.
  ui.NoteKey(UiEventSystem::KeyPress::Tab);  // nothing selected yet
  Frames(1);
  EXPECT_EQ(ui.currentSelectedObject(), nullptr);

  ui.Click(fields[0]->object());
  ASSERT_TRUE(fields[0]->isFocused());
  ui.NoteKey(UiEventSystem::KeyPress::Tab);
  Frames(1);
  EXPECT_TRUE(fields[1]->isFocused());
  EXPECT_FALSE(fields[0]->isFocused());
  EXPECT_EQ(ui.currentSelectedObject(), &fields[1]->object());

  ui.NoteKey(UiEventSystem::KeyPress::Tab);
  Frames(1);
  // Nothing lies below this field, since Beside is higher up, so the focus stays and does not wrap
  // round to the first.
  ui.NoteKey(UiEventSystem::KeyPress::Tab);  // on the last field
  Frames(1);
  EXPECT_TRUE(fields[2]->isFocused());
  EXPECT_EQ(ui.currentSelectedObject(), &fields[2]->object());
}

TEST_F(Widgets, SetInputFieldTexturePutsTheFieldsCaretInPlace) {
  SceneObject& f = Box("NameField", {100, 100, 300, 50});
  f.Add<Image>();
  f.Add<InputField>();
  // The caret is looked up by the field's object name followed by " Input Caret", so renaming the
  // box means changing this string as well.
  SceneObject* caret = f.FindChild("NameField Input Caret");
  ASSERT_NE(caret, nullptr) << "the field makes its caret when it first becomes active";
  // Moved away from the wanted place first, so the check below can only pass if the component puts
  // it back.
  caret->transform().localPosition = {40, 3, 0};
  SetInputFieldTexture& fix = f.Add<SetInputFieldTexture>();
  fix.pos = {0, 0, 0};
  Frames(1);
  EXPECT_EQ(fix.inputField, f.Get<InputField>());
  EXPECT_EQ(caret->transform().localPosition, (Vec3{0, 0, 0}));
}

// A filter that lets nothing through, beside the real one.
struct NothingHits : Component, RaycastFilter {
  bool IsRaycastLocationValid(Vec2, const void*) const override { return false; }
};

// The two boxes cover the same area and Over is created later, so it is hit first and Under is
// reached only when Over is passed by.
TEST_F(Widgets, RaycastFiltersDecideWhetherTheirObjectIsHit) {
  SceneObject& under = Box("Under", {0, 0, 200, 200});
  under.Add<Image>();
  SceneObject& over = Box("Over", {0, 0, 200, 200});
  over.Add<Image>();
  IgnoreUiRaycastWhenInactive& filter = over.Add<IgnoreUiRaycastWhenInactive>();
  EXPECT_TRUE(filter.IsRaycastLocationValid({100, 100}, nullptr));
  EXPECT_EQ(ui.Raycast({100, 100}), &over);
  // Only the canvas is switched off. Over's own flag stays on, so the filter has to look at the
  // whole chain of parents.
  canvas.SetActive(false);
  EXPECT_FALSE(filter.IsRaycastLocationValid({100, 100}, nullptr)) << "inactive in the hierarchy";
  canvas.SetActive(true);
  // Over now carries two filters, and the first still says yes. One refusal is enough to pass the
  // object by.
  over.Add<NothingHits>();
  EXPECT_EQ(ui.Raycast({100, 100}), &under) << "a filter saying no lets the ray through to what lies below";
}

// ---- Particles pulled to a target ------------------------------------------------------------

TEST(ParticleToTarget, EachParticleReachesTheTargetAtTheEndOfItsLife) {
  // `life` is the time left and `lifetime` the whole span, so the part of the way covered is 1 -
  // life / lifetime. With 1 of 2 seconds left that is 0.5, which puts the particle at (5, 2, 0).
  Particle ps[3];
  for (Particle& p : ps) {
    p.position = {0, 0, 0};
    p.lifetime = 2;
  }
  ps[0].life = 2;  // just born: where it is
  ps[1].life = 1;  // halfway: halfway there
  ps[2].life = 0;  // at its end: on the target
  ParticleToTarget::PullTowards(ps, 3, {10, 4, 0});
  EXPECT_EQ(ps[0].position, (Vec3{0, 0, 0}));
  EXPECT_EQ(ps[1].position, (Vec3{5, 2, 0}));
  EXPECT_EQ(ps[2].position, (Vec3{10, 4, 0}));
}

TEST_F(Widgets, ParticleToTargetPlaysTheOwnSystemAndDrawsItsParticlesToTheTarget) {
  SceneObject& target = engine.CreateObject("Balance");
  target.transform().localPosition = {5, 1, 0};
  SceneObject& coins = engine.CreateObject("Coins");
  ParticleEmitter& emitter = coins.Add<ParticleEmitter>();
  // Without gravity, a fall cannot disturb the path to the target.
  emitter.particles.gravity = 0;
  emitter.particles.lifetime = 0.5f;
  ParticleToTarget& pull = coins.Add<ParticleToTarget>();
  pull.Target = &target;
  Frames(1);
  EXPECT_TRUE(emitter.isPlaying());
  // Held by reference, so the later check sees the list as it is then and not as it was here.
  const auto& drawn = engine.Context<WorldView>().scene.particles;
  ASSERT_EQ(drawn.size(), 1u) << "a playing system is shown";
  emitter.particles.Burst({0, 0, 0}, 20);
  Frames(1);
  EXPECT_EQ(pull.count, 20);
  // 23 frames after the burst are 0.46 s, which leaves the particles a little time before they
  // expire.
  Frames(22);  // close to the end of their 0.5 s
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(emitter.particles.Particles().empty());
  for (const Particle& p : emitter.particles.Particles())
    EXPECT_LT(Length(p.position - Vec3{5, 1, 0}), 0.6f) << "near the target at the end of its life";
  coins.SetActive(false);
  // No frame runs in between, so the system has to leave the scene as part of the switching off,
  // not on a later update.
  EXPECT_TRUE(drawn.empty()) << "no longer drawn once its object is off";
}

TEST_F(Widgets, ParticleToTargetWithoutASystemSwitchesItselfOff) {
  ParticleToTarget& pull = engine.CreateObject("Nothing").Add<ParticleToTarget>();
  // One frame is enough for the component to find no emitter and disable itself.
  Frames(1);
  EXPECT_FALSE(pull.enabled());
}

// ---- Orbiting camera -------------------------------------------------------------------------

TEST_F(Widgets, TheOrbitCameraTiltsWithinItsBoundsTurnsOnDragAndSpinsWhenIdle) {
  SceneObject& table = engine.CreateObject("Table");
  SceneObject& camera = engine.CreateObject("Camera", &table);
  camera.transform().localPosition = {0, 5, -10};
  RotateCameraScript& orbit = table.Add<RotateCameraScript>();
  orbit.cameraObj = &camera;
  orbit.x = 30;
  Frames(1);
  EXPECT_FLOAT_EQ(orbit._sensitivity, 0.4f);
  ExpectSameRotation(table.transform().localRotation, Quat::Euler({0, 10 * kDt, 0}), "idle: 10 degrees a second");

  // Clears the idle turn, so the drag's 20 degrees can be compared directly.
  table.transform().localRotation = {};
  ui.PointerDown({500, 300});
  Frames(1);
  EXPECT_TRUE(orbit._isRotating);
  ui.PointerMove({550, 300});  // sideways: 50 x 0.4 = 20 degrees about y
  Frames(1);
  ExpectSameRotation(table.transform().localRotation, Quat::Euler({0, 20, 0}), "a sideways drag turns the object");
  EXPECT_FLOAT_EQ(orbit.x, 30);
  // 200 x 0.4 = 80 is added to the pitch of 30, and the result is held at the upper bound of 60.
  ui.PointerMove({550, 100});  // down by 200: the pitch would reach 110
  Frames(1);
  EXPECT_FLOAT_EQ(orbit.x, 60);
  // From 60, 500 x 0.4 = 200 the other way would lead to -140, which is held at the lower bound of
  // 0.
  ui.PointerMove({550, 600});  // up by 500: it would go below 0
  Frames(1);
  EXPECT_FLOAT_EQ(orbit.x, 0);
  // The camera looks at the world's origin.
  const Vec3 toOrigin = Vec3{0, 0, 0} - camera.transform().position();
  const Vec3 forward = camera.transform().forward();
  // The cosine of the angle between the view direction and the line to the origin; 1 means that
  // they coincide.
  EXPECT_NEAR(Dot(forward, toOrigin) / Length(toOrigin), 1.0f, 1e-4f);

  ui.PointerUp({550, 600});
  const Quat held = table.transform().localRotation;
  Frames(1);
  EXPECT_FALSE(orbit._isRotating);
  // The frame after the release already spins again, going on from the angle the drag left and not
  // from the one before it.
  ExpectSameRotation(table.transform().localRotation, held * Quat::Euler({0, 10 * kDt, 0}), "idle again on release");
}

// ---- Gradient -----------------------------------------------------------------------------------

TEST(GradientGraphic, OneQuadOverTheRectangleWithItsCornerColours) {
  Engine engine;
  SceneObject& o = engine.CreateObject("Shade");
  GradientGraphic& g = o.Add<GradientGraphic>();
  g.topLeftColor = {1, 0, 0, 1};
  g.topRightColor = {0, 1, 0, 1};
  g.bottomLeftColor = {0, 0, 1, 1};
  g.bottomRightColor = {1, 1, 0, 1};
  UiMesh mesh;
  ASSERT_TRUE(g.BuildMesh({10, 20, 100, 50}, mesh));
  // Stops the test here on a wrong count, because the loop below indexes four vertices.
  ASSERT_EQ(mesh.vertices.size(), 4u);
  // Bottom left, bottom right, top left, top right, with y pointing up: the rectangle at (10, 20)
  // of 100 x 50 ends at (110, 70). The colours below follow the same order.
  const Vec2 corners[4] = {{10, 20}, {110, 20}, {10, 70}, {110, 70}};
  const Color colours[4] = {g.bottomLeftColor, g.bottomRightColor, g.topLeftColor, g.topRightColor};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(mesh.vertices[i].position.x, corners[i].x) << i;
    EXPECT_EQ(mesh.vertices[i].position.y, corners[i].y) << i;
    EXPECT_EQ(mesh.vertices[i].color, colours[i]) << i;
    EXPECT_EQ(mesh.vertices[i].uv.x, 0);
    EXPECT_EQ(mesh.vertices[i].uv.y, 0);
  }
  // Both triangles run clockwise with y up and share the diagonal from top left to bottom right.
  // Swapping two indices would turn one of them over.
  EXPECT_EQ(mesh.triangles, (std::vector<uint16_t>{0, 2, 1, 2, 3, 1}));
  EXPECT_EQ(GradientGraphic().topLeftColor, (Color{1, 1, 1, 1})) << "white by default";
}

}  // namespace
}  // namespace pool
