#include "app/account_services.h"

#include "app/analytics_events.h"
#include "app/audio_souces_manager.h"
#include "app/progress.h"
#include "app/country_list.h"
#include "app/game_manager.h"
#include "app/load_single_ball_game.h"
#include "app/main_menu_manager.h"
#include "app/shell_links.h"
#include "engine/engine.h"
#include "engine/net/digest.h"
#include "match/online_screens.h"
#include "server/global_info.h"
#include "shop/free_spin_handler.h"
#include "shop/items/catalogue.h"
#include "shop/timed_gifts.h"
#include "server/user_requests.h"
#include "social/tournament.h"

namespace pool {

namespace {

void Popup(Engine& engine, const std::string& text) {
  if (GameManager* manager = GameManager::instance(engine)) {
    manager->PopupMessage(text);
  } else {
    engine.log().Warning("no app object; message not shown: " + text);
  }
}

GameManager* Manager(Engine& engine) { return GameManager::instance(engine); }

// The stand-in services' profile picture: a 2 x 2 PNG in the lobby's green.
std::vector<uint8_t> StandInPicture() {
  static const uint8_t kPng[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xFD, 0xD4, 0x9A, 0x73, 0x00, 0x00, 0x00,
      0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0xE0, 0xF2, 0xD5, 0x03, 0x22, 0x06, 0x08, 0x05, 0x00, 0x0E,
      0x0A, 0x02, 0x15, 0xD9, 0x10, 0xBD, 0x9B, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60,
      0x82};
  return {std::begin(kPng), std::end(kPng)};
}


}  // namespace

void LoadCueList(GlobalInfo& info) {
  // The boot scene's own loader, so a logout restores the same records and
  // the same tournament-cue register (its counter starts again at 0).
  int32_t cueCn = 0;
  Progress::LoadCueList(info, cueCn);
}

std::optional<UserManager::TournamentSeat> HeartbeatSeat(const GlobalInfo& info, const Tournament& tournament) {
  if (!info.IsTournament() || tournament.MeLost) return std::nullopt;
  return UserManager::TournamentSeat{tournament.pos, tournament.t_id};
}

AccountServices::AccountServices(Engine& engine, const NetSettings& settings, AccountSettings accounts,
                                 LobbyLogin::Services signIns)
    : engine_(engine),
      root_(settings.root()),
      net_(client_, settings, GameManager::statics(engine).instanceID, engine.log()),
      ctx_{engine.Context<GlobalInfo>(), engine.log(), {}, {}, {}},
      store_(engine.prefs()) {
  if (!settings.caFile.empty()) client_.SetCaFile(settings.caFile);
  // Looked up at each use: the services may go (a logout test, a restart) while the link stays.
  engine.Context<GameServerLink>() = GameServerLink{
      [&engine]() -> Net* {
        AccountServices* s = engine.Context<AccountHub>().services.get();
        return s ? &s->net() : nullptr;
      },
      [&engine]() -> RequestContext* {
        AccountServices* s = engine.Context<AccountHub>().services.get();
        return s ? &s->context() : nullptr;
      },
      [&engine]() -> net::HttpTransport* {
        AccountServices* s = engine.Context<AccountHub>().services.get();
        return s ? &s->transport() : nullptr;
      },
      [&engine]() -> std::string {
        AccountServices* s = engine.Context<AccountHub>().services.get();
        return s ? s->root() : std::string();
      }};
  GlobalInfo& info = ctx_.info;
  net_.userId = [&info] { return info.myProfile.user_id; };
  net_.showLoading = [&engine](bool on) {
    if (GameManager* m = Manager(engine)) m->ShowLoading(on);
  };
  ctx_.setCupStatus = [&engine](std::vector<int32_t> cups) {
    if (GameManager* m = Manager(engine)) m->cupStatus = std::move(cups);
  };
  // The heartbeat's outcome: the lobby offers what needs the server only while it answers.
  // A running match against a person hears it too: its watchdog freezes the
  // table while the server is out of reach.
  ctx_.serverReachable = [this, &engine](bool reachable) {
    if (roads_) roads_->lobby.dbServerConnected = reachable;
    if (OnlineScreens* screens = engine.Context<OnlineScreenInstances>().screens; screens && screens->running())
      screens->watchdog().OnHeartbeat(reachable);
  };

  AccountRoads::Hooks hooks;
  hooks.dialogs.popupMessage = [&engine](const std::string& t) { Popup(engine, t); };
  hooks.dialogs.showLoading = net_.showLoading;
  hooks.clickSound = [&engine] {
    if (AudioSoucesManager* audio = AudioSoucesManager::Instance(engine)) audio->PlayButtonClickAudio();
  };
  hooks.login.setLoggedIn = [&engine] {
    GameManager::statics(engine).loggedIn = true;
    GameManager::statics(engine).status = 1;
  };
  // Each report carries the presence and the seat as they are at that beat.
  hooks.login.makeHeartbeat = [this, &engine] {
    return std::make_unique<UserManager::OnlineStatus>(ctx_, GameManager::statics(engine).status, net_.instanceID(),
                                                       HeartbeatSeat(ctx_.info, engine.Context<Tournament>()));
  };
  // The picture cache belongs to the picture screens; looked up at each use.
  hooks.login.loadAvatarFile = [&engine](const std::string& name) -> std::optional<std::vector<uint8_t>> {
    const AvatarFileLink& f = engine.Context<AvatarFileLink>();
    return f.load ? f.load(name) : std::nullopt;
  };
  hooks.login.deleteAvatarFile = [&engine](const std::string& name) {
    if (const AvatarFileLink& f = engine.Context<AvatarFileLink>(); f.remove) f.remove(name);
  };
  hooks.login.saveAvatarFile = [&engine](const std::string& name, const std::vector<uint8_t>& png) {
    if (const AvatarFileLink& f = engine.Context<AvatarFileLink>(); f.save) f.save(name, png);
  };
  hooks.login.uploadAvatar = [&engine](const std::string& name) {
    if (const AvatarFileLink& f = engine.Context<AvatarFileLink>(); f.upload) f.upload(name);
  };
  hooks.login.loadScene = [&engine](const std::string& scene) {
    if (GameManager* m = Manager(engine)) m->LoadScene(scene);
  };
  hooks.sendEmailLoginEvent = [&engine] {
    if (KochavaEventSender* k = KochavaEventSender::instance(engine)) k->SendEmailLoginEvent();
  };
  hooks.sendGuestLoginEvent = [&engine] {
    if (KochavaEventSender* k = KochavaEventSender::instance(engine)) k->SendGuestLoginEvent();
  };
  hooks.lobby.sendFBLoginEvent = [&engine] {
    if (KochavaEventSender* k = KochavaEventSender::instance(engine)) k->SendFBLoginEvent();
  };
  hooks.lobby.sendGoogleLoginEvent = [&engine] {
    if (KochavaEventSender* k = KochavaEventSender::instance(engine)) k->SendGoogleLoginEvent();
  };
  hooks.lobby.signUpEvent = [&engine](const std::string& authType) {
    if (PromoStandardEvents* a = PromoStandardEvents::pInstance(engine)) a->UserSignUp(authType);
  };
  hooks.lobby.loggedIn = [&engine] { return GameManager::statics(engine).loggedIn; };
  hooks.lobby.setLoggedOut = [&engine] { GameManager::statics(engine).loggedIn = false; };
  hooks.lobby.practiceOff = [&engine] {
    if (GameManager* m = Manager(engine)) m->isPracticeMode = false;
  };
  hooks.lobby.resetShopItems = [&info] { info.ResetShopItems([](GlobalInfo& g) { LoadCueList(g); }); };
  hooks.lobby.loadLobbyScene = [&engine] {
    if (GameManager* m = Manager(engine)) m->LoadScene("MainLobby");
  };
  hooks.lobby.nowSeconds = [] { return static_cast<int64_t>(std::time(nullptr)); };
  // The lobby's views, reached through its controller while it exists.
  auto lobbyView = [&engine](MainMenuManager::scene view) {
    if (MainMenuManager* lobby = MainMenuManager::Instance(engine))
      lobby->openSceneAndPopUP(view, MainMenuManager::popUp::idle);
  };
  hooks.lobby.openLoggedInView = [lobbyView] { lobbyView(MainMenuManager::scene::loggedIn); };
  hooks.lobby.openLoginView = [lobbyView] { lobbyView(MainMenuManager::scene::login); };
  hooks.lobby.closePopUps = [&engine] {
    if (MainMenuManager* lobby = MainMenuManager::Instance(engine)) lobby->ClosePopUps();
  };
  // A player who never completed the one-ball tutorial is led into it first
  // (a build without a match scene stays in the lobby).
  hooks.login.enterLobby = [lobbyView, &engine] {
    // The wins still needed for the free spin, from the count this device kept.
    if (PopUpHandler* h = PopUpHandler::instance(engine))
      h->CheckWheelSpinAfterLogin(engine.Context<GlobalInfo>().myProfile.level,
                                  engine.prefs().GetInt("WinCountForSpin", 0));
    const GameManager* manager = GameManager::instance(engine);
    LoadSingleBallGame* starter = engine.FindComponent<LoadSingleBallGame>();
    if (manager != nullptr && !manager->isOnePlayerTutorialShown && starter != nullptr && engine.HasScene("Game0")) {
      starter->LoadSingleBallTutorial();
      return;
    }
    lobbyView(MainMenuManager::scene::loggedIn);
  };
  hooks.login.freeCoinSetTime = [&engine] {
    if (FreeCoinManagerNew* m = FreeCoinManagerNew::instance(engine)) m->SetTime();
  };
  // The developer's win key does what a counted win does.
  engine.Context<ShellLinks>().checkWheelSpinAfterLogin = [&engine](int32_t level, int32_t wins) {
    CheckWheelSpinAfterWin(engine, level, wins);
  };
  // The platform's sign-in clients where it has them, else the local stand-ins.
  ConfigureSocialStandIns(engine.prefs());
  if (signIns.facebook == nullptr) signIns.facebook = &facebook_;
  if (signIns.playGames == nullptr) signIns.playGames = &playGames_;
  roads_ = std::make_unique<AccountRoads>(client_, net_, ctx_, store_, std::move(accounts), std::move(signIns),
                                          std::move(hooks));
  RememberedLogin remembered = roads_->ReadRememberedLogin();
  info.myProfile.remember_me = remembered.remember_me;
  info.myProfile.username = remembered.username;
  info.myProfile.pass = remembered.pass;
  engine.Context<ShellLinks>().ConnectHub(net_);
}

void AccountServices::ConfigureSocialStandIns(Preferences& prefs) {
  // One made-up player per install for each sign-in service, kept in the
  // preferences so the same player signs in after a restart.
  std::string id = prefs.GetString(kStandInIdKey);
  if (id.size() != 15 || id.find_first_not_of("0123456789") != std::string::npos) {
    const std::string bytes = net::RandomBytes(15);
    id.clear();
    for (unsigned char b : bytes) id += static_cast<char>('0' + b % 10);
    if (id[0] == '0') id[0] = '1';
    prefs.SetString(kStandInIdKey, id);
    prefs.Save();
  }
  facebook_.player = LocalFacebook::Player{id, "Facebook Player", StandInPicture()};
  playGames_.player = LocalPlayGames::Player{"g" + id, "Play Games Player", ""};
  // The clients keep their sign-ins across launches, as the services' clients do.
  facebook_.RestoreSession(prefs.GetString(kStandInFacebookKey) == "true");
  playGames_.RestoreSession(prefs.GetString(kStandInPlayGamesKey) == "true");
  facebookSession_ = facebook_.IsLoggedIn();
  playGamesSession_ = playGames_.everSignedIn();
}

void AccountServices::KeepSocialSessions() {
  Preferences& prefs = engine_.prefs();
  if (facebook_.IsLoggedIn() != facebookSession_) {
    facebookSession_ = facebook_.IsLoggedIn();
    prefs.SetString(kStandInFacebookKey, facebookSession_ ? "true" : "false");
    prefs.Save();
  }
  if (playGames_.everSignedIn() != playGamesSession_) {
    playGamesSession_ = playGames_.everSignedIn();
    prefs.SetString(kStandInPlayGamesKey, playGamesSession_ ? "true" : "false");
    prefs.Save();
  }
}

void AccountServices::Frame(double dt) {
  facebook_.Update();
  playGames_.Update();
  KeepSocialSessions();
  client_.Poll();
  net_.RecvMsg();
  roads_->Frame(dt);
  std::erase_if(spinUploads_, [this](const std::unique_ptr<SpinUpload>& u) { return u->Poll(ctx_.log); });
}

void AccountServices::UploadSpins(const Profile& p) {
  auto upload = std::make_unique<SpinUpload>();
  const std::string sum = net_.Sign(SpinUpload::SignedText(p.FreeSpin, p.GoldSpin, p.PlatinumSpin, p.DimondSpin));
  upload->Start(client_, net_.settings(), p.user_id, p.FreeSpin, p.GoldSpin, p.PlatinumSpin, p.DimondSpin, sum);
  spinUploads_.push_back(std::move(upload));
}

bool AccountServices::Settled() {
  return client_.Running() == 0 && roads_->scripts.Running() == 0 && net_.protocolList.empty();
}

AccountServices& StartAccountServices(Engine& engine, const NetSettings& settings, AccountSettings accounts) {
  GlobalInfo& info = engine.Context<GlobalInfo>();
  if (info.country_List.empty()) LoadCountryList(info);
  // A road started without the boot scene still gets the catalogues the
  // login reply marks as owned.
  if (info.tablecolor_List.empty()) LoadTableColorList(info.tablecolor_List);
  if (info.tableseg_List.empty()) LoadTableSegList(info.tableseg_List);
  if (info.tablepattern_List.empty()) LoadTablePatternList(info.tablepattern_List);
  if (info.cue_List.empty()) LoadCueList(info);
  if (info.avatar_List.empty()) LoadAvatarList(info.avatar_List);
  AccountHub& hub = engine.Context<AccountHub>();
  hub.services = std::make_unique<AccountServices>(engine, settings, std::move(accounts));
  SceneObject& pump = engine.CreateObject("AccountPump");
  pump.Add<AccountPump>();
  engine.KeepAcrossScenes(pump);
  return *hub.services;
}

void AccountPump::OnFrame() {
  if (AccountServices* s = engine().Context<AccountHub>().services.get()) s->Frame(engine().clock().deltaTime());
}

}  // namespace pool
