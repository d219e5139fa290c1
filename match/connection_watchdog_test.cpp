// The connection watchdog and the pause handler on a fake clock: the opponent
// leaving gives the win on the 10th second, a lost own connection the loss on
// the 11th, a match against the computer resumes, and the opponent's pause
// counts 30 s down through the room service of two in-process devices.

#include "match/connection_watchdog.h"

#include <gtest/gtest.h>

#include "engine/room/local_room_hub.h"
#include "rules/player.h"

namespace pool {
namespace {

// A watchdog with a switchable room connection and counters for both outcomes. The watchdog keeps
// a reference to the scene and a pointer to the pause handler, so both are declared before it.
struct Watch {
  Watch() {
    scene.player = &player;
    scene.roomConnected = [this] { return connected; };
    scene.setMeLost = [this] { ++meLost; };
    scene.youWin = [this] { ++wins; };
    // Neither STANDALONE nor AI, so a test gets an online match unless it changes the type.
    player.player_type = PLAYER_TYPE::MASTER;
    watchdog.GameState = gameState::Started;
  }
  /// Frames of 0.02 s: the waits, then the after-frame look.
  void Run(double seconds) {
    // The added 0.5 rounds to the nearest frame: 9.9 / 0.02 gives 495 frames even if the quotient
    // lands just below.
    for (int i = 0; i < static_cast<int>(seconds / 0.02 + 0.5); ++i) {
      watchdog.Update(0.02);
      watchdog.LateUpdate();
    }
  }
  Player player;
  WatchdogScene scene;
  PauseScene pauseScene;
  PauseManager pause{pauseScene};
  ConnectionCheckManager watchdog{scene, &pause};
  bool connected = true;
  int meLost = 0, wins = 0;
};

TEST(Watchdog, TheOpponentLeavingGivesTheWinOnTheTenthSecond) {
  Watch w;
  w.watchdog.handlePlayerDisconnected();
  EXPECT_TRUE(w.watchdog.waitOpponentToBackPopUp);
  EXPECT_FALSE(w.watchdog.cController) << "the table is frozen";
  // Nine one-second steps have run, so the count stands at 9 of 10.
  w.Run(9.9);
  EXPECT_EQ(w.wins, 0);
  // If this restarted the count, the win expected 0.2 s later would not come.
  w.watchdog.handlePlayerDisconnected();  // a second player-left event changes nothing
  w.Run(0.2);
  EXPECT_EQ(w.wins, 1);
  EXPECT_TRUE(w.watchdog.cController);
  EXPECT_FALSE(w.watchdog.waitOpponentToBackPopUp);
  // The state is still opponentDisconnected, but Resume has stopped the timers, so no second win
  // follows.
  w.Run(20);
  EXPECT_EQ(w.wins, 1);
}

TEST(Watchdog, ALostOwnConnectionOnlineIsALossOnTheEleventhSecond) {
  Watch w;
  w.connected = false;
  // A single frame is enough: LateUpdate sees the loss at its end, and the wait begins there.
  w.Run(0.02);
  EXPECT_EQ(w.watchdog.state, connectionState::disconnected);
  EXPECT_TRUE(w.watchdog.waitToConnectPopUp);
  EXPECT_TRUE(w.watchdog.tryingToConnect);
  EXPECT_FALSE(w.watchdog.cController);
  w.connected = true;  // back, but an online match never resumes
  // Ten steps fit into this time and leave the count at 10, which is not yet above the limit.
  w.Run(10.9);
  EXPECT_EQ(w.meLost, 0);
  w.Run(0.2);
  EXPECT_EQ(w.meLost, 1);
  EXPECT_FALSE(w.watchdog.tryingToConnect);
  EXPECT_TRUE(w.watchdog.connectionNotAvailable);
  EXPECT_TRUE(w.watchdog.waitingTOReconnect);
  // The step that reported the loss did not arm another, so the count of losses stays at one.
  w.Run(5);
  EXPECT_EQ(w.meLost, 1);
}

TEST(Watchdog, AComputerMatchResumesWhenTheConnectionAndTheHeartbeatAreBack) {
  Watch w;
  w.player.player_type = PLAYER_TYPE::STANDALONE;
  // The room callback still says connected, so it is the heartbeat flag alone that holds back the
  // resume.
  w.watchdog.OnHeartbeat(false);  // the game server's heartbeat failed while the room service is fine
  EXPECT_FALSE(w.watchdog.cController);
  w.Run(3);
  EXPECT_FALSE(w.watchdog.cController) << "no heartbeat has come back";
  w.watchdog.OnHeartbeat(true);
  // One more second is enough for the next ReconnectStep, which finds the room connected and the
  // flag cleared.
  w.Run(1);
  EXPECT_TRUE(w.watchdog.cController);
  EXPECT_FALSE(w.watchdog.waitToConnectPopUp);
  EXPECT_EQ(w.meLost, 0);
}

TEST(Watchdog, NothingHappensInPracticeAfterTheMatchOrWhileTheOpponentsPauseShows) {
  struct Case {
    const char* what;
    bool practice;
    gameState phase;
    pauseState pause;
  };
  // In each case ReactToState returns before freezing or arming a timer, so 12 s pass the 10 s
  // limit without a win.
  for (const Case& c : {Case{"practice", true, gameState::Started, pauseState::runing},
                        Case{"finished", false, gameState::Finished, pauseState::runing},
                        Case{"paused", false, gameState::Started, pauseState::paused}}) {
    Watch w;
    w.scene.practice = c.practice;
    w.watchdog.GameState = c.phase;
    w.pause.State = c.pause;
    w.watchdog.handlePlayerDisconnected();
    w.Run(12);
    EXPECT_TRUE(w.watchdog.cController) << c.what;
    EXPECT_EQ(w.wins, 0) << c.what;
  }
  // Only the Finished phase is exempt from the reaction, so a search is treated like a running
  // match.
  Watch searching;
  searching.watchdog.GameState = gameState::Searching;
  searching.connected = false;
  searching.Run(0.1);
  EXPECT_FALSE(searching.watchdog.cController) << "a drop during the search already freezes the table";
}

// ---- the pause over the room service ------------------------------------------------------

struct PauseSide {
  // One device: its room client, pause handler and counters. The handler was built with a
  // reference to the scene before this body runs, so filling the scene here still reaches it.
  PauseSide(room::LocalRoomHub& hub, std::function<double()> clock) {
    room::RoomClientOptions o;
    o.sendInterval = 0;
    o.log = &log;
    o.clock = clock;
    client = std::make_unique<room::LocalRoomClient>(hub, o);
    log.SetSink([](LogLevel, const std::string&) {});
    scene.log = &log;
    scene.roomView = MatchRoomLink{client.get(), &log};
    scene.matchPhase = [this] { return phase; };
    scene.hideOpponentButtons = [this] { ++buttonsHidden; };
    scene.youWin = [this] { ++wins; };
    scene.now = clock;
  }
  Log log;
  std::unique_ptr<room::LocalRoomClient> client;
  PauseScene scene;
  PauseManager pause{scene};
  gameState phase = gameState::Started;
  int wins = 0, buttonsHidden = 0;
};

class Pause : public ::testing::Test {
 protected:
  // The clock and the log come before the hub, and the hub before the two devices, so the devices
  // are destroyed first.
  Pause() : hub(room::RoomServiceLimits{}, &hubLog, [this] { return now; }) {
    hubLog.SetSink([](LogLevel, const std::string&) {});
    ann = std::make_unique<PauseSide>(hub, [this] { return now; });
    bob = std::make_unique<PauseSide>(hub, [this] { return now; });
    ann->client->Connect("1.0");
    bob->client->Connect("1.0");
    // Each request gets 0.1 s of polled frames before the next one builds on it.
    Run(0.1);
    ann->client->CreateRoom("room3_x", room::RoomSetup{2, true, true});
    Run(0.1);
    bob->client->JoinRoom("room3_x");
    Run(0.1);
  }
  // The clock moves once per frame, then each device polls its calls before its timers advance.
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.02 + 0.5); ++i) {
      now += 0.02;
      for (PauseSide* s : {ann.get(), bob.get()}) {
        s->client->Poll([s](const room::RoomEvent& e) {
          if (e.kind == room::RoomEventKind::CallReceived && e.call.viewId == match_views::kPauseManager)
            s->pause.OnCall(e.call);
        });
        s->pause.Update(0.02);
      }
    }
  }
  double now = 0;
  Log hubLog;
  room::LocalRoomHub hub;
  std::unique_ptr<PauseSide> ann, bob;
};

TEST_F(Pause, APausePastThirtySecondsIsTheOpponentsWin) {
  ann->pause.OnApplicationPause(true);
  EXPECT_EQ(ann->pause.State, pauseState::paused);
  EXPECT_FALSE(ann->pause.cController);
  // The panel is raised by the received message, not by the local pause.
  EXPECT_FALSE(ann->pause.PausePopupContainer) << "the pausing side shows no panel";
  Run(0.04);
  EXPECT_TRUE(bob->pause.PausePopupContainer);
  EXPECT_EQ(bob->pause.waitClock, "00 : 30");
  EXPECT_FALSE(bob->pause.cController);
  // 30 - 21 leaves 9, which also checks the padding to two digits.
  Run(21);
  EXPECT_EQ(bob->pause.waitClock, "00 : 09");
  Run(9);
  EXPECT_EQ(bob->pause.waitClock, "00 : 00");
  EXPECT_EQ(bob->wins, 0);
  // Zero is shown for a full second before the win, so it comes 31 s after the message.
  Run(1);
  EXPECT_EQ(bob->wins, 1);
  EXPECT_EQ(bob->pause.State, pauseState::gameEnded);
  EXPECT_FALSE(bob->pause.PausePopupContainer);
}

TEST_F(Pause, AReturnInTimeResumesBothDevices) {
  ann->pause.OnApplicationPause(true);
  Run(20);
  ann->pause.OnApplicationPause(false);
  EXPECT_EQ(ann->pause.State, pauseState::runing);
  EXPECT_TRUE(ann->pause.cController);
  Run(0.1);
  EXPECT_EQ(bob->pause.State, pauseState::runing);
  EXPECT_FALSE(bob->pause.PausePopupContainer);
  EXPECT_TRUE(bob->pause.cController);
  // Far longer than the 10 s or so left on the countdown, so a timer that had survived would have
  // given a win.
  Run(40);
  EXPECT_EQ(bob->wins, 0);
}

TEST_F(Pause, PausingOnTheResultScreenOnlyHidesTheOthersRematchButtons) {
  ann->phase = bob->phase = gameState::Finished;
  ann->pause.OnApplicationPause(true);
  ann->pause.OnApplicationPause(false);
  // One for the pause and one for the return, as both take the early exit.
  EXPECT_EQ(ann->buttonsHidden, 2);
  EXPECT_EQ(ann->pause.State, pauseState::runing);
  // Time for a message to arrive, had one been sent.
  Run(0.1);
  EXPECT_FALSE(bob->pause.PausePopupContainer);
}

}  // namespace
}  // namespace pool
