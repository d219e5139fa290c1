#pragma once
// The match scene's table component: it owns the cue controller, the shot
// executor, the match HUD's shot share and the table's sounds for one match,
// feeds them the touch and the engine clock every frame, and makes them
// reachable through the device's ShotInstances. Logic lives in the plain
// classes; this only wires them to the engine.

#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "match/ai_level_button.h"
#include "match/computer_opponent.h"
#include "match/in_match_screens.h"
#include "match/match_hud.h"
#include "match/turn_clock.h"
#include "shot/audio.h"
#include "shot/cue_controller.h"
#include "shot/cue_shot_checker.h"

namespace pool {

/// The shot control of the running match on this device; all null outside a match.
struct ShotInstances {
  CueController* cueController = nullptr;
  CueShotChecker* cueShotChecker = nullptr;
  MatchHud* hud = nullptr;
  GameUIHandler* gameUI = nullptr;
  GameScreenChanges* screen = nullptr;
  AILevelButton* aiLevelButton = nullptr;  ///< practice only
};

/// This device's pointer, written by the window loop (or a test) before each
/// frame; the table component clears the press and release edges after it.
struct TouchState {
  TouchInput touch;
  void Press(Vec3 world) { touch.pressed = touch.down = true; touch.world = world; }
  void Move(Vec3 world) { touch.world = world; }
  void Release() { touch.released = true; touch.down = false; }
};

class MatchTable : public Component {
 public:
  /// Makes the match HUD's shot share for a controller; the default one records texts.
  using HudMaker = std::function<std::unique_ptr<MatchHud>(CueController&)>;

  explicit MatchTable(ShotSettings settings, Audio::Output sound = {}, HudMaker hud = {});
  ~MatchTable() override;

  CueController& cueController() { return *cue_; }
  CueShotChecker& cueShotChecker() { return *checker_; }
  MatchHud& hud() { return *hud_; }
  /// The computer of a practice match, or the one ready to stand in when a
  /// random or tournament search finds nobody (it moves only on its own
  /// turns, which a match against a person never gives it); null otherwise.
  ComputerOpponent* computer() { return computer_.get(); }
  /// A match against a person whose search may fall back to the computer.
  static bool ComputerMayStandIn(const ShotSettings& settings, const GlobalInfo& info);
  /// The development button that cycles the computer's level; null without a computer.
  AILevelButton* aiLevelButton() { return aiLevelButton_.get(); }
  /// Where that button's handle lies: beside the table, under the first player's name.
  static constexpr Vec3 kAILevelButtonAt{-22, 0, 9};
  PhysicsContext& table() { return *table_; }
  TurnClock& clock() { return clock_; }
  GameUIHandler& gameUI() { return gameUI_; }
  GameScreenChanges& screen() { return screen_; }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFixedStep() override;
  void OnFrame() override;
  void OnFrameEnd() override;
  void OnRemove() override;

 private:
  ShotSettings settings_;
  /// The device's sound output: the table's sources go through audio_, the
  /// clock's warning straight out.
  Audio::Output sound_;
  Audio audio_;
  HudMaker makeHud_;
  std::shared_ptr<PhysicsContext> table_;
  // The executor goes first: it joins its worker and lets go of the controller.
  std::unique_ptr<CueController> cue_;
  std::unique_ptr<MatchHud> hud_;
  std::unique_ptr<CueShotChecker> checker_;
  std::unique_ptr<ComputerOpponent> computer_;
  std::unique_ptr<AILevelButton> aiLevelButton_;
  TurnClock clock_;
  GameUIHandler gameUI_;
  GameScreenChanges screen_;

  /// One frame of the turn clocks; a run-out ends the turn as a time-out foul.
  void RunClocks(float dt);
  /// The local clock ran out: everything of the turn is put back, then the
  /// turn end runs without a strike.
  void LocalRunOut();
};

/// The match the next load of "Game0" plays. Registering the scene stores its
/// default here; the practice picker and the rematch write it before a load.
struct NextMatch {
  ShotSettings settings;
};

/// How the match screens leave for another scene: the app object's scene
/// change, so the presence status follows, once the app has set it; the
/// engine's own load while it is empty.
struct MatchExit {
  std::function<void(const std::string& scene)> loadScene;

  void Load(Engine& engine, const std::string& scene) const {
    if (loadScene) loadScene(scene);
    else engine.LoadScene(scene);
  }
};

/// Registers the match scene "Game0": one object "CueController" carrying the
/// table, playing whatever NextMatch holds when the scene loads.
void RegisterMatchScene(Engine& engine, ShotSettings settings, Audio::Output sound = {},
                        MatchTable::HudMaker hud = {});
/// The match scene's parts beside the table object (every view of the scene
/// adds them): the link to the other device, the boost buttons and, in a
/// match against a person, the online match screens.
void AddMatchScreens(Engine& engine, SceneObject& table);

}  // namespace pool
