/*
 * Turns a press of the play button into a running match. StartGamePlay picks the tournament or the
 * one-on-one branch, checks the tier and the coin balance, and for one-on-one fills the opponent's
 * profile, NextMatch and OnlineMatchOptions in the engine's contexts, where the match scene finds
 * them. The darkening counts its frames meanwhile, so the scene's load is requested after those
 * values are written. A server reply may later replace the locally drawn computer profile through
 * ApplyAIInfo, which depends on the profile's ai flag still being set.
 */
#include "app/game1vs1_play.h"

#include "app/account_services.h"
#include "app/audio_souces_manager.h"
#include "app/bet_button.h"
#include "app/game_manager.h"
#include "app/main_menu_manager.h"
#include "app/shell_links.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "match/match_table.h"
#include "match/online_screens.h"
#include "match/room_manager.h"
#include "rules/data/user_data.h"
#include "server/game_type.h"
#include "server/global_info.h"
#include "server/request_context.h"
#include "server/user_requests.h"
#include "social/tournament.h"

namespace pool {

namespace {

void Show(SceneObject* o, bool on) {
  if (o != nullptr) o->SetActive(on);
}

}  // namespace

Game1vs1Play::Avatar Game1vs1Play::SplitAvatar(const std::string& value) {
  // The type is one character, so a value such as "favatar7" splits into "f" and "avatar7", while
  // "12" has no "avatar" in it and becomes type "i" with the name "12".
  if (value.find("avatar") != std::string::npos && !value.empty()) return {value.substr(0, 1), value.substr(1)};
  return {"i", value};
}

void Game1vs1Play::OnStay() { Show(noGameServerPopUp, false); }

void Game1vs1Play::OnGoToLoginScreen() {
  if (MainMenuManager* lobby = MainMenuManager::Instance(engine())) lobby->ResetMainLobby();
}

void Game1vs1Play::StartGamePlay() {
  Engine& e = engine();
  if (AudioSoucesManager* audio = AudioSoucesManager::Instance(e)) audio->PlayButtonClickAudio();
  const ShellLinks& links = e.Context<ShellLinks>();
  // An unset hook lets the press through; the popup needs a hook that reports no connection.
  if (links.roomConnected && !links.roomConnected()) {
    Show(noGameServerPopUp, true);
    return;
  }
  GlobalInfo& info = e.Context<GlobalInfo>();
  GameManager* manager = GameManager::instance(e);
  // Tiers count from 1, so tier 1 reads index 0 of the fee arrays; the range checks below must
  // come before that subtraction is used as an index.
  const int tier = info.bet_index;
  MainMenuManager* lobby = MainMenuManager::Instance(e);
  if (info.IsTournament()) {
    // A tier outside the fee list is never charged or joined.
    if (tier < 1 || tier > static_cast<int>(coinAmontsTour.size())) {
      e.log().Error("stakes: no tournament tier " + std::to_string(tier) + "; the match is not started");
      return;
    }
    // The balance is compared here, not reduced. A balance equal to the fee passes.
    if (info.coin < coinAmontsTour[static_cast<size_t>(tier - 1)]) {
      if (lobby != nullptr) lobby->OpenNotEnoughtPanel(NotEnoughType::noCoinForGame);
      return;
    }
    Show(tournamentLoading, true);
    e.Context<Tournament>().LoadTournament();
    // LoadSceneAsync takes the name as it stands; the loaders that go through SceneName would turn
    // it into "ChartScene0".
    if (manager != nullptr) manager->LoadSceneAsync("ChartScene");
    SendLevelStarted(tier);
    return;
  }
  if (tier < 1 || tier > static_cast<int>(coinAmonts.size())) {
    e.log().Error("stakes: no tier " + std::to_string(tier) + "; the match is not started");
    return;
  }
  if (info.coin < coinAmonts[static_cast<size_t>(tier - 1)]) {
    if (lobby != nullptr) lobby->OpenNotEnoughtPanel(NotEnoughType::noCoinForGame);
    return;
  }
  // The scene's load waits kTransitionFrames frames, so everything this method still has to write
  // is in place before the match scene is built.
  StartCityAnimation();

  AISettings& computer = e.Context<AISettings>();
  // A tier with no starting level leaves ai_level at its previous value.
  if (auto level = StakeTables::ComputerLevelAtStart(tier)) computer.ai_level = *level;
  computer.ai_human = true;

  UserData& templates = e.Context<UserData>();
  // A zero maxPoint in the first template marks the list as not filled yet; the draw below reads
  // the templates, so they are filled first.
  if (templates.user[0].maxPoint == 0) templates.Init();
  // Starting from an empty profile keeps the last opponent's fields out of this match. The ai flag
  // is set after the draw, and ApplyAIInfo later tests it to tell a computer from a person.
  info.opponentProfile = Profile();
  info.opponentProfile.LoadMainProfileInfoFromID(info, templates, random_);
  info.opponentProfile.ai = true;
  info.game_type = static_cast<int32_t>(GameType::Player1Vs1);
  info.ai_loaded = false;

  // With a room service the match scene searches the tier's rooms for a
  // person and falls back to the computer at the tier's level (unless real
  // players only is on); with none it plays that computer at once. Either way
  // with the card's game.
  ShotSettings& next = e.Context<NextMatch>().settings;
  // Without a game manager the match is eight-ball.
  const bool nine = manager != nullptr && manager->mGameMode == GameManager::GameMode::NINEBALLPOOL;
  next.setup = nine ? TableSetup::NineBall() : TableSetup::EightBall();
  next.computerOpponent = RoomManagerComponent::Find(e) == nullptr;
  OnlineMatchOptions& options = e.Context<OnlineMatchOptions>();
  options.isMyRoom = manager != nullptr && manager->isMyRoom;
  options.isTutorialShown = manager == nullptr || manager->isTutorialShown;
  options.noPhysics = GameManager::statics(e).noPhysics;
  next.hotSeat = false;
  // The level now sits in two places, AISettings and the next match's settings, which is why
  // ApplyAIInfo writes both.
  next.computer = computer;
  // Cleared before SendLevelStarted, which reads it: left over from a practice match, it would
  // hold back the first tutorial's event.
  if (manager != nullptr) manager->isPracticeMode = false;
  SendLevelStarted(tier);

  AccountServices* services = e.Context<AccountHub>().services.get();
  if (services == nullptr) {
    e.log().Warning("stakes: no game server; the computer's profile stays the drawn one");
    return;
  }
  Engine* device = &e;
  // The reply may come after the lobby has gone: it finds the device, not this card.
  services->net().SendMsg(std::make_unique<UserManager::GetAIInfo>(
      [device](UserManager::GetAIInfo& reply) { Game1vs1Play::ApplyAIInfo(*device, reply); },
      info.opponentProfile.user_id));
}

void Game1vs1Play::SendLevelStarted(int32_t tier) {
  const ShellLinks& links = engine().Context<ShellLinks>();
  if (links.levelStarted) links.levelStarted(tier);
  const GameManager* manager = GameManager::instance(engine());
  // With no manager the tutorial state is unknown, and the level event goes out alone.
  const bool firstTutorial = manager != nullptr && !manager->isTutorialShown && !manager->isPracticeMode;
  if (firstTutorial && links.tutorialSetStarted) links.tutorialSetStarted();
}

void Game1vs1Play::GetAIInfoCB(const UserManager::GetAIInfo& reply) { ApplyAIInfo(engine(), reply); }

void Game1vs1Play::ApplyAIInfo(Engine& e, const UserManager::GetAIInfo& reply) {
  GlobalInfo& info = e.Context<GlobalInfo>();
  Profile& ai = info.opponentProfile;
  // The request is answered at any time after the press, and the room search may have filled
  // opponentProfile with a person by then. Writing over it would show the computer's name and rank
  // for a real player.
  if (!ai.ai) {
    // The search met a person before the reply came: the person's profile stays.
    e.log().Info("stakes: the computer's profile came after a person was found; it is not used");
    return;
  }
  ai.user_extid = reply.extid;
  const Avatar avatar = SplitAvatar(reply.avatar);
  ai.avatar_type = avatar.type;
  ai.avatar = avatar.name;
  ai.Nickname = reply.NickName;
  ai.rank = reply.rank;
  ai.point = reply.point;
  ai.maxPoint = reply.maxPoint;
  ai.level = reply.level;
  ai.cue_id = reply.cue;
  ai.table = Profile::TableInfo(reply.tColor, reply.tFrame, reply.tPattern);
  // A tier without a reply level keeps the one chosen in StartGamePlay.
  if (auto level = StakeTables::ComputerLevelOnReply(info.bet_index)) {
    e.Context<AISettings>().ai_level = *level;
    e.Context<NextMatch>().settings.computer.ai_level = *level;
  }
  // The computer's own picture is fetched again rather than taken from an old
  // cache file; a built-in avatar has no file and keeps its atlas picture.
  if (const AvatarFileLink& files = e.Context<AvatarFileLink>(); files.remove && ai.avatar.find("avatar") != std::string::npos)
    files.remove(ai.avatar);
  // Set last, once the profile and level are complete, so code seeing true finds the whole reply
  // applied.
  info.ai_loaded = true;
}

void Game1vs1Play::StartCityAnimation() {
  if (blackBackground != nullptr) blackBackground->object().SetActive(true);
  StartRoutine(Fade());
  StartRoutine(LoadAfterFrames());
}

// Has no end of its own and runs until its component stops it. Each step covers blackspeed of what
// is left: at 0.1, an alpha of 0 goes to 0.1, 0.19, 0.271 and reaches about 0.99 after 45 steps,
// so the screen is nearly black when the load begins.
Routine Game1vs1Play::Fade() {
  while (true) {
    if (blackBackground != nullptr) {
      Color& c = blackBackground->color;
      c = {c.r + (lerpColor.r - c.r) * blackspeed, c.g + (lerpColor.g - c.g) * blackspeed,
           c.b + (lerpColor.b - c.b) * blackspeed, c.a + (lerpColor.a - c.a) * blackspeed};
    }
    co_await NextFrame();
  }
}

Routine Game1vs1Play::LoadAfterFrames() {
  // Counts frames, not seconds: 45 frames last 0.9 seconds at the 50 frames per second that
  // GameManager asks for, and longer on a slower device.
  for (int i = 0; i < kTransitionFrames; ++i) co_await NextFrame();
  // The manager is looked up after the wait, since it may have changed during it. LoadSceneAsynch
  // completes "Game" to "Game0".
  if (GameManager* manager = GameManager::instance(engine())) load = manager->LoadSceneAsynch("Game", true);
}

}  // namespace pool
