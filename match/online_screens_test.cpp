// The online match screens on two engines (two devices) of one in-process
// room service: both search the tier, meet, exchange profiles, break with one
// side as master, play to a result that each side records once, fly back to
// the game-end popup and leave after 13 idle seconds; a chat line and a boost
// reach the other side on the way.

#include "match/online_screens.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/room/local_room_hub.h"
#include "match/boost_buttons.h"
#include "match/match_avatars.h"
#include "match/match_table.h"
#include "match/room_manager.h"
#include "rules/player.h"
#include "server/global_info.h"

namespace pool {
namespace {

// Step length in seconds: 50 steps make one second of match time.
constexpr float kDt = 0.02f;

// One player's device: an engine with its own profile, room client and scenes. Two of them joined
// to the same hub play against each other inside one process.
struct Device {
  Device(room::LocalRoomHub& hub, const std::string& nick, int32_t id) {
    room::RoomClientOptions o;
    o.sendInterval = 0;
    // The client reads the hub's clock, so its timing follows the test's simulated time and not
    // the wall clock.
    o.clock = hub.clock();
    client = std::make_unique<room::LocalRoomClient>(hub, o);
    engine.log().SetSink([](LogLevel, const std::string&) {});
    GlobalInfo& info = engine.Context<GlobalInfo>();
    info.game_type = static_cast<int32_t>(GameType::Player1Vs1);
    info.bet_index = 3;
    info.curBet = Bet(3, 500, 1000, "", true, false, false);
    info.coin = 5000;
    info.boosts = {0, 0, 2, 0};
    info.myProfile.Nickname = nick;
    info.myProfile.user_id = id;
    info.myProfile.avatar = "avatar_" + std::to_string(id);
    // The avatar cache's deletions, by picture name.
    engine.Context<MatchAvatarPictures>().forget = [this](const std::string& name) { removedPictures.push_back(name); };
    SceneObject& rooms = engine.CreateObject("RoomManager");
    // The room manager has to be in the engine before the match scene loads, because the screens
    // look it up on their first frame.
    rooms.Add<RoomManagerComponent>(*client);
    // An empty lobby is enough: leaving the match needs a scene of this name to load, and the
    // tests check just the active name.
    engine.RegisterScene("MainLobby0", [](Engine&) {});
    RegisterMatchScene(engine, ShotSettings{});
  }
  OnlineScreens* screens() { return engine.Context<OnlineScreenInstances>().screens; }
  CueController* cue() { return engine.Context<ShotInstances>().cueController; }
  Player& player() { return engine.Context<Player>(); }
  GlobalInfo& info() { return engine.Context<GlobalInfo>(); }
  // Members are destroyed in reverse order, so the engine goes first, while the client its room
  // manager refers to and the list its callback fills still exist. Keep engine last.
  std::unique_ptr<room::LocalRoomClient> client;
  std::vector<std::string> removedPictures;
  Engine engine;
};

class OnlineScreensTest : public ::testing::Test {
 protected:
  OnlineScreensTest() : hub(room::RoomServiceLimits{}, &hubLog, [this] { return now; }) {
    hubLog.SetSink([](LogLevel, const std::string&) {});
    ann = std::make_unique<Device>(hub, "Ann", 11);
    bob = std::make_unique<Device>(hub, "Bob", 12);
    Run(0.5);  // both in the lobby of the room service
  }
  // Advances the shared clock and then steps both devices. Adding 0.5 rounds to the nearest step,
  // so 0.5 seconds gives 25 steps and a tiny division error cannot drop one.
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5); ++i) {
      now += kDt;
      ann->engine.Step(kDt);
      bob->engine.Step(kDt);
    }
  }
  // Tests the condition before each step, so one that already holds costs no time, and once more
  // after the last step.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      if (done()) return true;
      Run(kDt);
    }
    return done();
  }
  // The hub is constructed with the address of hubLog and a lambda reading now, so both are
  // declared before it. The devices come last and are destroyed before the hub they use.
  double now = 0;
  Log hubLog;
  room::LocalRoomHub hub;
  std::unique_ptr<Device> ann, bob;
};

TEST_F(OnlineScreensTest, TwoDevicesMeetPlayToOneResultEachAndLeaveTheResultScreenWhenIdle) {
  ASSERT_TRUE(ann->engine.LoadScene("Game0"));
  // The pause lets Ann enter the room service first, which makes her the master checked below.
  Run(0.2);
  ASSERT_TRUE(bob->engine.LoadScene("Game0"));
  Run(0.2);
  ASSERT_NE(ann->screens(), nullptr);
  ASSERT_NE(bob->screens(), nullptr);
  ASSERT_TRUE(RunUntil([&] { return ann->screens()->search().isFound && bob->screens()->search().isFound; }, 5));
  EXPECT_EQ(ann->info().opponentProfile.Nickname, "Bob");
  EXPECT_EQ(bob->info().opponentProfile.Nickname, "Ann");
  // Each side drops its cached picture of the opponent, so it is fetched anew, and keeps its own.
  for (const auto& [device, theirs] : {std::pair{ann.get(), "avatar_12"}, std::pair{bob.get(), "avatar_11"}}) {
    // Checked first, because the loop over an empty list would pass without proving anything.
    EXPECT_FALSE(device->removedPictures.empty());
    for (const std::string& name : device->removedPictures) EXPECT_EQ(name, theirs);
  }
  ASSERT_TRUE(RunUntil([&] { return ann->cue()->started && bob->cue()->started; }, 10));
  EXPECT_EQ(ann->player().player_type, PLAYER_TYPE::MASTER) << "the room's master breaks";
  EXPECT_EQ(bob->player().player_type, PLAYER_TYPE::SLAVE);
  EXPECT_TRUE(ann->screens()->popup().GAMESTARTED);
  EXPECT_EQ(ann->screens()->watchdog().GameState, gameState::Started);

  // A chat line and a boost reach the other side.
  ann->screens()->hudChat().SendText("Good luck");
  ShowBoostBtns* boosts = ann->engine.Context<BoostInstances>().panel;
  ASSERT_NE(boosts, nullptr);
  boosts->TouchBoost(boosts->button(BOOST_TYPE::LONG_AIMLINE), "LONG_AIMLINE");
  // Ten steps, time for the chat line and the boost to travel through the hub to Bob.
  Run(0.2);
  EXPECT_EQ(bob->screens()->chat().playerReceivedText, "Good luck");
  EXPECT_TRUE(bob->player().is_longline);

  // Ann's side reaches the result; Bob's records the mirror once.
  ann->engine.Context<ShotInstances>().hud->YouWin();
  Run(0.2);
  EXPECT_EQ(ann->player().win, 1);
  EXPECT_EQ(bob->player().win, -1);
  EXPECT_EQ(ann->info().playCnt, 1);
  EXPECT_EQ(ann->info().winCnt, 1);
  EXPECT_EQ(bob->info().playCnt, 1);
  EXPECT_EQ(bob->info().winCnt, 0);
  bob->engine.Context<ShotInstances>().hud->YouWin();  // a racing second end on Bob's side
  Run(0.2);
  EXPECT_EQ(bob->player().win, -1) << "the first result stands";
  EXPECT_EQ(ann->player().win, 1);
  EXPECT_EQ(bob->info().playCnt, 1);
  ASSERT_TRUE(RunUntil([&] { return ann->screens()->search().coinanimation; }, 2));
  EXPECT_TRUE(ann->screens()->popup().PopupWindow);
  EXPECT_TRUE(ann->screens()->popup().PlayAgainButton);
  EXPECT_EQ(ann->screens()->watchdog().GameState, gameState::Finished);
  // The two runs bracket the limit: after 12.5 seconds the match scene is still active, after 13.5
  // the lobby is.
  Run(12.5);
  EXPECT_EQ(ann->engine.activeSceneName(), "Game0");
  Run(1);
  EXPECT_EQ(ann->engine.activeSceneName(), "MainLobby0") << "13 idle seconds on the result screen";
}

// Bob leaves the room in mid-match. Ann's table must freeze while she waits for him and come back
// once the win is hers.
TEST_F(OnlineScreensTest, TheOpponentLeavingGivesTheWinOnTheTenthSecond) {
  ASSERT_TRUE(ann->engine.LoadScene("Game0"));
  Run(0.2);
  ASSERT_TRUE(bob->engine.LoadScene("Game0"));
  ASSERT_TRUE(RunUntil([&] { return ann->cue()->started && bob->cue()->started; }, 15));
  bob->client->LeaveRoom();
  ASSERT_TRUE(RunUntil([&] { return ann->screens()->watchdog().waitOpponentToBackPopUp; }, 1));
  // Timing starts when the waiting popup appears, not at LeaveRoom. The tolerance of 0.1 seconds
  // is five steps.
  const double left = now;
  // The true argument includes inactive objects; the frozen table would not be found otherwise.
  EXPECT_FALSE(ann->engine.FindComponent<MatchTable>(true)->object().activeFlag()) << "the table is frozen";
  ASSERT_TRUE(RunUntil([&] { return ann->player().win == 1; }, 12));
  EXPECT_NEAR(now - left, 10, 0.1);
  EXPECT_TRUE(ann->engine.FindComponent<MatchTable>(true)->object().activeFlag());
}

TEST_F(OnlineScreensTest, RematchAcceptedStartsANewRackOnBothDevices) {
  ASSERT_TRUE(ann->engine.LoadScene("Game0"));
  Run(0.2);
  ASSERT_TRUE(bob->engine.LoadScene("Game0"));
  ASSERT_TRUE(RunUntil([&] { return ann->cue()->started && bob->cue()->started; }, 15));
  // Ann, who broke first, loses this rack, so the role checks at the end show that losing does not
  // hand the break to Bob.
  ann->engine.Context<ShotInstances>().hud->YouLose();
  ASSERT_TRUE(RunUntil([&] { return ann->screens()->search().coinanimation && bob->screens()->search().coinanimation; }, 3));
  ann->screens()->rematch().OnPlayAgainBtn();
  Run(0.3);
  // Ann's request has arrived, so Bob's press now accepts it instead of asking anew. Both sides
  // then check on each other and restart on the answer, which is why each counts one rematch.
  ASSERT_TRUE(bob->screens()->rematch().LetsPlay);
  bob->screens()->rematch().OnPlayAgainBtn();
  Run(0.3);
  EXPECT_EQ(ann->screens()->rematch().rematches, 1);
  EXPECT_EQ(bob->screens()->rematch().rematches, 1);
  ASSERT_TRUE(RunUntil([&] { return ann->cue()->started && bob->cue()->started; }, 3));
  EXPECT_EQ(ann->player().win, 0);
  EXPECT_EQ(bob->player().win, 0);
  EXPECT_EQ(ann->player().player_type, PLAYER_TYPE::MASTER);
  EXPECT_EQ(bob->player().player_type, PLAYER_TYPE::SLAVE);
  // Longer than the 13 idle seconds, so an exit timer left running would have changed the scene by
  // now.
  Run(15);
  EXPECT_EQ(ann->engine.activeSceneName(), "Game0") << "the idle exit stopped with the rematch";
}

TEST_F(OnlineScreensTest, AFailedHeartbeatFreezesTheMatchAndTheLossOnTheEleventhSecondMarksTheTournament) {
  int marked = 0;
  // Set before the scene loads, because the wiring copies this callback into the watchdog's scene
  // on the first frame.
  ann->engine.Context<OnlineMatchOptions>().setTournamentMeLost = [&marked] { ++marked; };
  ASSERT_TRUE(ann->engine.LoadScene("Game0"));
  Run(0.2);
  ASSERT_TRUE(bob->engine.LoadScene("Game0"));
  ASSERT_TRUE(RunUntil([&] { return ann->cue()->started && bob->cue()->started; }, 15));
  ConnectionCheckManager& watchdog = ann->screens()->watchdog();
  watchdog.OnHeartbeat(false);
  Run(0.1);
  EXPECT_TRUE(watchdog.isDBServer);
  EXPECT_TRUE(watchdog.tryingToConnect);
  EXPECT_FALSE(ann->engine.FindComponent<MatchTable>(true)->object().activeFlag()) << "the table is frozen";
  // A later good heartbeat does not resume a match against a person.
  watchdog.OnHeartbeat(true);
  // With the 0.1 seconds above this makes 10.6, just short of the 11th second; one more second
  // passes it. The count of exactly 1 also shows that the mark is not repeated.
  Run(10.5);
  EXPECT_EQ(marked, 0);
  EXPECT_FALSE(watchdog.connectionNotAvailable);
  Run(1);
  EXPECT_EQ(marked, 1) << "the own connection is lost for good on the 11th second";
  EXPECT_TRUE(watchdog.connectionNotAvailable);
  EXPECT_FALSE(watchdog.tryingToConnect);
}

TEST_F(OnlineScreensTest, ATournamentAlreadyLostFreezesTheTableAtTheBreak) {
  GlobalInfo& info = ann->info();
  info.game_type = static_cast<int32_t>(GameType::Tournament);
  // The loss is read once while the screens are wired, so it must be in place before LoadScene.
  ann->engine.Context<OnlineMatchOptions>().tournamentMeLost = [] { return true; };
  ASSERT_TRUE(ann->engine.LoadScene("Game0"));
  // screens() is null until the first frame has registered the screens, so the pointer is tested
  // before it is used.
  ASSERT_TRUE(RunUntil([&] { return ann->screens() && ann->screens()->popup().GAMESTARTED; }, 5))
      << "a lost tournament does not search";
  Run(0.1);
  EXPECT_EQ(ann->screens()->watchdog().state, connectionState::meLost);
  EXPECT_TRUE(ann->screens()->watchdog().waitToConnectPopUp);
  EXPECT_FALSE(ann->engine.FindComponent<MatchTable>(true)->object().activeFlag());
}

// Ann plays without Bob loading the match. The test covers whose allowance runs, how it is
// displayed and what running out does.
TEST_F(OnlineScreensTest, ATournamentMatchRunsEachSidesAllowanceAndItsRunOutLosesTheMatch) {
  ann->info().game_type = static_cast<int32_t>(GameType::Tournament);
  ann->engine.Context<OnlineMatchOptions>().tournamentSeconds = 300;
  ASSERT_TRUE(ann->engine.LoadScene("Game0"));
  ASSERT_TRUE(RunUntil([&] { return ann->cue() && ann->cue()->started; }, 10));
  MatchHud& hud = *ann->engine.Context<ShotInstances>().hud;
  ASSERT_TRUE(ann->player().IsPlayer());
  Run(10);
  // 300 less the 10 seconds played leaves 290, shown as 04:50 (4 x 60 + 50). The opponent's value
  // stays exactly at 300 because it is not their turn.
  EXPECT_NEAR(hud.remainingPlayerTime, 290, 0.1) << "the player's allowance runs on its turn";
  EXPECT_FLOAT_EQ(hud.remainingOpponentTime, 300);
  EXPECT_EQ(hud.playerTime, "04:50");
  EXPECT_EQ(hud.opponentTime, "05:00");
  // Cuts the remaining time to about five steps, so the ten steps that follow run past zero
  // without playing out the whole allowance.
  hud.remainingPlayerTime = 0.1f;
  Run(0.2);
  EXPECT_EQ(ann->player().win, -1) << "the allowance ran out";
  EXPECT_TRUE(hud.isGameEndForTournament);
  EXPECT_EQ(hud.playerTime, "00:00");
}

}  // namespace
}  // namespace pool
