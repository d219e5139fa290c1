/*
 * Takes the player from the current screen to another scene, one leave at a time. Each public exit
 * first claims leaving_ through Begin, so the first press wins and later ones are only logged.
 * goScene silences, clicks and shows the cover at once and leaves the load to a routine half a
 * second later; the other exits start theirs straight away. The quit event, the room and the lobby
 * are reached through ShellLinks hooks, which may be unset.
 */
#include "app/change_scene.h"

#include "app/account_services.h"
#include "app/game_manager.h"
#include "app/shell_links.h"
#include "app/sound_output.h"
#include "engine/engine.h"
#include "match/match_table.h"
#include "server/global_info.h"

namespace pool {

ChangeScene* ChangeScene::instance(Engine& engine) { return engine.Context<Statics>().instance; }

void ChangeScene::OnCreate() { engine().Context<Statics>().instance = this; }

void ChangeScene::OnRemove() {
  Statics& s = engine().Context<Statics>();
  // The next screen's component may have registered itself already; a late removal must not wipe
  // its pointer.
  if (s.instance == this) s.instance = nullptr;
}

bool ChangeScene::Begin(const char* what) {
  if (leaving_) {
    engine().log().Debug(std::string("scene change: ") + what + " ignored, a load is already under way");
    return false;
  }
  // Only waitAndContinue clears this again, when its load could not be started.
  leaving_ = true;
  return true;
}

void ChangeScene::Silence(ScreenSound* sound, Engine& engine) {
  if (sound == nullptr) return;
  if (sound->object != nullptr) sound->object->SetActive(false);
  sound->source.volume = 0;
  engine.Context<AppAudio>().out().Stop(sound->source.clip);
}

void ChangeScene::goScene(const std::string& SceneName) {
  if (!Begin("a press")) return;
  if (isGameScene) {
    Silence(coinfall1, engine());
    Silence(coinfall2, engine());
    // No more input or shots once the screen is being left.
    if (MatchTable* table = engine().FindComponent<MatchTable>()) table->SetEnabled(false);
  }
  if (AudioSoucesManager* audio = AudioSoucesManager::Instance(engine())) audio->PlayButtonClickAudio();
  // "Main" becomes "MainLobby" and then "MainLobby0"; the full name passes through unchanged.
  std::string name = SceneName == "Main" ? "MainLobby" : SceneName;
  if (name == "MainLobby") name = "MainLobby0";
  if (mainMenuLoader != nullptr) mainMenuLoader->SetActive(true);
  const int32_t tier = engine().Context<GlobalInfo>().bet_index;
  if (const auto& levelQuit = engine().Context<ShellLinks>().levelQuit) levelQuit(tier);
  StartRoutine(waitAndContinue(std::move(name)));
}

// The name is taken by value, so the routine owns it through the wait, when the caller's string
// may be gone.
Routine ChangeScene::waitAndContinue(std::string name) {
  GameManager::Statics& s = GameManager::statics(engine());
  // After practice against the computer played logged out, the lobby opens in
  // its login view. A logged-in player keeps the login: clearing it here would
  // leave the heartbeat reporting a player the lobby shows as logged out.
  if (engine().Context<GlobalInfo>().IsPlayGuest() && !s.loggedIn) s.connectionLosted = true;
  co_await Wait(kWaitSeconds);
  // Looked up after the wait, so lastScene counts as it stands at the load.
  const std::string target = name == "CloseShop" ? engine().Context<GoShop>().lastScene : name;
  GameManager* manager = GameManager::instance(engine());
  std::shared_ptr<SceneLoad> load = manager != nullptr ? manager->LoadSceneAsynch(target, true) : nullptr;
  // A scene that cannot load leaves the screen usable (the engine logged why).
  if (load == nullptr) leaving_ = false;
}

// Tries the lobby link, then the account services' lobby road, and last clears the login and loads
// the lobby itself. The flag is set first, so it stands whichever road is taken.
void ChangeScene::GoToMenu() {
  if (!Begin("the logout")) return;
  GameManager::statics(engine()).connectionLosted = true;
  if (LobbyLink* lobby = engine().Context<ShellLinks>().lobby) {
    lobby->ResetMainLobby();
  } else if (AccountServices* services = engine().Context<AccountHub>().services.get()) {
    services->roads().lobby.ResetMainLobby();
  } else {
    GameManager::statics(engine()).loggedIn = false;
    if (GameManager* manager = GameManager::instance(engine())) manager->LoadScene("MainLobby");
  }
}

void ChangeScene::GoToChart() {
  if (!Begin("the chart")) return;
  if (const auto& leave = engine().Context<ShellLinks>().leaveRoomAsInactive) leave();
  if (GameManager* manager = GameManager::instance(engine())) manager->LoadSceneAsync("ChartScene");
}

void ChangeScene::GoToMainMenu() {
  if (!Begin("the lobby")) return;
  if (GameManager* manager = GameManager::instance(engine())) manager->LoadSceneAsynch("MainLobby", true);
}

}  // namespace pool
