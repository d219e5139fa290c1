// Leaving a screen on the engine clock: the name words, the 0.5 s wait, the
// match screen's coins and cue, the login view after a practice match played
// logged out, and one load per leave however often it is pressed.
#include "app/change_scene.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/game_manager.h"
#include "app/lobby_scene.h"
#include "app/shell_links.h"
#include "app/sound_output.h"
#include "engine/engine.h"
#include "match/match_table.h"
#include "server/game_type.h"
#include "server/global_info.h"

namespace pool {
namespace {

// A device on a screen that holds a ChangeScene; every other scene counts its loads.
struct Screen {
  explicit Screen(bool gameScene = false) {
    engine.log().SetSink([](LogLevel, const std::string&) {});
    BuildAppObject(engine);
    // These are the names after the name rule: lobby, shop and game carry the "0", while the chart
    // is loaded without one.
    for (const char* name : {"MainLobby0", "ChartScene", "Shop0", "Game0"})
      engine.RegisterScene(name, [this, name](Engine& e) {
        ++loads[name];
        e.CreateObject(std::string(name) + "Root");
      });
    // The builder runs when the scene loads, so `change` stays null and the coin sounds have no
    // objects until then.
    engine.RegisterScene("Result", [this, gameScene](Engine& e) {
      SceneObject& root = e.CreateObject("ResultScreen");
      change = &root.Add<ChangeScene>();
      change->isGameScene = gameScene;
      SceneObject& loader = e.CreateObject("Loader", &root);
      loader.SetActive(false);
      change->mainMenuLoader = &loader;
      // The sounds belong to the fixture and only their objects to the scene, so a case can still
      // read volume and clip after the leave.
      for (ScreenSound* s : {&coins1, &coins2}) {
        s->object = &e.CreateObject(s == &coins1 ? "CoinFall1" : "CoinFall2", &root);
        s->source = {s == &coins1 ? "coinfall1" : "coinfall2", 1};
      }
      change->coinfall1 = &coins1;
      change->coinfall2 = &coins2;
    });
    engine.Context<ShellLinks>().levelQuit = [this](int32_t level) { quits.push_back(level); };
    engine.LoadScene("Result");
    engine.Step(0.02f);
  }
  /// Runs frames until `seconds` have passed since the press.
  void After(float seconds) { engine.Advance(seconds); }
  const SilentSoundOutput& sounds() { return engine.Context<AppAudio>().silent; }

  Engine engine;
  ChangeScene* change = nullptr;
  ScreenSound coins1, coins2;
  std::map<std::string, int> loads;
  std::vector<int32_t> quits;
};

TEST(ChangeScene, TheLobbyWordsLoadTheLobbyHalfASecondAfterThePress) {
  for (const char* word : {"Main", "MainLobby", "MainLobby0"}) {
    Screen s;
    s.engine.Context<GlobalInfo>().bet_index = 7;
    s.change->goScene(word);
    EXPECT_TRUE(s.engine.Find("Loader") != nullptr) << word << ": the loading cover shows";
    EXPECT_EQ(s.sounds().plays.count("click"), 1u) << word;
    EXPECT_EQ(s.quits, (std::vector<int32_t>{7})) << word << ": the level-quit event carries the tier";
    // 0.48 s is just short of the 0.5 s wait; the 0.3 s after it go past the wait and leave time
    // for the load.
    s.After(0.48f);
    EXPECT_EQ(s.engine.activeSceneName(), "Result") << word;
    s.After(0.3f);
    EXPECT_EQ(s.engine.activeSceneName(), "MainLobby0") << word;
    EXPECT_EQ(s.loads["MainLobby0"], 1) << word;
  }
}

TEST(ChangeScene, OtherNamesFollowTheNameRuleAndTheShopGoesBackWhereItCameFrom) {
  struct Case {
    const char* word;
    const char* lastScene;
    const char* lands;
  };
  // "Shop" and "Game" gain a "0"; "Game0" holds one already and is loaded as it stands.
  // "CloseShop" is swapped for lastScene before the rule applies.
  const Case cases[] = {
      {"Shop", "", "Shop0"},
      {"Game", "", "Game0"},
      {"CloseShop", "MainLobby", "MainLobby0"},
      {"CloseShop", "Game0", "Game0"},
  };
  for (const Case& c : cases) {
    Screen s;
    if (*c.lastScene) s.engine.Context<GoShop>().lastScene = c.lastScene;
    s.change->goScene(c.word);
    s.After(0.8f);
    EXPECT_EQ(s.engine.activeSceneName(), c.lands) << c.word << " from " << c.lastScene;
  }
}

TEST(ChangeScene, ASecondPressDuringTheWaitIsIgnored) {
  Screen s;
  s.change->goScene("MainLobby");
  s.After(0.2f);
  // The first press is still in its wait here. The three calls that follow, GoToMainMenu among
  // them, meet the same Begin and are refused.
  s.change->goScene("MainLobby");
  s.change->GoToMainMenu();
  s.change->goScene("Shop");
  EXPECT_TRUE(s.change->leaving());
  s.After(1.0f);
  EXPECT_EQ(s.loads["MainLobby0"], 1);
  EXPECT_EQ(s.loads["Shop0"], 0);
  // A refused press returns before the quit event, so the event is raised once as well.
  EXPECT_EQ(s.quits.size(), 1u);
}

TEST(ChangeScene, AnUnknownSceneLeavesTheScreenUsable) {
  Screen s;
  // No scene of this name is registered, so the load comes back null and the routine releases the
  // screen. The second press below has to get through.
  s.change->goScene("Nowhere");
  s.After(0.8f);
  EXPECT_EQ(s.engine.activeSceneName(), "Result");
  EXPECT_FALSE(s.change->leaving());
  s.change->goScene("Main");
  s.After(0.8f);
  EXPECT_EQ(s.engine.activeSceneName(), "MainLobby0");
}

TEST(ChangeScene, LeavingTheMatchSilencesTheCoinsAndStopsTheCue) {
  // The same leave runs on both kinds of screen; only the match screen may touch the coins and the
  // table.
  for (bool gameScene : {false, true}) {
    Screen s(gameScene);
    MatchTable& table = s.engine.CreateObject("CueController").Add<MatchTable>(ShotSettings{});
    s.engine.Step(0.02f);
    s.change->goScene("Main");
    // The clock has not moved since the press: the silencing is done in goScene itself, not after
    // the wait.
    EXPECT_EQ(s.coins1.object->activeFlag(), !gameScene);
    EXPECT_EQ(s.coins2.object->activeFlag(), !gameScene);
    EXPECT_EQ(s.coins1.source.volume, gameScene ? 0.0f : 1.0f);
    EXPECT_EQ(s.sounds().stops.count("coinfall2"), gameScene ? 1u : 0u);
    EXPECT_EQ(table.enabled(), !gameScene) << "the cue takes no more input on the match screen";
  }
}

TEST(ChangeScene, APracticeMatchPlayedLoggedOutOpensTheLoginViewAndALoggedInPlayerKeepsTheLogin) {
  struct Case {
    const char* what;
    GameType type;
    bool loggedIn;
    bool loginView;  ///< connectionLosted: the lobby opens in its login view
  };
  // Only the first row meets both conditions, a practice match and no login. The second has the
  // match without the missing login, the third has neither.
  const Case cases[] = {
      {"practice, logged out", GameType::PlayAsGuest, false, true},
      {"practice, logged in", GameType::PlayAsGuest, true, false},
      {"stake match", GameType::Player1Vs1, true, false},
  };
  for (const Case& c : cases) {
    Screen s;
    GameManager::statics(s.engine).loggedIn = c.loggedIn;
    s.engine.Context<GlobalInfo>().game_type = static_cast<int32_t>(c.type);
    s.change->goScene("MainLobby");
    s.After(0.8f);
    EXPECT_EQ(GameManager::statics(s.engine).loggedIn, c.loggedIn) << c.what;
    EXPECT_EQ(GameManager::statics(s.engine).connectionLosted, c.loginView) << c.what;
    EXPECT_EQ(s.engine.activeSceneName(), "MainLobby0") << c.what;
  }
}

TEST(ChangeScene, TheChartKeepsItsExactNameAndLeavesTheRoomFirst) {
  Screen s;
  int left = 0;
  s.engine.Context<ShellLinks>().leaveRoomAsInactive = [&] { ++left; };
  s.change->GoToChart();
  // Checked before a frame runs, as GoToChart calls the hook itself before it asks for the load.
  EXPECT_EQ(left, 1);
  // 0.4 s is less than the wait of goScene, so arriving by now shows that this exit does not wait.
  s.After(0.4f);
  EXPECT_EQ(s.engine.activeSceneName(), "ChartScene");
  EXPECT_EQ(s.loads["ChartScene"], 1);
}

TEST(ChangeScene, TheLobbyExitAndTheLogout) {
  Screen s;
  s.change->GoToMainMenu();
  s.After(0.4f);
  EXPECT_EQ(s.engine.activeSceneName(), "MainLobby0") << "activated as soon as it is loaded";

  Screen out;
  // The login is set beforehand so that its clearing can be seen.
  GameManager::statics(out.engine).loggedIn = true;
  out.change->GoToMenu();
  out.After(0.1f);
  EXPECT_TRUE(GameManager::statics(out.engine).connectionLosted);
  EXPECT_FALSE(GameManager::statics(out.engine).loggedIn);
  EXPECT_EQ(out.engine.activeSceneName(), "MainLobby0");
}

}  // namespace
}  // namespace pool
