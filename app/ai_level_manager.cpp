/*
 * Runs the practice picker: opening swaps the lobby's views for the panel, and a level button
 * turns the current choices into the next match. The game mode lives in GameManager and the
 * computer's level in the engine's context, so neither depends on this component staying alive.
 * The toggles only mirror the mode.
 */
#include "app/ai_level_manager.h"

#include "app/audio_souces_manager.h"
#include "app/default_value_for_game.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "match/match_table.h"
#include "rules/ai_levels.h"
#include "server/game_type.h"
#include "server/global_info.h"

namespace pool {

void AILevelManager::Open() {
  for (SceneObject* o : hideObjects)
    if (o != nullptr) o->SetActive(false);
  object().SetActive(true);
  // The mode may have changed while the panel was closed, so the toggles are refreshed at each
  // opening.
  ShowGame();
}

void AILevelManager::Close() {
  for (SceneObject* o : hideObjects)
    if (o != nullptr) o->SetActive(true);
  object().SetActive(false);
}

bool AILevelManager::isOpen() const { return object().activeFlag(); }

void AILevelManager::ChooseGame(GameManager::GameMode mode) {
  if (GameManager* manager = GameManager::instance(engine())) manager->mGameMode = mode;
  ShowGame();
}

// Without an app object the toggles fall back to showing eight-ball.
void AILevelManager::ShowGame() {
  const GameManager* manager = GameManager::instance(engine());
  const bool nine = manager != nullptr && manager->mGameMode == GameManager::GameMode::NINEBALLPOOL;
  // Without notifying: the toggles' own handlers would choose the game again.
  if (eightBall != nullptr) eightBall->SetIsOnWithoutNotify(!nine);
  if (nineBall != nullptr) nineBall->SetIsOnWithoutNotify(nine);
}

void AILevelManager::ButtonClicked(int id) {
  GameManager* manager = GameManager::instance(engine());
  // Leaves before anything is written, so a failed start keeps the previous match settings intact.
  if (manager == nullptr) {
    engine().log().Error("practice: no app object; the match is not started");
    return;
  }
  manager->isPracticeMode = true;
  engine().Context<DefaultValueForGame>().isPRacticeMode = true;
  if (AudioSoucesManager* audio = AudioSoucesManager::Instance(engine())) audio->PlayButtonClickAudio();

  AISettings& computer = engine().Context<AISettings>();
  // The held settings go in and the result is written back through the reference, which is how an
  // unknown id keeps the earlier level.
  const PracticeChoice choice = PracticeButtonClicked(id, computer, screenType);
  computer = choice.settings;
  GlobalInfo& info = engine().Context<GlobalInfo>();
  info.showGuideLines = choice.showGuideLines;

  // The match scene plays what NextMatch holds when it loads; the player's own
  // settings in it (tap to aim, effects) stay as they are.
  ShotSettings& next = engine().Context<NextMatch>().settings;
  next.setup = manager->mGameMode == GameManager::GameMode::NINEBALLPOOL ? TableSetup::NineBall()
                                                                          : TableSetup::EightBall();
  next.computerOpponent = true;
  next.hotSeat = false;
  next.computer = computer;
  info.game_type = static_cast<int32_t>(GameType::PlayAsGuest);
  // An empty scene name starts no load, yet the level and match settings stored above remain.
  if (!choice.scene.empty()) manager->LoadScene(choice.scene);
}

}  // namespace pool
