/*
 * Starts the two matches around the tutorial: the one-ball practice and the eight-ball match that
 * follows it. Both draw an opponent profile into the shared GlobalInfo, fill the ShotSettings in
 * NextMatch and load the scene "Game0" last, so that the settings are complete by then. The
 * eight-ball path loads the scene from the server's reply, from the failure callback, or at once
 * when there are no services. The tutorial does its set-up in a routine, one frame after the call.
 */
#include "app/load_single_ball_game.h"

#include "app/account_services.h"
#include "app/audio_souces_manager.h"
#include "app/game1vs1_play.h"
#include "app/game_manager.h"
#include "engine/engine.h"
#include "match/match_table.h"
#include "rules/ai_levels.h"
#include "server/game_type.h"
#include "server/global_info.h"
#include "server/user_requests.h"

namespace pool {

namespace {

/// The eight-ball match against the computer that follows the tutorial.
void LoadRealMatch(Engine& e) {
  GameManager* manager = GameManager::instance(e);
  ShotSettings& next = e.Context<NextMatch>().settings;
  next.setup = TableSetup::EightBall();
  next.computerOpponent = true;
  next.hotSeat = false;
  // Read only at load time, so changes made to the shared AISettings up to this point are carried
  // into the match.
  next.computer = e.Context<AISettings>();
  if (manager) {
    next.tapToAim = manager->IsTapToAimOn();
    next.particleEffects = manager->IsParticleEffectOn();
    manager->LoadScene("Game0");
  } else {
    e.LoadScene("Game0");
  }
}

}  // namespace

void ReloadGameAfterTutorial(Engine& e) {
  GameManager* manager = GameManager::instance(e);
  if (manager) {
    manager->mGameMode = GameManager::GameMode::EIGHTBALLPOOL;
    manager->isPracticeMode = false;
  }
  AISettings& computer = e.Context<AISettings>();
  computer.ai_human = true;
  GlobalInfo& info = e.Context<GlobalInfo>();
  UserData& templates = e.Context<UserData>();
  // A zero maxPoint in the first entry is taken to mean that the templates are not filled yet.
  if (templates.user[0].maxPoint == 0) templates.Init();
  std::mt19937 random{static_cast<uint32_t>(e.clock().micros()) + 3};
  // Reset before the draw, so that a field the draw does not fill holds its default and not a
  // value of the previous opponent.
  info.opponentProfile = Profile();
  info.opponentProfile.LoadMainProfileInfoFromID(info, templates, random);
  info.opponentProfile.ai = true;
  info.game_type = static_cast<int32_t>(GameType::Player1Vs1);
  info.ai_loaded = false;
  AccountServices* services = e.Context<AccountHub>().services.get();
  if (services == nullptr) {
    e.log().Warning("tutorial: no game server; the real match plays the drawn computer profile");
    LoadRealMatch(e);
    return;
  }
  // The callbacks can run after this function has returned, so they hold the engine's address and
  // none of the locals.
  Engine* device = &e;
  auto request = std::make_unique<UserManager::GetAIInfo>(
      [device](UserManager::GetAIInfo& reply) {
        Game1vs1Play::ApplyAIInfo(*device, reply);
        LoadRealMatch(*device);
      },
      info.opponentProfile.user_id);
  // Without the computer's server profile the match still comes, with the drawn one.
  request->onFailure = [device] {
    device->log().Warning("tutorial: the computer's profile did not come; playing the drawn one");
    LoadRealMatch(*device);
  };
  // The failure callback has to be set before this line, since the move leaves the request pointer
  // empty.
  services->net().SendMsg(std::move(request));
}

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
  // Looked up again after the wait; without an app object the routine ends before it touches the
  // match settings.
  GameManager* manager = GameManager::instance(engine());
  if (manager == nullptr) co_return;
  if (AudioSoucesManager* audio = AudioSoucesManager::Instance(engine())) audio->PlayButtonClickAudio();
  GlobalInfo& info = engine().Context<GlobalInfo>();
  info.opponentProfile.LoadMainProfileInfoFromID(info, templates_, random_);
  info.game_type = static_cast<int32_t>(GameType::PlayAsGuest);
  info.bet_index = 1;
  // With an empty stake list curBet keeps its earlier value, while bet_index is 1 in either case.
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
