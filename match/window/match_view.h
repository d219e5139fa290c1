#pragma once
// The match table in the window: turns the pointer into table touches for the
// shot control, draws the balls and the cue from the controller's views, and
// keeps a small HUD (whose turn, the verdict, the power bar, the spin ball).
// Headless it runs the same: the picture is plain data nobody draws.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/view/world_view.h"
#include "match/match_table.h"
#include "shot/masse_preview.h"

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

/// The result screen's texts for a decided match.
struct ResultTexts {
  std::string title;   ///< "You win!", "You lose!", or the hot-seat winner
  std::string detail;  ///< the game, the computer's level and the shots played
};
ResultTexts MatchResultTexts(const ShotSettings& settings, int win, int shots);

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
  /// Seconds between the deciding shot and the result screen.
  static constexpr float kResultDelay = 1.5f;
  /// The ball rows of the top bar: slot size and step, in layout points.
  static constexpr float kRowBall = 30, kRowStep = 34, kRowY = 646;

 protected:
  void OnCreate() override;
  void OnFrame() override;
  void OnFrameEnd() override;

 private:
  SceneObject& Widget(SceneObject& parent, const std::string& name, Vec2 at, Vec2 size);
  Text* AddText(SceneObject& parent, const std::string& name, Vec2 at, Vec2 size, float fontSize);
  /// A hidden ball-sized picture on the top bar's line.
  Image* AddBallSlot(SceneObject& canvas, const std::string& name, float x);
  SceneObject* AddButton(SceneObject& parent, const std::string& name, Vec2 at, const std::string& label,
                         std::function<void()> onClick);
  Vec2 ScreenOf(Vec3 world) const;
  // The HUD's parts, made when the view is created.
  void BuildMessages(SceneObject& canvas);
  void BuildBallRows(SceneObject& canvas);
  void BuildPocketMarkers(SceneObject& canvas);
  void BuildPowerBar(SceneObject& canvas);
  void BuildSpinBall(SceneObject& canvas);
  void BuildResultPanel(SceneObject& canvas);
  void Draw();
  void DrawRows();
  void DrawMarkers(CueController& cue);
  void DrawRings(CueController& cue, SceneView& scene);
  void DrawResult();
  /// Takes this view's lines of the last frame out of the scene.
  void RemoveOwnLines(SceneView& scene);
  void ShowLine(SceneView& scene, const LineRenderer& line);
  std::vector<const LineRenderer*> shown_;
  /// The kitchen line across the head of the table.
  LineRenderer kitchen_;

  bool spinHeld_ = false;
  std::string lastCentre_;
  float centreShownAt_ = -100;
  Text* turnText_ = nullptr;
  Text* centreText_ = nullptr;
  Text* bottomText_ = nullptr;
  Text* clockText_ = nullptr;
  Image* barFill_ = nullptr;
  SceneObject* barObject_ = nullptr;
  SceneObject* spinDot_ = nullptr;
  /// The aim guide of a practice match: aim line, object-ball line, cue-ball line.
  LineRenderer guideAim_, guideObject_, guideCue_;
  void DrawGuide(CueController& cue, SceneView& scene);
  /// The masse preview in place of the guide while the masse boost is on; it
  /// runs the simulation again only when the shot it previews changes.
  void DrawMasse(CueController& cue, SceneView& scene);
  MassePreview masse_;
  MasseLines masseLines_;
  std::array<float, 8> masseKey_{};
  LineRenderer masse1_, masse2_, masse3_, masseCircle_;
  /// Rings on the balls the idle hint or the nine-ball highlight lights.
  std::array<LineRenderer, 16> rings_;
  /// The top bar: names and the rows of balls left to pot.
  Text* nameLeft_ = nullptr;
  Text* nameRight_ = nullptr;
  std::array<Image*, 7> playerRow_{}, opponentRow_{};
  std::array<Image*, 9> nineRow_{};
  /// The six pocket markers of a pocket call.
  std::array<Image*, 6> markers_{};
  /// The result screen.
  SceneObject* result_ = nullptr;
  Text* resultTitle_ = nullptr;
  Text* resultDetail_ = nullptr;
  SceneObject* lobbyButton_ = nullptr;
  SceneObject* playAgainButton_ = nullptr;
  float decidedAt_ = -1;
};

/// Registers the match scene for the window: the table and its view, playing
/// what NextMatch holds at each load (`settings` is its default).
void RegisterWindowMatchScene(Engine& engine, ShotSettings settings, Audio::Output sound);

}  // namespace pool
