#pragma once
// The match table in the window: turns the pointer into table touches for the
// shot control, draws the balls and the cue from the controller's views, and
// keeps a small HUD (whose turn, the verdict, the power bar, the spin ball).
// Headless it runs the same: the picture is plain data nobody draws.

#include <string>

#include "engine/engine.h"
#include "engine/sdl/world_view.h"
#include "shot/match_table.h"

namespace pool {

class Text;
class Image;

/// The turn clock as the HUD shows it: whole seconds left, rounded up, and
/// whether it is in the warning (red) range.
struct ClockLabel {
  std::string text;
  bool warning = false;
};
ClockLabel TurnClockLabel(float secondsLeft);

class MatchView : public Component {
 public:
  /// The top-down camera's half height: the whole table with room for the bar and the spin ball.
  static constexpr float kCameraHalfHeight = 13.5f;
  /// The spin ball: centre and radius on the table plane, left of the table.
  static constexpr Vec3 kSpinCentre{-22.0f, 0, -7.0f};
  static constexpr float kSpinRadius = 1.8f;
  /// The power bar: world x from 20.5 to 23, z from -10 to 4.
  static constexpr float kBarLeft = 20.5f, kBarRight = 23.0f, kBarBottom = -10.0f, kBarTop = 4.0f;
  /// Seconds a centre message stays.
  static constexpr float kMessageSeconds = 2.0f;

 protected:
  void Awake() override;
  void Update() override;
  void LateUpdate() override;

 private:
  GameObject& Widget(GameObject& parent, const std::string& name, Vec2 at, Vec2 size);
  Vec2 ScreenOf(Vec3 world) const;
  void Draw();

  bool spinHeld_ = false;
  std::string lastCentre_;
  float centreShownAt_ = -100;
  Text* turnText_ = nullptr;
  Text* centreText_ = nullptr;
  Text* bottomText_ = nullptr;
  Text* clockText_ = nullptr;
  Image* barFill_ = nullptr;
  GameObject* barObject_ = nullptr;
  GameObject* spinDot_ = nullptr;
  /// The aim guide of a practice match: aim line, object-ball line, cue-ball line.
  LineRenderer guideAim_, guideObject_, guideCue_;
  void DrawGuide(CueController& cue, SceneView& scene);
};

/// Registers the match scene for the window: the table and its view, playing
/// what NextMatch holds at each load (`settings` is its default).
void RegisterWindowMatchScene(Engine& engine, ShotSettings settings, Audio::Output sound);

}  // namespace pool
