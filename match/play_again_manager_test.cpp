// The rematch on two devices of one room service, on a fake clock: accepted
// from either side and by both at once, refused, timed out on each side, the
// liveness check without an answer, and the computer fallback's own answers.

#include "match/play_again_manager.h"

#include <gtest/gtest.h>

#include "engine/room/local_room_hub.h"
#include "match/popup_ui.h"
#include "rules/player.h"
#include "server/global_info.h"

namespace pool {
namespace {

// One device with its own log, account state, popup and manager, so the two sides share only the
// hub and the clock handed to them. The popup and the manager keep references to popupScene and
// scene, which is why the constructor body may fill those after both exist. The hooks capture
// this, so a Side must stay at its address; the fixture holds it by unique_ptr.
struct Side {
  Side(room::LocalRoomHub& hub, std::function<double()> clock) {
    room::RoomClientOptions o;
    o.sendInterval = 0;
    o.log = &log;
    o.clock = std::move(clock);
    client = std::make_unique<room::LocalRoomClient>(hub, o);
    log.SetSink([this](LogLevel, const std::string& l) { logged.push_back(l); });
    info.game_type = static_cast<int32_t>(GameType::Player1Vs1);
    // Half of the 1000 prize is 500, so the 800 coins set next afford a rematch; a test that wants
    // a refusal has to lower them.
    info.curBet = Bet(3, 500, 1000, "", true, false, false);
    info.coin = 800;
    popupScene.info = &info;
    popupScene.player = &player;
    popupScene.goToMainMenu = [this] { scenes.push_back("menu"); };
    scene.player = &player;
    scene.popup = &popup;
    scene.log = &log;
    scene.room = MatchRoomLink{client.get(), &log};
    // With no scripted draws the low bound comes back, which keeps a test without draws
    // repeatable.
    scene.random = [this](int lo, int hi) { return draws.empty() ? lo : Next(lo, hi); };
    scene.paused = [this] { return paused; };
    scene.restartTable = [this] { ++restarts; };
    scene.CScene = [this](const std::string& s) { scenes.push_back(s); };
    player.player_type = PLAYER_TYPE::MASTER;
  }
  // Takes the next scripted draw and checks that it lies within the bounds asked for. The list
  // must not be empty; the random hook tests that first.
  int Next(int lo, int hi) {
    const int v = draws.front();
    draws.erase(draws.begin());
    EXPECT_TRUE(v >= lo && v <= hi);
    return v;
  }
  void Update(double dt) {
    manager.Update(dt);
    popup.Update(static_cast<float>(dt));
  }
  Log log;
  std::vector<std::string> logged;
  std::unique_ptr<room::LocalRoomClient> client;
  GlobalInfo info;
  Player player;
  PopupScene popupScene;
  PopupUI popup{popupScene};
  PlayAgainScene scene;
  PlayAgainManager manager{scene};
  std::vector<int> draws;
  std::vector<std::string> scenes;
  bool paused = false;
  int restarts = 0;
};

// Puts two sides in one room and on their result screens. The hub takes hubLog's address and a
// lambda that reads now, so both are declared ahead of it, and the sides that use the hub come
// last and are destroyed first. The short runs between connecting, creating and joining let each
// step be polled before the next one depends on it.
class Rematch : public ::testing::Test {
 protected:
  Rematch() : hub(room::RoomServiceLimits{}, &hubLog, [this] { return now; }) {
    hubLog.SetSink([](LogLevel, const std::string&) {});
    ann = std::make_unique<Side>(hub, [this] { return now; });
    bob = std::make_unique<Side>(hub, [this] { return now; });
    bob->player.player_type = PLAYER_TYPE::SLAVE;
    ann->client->Connect("1.0");
    bob->client->Connect("1.0");
    Run(0.1);
    ann->client->CreateRoom("room3_x", room::RoomSetup{2, true, true});
    Run(0.1);
    bob->client->JoinRoom("room3_x");
    Run(0.1);
    for (Side* s : {ann.get(), bob.get()}) {
      // The window comes first: showing it turns both winner texts on and checks the coins, then
      // the game-end popup removes one text and starts the 13-s idle exit. In the other order both
      // texts would be back.
      s->popup.SetPopupWindowVisible(true);
      s->popup.GameEndPopup();
    }
  }
  /// Advances the clock by `seconds` in frames; a side not `live` is not polled.
  void Run(double seconds, bool bobLive = true) {
    // Adding 0.5 rounds to the nearest frame count, as the division may land just under a whole
    // number: 0.1 s gives 5 frames, 4.1 s gives 205.
    for (int i = 0; i < static_cast<int>(seconds / 0.02 + 0.5); ++i) {
      now += 0.02;
      for (Side* s : {ann.get(), bob.get()}) {
        // A side that is not live gets neither its events nor its timer steps while the shared
        // clock moves on, like a device that has stopped responding.
        if (s == bob.get() && !bobLive) continue;
        // Events are delivered before the timers step, so a call acts ahead of a timer that would
        // run out in the same frame. Calls for other views are dropped here.
        s->client->Poll([s](const room::RoomEvent& e) {
          if (e.kind == room::RoomEventKind::CallReceived && e.call.viewId == match_views::kPlayAgainManager)
            s->manager.OnCall(e.call);
        });
        s->Update(0.02);
      }
    }
  }
  double now = 0;
  Log hubLog;
  room::LocalRoomHub hub;
  std::unique_ptr<Side> ann, bob;
};

// Both rounds use the same fixture with the roles swapped, so the first rematch must leave the
// managers ready for a second. Restarts are therefore compared with the count before the round: 0
// to 1, then 1 to 2.
TEST_F(Rematch, AcceptedFromEitherSideBothRestartAfterTheLivenessCheck) {
  for (bool annAsks : {true, false}) {
    Side& asker = annAsks ? *ann : *bob;
    Side& asked = annAsks ? *bob : *ann;
    const int before = asker.restarts;
    asker.manager.OnPlayAgainBtn();
    EXPECT_FALSE(asker.manager.PlayAgainButton);
    EXPECT_TRUE(asker.manager.waitTextShown);
    EXPECT_EQ(asker.manager.WaitText, "Wait 00:10");
    Run(1);
    EXPECT_EQ(asker.manager.WaitText, "Wait 00:09");
    EXPECT_TRUE(asked.manager.LetsPlay) << "the accept button shows";
    EXPECT_FALSE(asked.popup.idleExitRunning()) << "an incoming request stops the idle exit";
    asked.manager.OnPlayAgainBtn();
    Run(0.5);
    EXPECT_EQ(asker.restarts, before + 1);
    EXPECT_EQ(asked.restarts, before + 1);
    EXPECT_FALSE(asker.manager.haveACall);
    EXPECT_FALSE(asker.manager.waitTextShown);
    // 15 s outlasts the 10-s clocks, the 4-s check and the 13-s idle exit, so a timer left running
    // on either side would have recorded a scene by now.
    Run(15);
    EXPECT_TRUE(asker.scenes.empty()) << "the rematch stopped every clock";
    EXPECT_TRUE(asked.scenes.empty());
  }
}

// Neither side is polled between the two presses, so the requests cross. Each side must still
// restart once, not once per message.
TEST_F(Rematch, BothPressingAtOnceEachStartOnTheOthersAnswer) {
  ann->manager.OnPlayAgainBtn();
  bob->manager.OnPlayAgainBtn();
  Run(0.5);
  EXPECT_EQ(ann->restarts, 1);
  EXPECT_EQ(bob->restarts, 1);
}

TEST_F(Rematch, TheAskedSideThatIgnoresTheRequestLeavesAfterTenSecondsAndTheAskerAfterTwelve) {
  ann->manager.OnPlayAgainBtn();
  Run(9.9);
  EXPECT_TRUE(bob->manager.LetsPlay);
  EXPECT_TRUE(bob->scenes.empty());
  // 10.1 s after the press Bob's window has run out. His "menu" is recorded by the popup's forced
  // exit, since 13 idle seconds have not passed yet.
  Run(0.2);
  EXPECT_FALSE(bob->manager.LetsPlay);
  EXPECT_EQ(bob->scenes, (std::vector<std::string>{"menu"}));
  EXPECT_EQ(ann->manager.WaitText, "Wait 00:00");
  EXPECT_TRUE(ann->manager.OpponentLeftTheGameText);
  // Ann leaves in steps: the text at about 10 s, exitedGameScene by 11.1 s, and the lobby only by
  // 12.1 s.
  Run(1);
  EXPECT_TRUE(ann->manager.exitedGameScene);
  EXPECT_TRUE(ann->manager.BackToMainMenuButton);
  EXPECT_TRUE(ann->scenes.empty());
  Run(1);
  EXPECT_EQ(ann->scenes, (std::vector<std::string>{"MainLobby"}));
  EXPECT_EQ(ann->restarts + bob->restarts, 0);
}

TEST_F(Rematch, AnAcceptanceWithoutAnAnswerToTheCheckGivesUpAfterFourSeconds) {
  bob->manager.OnPlayAgainBtn();
  Run(0.5);
  ASSERT_TRUE(ann->manager.LetsPlay);
  ann->manager.OnPlayAgainBtn();
  EXPECT_TRUE(ann->manager.waitAnimation);
  // Only Ann runs, for just over the 4 s of the check, so her acceptance finds nobody to confirm
  // it.
  Run(4.1, /*bobLive=*/false);
  EXPECT_FALSE(ann->manager.waitAnimation);
  EXPECT_TRUE(ann->manager.OpponentLeftTheGameText);
  EXPECT_TRUE(ann->manager.BackToMainMenuButton);
  EXPECT_EQ(ann->restarts, 0);
  // A late answer does not restart a rematch this side gave up on.
  Run(0.5);
  EXPECT_EQ(ann->restarts, 0);
}

// At 499 coins Ann is one short of the 500 needed. The fixture had already checked her 800 coins,
// so the window is shown again to repeat the check. Her press then reaches nobody, and Bob's
// request is not even noted on her side, unlike one that arrives while she is paused.
TEST_F(Rematch, NoRequestOrAcceptanceWithoutHalfThePrizeInCoins) {
  ann->info.coin = 499;
  ann->popup.SetPopupWindowVisible(true);
  ann->manager.OnPlayAgainBtn();
  Run(0.5);
  EXPECT_FALSE(bob->manager.LetsPlay);
  bob->manager.OnPlayAgainBtn();
  Run(0.5);
  EXPECT_FALSE(ann->manager.LetsPlay);
  EXPECT_FALSE(ann->manager.haveACall);
}

TEST_F(Rematch, ARequestWhilePausedIsOnlyNotedAndAPressLaterAcceptsIt) {
  ann->paused = true;
  bob->manager.OnPlayAgainBtn();
  Run(0.5);
  EXPECT_TRUE(ann->manager.haveACall);
  EXPECT_FALSE(ann->manager.LetsPlay);
  ann->paused = false;
  // The noted request turns this press into an acceptance instead of a new request, well within
  // Bob's 10-s clock.
  ann->manager.OnPlayAgainBtn();
  Run(0.5);
  EXPECT_EQ(ann->restarts, 1);
  EXPECT_EQ(bob->restarts, 1);
}

TEST_F(Rematch, TheAskersTimeOutHidesTheOthersButtons) {
  ann->paused = true;  // the request is only noted: no accept window of Ann's own runs
  bob->manager.OnPlayAgainBtn();
  Run(0.5);
  ASSERT_TRUE(ann->manager.haveACall);
  // At 10.5 s after Bob's press the request is still held, and by 11.5 s it is gone. Ann stays
  // paused throughout, so the change comes from Bob's side.
  Run(10);
  EXPECT_TRUE(ann->manager.haveACall);
  Run(1);
  EXPECT_FALSE(ann->manager.haveACall) << "the asker's clock ran out and hid the request";
  EXPECT_FALSE(ann->manager.PlayAgainButton);
  EXPECT_FALSE(ann->manager.LetsPlay);
}

TEST(RematchAgainstTheComputer, ItAcceptsOrLeavesAtRandom) {
  Log log;
  GlobalInfo info;
  info.game_type = static_cast<int32_t>(GameType::Player1Vs1);
  info.coin = 10000;
  Player player;
  PopupScene ps;
  ps.info = &info;
  ps.player = &player;
  PopupUI popup(ps);
  for (int accepts : {2, 1}) {
    PlayAgainScene s;
    s.player = &player;
    s.popup = &popup;
    // The first draw decides, 2 to accept and 1 to leave; the 4 is the delay in seconds before an
    // acceptance takes effect. This hook ignores the bounds, and a third draw would read an empty
    // list.
    std::vector<int> draws = {accepts, 4};
    s.random = [&draws](int, int) {
      const int v = draws.front();
      draws.erase(draws.begin());
      return v;
    };
    int restarts = 0;
    std::vector<std::string> scenes;
    s.restartTable = [&] { ++restarts; };
    s.CScene = [&](const std::string& n) { scenes.push_back(n); };
    PlayAgainManager m(s);
    m.OnPlayAgainBtn();
    if (accepts == 2) {
      m.Update(3.9);
      EXPECT_EQ(restarts, 0);
      m.Update(0.2);
      EXPECT_EQ(restarts, 1) << "accepted after 4 s";
    } else {
      EXPECT_TRUE(m.OpponentLeftTheGameText) << "at once";
      // 600 frames of 0.02 s make the 12 s after which the lobby opens.
      for (int i = 0; i < 600; ++i) m.Update(0.02);
      EXPECT_EQ(scenes, (std::vector<std::string>{"MainLobby"})) << "after 12 s";
    }
  }
  // Its own request: after 1 s the accept button shows.
  PlayAgainScene s;
  s.player = &player;
  s.popup = &popup;
  // The low bound makes the computer ask after its shortest delay, 1 s, so a step of 1.01 s is
  // enough.
  s.random = [](int lo, int) { return lo; };
  PlayAgainManager m(s);
  m.CallFromAi();
  m.Update(1.01);
  EXPECT_TRUE(m.LetsPlay);
  EXPECT_TRUE(m.haveACall);
}

}  // namespace
}  // namespace pool
