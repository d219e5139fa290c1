/*
 * Gives developers keyboard shortcuts, an automatic start of a practice match or guest login, and
 * a text log on screen. Key presses enter through DeliverDebugKey, which passes them to the debug
 * scripts and the promotion loader. Automatic starts begin in OnFirstFrame, which launches
 * coroutines that wait a moment and then act. Shared state lives in the engine's contexts, and the
 * practice start fills in profiles, bet, computer and match settings there before it loads the
 * scene.
 */
#include "app/debug_script.h"

#include <random>
#include <string>

#include "app/account_services.h"
#include "app/audio_souces_manager.h"
#include "app/default_value_for_game.h"
#include "app/game_manager.h"
#include "app/progress.h"
#include "app/get_links_from_web.h"
#include "app/shell_links.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "match/match_table.h"
#include "rules/ai_levels.h"
#include "rules/data/user_data.h"
#include "server/game_type.h"
#include "server/global_info.h"

namespace pool {

void DebugScript::OnKeyDown(int keyCode) {
  // This is not a template, so the branch a build discards is still compiled: both must stay valid
  // code in debug and release alike.
  if constexpr (!DebugAids::kEnabled) {
    (void)keyCode;
    return;
  } else {
    // The R key shows the match HUD's test text (a check of the message bars' fonts).
    if (keyCode == 'r') {
      if (MatchHud* hud = engine().Context<ShotInstances>().hud) hud->ShowLocalLanText();
      return;
    }
    if (keyCode != 'c') return;
    Preferences& prefs = engine().prefs();
    const std::string key(DefaultValueForGame::prefs_winCountForSpin);
    const int32_t count = prefs.GetInt(key) + 1;
    prefs.SetInt(key, count);
    prefs.Save();
    ShellLinks& links = engine().Context<ShellLinks>();
    // The callback may be unset, and the count is already saved by then. It gets the new total:
    // with 4 stored it is called with 5.
    if (links.checkWheelSpinAfterLogin)
      links.checkWheelSpinAfterLogin(engine().Context<GlobalInfo>().myProfile.level, count);
  }
}

void DeliverDebugKey(Engine& engine, int keyCode) {
  if constexpr (!DebugAids::kEnabled) return;
  for (DebugScript* script : engine.FindComponents<DebugScript>()) script->OnKeyDown(keyCode);
  if (GetLinksFromWeb* loader = GetLinksFromWeb::instance(engine)) loader->OnKeyDown(keyCode);
}

// ---- Automatic start ---------------------------------------------------------------

namespace {

void Click(Engine& engine) {
  if (AudioSoucesManager* audio = AudioSoucesManager::Instance(engine)) audio->PlayButtonClickAudio();
}

}  // namespace

// The mode is written before the coroutines start because RunPracticeGame reads it after its wait
// to choose the table. With both flags set both run, and the login's 0.1 s wait ends before the
// match's 0.5 s.
void DebugScriptRunAutoGame::OnFirstFrame() {
  if constexpr (!DebugAids::kEnabled) return;
  GameManager* manager = GameManager::instance(engine());
  if (manager != nullptr)
    manager->mGameMode = isNineBall ? GameManager::GameMode::NINEBALLPOOL : GameManager::GameMode::EIGHTBALLPOOL;
  if (isShouldRunAutoGameAI) StartRoutine(RunPracticeGame());
  if (isShouldRunAutoGameRealPlayer) StartRoutine(RunGuestLogin());
}

Routine DebugScriptRunAutoGame::RunPracticeGame() {
  co_await Wait(0.5f);
  Engine& e = engine();
  Click(e);
  GlobalInfo& info = e.Context<GlobalInfo>();
  // Calling front() on an empty list is undefined, so the tiers are loaded first if nothing has
  // filled them yet.
  if (info.pBet_List.empty()) LoadPlayGameBets(info.pBet_List);
  std::mt19937 random(std::random_device{}());
  const UserData& templates = e.Context<UserData>();
  info.myProfile.LoadMainProfileInfoFromID(info, templates, random);
  info.opponentProfile.LoadMainProfileInfoFromID(info, templates, random);
  // Set after the profile is made up, so that -1, the standard cue, replaces any cue that step
  // picked.
  info.myProfile.cue_id = -1;
  info.game_type = static_cast<int32_t>(GameType::PlayAsGuest);
  info.bet_index = 1;
  info.curBet = info.pBet_List.front();
  GameManager* manager = GameManager::instance(e);
  if (manager == nullptr) {
    e.log().Error("auto game: no app object; the match is not started");
    co_return;
  }
  manager->isPracticeMode = true;
  Click(e);
  AISettings& computer = e.Context<AISettings>();
  computer.ai_level = AI_LEVEL::HIGH_LEVEL;
  computer.ai_human = true;
  ShotSettings& next = e.Context<NextMatch>().settings;
  next.setup = manager->mGameMode == GameManager::GameMode::NINEBALLPOOL ? TableSetup::NineBall()
                                                                          : TableSetup::EightBall();
  next.computerOpponent = true;
  next.hotSeat = false;
  // Assigned after the level and ai_human are set, so the match settings receive both.
  next.computer = computer;
  // "Game" and "Game0" are one scene under the name rule, whatever the screen type.
  manager->LoadScene(Progress::statics(e).LoadScreenType == Progress::ScreenType::size16_9 ? "Game" : "Game0");
}

Routine DebugScriptRunAutoGame::RunGuestLogin() {
  co_await Wait(0.1f);
  AccountServices* services = engine().Context<AccountHub>().services.get();
  if (services == nullptr) {
    engine().log().Error("auto game: no account services; the guest login is not started");
    co_return;
  }
  username = nickname = engine().prefs().GetString("guestID");
  // The lobby's guest road: the sign-up event for a first guest, the click,
  // the guest profile type, the country lookup and the social login.
  services->roads().lobby.handlePlayAsGuestClicked();
  // Practice mode is held in two places, here and in DefaultValueForGame; both are cleared once
  // the click handler has returned.
  if (GameManager* manager = GameManager::instance(engine())) manager->isPracticeMode = false;
  engine().Context<DefaultValueForGame>().isPRacticeMode = false;
}

// ---- On-screen log -------------------------------------------------------------------

DebugText* DebugText::instance(Engine& engine) { return engine.Context<Statics>().instance; }

void DebugText::OnCreate() { engine().Context<Statics>().instance = this; }

void DebugText::OnRemove() {
  Statics& s = engine().Context<Statics>();
  // A newer log may have taken the slot. With A created before B, removing A leaves B in place;
  // removing B empties the slot and A does not return.
  if (s.instance == this) s.instance = nullptr;
}

void DebugText::AddText(const std::string& text) {
  if (dText != nullptr) dText->text += "\n" + text;
}

}  // namespace pool
