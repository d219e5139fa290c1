#include "app/ai_level_manager.h"

#include <gtest/gtest.h>

#include "app/audio_souces_manager.h"
#include "app/default_value_for_game.h"
#include "app/game_manager.h"
#include "app/sound_output.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "match/match_table.h"
#include "server/game_type.h"
#include "server/global_info.h"
#include "server/net_settings.h"

namespace pool {
namespace {

// A device with the app object and the click hub kept across scenes, a lobby
// holding the picker over one view, and a stand-in match scene.
struct Device {
  Device() {
    engine.Context<NetSettings>().masterKey = "TESTKEY1";
    engine.RegisterScene("Game0", [](Engine& e) { e.CreateObject("MatchTable"); });
    // The builder runs at each load of the lobby and overwrites both pointers, so they refer to
    // the latest scene's objects. It captures this, so a Device must stay where it was
    // constructed.
    engine.RegisterScene("MainLobby0", [this](Engine& e) {
      lobbyView = &e.CreateObject("MMLoggedIN");
      SceneObject& panel = e.CreateObject("PracticePicker");
      picker = &panel.Add<AILevelManager>();
      picker->hideObjects = {lobbyView};
      picker->eightBall = &e.CreateObject("EightBall", &panel).Add<Toggle>();
      picker->nineBall = &e.CreateObject("NineBall", &panel).Add<Toggle>();
      // The panel starts inactive, which is what isOpen reports as closed.
      panel.SetActive(false);
    });
    SceneObject& app = engine.CreateObject("GameManager");
    manager = &app.Add<GameManager>();
    app.Add<AudioSoucesManager>();
    engine.LoadScene("MainLobby0");
    engine.Step(0.02f);
  }
  int clicks() { return engine.Context<AppAudio>().silent.plays["click"]; }
  const ShotSettings& next() { return engine.Context<NextMatch>().settings; }

  Engine engine;
  GameManager* manager = nullptr;
  SceneObject* lobbyView = nullptr;
  AILevelManager* picker = nullptr;
};

TEST(AILevelManager, EachButtonStartsAPracticeMatchAgainstTheComputerAtItsLevel) {
  struct Case {
    const char* what;
    int id;
    AI_LEVEL level;
  };
  // Id 7 matches no level button, so the medium level set below must come through unchanged.
  const Case kCases[] = {
      {"Low", 0, AI_LEVEL::LOW_LEVEL},
      {"Medium", 1, AI_LEVEL::MEDIUM_LEVEL},
      {"High", 2, AI_LEVEL::HIGH_LEVEL},
      {"an unknown button keeps the level held before", 7, AI_LEVEL::MEDIUM_LEVEL},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // A fresh device for each row keeps the click count and the held level from carrying over.
    Device d;
    // The human flag starts true so that the later check proves the button press cleared it.
    d.engine.Context<AISettings>() = {AI_LEVEL::MEDIUM_LEVEL, true};
    ShotSettings before;
    before.hotSeat = true;  // left from a match two people played at this screen
    before.tapToAim = false;
    d.engine.Context<NextMatch>().settings = before;
    d.picker->Open();

    d.picker->ButtonClicked(c.id);
    d.engine.Step(0.02f);

    EXPECT_EQ(d.engine.activeSceneName(), "Game0");
    EXPECT_NE(d.engine.Find("MatchTable"), nullptr);
    EXPECT_EQ(d.next().computer.ai_level, c.level);
    EXPECT_FALSE(d.next().computer.ai_human) << "practice: the computer does not play like a person";
    EXPECT_EQ(d.engine.Context<AISettings>().ai_level, c.level) << "kept for the next pick";
    EXPECT_TRUE(d.next().computerOpponent);
    EXPECT_FALSE(d.next().hotSeat);
    EXPECT_FALSE(d.next().setup.isNineBallGame);
    // An eight-ball rack is fifteen object balls plus the cue ball.
    EXPECT_EQ(d.next().setup.ballsCount, 16);
    EXPECT_FALSE(d.next().tapToAim) << "the player's own settings stay";
    EXPECT_TRUE(d.manager->isPracticeMode);
    EXPECT_TRUE(d.engine.Context<DefaultValueForGame>().isPRacticeMode);
    EXPECT_TRUE(d.engine.Context<GlobalInfo>().showGuideLines);
    EXPECT_TRUE(d.engine.Context<GlobalInfo>().IsPlayGuest());
    EXPECT_EQ(d.clicks(), 1);
  }
}

// Follows the mode from ChooseGame through GameManager to the table setup, checking on the way
// that exactly one toggle is on before and after the change.
TEST(AILevelManager, TheNineBallChoiceReachesTheMatch) {
  Device d;
  d.picker->Open();
  EXPECT_TRUE(d.picker->eightBall->isOn()) << "eight-ball is the start-up game";
  EXPECT_FALSE(d.picker->nineBall->isOn());

  d.picker->ChooseGame(GameManager::GameMode::NINEBALLPOOL);
  EXPECT_EQ(d.manager->mGameMode, GameManager::GameMode::NINEBALLPOOL);
  EXPECT_FALSE(d.picker->eightBall->isOn());
  EXPECT_TRUE(d.picker->nineBall->isOn());

  d.picker->ButtonClicked(2);
  d.engine.Step(0.02f);
  EXPECT_EQ(d.engine.activeSceneName(), "Game0");
  EXPECT_TRUE(d.next().setup.isNineBallGame);
  // Nine object balls plus the cue ball.
  EXPECT_EQ(d.next().setup.ballsCount, 10);
  EXPECT_EQ(d.next().computer.ai_level, AI_LEVEL::HIGH_LEVEL);
}

TEST(AILevelManager, OpenHidesTheListedObjectsAndCloseShowsThemAgain) {
  Device d;
  ASSERT_TRUE(d.lobbyView->activeFlag());
  EXPECT_FALSE(d.picker->isOpen());

  d.picker->Open();
  EXPECT_TRUE(d.picker->isOpen());
  EXPECT_FALSE(d.lobbyView->activeFlag());
  // Find returns the toggle only while its parent panel is active, so the same lookup gives null
  // after Close.
  EXPECT_NE(d.engine.Find("EightBall"), nullptr) << "the picker's controls are shown";

  d.picker->Close();
  EXPECT_FALSE(d.picker->isOpen());
  EXPECT_TRUE(d.lobbyView->activeFlag());
  EXPECT_EQ(d.engine.Find("EightBall"), nullptr);
  EXPECT_EQ(d.engine.activeSceneName(), "MainLobby0") << "closing starts nothing";
  EXPECT_FALSE(d.manager->isPracticeMode);
}

// The high level must outlive the picker that chose it, because it is held in the engine's
// context.
TEST(AILevelManager, TheChosenLevelStaysForTheNextPick) {
  Device d;
  d.picker->Open();
  d.picker->ButtonClicked(2);
  d.engine.Step(0.02f);
  ASSERT_EQ(d.engine.activeSceneName(), "Game0");

  // Back in the lobby, a button the picker does not know keeps the high level.
  d.engine.LoadScene("MainLobby0");
  d.engine.Step(0.02f);
  // Reloading the lobby built a new picker, and d.picker now points to it.
  d.picker->Open();
  d.picker->ButtonClicked(-1);
  d.engine.Step(0.02f);
  EXPECT_EQ(d.engine.activeSceneName(), "Game0");
  EXPECT_EQ(d.next().computer.ai_level, AI_LEVEL::HIGH_LEVEL);
}

// Type 2 yields no scene name, so ButtonClicked skips the load and the lobby stays active, while
// the medium level is still written to NextMatch.
TEST(AILevelManager, TheScreenTypeNamesTheScene) {
  struct Case {
    int screenType;
    const char* scene;
  };
  // "Game" takes the name rule's "0"; a type without a scene stays in the lobby.
  const Case kCases[] = {{0, "Game0"}, {1, "Game0"}, {2, "MainLobby0"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.screenType);
    Device d;
    d.picker->screenType = c.screenType;
    d.picker->Open();
    d.picker->ButtonClicked(1);
    d.engine.Step(0.02f);
    EXPECT_EQ(d.engine.activeSceneName(), c.scene);
    EXPECT_EQ(d.next().computer.ai_level, AI_LEVEL::MEDIUM_LEVEL) << "the choice is made either way";
  }
}

// No GameManager is created here, so ButtonClicked returns early.
TEST(AILevelManager, WithoutTheAppObjectNothingStarts) {
  Engine engine;
  engine.RegisterScene("Game0", [](Engine&) {});
  AILevelManager& picker = engine.CreateObject("PracticePicker").Add<AILevelManager>();
  picker.ButtonClicked(2);
  engine.Step(0.02f);
  EXPECT_NE(engine.activeSceneName(), "Game0");
  // Shows that the early return comes before NextMatch is touched, not merely before the scene
  // load.
  EXPECT_FALSE(engine.Context<NextMatch>().settings.computerOpponent);
}

}  // namespace
}  // namespace pool
