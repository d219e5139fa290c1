#pragma once
// The match table in the window: turns the pointer into table touches for the
// shot control, draws the balls and the cue from the controller's views, and
// keeps the HUD: whose turn, the verdict texts, both clocks, the power bar, the
// spin ball, the exit button with its menu, the aim guide with its ghost ball
// and wrong-ball marker.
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
class FadeGroup;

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
  /// The two clock pictures beside the names: lower-left corners and size, in layout points.
  static constexpr Vec2 kPlayerClockAt{330, 668}, kOpponentClockAt{906, 668};
  static constexpr float kClockSize = 48;
  /// The exit button's size, in layout points (its corner comes from the screen layout).
  static constexpr Vec2 kExitButtonSize{120, 48};
  /// The aiming demo's hand (a fingertip): its size in layout points.
  static constexpr float kHandSize = 36;

 protected:
  void OnCreate() override;
  void OnFrame() override;
  void OnFrameEnd() override;
  void OnRemove() override;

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
  void BuildClocks(SceneObject& canvas);
  void BuildExit(SceneObject& canvas);
  /// The one-ball tutorial's start panel, instructions, foul message and completion popup.
  void BuildTutorial(SceneObject& canvas);
  /// The first match's hints, the nine-ball messages and the aiming demo's hand.
  void BuildHints(SceneObject& canvas);
  /// A hidden hint: a light panel with its dark text; touches go through it.
  SceneObject* AddHint(SceneObject& canvas, const std::string& name, Vec2 at, Vec2 size, const std::string& text);
  void DrawHints(CueController& cue);
  /// The aiming demo swings the cue drawn in the scene while its hand shows.
  void DrawAimingDemo(CueController& cue, SceneView& scene);
  void Draw();
  void DrawTutorial();
  void DrawClocks(CueController& cue);
  void DrawExit(CueController& cue);
  /// Places the spin ball and the bar where the screen layout puts them.
  void DrawLayout();
  /// A ring on the cloth around a point.
  void Ring(LineRenderer& line, Vec3 centre, float radius, float y) const;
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
  /// The press began on the exit button, its menu or the fine-aim switch: the table does not see it.
  bool pressOnExit_ = false;
  /// Where the spin ball is drawn and touched; the screen layout moves it.
  Vec3 spinCentre_ = kSpinCentre;
  Vec3 barCentre_{(kBarLeft + kBarRight) / 2, 0, (kBarBottom + kBarTop) / 2};
  /// The in-match pieces fade together at the match end; the result panel does not.
  SceneObject* inMatch_ = nullptr;
  FadeGroup* inMatchFade_ = nullptr;
  SceneObject* spinBall_ = nullptr;
  /// The clock pictures: [0] the player's, [1] the opponent's.
  std::array<SceneObject*, 2> clock_{};
  std::array<Image*, 2> clockFill_{};
  std::array<Text*, 2> clockSeconds_{};
  SceneObject* exitButton_ = nullptr;
  SceneObject* exitMenu_ = nullptr;
  SceneObject* fineAimButton_ = nullptr;
  SceneObject* tutorialStart_ = nullptr;
  SceneObject* tutorialComplete_ = nullptr;
  /// The hints by the HUD's names (clockTickIndicatorP, ballToPotIndicator, ...).
  std::vector<std::pair<std::string, SceneObject*>> hints_;
  SceneObject* hint(const std::string& name) const;
  SceneObject* demoHand_ = nullptr;
  Text* tutorialText_ = nullptr;
  Text* waitingText_ = nullptr;
  Text* handHint_ = nullptr;
  /// The computer's level on its development button ("AILevel").
  Text* aiLevelText_ = nullptr;
  std::string lastCentre_;
  int lastCentreCount_ = 0;
  float centreShownAt_ = -100;
  Text* turnText_ = nullptr;
  Text* centreText_ = nullptr;
  Text* bottomText_ = nullptr;
  /// A tournament's allowances left, under the clocks.
  Text* playerTimeText_ = nullptr;
  Text* opponentTimeText_ = nullptr;
  Image* barFill_ = nullptr;
  SceneObject* barObject_ = nullptr;
  SceneObject* spinDot_ = nullptr;
  /// The aim guide's pieces: the aim line, the object-ball and cue-ball lines
  /// with their dark under-lines, the ghost ball and the wrong-ball marker.
  LineRenderer guideAimBlack_, guideAim_, guideObjectBlack_, guideObject_, guideCueBlack_, guideCue_;
  LineRenderer ghost_, wrongRing_, wrongCross1_, wrongCross2_;
  void DrawGuide(CueController& cue, SceneView& scene);
  /// The masse preview in place of the guide while the masse boost is on; it
  /// runs the simulation again only when the shot it previews changes.
  void DrawMasse(CueController& cue, SceneView& scene);
  MassePreview masse_;
  MasseLines masseLines_;
  std::array<float, 8> masseKey_{};
  LineRenderer line1, line2, line3, circleLine;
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
