/*
 * Runs the buttons and displays of the screens around the lobby. A button that starts a match or
 * opens the shop first writes its choice into the engine's shared context and then loads the
 * scene, so that the next scene finds it there. LobyUI and CashUI also register themselves in that
 * context when created and withdraw when removed.
 */
#include "app/secondary_lobby_screens.h"

#include <random>

#include "app/account_services.h"
#include "app/game_manager.h"
#include "app/shell_links.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "rules/data/user_data.h"
#include "server/game_type.h"
#include "server/global_info.h"
#include "server/user_requests.h"
#include "social/tournament.h"

namespace pool {

namespace {

// Does nothing when there is no GameManager.
void Load(Engine& engine, const char* scene) {
  if (GameManager* manager = GameManager::instance(engine)) manager->LoadScene(scene);
}

// Clears the registered instance only if it is still this object. If a newer one has registered
// before the old one is removed, the newer registration stays.
template <class S, class C>
void Forget(Engine& engine, C* self) {
  S& s = engine.Context<S>();
  if (s.instance == self) s.instance = nullptr;
}

}  // namespace

// ---- LobyUI -----------------------------------------------------------------------------

LobyUI* LobyUI::instance(Engine& engine) { return engine.Context<Statics>().instance; }
void LobyUI::OnCreate() { engine().Context<Statics>().instance = this; }
void LobyUI::OnRemove() { Forget<Statics>(engine(), this); }

void LobyUI::OnFirstFrame() {
  // Entering this screen leaves the current room; the hook may be unset, and then nothing happens.
  if (const auto& leave = engine().Context<ShellLinks>().leaveRoom) leave();
}

void LobyUI::OnPlay1vs1ButtonPressed() {
  engine().Context<GlobalInfo>().game_type = static_cast<int32_t>(GameType::Player1Vs1);
  Load(engine(), "Play1vs1");
}

void LobyUI::OnTournamentButtonPressed() {
  // A new bracket, as the lobby's own tournament road starts one.
  engine().Context<Tournament>().LoadTournament();
  Load(engine(), "TournamentLobby");
}

void LobyUI::OnWithFriendsButtonPressed() { Load(engine(), "WithFriend"); }

void LobyUI::OnShopButtonPressed() {
  engine().Context<GlobalInfo>().ShopTabName = "Coins";
  // The active scene's name has to be taken before the shop is loaded, while it still names the
  // scene to return to.
  engine().Context<ShellLinks>().shopReturnScene = engine().activeSceneName();
  Load(engine(), "Shop");
}

void LobyUI::AddCoin() {
  AccountServices* s = engine().Context<AccountHub>().services.get();
  if (s == nullptr) {
    engine().log().Warning("free coins: no game server");
    return;
  }
  // This sends a request for 50 coins and changes no balance here.
  s->net().SendMsg(std::make_unique<UserManager::AddCoin>(s->context(), 50, 0));
}

// ---- MainUI -------------------------------------------------------------------------------

void MainUI::OnLogInButtonPressed() { Load(engine(), "Login"); }

// Prepares a practice match: templates if needed, then the player's profile, the opponent, the
// game type and the bet, and last the scene that uses them.
void MainUI::OnPlay_Guest() {
  Engine& e = engine();
  GlobalInfo& info = e.Context<GlobalInfo>();
  UserData& templates = e.Context<UserData>();
  // A zero `maxPoint` in the first template is taken to mean the templates are not filled yet, so
  // a later practice match does not fill them again.
  if (templates.user[0].maxPoint == 0) templates.Init();
  // One generator serves both profiles, so the opponent's draw continues the sequence instead of
  // repeating the guest's.
  std::mt19937 random{std::random_device{}()};
  // As on the lobby's practice button: a logged-in player keeps the own profile.
  if (!GameManager::statics(e).loggedIn) {
    info.myProfile = Profile();
    info.myProfile.LoadMainProfileInfoFromID(info, templates, random);
    info.myProfile.cue_id = -1;
  }
  // A blank profile first, so nothing of an earlier opponent is left over.
  info.opponentProfile = Profile();
  info.opponentProfile.LoadMainProfileInfoFromID(info, templates, random);
  info.game_type = static_cast<int32_t>(GameType::PlayAsGuest);
  info.bet_index = 1;
  // front() on an empty list is undefined, so without bets the current bet stays as it was.
  if (!info.pBet_List.empty()) info.curBet = info.pBet_List.front();
  Load(e, "Game");
}

// ---- Back1vs1ToMainLobby ----------------------------------------------------------------------

void Back1vs1ToMainLobby::BackToMainLobby() {
  // Pressing again during the countdown starts it over.
  waiting_time = kWaitFrames;
  is_buttonclicked = true;
}

void Back1vs1ToMainLobby::OnFrame() {
  if (!is_buttonclicked) return;
  // A count of 2 goes to 1, then to 0, and the scene loads on the third frame.
  if (waiting_time != 0) {
    --waiting_time;
    return;
  }
  Load(engine(), "MainLobby");
  --waiting_time;  // to -1: the countdown goes on and never loads again
}

// ---- CashUI -------------------------------------------------------------------------------------

CashUI* CashUI::instance(Engine& engine) { return engine.Context<Statics>().instance; }
void CashUI::OnCreate() { engine().Context<Statics>().instance = this; }
void CashUI::OnRemove() { Forget<Statics>(engine(), this); }
void CashUI::OnFirstFrame() { UpdateValue(); }

// Copies the shared balances into the texts once; a later change of balance shows after another
// call. Either text may be absent.
void CashUI::UpdateValue() {
  const GlobalInfo& info = engine().Context<GlobalInfo>();
  if (cash != nullptr) cash->text = std::to_string(info.cash);
  if (coin != nullptr) coin->text = std::to_string(info.coin);
}

// ---- OnGuestHide ------------------------------------------------------------------------------------

void OnGuestHide::OnFirstFrame() {
  // For a guest the listed objects are switched off once, at the first frame, and nothing here
  // switches them on again.
  if (!engine().Context<GlobalInfo>().IsPlayGuest()) return;
  for (SceneObject* o : objects)
    if (o != nullptr) o->SetActive(false);
}

}  // namespace pool
