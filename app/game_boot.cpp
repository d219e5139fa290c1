#include "app/default_value_for_game.h"
#include "app/rewarded_videos.h"
#include "services/ad_services.h"
#include "services/bbundle_manager.h"
#include "services/monitization.h"
#include "app/game_boot.h"

#include "app/account_services.h"
#include "app/analytics_events.h"
#include "app/build_settings.h"
#include "app/debug_script.h"
#include "app/game_helper.h"
#include "app/default_value_for_game.h"
#include "app/chart_scene.h"
#include "app/lobby_scene.h"
#include "app/progress.h"
#include "app/purchaser.h"
#include "app/remote_config_pool.h"
#include "app/screen_parts.h"
#include "app/shell_links.h"
#include "engine/room/tcp_room_client.h"
#include "engine/ui/widgets.h"
#include "match/match_table.h"
#include "match/online_screens.h"
#include "match/room_manager.h"
#include "rules/data/user_data.h"
#include "match/match_scene_additions.h"
#include "server/global_info.h"
#include "shop/table_model.h"
#include "social/avatar_pictures.h"
#include "social/sprite_atlas_files.h"
#include "social/tournament.h"
#include "server/net_settings.h"

namespace pool {

EngineOptions GameEngineOptions(const std::string& configPath) {
  EngineOptions options;
  if (configPath.empty()) return options;
  options.dataFolder = std::filesystem::path(configPath).parent_path() / "game";
  std::error_code ec;  // a folder that cannot be made leaves the preferences unsaved, which the engine logs
  std::filesystem::create_directories(options.dataFolder, ec);
  return options;
}

namespace {

// The device's one connection to the room service; it outlives every object.
struct RoomServiceLink {
  std::unique_ptr<room::RoomClient> client;
};

// The room manager on its object kept across scenes, when a room service is set.
void StartRoomManager(Engine& engine, const NetSettings& settings) {
  if (settings.roomHost.empty()) {
    engine.log().Info("boot: no room service set (room_host); online play is off");
    return;
  }
  room::RoomClientOptions options;
  options.log = &engine.log();
  RoomServiceLink& link = engine.Context<RoomServiceLink>();
  link.client = std::make_unique<room::TcpRoomClient>(room::RoomAddress{settings.roomHost, settings.roomPort}, options);
  engine.CreateObject("RoomManager").Add<RoomManagerComponent>(*link.client);
  RoomManager* manager = RoomManagerComponent::Find(engine);
  if (manager == nullptr) return;
  manager->hooks.loadScene = [&engine](const std::string& scene) { engine.Context<MatchExit>().Load(engine, scene); };
  // Leaving a room keeps who breaks while the bracket's match is against a person.
  manager->hooks.isTournamentMatch = [&engine] { return engine.Context<Tournament>().IsMatch; };
  // The lobby's play press needs the service; back in the lobby the last room is left.
  room::RoomClient* client = link.client.get();
  // The watchdog reads and sets the tournament's loss mark, which lives above the match.
  OnlineMatchOptions& matchOptions = engine.Context<OnlineMatchOptions>();
  matchOptions.tournamentMeLost = [&engine] { return engine.Context<Tournament>().MeLost; };
  matchOptions.setTournamentMeLost = [&engine] { engine.Context<Tournament>().MeLost = true; };
  matchOptions.tournamentSeconds = DefaultValueForGame::maxPlayersTimeForTournament;
  ShellLinks& links = engine.Context<ShellLinks>();
  links.roomConnected = [client] { return client->state() == room::ConnectionState::Connected; };
  links.leaveRoom = [&engine] {
    if (RoomManager* rm = RoomManagerComponent::Find(engine); rm != nullptr && rm->client().room() != nullptr)
      rm->LeftRoom();
  };
}

}  // namespace

void StartAds(Engine& engine, const std::filesystem::path& dataFolder) {
  AdServiceOptions options;
  if (!dataFolder.empty()) options.notificationsFile = dataFolder / "notifications.json";
  AdServices& services = StartAdServices(engine, std::move(options));
  // The ads account and unit ids are settings of a build with a real ads
  // service; the stand-in serves any id.
  if (services.appId.empty()) services.appId = "corvello-ads";
  DefaultValueForGame& ids = engine.Context<DefaultValueForGame>();
  if (ids.android_Interstitial.empty()) ids.android_Interstitial = "corvello-interstitial";
  if (ids.android_videoIdForCoins.empty()) ids.android_videoIdForCoins = "corvello-video-coins";
  if (ids.android_videoIdForCash.empty()) ids.android_videoIdForCash = "corvello-video-cash";
  if (ids.android_videoIdForResultScreen.empty()) ids.android_videoIdForResultScreen = "corvello-video-result";
  // The bundle manager is there from the start; downloaded bundles are kept in the data folder.
  if (BBundleManager* bundles = BBundleManager::Instance(engine); bundles != nullptr && !dataFolder.empty())
    bundles->cacheFolder = dataFolder / "bundles";
  SceneObject& ads = engine.CreateObject("MonitizationHandler");
  MonitizationHandler& handler = ads.Add<MonitizationHandler>();
  handler.appIdSetting = services.appId;
  handler.m_MonitizationIDClass = {{"InGameInter", AdType::INTERSTITIAL, ids.android_Interstitial, ids.ios_Interstitial}};
}

namespace {

// The launcher's steps before the first scene, the same on every road.
bool PrepareDevice(Engine& engine, const std::string& configPath) {
  std::optional<NetSettings> settings = LoadNetSettings(configPath, engine.log());
  if (settings) engine.Context<NetSettings>() = *settings;
  // The table and cue pictures the shop and the match show.
  engine.Context<AtlasFolder>().folder = BuildSettings::Current().atlasFolder;
  BuildAppObject(engine);
  StartOutsideServices(engine);
  StartPurchaser(engine, GameEngineOptions(configPath).dataFolder.string());
  StartAds(engine, GameEngineOptions(configPath).dataFolder);
  if (settings) {
    AccountSettings accounts;
    const std::filesystem::path data = GameEngineOptions(configPath).dataFolder;
    if (!data.empty()) {
      accounts.installKeyPath = (data / "install.key").string();
      accounts.guestSecretPath = (data / "guest.secret").string();
    }
    accounts.bundleid = BuildSettings::Current().appId;
    accounts.bundlever = BuildSettings::Current().appVersion;
    StartAccountServices(engine, *settings, std::move(accounts));
    StartRoomManager(engine, *settings);
  } else {
    engine.log().Error("boot: no game server settings (set POOL_CONFIG or the POOL_* variables); logins are off");
  }
  if constexpr (DebugAids::kEnabled) {
    // The developer keys and the on-screen log, on every screen of a debug build.
    SceneObject& aids = screen::CanvasRoot(engine, "DebugAids", 20);
    aids.Add<DebugScript>();
    DebugText& log = aids.Add<DebugText>();
    log.dText = &screen::Label(engine, "DebugLog", &aids, {600, 200}, {-330, 250}, "", 16);
    log.dText->alignment = Text::Alignment::UpperLeft;
    engine.KeepAcrossScenes(aids);
  }
  // Every match shows the table look the shop sold.
  engine.Context<MatchSceneAdditions>().onBuild.push_back(AddTableModel);
  // The match's tournament clocks read as the app writes every time.
  engine.Context<MatchSceneAdditions>().onBuild.push_back([](Engine& e) {
    if (MatchHud* hud = e.Context<ShotInstances>().hud) hud->timeFormat = &GameHelper::GetTimeFormat;
  });
  // The result screen's video and the interstitial after practice.
  engine.Context<MatchSceneAdditions>().onBuild.push_back(AddMatchAds);
  // The match popup's avatars come from the device's picture store.
  ConnectMatchAvatars(engine);
  RegisterFirstScene(engine);
  RegisterBootScene(engine);
  RegisterLobbyScene(engine);
  RegisterChartScene(engine);
  return settings.has_value();
}

}  // namespace

bool BootIntoGame(Engine& engine, const std::string& configPath) {
  const bool ok = PrepareDevice(engine, configPath);
  engine.LoadScene(RemoteConfigPool::kSceneName);
  return ok;
}

bool BootIntoLobby(Engine& engine, const std::string& configPath) {
  const bool ok = PrepareDevice(engine, configPath);
  Progress::LoadDataFromServer(engine.Context<GlobalInfo>(), Progress::statics(engine).cueCn);
  engine.Context<UserData>().Init();
  engine.LoadScene("MainLobby0");
  return ok;
}

}  // namespace pool
