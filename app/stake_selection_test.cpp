// The stake cards, the carousel controller and the match start on a lobby
// without a game server: what each decides on its own.
#include <gtest/gtest.h>

#include "app/bet_button.h"
#include "app/game1vs1_play.h"
#include "app/game_manager.h"
#include "app/lobby_scene.h"
#include "app/main_menu_manager.h"
#include "app/shell_links.h"
#include "app/vs1_ui.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "match/match_table.h"
#include "server/global_info.h"
#include "server/request_context.h"
#include "server/net_settings.h"
#include "server/user_requests.h"

namespace pool {
namespace {

// Gives each test a fresh engine with the app object and the lobby already loaded. Game0 is a stub
// scene with a single object, enough to see that a match start arrives there without building a
// real table.
class Stakes : public ::testing::Test {
 protected:
  Stakes() {
    engine.Context<NetSettings>().masterKey = "TESTKEY1";
    // Log lines are kept because some refusals are recognised by their logged message.
    engine.log().SetSink([this](LogLevel, const std::string& line) { lines.push_back(line); });
    engine.RegisterScene("Game0", [](Engine& e) { e.CreateObject("MatchTable"); });
    BuildAppObject(engine);
    RegisterLobbyScene(engine);
    engine.LoadScene("MainLobby0");
    // The frame lets the loaded lobby come up before a test uses it; lobby() dereferences the
    // instance and so needs it to exist.
    Frames(1);
    GameManager::statics(engine).loggedIn = true;
  }
  void Frames(int n) {
    // Each frame is a fixed 0.02 s, so 50 frames make one second. The frame counts in the tests
    // are worked out from this step.
    for (int i = 0; i < n; ++i) engine.Step(0.02f);
  }
  MainMenuManager& lobby() { return *MainMenuManager::Instance(engine); }
  GlobalInfo& info() { return engine.Context<GlobalInfo>(); }
  /// A card by name, on a shown carousel or a hidden one.
  BetButton& Card(const std::string& name) {
    for (BetButton* card : engine.FindComponents<BetButton>(true))
      if (card->name() == name) return *card;
    // ADD_FAILURE marks the test as failed but does not stop it, so some card still has to be
    // returned as the reference.
    ADD_FAILURE() << "no card " << name;
    return *engine.FindComponents<BetButton>(true).front();
  }
  Game1vs1Play& starter() { return *engine.FindComponent<Game1vs1Play>(); }

  Engine engine;
  std::vector<std::string> lines;
};

// Checks the turn on both sides of its page change. After 19 frames, 0.38 s, the front is still
// on; after 21, 0.42 s, the pages have swapped. Thirty more make 51 frames, 1.02 s, by which time
// the card faces forward again.
TEST_F(Stakes, ACardTurnsToItsRulesAndBack) {
  lobby().handlePlay1v1Clicked();
  BetButton& card = Card("Card3");
  card.HideRules();
  EXPECT_FALSE(card.showingRule) << "hiding shown rules only";
  card.ShowRules();
  EXPECT_TRUE(card.showingRule);
  Frames(19);
  EXPECT_TRUE(card.firstpage->activeFlag()) << "the front until 0.4 s";
  Frames(2);
  EXPECT_FALSE(card.firstpage->activeFlag());
  EXPECT_TRUE(card.rulepage->activeFlag());
  Frames(30);
  EXPECT_NEAR(card.transform().localEulerAngles().y, 0, 0.01f) << "turned back by 0.9 s";
  card.HideRules();
  Frames(21);
  EXPECT_TRUE(card.firstpage->activeFlag());
  EXPECT_FALSE(card.rulepage->activeFlag());
}

// A chosen tier has to reach both the button's shared state and GlobalInfo, together with the
// stake and rules of that card.
TEST_F(Stakes, ChoosingATier) {
  lobby().handlePlay1v1Clicked();
  Frames(1);
  BetButton& card = Card("Card13");
  card.SetButtonActive(13);
  EXPECT_EQ(BetButton::statics(engine).bet_index, 13);
  EXPECT_EQ(info().bet_index, 13);
  EXPECT_EQ(info().curBet.bet_amount, 8000000.0f);
  EXPECT_EQ(info().curBet.rules, "No Guidelines, Call Pocket on 8 Ball");
  EXPECT_TRUE(info().curBet.call9Ball);
  card.SetGuideLine();
  EXPECT_FALSE(info().showGuideLines) << "tier 13 plays without guide lines";
  Card("Card1").SetButtonActive(0);
  EXPECT_EQ(BetButton::statics(engine).bet_index, 1) << "below 1 is tier 1";
  // The tournament setter leaves the game mode and the card's Bet alone.
  const Bet before = info().curBet;
  // The tier is still 1 from the call with 0 above, so passing 4 here would show up if the
  // tournament setter wrote to the one-against-one tier.
  Card("TourCard4").SetButtonActiveTournament(4);
  EXPECT_EQ(BetButton::statics(engine).bet_index_Tour, 4);
  EXPECT_EQ(info().bet_index, 1) << "in the one-against-one mode its tier stays";
  EXPECT_EQ(info().curBet.bet_amount, before.bet_amount);
}

// Tiers 6 and 7 sit on either side of the step from medium to high, and tier 2 stands for the low
// level. Each round also follows the start through to the match scene.
TEST_F(Stakes, MatchStart_TheComputersLevelFollowsTheTier) {
  struct Case {
    int tier;
    AI_LEVEL level;
  };
  for (const Case& c : {Case{7, AI_LEVEL::HIGH_LEVEL}, Case{6, AI_LEVEL::MEDIUM_LEVEL}, Case{2, AI_LEVEL::LOW_LEVEL}}) {
    SCOPED_TRACE(c.tier);
    // The round before ended in Game0, so the lobby has to be loaded again.
    engine.LoadScene("MainLobby0");
    Frames(1);
    lobby().handlePlay1v1Clicked();
    // Plenty of coins, so the entry fee cannot be what stops the start.
    info().coin = 200000000;
    info().bet_index = c.tier;
    starter().StartGamePlay();
    EXPECT_EQ(engine.Context<AISettings>().ai_level, c.level);
    EXPECT_TRUE(engine.Context<AISettings>().ai_human);
    EXPECT_TRUE(engine.Context<NextMatch>().settings.computerOpponent);
    EXPECT_EQ(info().game_type, 0);
    EXPECT_FALSE(info().ai_loaded);
    EXPECT_TRUE(info().opponentProfile.ai);
    // The load is absent after 44 frames and present after one more, which fixes its start at
    // frame 45, or 0.9 s.
    Frames(44);
    EXPECT_EQ(starter().load, nullptr) << "the darkening runs 45 frames";
    Frames(1);
    ASSERT_NE(starter().load, nullptr);
    EXPECT_EQ(starter().load->scene(), "Game0");
    EXPECT_TRUE(engine.Find("blackBackground"));
    // Gives the load time to finish and the scene to change.
    Frames(20);
    EXPECT_EQ(engine.activeSceneName(), "Game0");
  }
}

// Covers two separate refusals, each checked by the absence of the tournamentLoading object. A
// tier past the fee list is reported in the log, while a lost room connection shows a popup that
// OnStay takes away again.
TEST_F(Stakes, MatchStart_RefusesATierOutsideTheFeeListAndAMissingRoomService) {
  lobby().handleTournamentButtonClicked();
  info().coin = 200000000;
  info().bet_index = 9;  // what the tournament carousel's fault would leave behind, one past the list
  starter().StartGamePlay();
  EXPECT_FALSE(engine.Find("tournamentLoading")) << "nothing is charged or joined";
  EXPECT_NE(lines.back().find("no tournament tier 9"), std::string::npos);

  engine.Context<ShellLinks>().roomConnected = [] { return false; };
  info().bet_index = 1;
  starter().StartGamePlay();
  EXPECT_TRUE(engine.Find("noGameServerPopUp"));
  EXPECT_FALSE(engine.Find("tournamentLoading"));
  starter().OnStay();
  EXPECT_FALSE(engine.Find("noGameServerPopUp"));
}

// Each case lists the events expected in their order. A first match sends the level and then the
// tutorial, a later one only the level, and a start without enough coins sends nothing.
TEST_F(Stakes, MatchStart_SendsTheLevelStartedAndTheFirstTutorialsStart) {
  struct Case {
    const char* what;
    int tier;
    int32_t coins;
    bool tutorialShown;
    std::vector<std::string> sent;
  };
  const Case cases[] = {
      {"first match", 3, 200000000, false, {"level 3", "tutorial"}},
      {"after the tutorial", 5, 200000000, true, {"level 5"}},
      {"fee short: nothing starts", 5, 0, true, {}},
  };
  for (const Case& c : cases) {
    engine.LoadScene("MainLobby0");
    Frames(1);
    std::vector<std::string> sent;
    ShellLinks& links = engine.Context<ShellLinks>();
    // The handlers refer to this round's own vector, so they are set anew in each round before the
    // start that calls them.
    links.levelStarted = [&](int32_t level) { sent.push_back("level " + std::to_string(level)); };
    links.tutorialSetStarted = [&] { sent.push_back("tutorial"); };
    // Set in every case, so that no case depends on what the round before left in the game
    // manager.
    GameManager::instance(engine)->isTutorialShown = c.tutorialShown;
    lobby().handlePlay1v1Clicked();
    info().coin = c.coins;
    info().bet_index = c.tier;
    starter().StartGamePlay();
    EXPECT_EQ(sent, c.sent) << c.what;
  }
}

TEST(Game1vs1Play, TheComputersServerProfile) {
  struct Case {
    const char* value;
    const char* type;
    const char* name;
  };
  // In "cavatar_123" the leading letter becomes the type and the rest the name. "12" has no such
  // letter, so it stays whole with type "i", and an empty value also gets "i" with an empty name.
  const Case cases[] = {{"cavatar_123", "c", "avatar_123"}, {"12", "i", "12"}, {"", "i", ""}};
  for (const Case& c : cases) {
    Game1vs1Play::Avatar a = Game1vs1Play::SplitAvatar(c.value);
    EXPECT_EQ(a.type, c.type) << c.value;
    EXPECT_EQ(a.name, c.name) << c.value;
  }
  Engine engine;
  engine.log().SetSink([](LogLevel, const std::string&) {});
  GlobalInfo& info = engine.Context<GlobalInfo>();
  // The play press drew a computer profile; the reply fills it in.
  info.opponentProfile.ai = true;
  std::vector<std::string> removed;
  engine.Context<AvatarFileLink>().remove = [&removed](const std::string& name) { removed.push_back(name); };
  UserManager::GetAIInfo reply({}, 977);
  reply.extid = 4242;
  reply.avatar = "gavatar_977";
  reply.NickName = "Rita";
  reply.level = 17;
  reply.cue = 5;
  reply.tColor = 3;
  reply.tFrame = 2;
  reply.tPattern = 4;
  struct Level {
    int tier;
    AI_LEVEL before, after;
  };
  // The last two rounds start from a level other than the expected one, so they pass only if the
  // reply sets the level from the tier: 2 turns high into low, 9 turns low into high.
  for (const Level& l : {Level{12, AI_LEVEL::HIGH_LEVEL, AI_LEVEL::HIGH_LEVEL},
                         Level{2, AI_LEVEL::HIGH_LEVEL, AI_LEVEL::LOW_LEVEL},
                         Level{9, AI_LEVEL::LOW_LEVEL, AI_LEVEL::HIGH_LEVEL}}) {
    info.bet_index = l.tier;
    engine.Context<AISettings>().ai_level = l.before;
    Game1vs1Play::ApplyAIInfo(engine, reply);
    EXPECT_EQ(engine.Context<AISettings>().ai_level, l.after) << "tier " << l.tier;
  }
  EXPECT_TRUE(info.ai_loaded);
  EXPECT_EQ(info.opponentProfile.user_extid, 4242u);
  EXPECT_EQ(info.opponentProfile.avatar_type, "g");
  EXPECT_EQ(info.opponentProfile.avatar, "avatar_977");
  EXPECT_EQ(info.opponentProfile.Nickname, "Rita");
  EXPECT_EQ(info.opponentProfile.cue_id, 5);
  EXPECT_EQ(info.opponentProfile.table, Profile::TableInfo(3, 2, 4));
  // The computer's cached picture goes at each reply, so it is fetched anew.
  EXPECT_EQ(removed, std::vector<std::string>(3, "avatar_977"));

  // A person met before the reply came keeps the profile that came with them.
  info.opponentProfile = Profile();
  info.opponentProfile.Nickname = "Zoe";
  // The rounds above left this true. Clearing it lets the check below show that a reply is ignored
  // when the opponent is a person.
  info.ai_loaded = false;
  Game1vs1Play::ApplyAIInfo(engine, reply);
  EXPECT_EQ(info.opponentProfile.Nickname, "Zoe");
  EXPECT_EQ(removed.size(), 3u) << "a person's picture is not touched";
  EXPECT_FALSE(info.ai_loaded);
  // A built-in avatar has no cached file: nothing is deleted.
  info.opponentProfile.ai = true;
  // "7" carries no type letter, so the whole value is the avatar's name.
  reply.avatar = "7";
  Game1vs1Play::ApplyAIInfo(engine, reply);
  EXPECT_EQ(info.opponentProfile.avatar, "7");
  EXPECT_EQ(removed.size(), 3u);
}

}  // namespace
}  // namespace pool
