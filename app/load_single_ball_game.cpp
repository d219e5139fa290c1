#include "app/load_single_ball_game.h"

#include "app/audio_souces_manager.h"
#include "app/game_manager.h"
#include "engine/engine.h"
#include "match/match_table.h"
#include "rules/ai_levels.h"
#include "server/game_type.h"
#include "server/global_info.h"

namespace pool {

void LoadSingleBallGame::OnCreate() { templates_.Init(); }

void LoadSingleBallGame::LoadSingleBallTutorial() {
  GameManager* manager = GameManager::instance(engine());
  if (manager == nullptr) {
    engine().log().Error("one-ball tutorial: no app object; not started");
    return;
  }
  manager->mGameMode = GameManager::GameMode::ONEBALLPOOL;
  StartRoutine(StartOnNextFrame());
}

Routine LoadSingleBallGame::StartOnNextFrame() {
  co_await NextFrame();
  GameManager* manager = GameManager::instance(engine());
  if (manager == nullptr) co_return;
  if (AudioSoucesManager* audio = AudioSoucesManager::Instance(engine())) audio->PlayButtonClickAudio();
  GlobalInfo& info = engine().Context<GlobalInfo>();
  info.opponentProfile.LoadMainProfileInfoFromID(info, templates_, random_);
  info.game_type = static_cast<int32_t>(GameType::PlayAsGuest);
  info.bet_index = 1;
  if (!info.pBet_List.empty()) info.curBet = info.pBet_List.front();
  manager->isPracticeMode = true;
  AISettings& computer = engine().Context<AISettings>();
  computer = {AI_LEVEL::LOW_LEVEL, true};
  info.showGuideLines = true;

  // The match scene plays the one-ball rack against the computer, with the
  // player's tap-to-aim and particle settings.
  ShotSettings& next = engine().Context<NextMatch>().settings;
  next.setup = TableSetup::OneBall();
  next.tapToAim = manager->IsTapToAimOn();
  next.particleEffects = manager->IsParticleEffectOn();
  next.computerOpponent = true;
  next.hotSeat = false;
  next.computer = computer;
  manager->LoadScene("Game0");
}

}  // namespace pool
