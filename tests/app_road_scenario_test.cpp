// The game's road from its first scene against a real game server on
// loopback, headless on the engine clock: the promotion file and network time
// from the server, the version gate, the boot scene "Splash" and the lobby.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/game_boot.h"
#include "app/get_links_from_web.h"
#include "app/progress.h"
#include "app/remote_config_pool.h"
#include "app/account_services.h"
#include "app/build_settings.h"
#include "app/debug_script.h"
#include "app/game_manager.h"
#include "app/shell_links.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "server/global_info.h"
#include "tests/loopback_game_server.h"

namespace pool {
namespace {

// Runs the first scenes on an engine stepped by hand in 0.02 s frames, while a loopback server
// answers in real time. Each test sets up what the server holds, calls Launch, then steps frames
// until a scene or popup turns up. The server and its config come from SetUp, but the engine
// exists only from Launch on, so files must be written, or the server stopped, before that call.
constexpr const char* kMasterKey = "ROADKEY12345";

// Both arguments are spliced unescaped into the JSON strings, so they must hold no quotes or
// backslashes. The iOS fields stay fixed and play no part in the cases.
std::string PromotionFile(const std::string& version, const std::string& force) {
  return R"({"system": "android", "versionsIOS": "1.0", "versionAndroid": ")" + version +
         R"(", "forceUpdateIOS": "0", "forceUpdateAndroid": ")" + force +
         R"(", "offerWall": "0", "ios_OfferWall": "0", "promotionLinks": [
           {"inAppPurchaseId": "oto_1", "coinsToGive": "5000", "status": "1", "useTime": "0", "osName": "android"}]})";
}

class AppRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<LoopbackGameServer>(
        LoopbackServerOptions{.masterKey = kMasterKey, .folderPrefix = "pool_road_"});
    config_ = server_->WriteGameConfig();
  }
  // The engine goes first, so it never outlives the server it talks to.
  void TearDown() override {
    engine_.reset();
    server_.reset();
  }
  // Each temporary stream closes at the end of its statement, so both files are complete on disk
  // before Launch can ask for them.
  void ServeFiles(const std::string& promotion) {
    const auto json = server_->dir / "server" / "json";
    std::filesystem::create_directories(json);
    std::ofstream(json / "promotion_1.json") << promotion;
    std::ofstream(json / "promotion_2.json") << R"({"Downloadbutton": 1, "ANDLink": "", "IOSLink": ""})";
  }
  void Launch() {
    engine_ = std::make_unique<Engine>(GameEngineOptions(config_));
    // Set before the boot, so the boot's own log lines are silenced too.
    engine_->log().SetSink([](LogLevel, const std::string&) {});
    ASSERT_TRUE(BootIntoGame(*engine_, config_));
  }
  Engine& engine() { return *engine_; }
  const std::string& scene() { return engine().activeSceneName(); }
  /// One frame; in the first scene the frames keep to real time, so the
  /// server's answers meet the loader's time limits as on a device.
  void Frame() {
    // A frame is 20 ms on the engine clock but sleeps at least 4 ms here, so 500 frames are 10 s
    // of engine time and leave the server at least 2 s to answer.
    if (scene() == RemoteConfigPool::kSceneName) std::this_thread::sleep_for(std::chrono::milliseconds(4));
    engine().Step(0.02f);
  }
  // The condition is tested before each frame, so nothing is stepped if it already holds, and once
  // more after the last of the `most` frames.
  bool FramesUntil(const std::function<bool()>& done, int most) {
    for (int i = 0; i < most; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }

  std::unique_ptr<LoopbackGameServer> server_;
  std::string config_;
  // Null until Launch, and engine() and scene() dereference it unchecked.
  std::unique_ptr<Engine> engine_;
};

// The force flag is "1" here, yet equal versions must still pass the gate.
TEST_F(AppRoad, EqualVersions_ReachTheLobbyOnTheBootsFrameWithTheListsFilled) {
  ServeFiles(PromotionFile("1.0", "1"));
  Launch();
  ASSERT_EQ(scene(), RemoteConfigPool::kSceneName);
  ASSERT_TRUE(FramesUntil([&] { return scene() == "Splash"; }, 500)) << "the gate never went on";
  GetLinksFromWeb* loader = GetLinksFromWeb::instance(engine());
  ASSERT_NE(loader, nullptr);
  EXPECT_TRUE(loader->used);
  ASSERT_EQ(loader->_promotions.promotionLinks.size(), 1u);
  EXPECT_EQ(loader->_promotions.promotionLinks[0].inAppPurchaseId, "oto_1");
  // The difference may have either sign, and an HTTP Date header carries whole seconds only, hence
  // the absolute value and the wide limit.
  const auto drift = std::chrono::system_clock::now() - loader->nowTime;
  EXPECT_LT(std::chrono::abs(drift), std::chrono::seconds(5)) << "network time came from the server's Date header";

  // From the frame that loaded "Splash": the trigger in the creep's 101st
  // frame, the lobby 0.5 s (25 frames) later.
  int frame = 0;
  std::string barAtTrigger;
  while (scene() == "Splash" && frame < 400) {
    Frame();
    ++frame;
    Progress* boot = Progress::statics(engine()).instance;
    // The bar's text is kept at the first frame with `load` off; once it is filled, later frames
    // skip this block.
    if (boot != nullptr && !boot->load && barAtTrigger.empty()) {
      barAtTrigger = engine().Find("LoadingText")->Get<Text>()->text;
      EXPECT_EQ(frame, 101);
      EXPECT_FALSE(boot->m_Thread.Running()) << "the worker is joined at the trigger";
    }
  }
  EXPECT_EQ(scene(), "MainLobby0");
  // The trigger's frame 101 plus 0.5 s / 0.02 s = 25 frames.
  EXPECT_EQ(frame, 126);
  EXPECT_EQ(barAtTrigger, "loading 70%");
  const GlobalInfo& info = engine().Context<GlobalInfo>();
  EXPECT_EQ(info.pBet_List.size(), 18u);
  EXPECT_EQ(info.tBet_List.size(), 8u);
  EXPECT_EQ(info.cue_List.size(), 50u);
  EXPECT_EQ(info.country_List.size(), 238u);
  EXPECT_EQ(loader->vantreal.Downloadbutton, 1) << "the cross-promotion file too";
  EXPECT_EQ(GetLinksFromWeb::instance(engine()), loader) << "the loader is kept for the run";
  EXPECT_NE(engine().Find("MMLogin"), nullptr) << "the lobby's login view";
}

TEST_F(AppRoad, AForcedUpdate_BlocksTheRoad) {
  ServeFiles(PromotionFile("1.1", "1"));
  Launch();
  ASSERT_TRUE(FramesUntil([&] { return engine().Find("ForceUpdatePopup") != nullptr; }, 500));
  engine().Find("ForceUpdate")->Get<Button>()->onClick.Invoke();
  EXPECT_EQ(engine().Context<ShellLinks>().openedLinks, (std::vector<std::string>{BuildSettings::Current().StorePage()}));
  // Well past the three-second fallback, which must not carry the player round the popup.
  engine().Advance(10.0f);
  EXPECT_EQ(scene(), RemoteConfigPool::kSceneName);
  EXPECT_NE(engine().Find("ForceUpdatePopup"), nullptr);
}

TEST_F(AppRoad, NoData_FallsBackToSplashAfterThreeSeconds) {
  struct Case {
    const char* what;
    bool serverUp;
  };
  // The order matters: a stopped server is not started again, so the case that needs it up comes
  // first.
  for (const Case c : {Case{"the server has no promotion file", true}, Case{"the server is down", false}}) {
    if (!c.serverUp) server_->Stop();
    Launch();
    // The loader gives up as soon as the answer (an error page, a refused
    // connection) is in; the boot scene follows 3 s after that.
    ASSERT_TRUE(FramesUntil([&] { return scene() == "Splash"; }, 500)) << c.what;
    // Each Launch makes a new engine with its own clock, so this is the time since this case's
    // start; the upper limit leaves 1 s, or 50 frames, for the answer to come in.
    const float at = engine().clock().time();
    EXPECT_GE(at, RemoteConfigPool::kFallbackSeconds) << c.what;
    EXPECT_LT(at, RemoteConfigPool::kFallbackSeconds + 1.0f) << c.what;
    EXPECT_EQ(engine().Find("OptionalUpdatePopup"), nullptr) << c.what;
    ASSERT_TRUE(FramesUntil([&] { return scene() == "MainLobby0"; }, 200)) << c.what;
    // Dropped before the next Launch, which would otherwise build the second engine while the
    // first is still alive.
    engine_.reset();
  }
}

TEST_F(AppRoad, TheDebugGuestStart_LogsInWithoutATap) {
  ServeFiles(PromotionFile("1.0", "0"));
  Launch();
  ASSERT_TRUE(FramesUntil([&] { return scene() == "MainLobby0"; }, 800));
  DebugScriptRunAutoGame& aid = engine().CreateObject("AutoGame").Add<DebugScriptRunAutoGame>();
  aid.StartRoutine(aid.RunGuestLogin());
  // Fetched only now, as the account services are there once the lobby is reached.
  AccountServices& services = *engine().Context<AccountHub>().services;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The login waits on real server replies, so the limit is 10 s of real time, not a count of
  // frames; the engine is stepped in between to move the routine on.
  while (!GameManager::statics(engine()).loggedIn && std::chrono::steady_clock::now() < until) {
    services.Wait(2);
    engine().Step(0.02f);
  }
  EXPECT_TRUE(GameManager::statics(engine()).loggedIn) << "the guest road ran to its login";
  EXPECT_FALSE(GameManager::instance(engine())->isPracticeMode);
}

}  // namespace
}  // namespace pool
