// The boot scene on the engine clock: the frame the lobby activates on, the
// bar's text at the trigger, the worker's lists, the remembered login and the
// social clients.
#include "app/progress.h"

#include <gtest/gtest.h>

#include <string>

#include "app/account_services.h"
#include "app/game_manager.h"
#include "app/lobby_scene.h"
#include "app/social_clients.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "server/global_info.h"

namespace pool {
namespace {

// A device that has just loaded "Splash"; its lobby is a scene of one object.
struct Boot {
  // The order counts: the offline flag, the app object and both scenes must be in place before
  // "Splash" is loaded, because the boot starts the social clients as it is created and later asks
  // the app object for the lobby by name.
  explicit Boot(int lobbyLoadFrames = 10, bool facebookOffline = false) : engine({.sceneLoadFrames = lobbyLoadFrames}) {
    engine.log().SetSink([](LogLevel, const std::string&) {});
    engine.Context<SocialClients>().facebook.offline = facebookOffline;
    BuildAppObject(engine);
    // The builder captures this fixture, so a Boot must stay where it is while its engine lives.
    // The counter lets tests notice a second build.
    engine.RegisterScene("MainLobby0", [this](Engine& e) {
      ++lobbyBuilds;
      e.CreateObject("LobbyRoot");
    });
    RegisterBootScene(engine);
    engine.LoadScene(Progress::kSceneName);
  }
  /// Runs frame `n` after the one that loaded the boot scene (the first is 1).
  void Frame() {
    // At 0.02 s a frame the 0.5 s wait before activation takes 25 frames.
    engine.Step(0.02f);
    ++frame;
  }
  // Takes an absolute frame number, not a count; a number already reached runs nothing.
  void RunTo(int n) {
    while (frame < n) Frame();
  }
  // Becomes null when the lobby replaces the boot scene, so tests ask for it afresh instead of
  // keeping the pointer.
  Progress* boot() { return Progress::statics(engine).instance; }
  std::string BarText() { return engine.Find("LoadingText")->Get<Text>()->text; }
  bool InLobby() const { return engine.activeSceneName() == "MainLobby0"; }

  Engine engine;
  int frame = 0;
  int lobbyBuilds = 0;
};

TEST(BootScene, AFastDeviceActivatesTheLobbyHalfASecondAfterTheCreepsHundredAndFirstFrame) {
  Boot b;
  // With 10 load frames the lobby stands at its hold long before frame 100, so the creep alone
  // decides when the trigger comes.
  b.RunTo(100);
  ASSERT_NE(b.boot(), nullptr);
  EXPECT_TRUE(b.boot()->load) << "100 steps of 0.005 fall just short of 0.5";
  EXPECT_LT(b.boot()->progress, 0.5f);
  EXPECT_EQ(b.boot()->progressScene, 0.45f) << "the lobby waits at its hold";
  b.Frame();  // 101
  EXPECT_FALSE(b.boot()->load) << "the trigger";
  EXPECT_EQ(b.boot()->progressScene, 0.5f);
  // The text lags behind the fields: the bar was drawn before the trigger raised the share to 0.5,
  // otherwise it would read 75%.
  EXPECT_EQ(b.BarText(), "loading 70%") << "creep half 0.2525 + scene 0.45";
  EXPECT_FALSE(b.boot()->m_Thread.Running()) << "the worker is joined";

  b.RunTo(125);
  EXPECT_FALSE(b.InLobby());
  // 125 frames of creep make 0.625, halved 0.3125; with the full scene share of 0.5 that is
  // 0.8125.
  EXPECT_EQ(b.BarText(), "loading 81%") << "the creep goes on during the last 0.5 s, over the whole scene share";
  b.Frame();  // 126: 0.5 s after the trigger
  EXPECT_TRUE(b.InLobby());
  EXPECT_EQ(b.lobbyBuilds, 1);
  EXPECT_EQ(b.boot(), nullptr) << "the boot scene is gone";
  EXPECT_EQ(Progress::statics(b.engine).LoadScreenType, Progress::ScreenType::size16_9) << "it outlives the scene";
}

TEST(BootScene, TheWorkerFillsEveryListBeforeTheLobby) {
  Boot b;
  // The lobby is active from frame 126, after the join, so the main thread may read the lists.
  b.RunTo(126);
  ASSERT_TRUE(b.InLobby());
  const GlobalInfo& info = b.engine.Context<GlobalInfo>();
  EXPECT_EQ(info.tBet_List.size(), 8u);
  EXPECT_EQ(info.pBet_List.size(), 18u);
  EXPECT_EQ(info.cue_List.size(), 50u);
  EXPECT_EQ(info.avatar_List.size(), 41u);
  EXPECT_EQ(info.tableseg_List.size(), 21u);
  EXPECT_EQ(info.tablecolor_List.size(), 15u);
  EXPECT_EQ(info.tablepattern_List.size(), 15u);
  // An ASSERT, because the fixed indexes below, up to 237, would run past the end of a shorter
  // list.
  ASSERT_EQ(info.country_List.size(), 238u);
  EXPECT_EQ(info.country_List[0], "Afghanistan");
  EXPECT_EQ(info.country_List[94], "India");
  EXPECT_EQ(info.country_List[225], "United States");
  EXPECT_EQ(info.country_List[237], "Unknown");
  // The real catalogues: the prize cues registered, the standard cloth owned.
  EXPECT_EQ(Progress::statics(b.engine).cueCn, 8);
  // Nine slots for eight cues: slot 0 stays 0 and the other eight are filled, which agrees with
  // the count above.
  EXPECT_EQ(info.tournamentCue, (std::array<int32_t, 9>{0, 2, 7, 19, 26, 35, 41, 45, 47}));
  // This price does not fit in 32 bits, so the check also covers the width of the price field.
  EXPECT_EQ(info.cue_List[48].price, 10000000000);
  EXPECT_EQ(info.tablecolor_List[1].purchase_mode, PURCHASE_MODE::BOUGHT);
  EXPECT_EQ(info.tablepattern_List[7].fileName, "dragon");
}

TEST(BootScene, TheListsAreFilledAfreshWhereRoomWasMadeForThem) {
  GlobalInfo info;
  // The lists start full, too short and with a stray name; a load that appended would leave 100,
  // 25 and 239 entries.
  info.cue_List.resize(50);
  info.tablecolor_List.resize(10);
  info.country_List = {"Somewhere"};
  // Starts at 3 so that a load which went on counting, instead of starting again at 0, would end
  // above 8.
  int32_t cueCn = 3;
  Progress::LoadDataFromServer(info, cueCn);
  // The second run meets lists that are already filled, where appending would double the 18 stake
  // tiers to 36.
  Progress::LoadDataFromServer(info, cueCn);
  EXPECT_EQ(info.cue_List.size(), 50u);
  EXPECT_EQ(info.tablecolor_List.size(), 15u);
  EXPECT_EQ(info.country_List.size(), 238u);
  EXPECT_EQ(info.pBet_List.size(), 18u);
  EXPECT_EQ(cueCn, 8);
}

TEST(BootScene, LogoutPutsTheBootCataloguesBack) {
  // No engine is needed here, since the loaders write only to the lists and the counter they are
  // given.
  GlobalInfo info;
  int32_t cueCn = 0;
  Progress::LoadDataFromServer(info, cueCn);
  // A copy, because the edits below change the list itself.
  const std::vector<TableItem> cues = info.cue_List;
  // What a login and some shopping leave behind.
  info.cue_List[2].purchase_mode = PURCHASE_MODE::BOUGHT;
  info.cue_List[5].purchase_mode = PURCHASE_MODE::USING;
  info.tablecolor_List[1].purchase_mode = PURCHASE_MODE::SHOULDBUY;
  info.tablecolor_List[4].purchase_mode = PURCHASE_MODE::USING;
  info.tableseg_List[3].purchase_mode = PURCHASE_MODE::BOUGHT;
  info.tablepattern_List[9].purchase_mode = PURCHASE_MODE::USING;
  info.avatar_List[40].purchase_mode = PURCHASE_MODE::USING;
  // Emptied so that the check below shows the registry being rebuilt along with the purchase
  // modes.
  info.tournamentCue = {};

  // Only the cue loader is handed in; the other lists have to be put back by the reset itself.
  info.ResetShopItems([](GlobalInfo& g) { LoadCueList(g); });

  ASSERT_EQ(info.cue_List.size(), cues.size());
  for (size_t i = 0; i < cues.size(); ++i) EXPECT_EQ(info.cue_List[i].purchase_mode, cues[i].purchase_mode) << i;
  EXPECT_EQ(info.tournamentCue, (std::array<int32_t, 9>{0, 2, 7, 19, 26, 35, 41, 45, 47}));
  // Colour 1 was taken away and colour 4 put in use above, so the reset has to work in both
  // directions.
  for (size_t i = 0; i < info.tablecolor_List.size(); ++i)
    EXPECT_EQ(info.tablecolor_List[i].purchase_mode, i == 1 ? PURCHASE_MODE::BOUGHT : PURCHASE_MODE::SHOULDBUY) << i;
  for (const auto* list : {&info.tableseg_List, &info.tablepattern_List, &info.avatar_List})
    for (const TableItem& item : *list) EXPECT_EQ(item.purchase_mode, PURCHASE_MODE::SHOULDBUY);
}

TEST(BootScene, ASlowLobbyTriggersInTheFirstFrameItReachesItsHold) {
  // With 200 load frames the creep passes 0.5 long before the lobby is ready, so here the load
  // decides when the trigger comes.
  Boot b(200);
  b.RunTo(201);
  EXPECT_TRUE(b.boot()->load);
  EXPECT_LT(b.boot()->progressScene, 0.45f);
  // The scene's share is still just under 0.45, so the sum stays below 0.95 and is cut to 94.
  EXPECT_EQ(b.BarText(), "loading 94%") << "the creep's half stops at 0.5";
  b.Frame();  // 202: the load requested in frame 2 reports 0.9 after its 200th frame
  EXPECT_FALSE(b.boot()->load);
  // The trigger came in frame 202, so its 25 frames of waiting end in 227, one frame after this.
  b.RunTo(226);
  EXPECT_FALSE(b.InLobby());
  b.Frame();
  EXPECT_TRUE(b.InLobby());
}

TEST(BootScene, TheLobbyIsAskedForOnce) {
  Boot b;
  // The request goes out in frame 2, so by frame 3 there is a load to compare with.
  b.RunTo(3);
  const auto first = GameManager::instance(b.engine)->loadingOfScene;
  ASSERT_NE(first, nullptr);
  // A request takes effect one frame after it is made, so running to frame 5 gives a wrongly
  // accepted one time to replace the load.
  b.boot()->LoadScene("MainLobby0");
  b.RunTo(5);
  EXPECT_EQ(GameManager::instance(b.engine)->loadingOfScene, first);
  b.RunTo(130);
  EXPECT_EQ(b.lobbyBuilds, 1);
}

TEST(BootScene, TheBarShowsWholePercentsOnly) {
  struct Case {
    float fill;
    const char* text;
  };
  // As a float 0.95 is slightly too small, but its product with 100 rounds to 95 in single
  // precision, so the cast does not give 94.
  const Case cases[] = {{0.0f, "loading 0%"}, {0.7249f, "loading 72%"}, {0.7025f, "loading 70%"},
                        {0.95f, "loading 95%"}, {1.0f, "loading 100%"}};
  for (const Case& c : cases) EXPECT_EQ(Progress::BarText(c.fill), c.text) << c.fill;
}

TEST(BootScene, TheScreenTypeIsTheNearerOfTheTwoShapes) {
  struct Case {
    float w, h;
    Progress::ScreenType type;
  };
  // The last two rows lie on either side of the midpoint 14/9, about 1.556: 1500 x 1000 is 1.5 and
  // 1600 x 960 is 1.667.
  const Case cases[] = {
      {1280, 720, Progress::ScreenType::size16_9}, {1024, 768, Progress::ScreenType::size4_3},
      {2340, 1080, Progress::ScreenType::size16_9}, {1500, 1000, Progress::ScreenType::size4_3},
      {1600, 960, Progress::ScreenType::size16_9},
  };
  for (const Case& c : cases) EXPECT_EQ(Progress::DetectScreenType(c.w, c.h), c.type) << c.w << "x" << c.h;
}

TEST(BootScene, TheProfilesStartEmptyWithTheRememberedLogin) {
  for (bool remembered : {false, true}) {
    Boot b;
    // The preferences must be written before the first frame, when the boot reads them.
    if (remembered) {
      b.engine.prefs().SetInt("rememberme", 1);
      b.engine.prefs().SetString("username", "ann@example.org");
    }
    // An old name is planted so that an empty one afterwards shows the profile was replaced, not
    // merely left unset.
    b.engine.Context<GlobalInfo>().myProfile.Nickname = "from before";
    b.RunTo(1);
    const Profile& me = b.engine.Context<GlobalInfo>().myProfile;
    EXPECT_EQ(me.Nickname, "") << "a new profile";
    EXPECT_EQ(me.remember_me, remembered ? 1 : 0);
    EXPECT_EQ(me.username, remembered ? "ann@example.org" : "");
    EXPECT_EQ(me.pass, "") << "no key to open a stored password here";
  }
}

TEST(BootScene, TheSocialClientsStartWithTheScene) {
  for (bool offline : {false, true}) {
    Boot b(10, offline);
    b.RunTo(2);
    const SocialClients& social = b.engine.Context<SocialClients>();
    // Play Games is activated outside the Facebook callback, so the offline run has it too.
    EXPECT_TRUE(social.playGamesActivated);
    EXPECT_EQ(social.facebookInitialized, !offline);
    EXPECT_EQ(social.activationEvents, offline ? 0 : 1) << "only an initialised SDK sends the activation";
    b.RunTo(130);
    EXPECT_TRUE(b.InLobby()) << "a Facebook failure does not stop the boot";
  }
}

}  // namespace
}  // namespace pool
