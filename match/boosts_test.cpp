// Boosts in the match: counts by play kind, the spend-once rule, the order of
// the power and masse boosts, the server's count change, the panel switcher's
// guards, and the boost messages between two devices of one room service.

#include "match/boosts.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/room/local_room_hub.h"
#include "match/boost_buttons.h"
#include "match/match_table.h"
#include "engine/room/room_test_support.h"
#include "match/match_hud.h"
#include "physics/physics_context.h"
#include "rules/player.h"
#include "server/global_info.h"
#include "server/net_test_support.h"
#include "server/request_context.h"
#include "shot/cue_controller.h"

namespace pool {
namespace {

// One device's boosts without a scene or an engine. The members are built in the order they need
// each other: cue takes table and player, hud takes cue, and the buttons take scene, panels and
// hudBoosts by reference. The callbacks capture this, so a Device must stay where it was made.
struct Device {
  explicit Device(GameType mode = GameType::Player1Vs1, bool layout4x3 = false) {
    info.game_type = static_cast<int32_t>(mode);
    // Two masse boosts leave one to spend on a second press; the single ones of the others reach 0
    // after one use.
    info.boosts = {2, 1, 1, 1};
    info.myProfile.Nickname = "Ann";
    info.opponentProfile.Nickname = "Bob";
    hud.info = &info;
    scene.info = &info;
    scene.player = &player;
    scene.cue = &cue;
    scene.hud = &hud;
    scene.log = &log;
    scene.layout4x3 = layout4x3;
    scene.clickSound = [this] { ++clicks; };
    scene.setBoosts = [this](int32_t id, int32_t change) { requests.push_back({id, change}); };
    scene.setLineModule = [this](bool on) { lineModule = on; };
    scene.gameStarted = [this] { return started; };
    log.SetSink([this](LogLevel, const std::string& line) { logged.push_back(line); });
    // Comes last because Start reads info for the counts and the cue for the chat flags. On 16:9
    // it already plays two clicks, on 4:3 none.
    buttons.Start();
  }
  Boost& B(BOOST_TYPE t) { return buttons.button(t); }
  // Uses the overload taking a name, as the scene's binding does, so the count and layout checks
  // are part of each press.
  void Press(BOOST_TYPE t) { buttons.TouchBoost(B(t), std::string(kNames[static_cast<int>(t)])); }
  static constexpr const char* kNames[] = {"MASSE_SHOT", "POWER_SHOT", "LONG_AIMLINE", "WALL_AIMLINE"};

  Log log;
  std::vector<std::string> logged;
  GlobalInfo info;
  Player player;
  PhysicsContext table{TableSetup::EightBall(), 3};
  CueController cue{ShotSettings{}, table, player};
  MatchHud hud{cue};
  BoostScene scene;
  InMatchPanels panels;
  HudBoosts hudBoosts{scene};
  ShowBoostBtns buttons{scene, panels, hudBoosts};
  std::vector<std::pair<int32_t, int32_t>> requests;
  bool lineModule = false;
  bool started = true;
  int clicks = 0;
};

TEST(Boosts, TheCountsAreThePracticeOnesInGuestPlayAndTheOwnedOnesOtherwise) {
  Device owned;
  EXPECT_EQ(owned.B(BOOST_TYPE::MASSE_SHOT).boost_num, "2");
  EXPECT_TRUE(owned.B(BOOST_TYPE::MASSE_SHOT).boostNumberFrame);
  Device guest(GameType::PlayAsGuest);
  guest.info.practiceBoosts = {1, 0, 1, 1};
  // The practice counts were changed after Start had written the texts, so they have to be shown
  // again.
  guest.buttons.RefreshBoosts();
  EXPECT_EQ(guest.B(BOOST_TYPE::MASSE_SHOT).boost_num, "1");
  EXPECT_EQ(guest.B(BOOST_TYPE::POWER_SHOT).boost_num, "0");
  EXPECT_FALSE(guest.B(BOOST_TYPE::POWER_SHOT).boostNumberFrame) << "a practice count of 0 hides its frame";
  // 1 + 0 + 1 + 1; the owned counts, which add up to 5, play no part.
  EXPECT_EQ(guest.buttons.GetTotalBoostsCount(), 3);
}

TEST(Boosts, AnAidAlreadyOnCostsNothingAndACountOfZeroDoesNothingAtAll) {
  Device d;
  d.cue.clock_left = 12;
  d.Press(BOOST_TYPE::MASSE_SHOT);
  EXPECT_TRUE(d.player.masse);
  EXPECT_TRUE(d.lineModule);
  EXPECT_FLOAT_EQ(d.cue.clock_left, 27) << "the masse boost gives the shooter 15 s more";
  EXPECT_EQ(d.info.boosts[0], 1);
  // Cleared by hand, so that the glow seen after the next press can only come from that press.
  d.B(BOOST_TYPE::MASSE_SHOT).boostGlow = false;
  // One masse boost is left, so this press passes the count check, glows, and stops where the aid
  // is found to be on.
  d.Press(BOOST_TYPE::MASSE_SHOT);
  EXPECT_EQ(d.info.boosts[0], 1) << "a second press in one shot spends nothing";
  EXPECT_TRUE(d.B(BOOST_TYPE::MASSE_SHOT).boostGlow) << "it only glows";
  EXPECT_FLOAT_EQ(d.cue.clock_left, 27);
  EXPECT_EQ(d.requests, (std::vector<std::pair<int32_t, int32_t>>{{0, -1}})) << "the server hears one use";

  // With a count of 0 the press returns ahead of the glow, unlike the repeated press above.
  d.info.boosts[3] = 0;
  d.buttons.RefreshBoosts();
  d.Press(BOOST_TYPE::WALL_AIMLINE);
  EXPECT_FALSE(d.player.show_wallline);
  EXPECT_FALSE(d.B(BOOST_TYPE::WALL_AIMLINE).boostGlow) << "not even the glow";
  EXPECT_EQ(d.requests.size(), 1u);

  // This count goes from 1 to 0, which hides the number frame.
  d.Press(BOOST_TYPE::LONG_AIMLINE);
  EXPECT_TRUE(d.player.is_longline);
  EXPECT_EQ(d.info.boosts[2], 0);
  EXPECT_FALSE(d.B(BOOST_TYPE::LONG_AIMLINE).boostNumberFrame) << "the last unit hides the count";
}

// Power first: the masse boost finds BIG and keeps it. Masse first: the type is MASSE until the
// power boost overwrites it. The masse flag itself stays on in both orders.
TEST(Boosts, ThePowerBoostWinsInEitherOrder) {
  for (bool powerFirst : {true, false}) {
    Device d;
    if (powerFirst) d.Press(BOOST_TYPE::POWER_SHOT);
    d.Press(BOOST_TYPE::MASSE_SHOT);
    if (!powerFirst) {
      EXPECT_EQ(d.player.shotpower_type, SHOTPOWER_TYPE::MASSE);
      d.Press(BOOST_TYPE::POWER_SHOT);
    }
    EXPECT_EQ(d.player.shotpower_type, SHOTPOWER_TYPE::BIG) << (powerFirst ? "power, masse" : "masse, power");
    EXPECT_TRUE(d.player.masse);
  }
}

// The practice count falls from 1 to 0 while the owned count keeps its 1, so the two sets are
// spent apart.
TEST(Boosts, GuestPlaySpendsThePracticeCountsAndTellsTheServerNothing) {
  Device d(GameType::PlayAsGuest);
  d.Press(BOOST_TYPE::POWER_SHOT);
  EXPECT_EQ(d.info.practiceBoosts[1], 0);
  EXPECT_EQ(d.info.boosts[1], 1);
  EXPECT_TRUE(d.requests.empty());
  EXPECT_FALSE(d.B(BOOST_TYPE::POWER_SHOT).boostNumberFrame);
}

// Walks the 4:3 checks in their order: shut window, opponent's turn, then a press that counts.
TEST(Boosts, TheSmallLayoutNeedsTheOwnShotWindowAndLocksTheButtonAfterUse) {
  Device d(GameType::Player1Vs1, /*layout4x3=*/true);
  d.cue.shotHappanedAndCanOpen = false;
  d.Press(BOOST_TYPE::LONG_AIMLINE);
  // Shows that the window check precedes the click, and that Start played none on this layout.
  EXPECT_EQ(d.clicks, 0);
  EXPECT_FALSE(d.player.is_longline);
  d.cue.shotHappanedAndCanOpen = true;
  d.player.player_type = PLAYER_TYPE::SLAVE;
  d.Press(BOOST_TYPE::LONG_AIMLINE);
  EXPECT_EQ(d.clicks, 1) << "the click sounds, but it is the opponent's turn";
  EXPECT_FALSE(d.player.is_longline);
  d.player.player_type = PLAYER_TYPE::MASTER;
  d.Press(BOOST_TYPE::LONG_AIMLINE);
  EXPECT_TRUE(d.player.is_longline);
  // Only 4:3 locks the used button; its glow is set again on the aid's own button.
  EXPECT_FALSE(d.B(BOOST_TYPE::LONG_AIMLINE).interactable);
  EXPECT_TRUE(d.B(BOOST_TYPE::LONG_AIMLINE).boostGlow);
}

// The first part breaks one condition of OwnShotWindow at a time with the other two met. The
// second opens the panels in turn on one device and checks that each blocks the boost panel and
// that closing gives the cue's control back.
TEST(BoostPanels, TheBoostPanelOpensOnlyInTheOwnShotWindowOfARunningMatchAndAlone) {
  struct Case {
    const char* what;
    PLAYER_TYPE turn;
    bool started, window;
  };
  for (const Case& c : {Case{"the opponent's turn", PLAYER_TYPE::SLAVE, true, true},
                        Case{"before the match started", PLAYER_TYPE::MASTER, false, true},
                        Case{"the shot window is shut", PLAYER_TYPE::MASTER, true, false}}) {
    Device d;
    d.player.player_type = c.turn;
    d.started = c.started;
    d.cue.shotHappanedAndCanOpen = c.window;
    d.buttons.ShowBoostBtnsDlg();
    EXPECT_FALSE(d.buttons.boostBtns()) << c.what;
    // A refused panel must not take the cue's control either.
    EXPECT_TRUE(d.cue.canControll) << c.what;
  }
  Device d;
  d.buttons.ShowPivotSetting();
  EXPECT_TRUE(d.buttons.pivotDlg());
  EXPECT_TRUE(d.buttons.boostBarBlackout());
  EXPECT_FALSE(d.cue.canControll);
  // The spin panel has made statusShowAnother false while showBoost is still true, and that pair
  // is what turns the boost panel away.
  d.buttons.ShowBoostBtnsDlg();
  EXPECT_FALSE(d.buttons.boostBtns()) << "the spin panel is open";
  // Picks the spin panel by the recorded panel type and closes it with the same call that opened
  // it.
  d.buttons.CloseAll();
  EXPECT_FALSE(d.buttons.pivotDlg());
  EXPECT_TRUE(d.cue.canControll);

  d.buttons.ShowChattingDlg();
  EXPECT_TRUE(d.panels.chatOpened);
  EXPECT_FALSE(d.cue.canControll);
  d.buttons.ShowBoostBtnsDlg();
  EXPECT_FALSE(d.buttons.boostBtns()) << "the chat is open";
  // CloseAll handles the spin and boost types only, so the chat needs its own closing call below.
  d.buttons.CloseAll();
  EXPECT_TRUE(d.panels.chatOpened) << "the chat is not closed by CloseAll";
  // One call is enough on an open chat: the flags flip back and the boost panel may open again.
  d.buttons.ShowChattingDlgClose();
  EXPECT_TRUE(d.cue.canControll);
  d.buttons.ShowBoostBtnsDlg();
  EXPECT_TRUE(d.buttons.boostBtns());
  EXPECT_FALSE(d.cue.canControll);
  d.buttons.CloseAll();
  EXPECT_FALSE(d.buttons.boostBtns());
  EXPECT_TRUE(d.cue.canControll);
}

TEST(BoostPanels, TheAlertShowsWhileAnyBoostIsOwned) {
  Device d;
  EXPECT_TRUE(d.buttons.boostExistAlert);
  d.info.boosts = {0, 0, 0, 0};
  // Used here for its side effect: the alert is worked out again before any guard. The total is
  // now 0, so it goes off.
  d.buttons.ShowBoostBtnsDlg();
  EXPECT_FALSE(d.buttons.boostExistAlert);
}

// No count is spent for the computer's aid, so there is no request to the server either.
TEST(Boosts, TheComputersLongLineIsShownAsTheOpponentsAndNothingIsSent) {
  Device d;
  d.hudBoosts.OnAILongLine();
  EXPECT_TRUE(d.player.is_longline);
  EXPECT_EQ(d.hud.bottomMessage, "Opponent used Long Line boost");
  EXPECT_TRUE(d.requests.empty());
}

// ---- two devices -------------------------------------------------------------------------

class BoostMessages : public ::testing::Test {
 protected:
  // Puts Ann and Bob in one room of a local hub, each with a client of its own. The hub and the
  // clients read the time from now, so time passes only in Pump. The hub is declared after now and
  // hubLog, which it uses, and before the clients that are built on it.
  BoostMessages() : hub(room::RoomServiceLimits{}, &hubLog, [this] { return now; }) {
    hubLog.SetSink([](LogLevel, const std::string&) {});
    for (Device* d : {&ann, &bob}) {
      room::RoomClientOptions o;
      o.sendInterval = 0;
      o.log = &hubLog;
      o.clock = [this] { return now; };
      clients.push_back(std::make_unique<room::LocalRoomClient>(hub, o));
      // HudBoosts holds the scene by reference, so a room link set after the Device was built is
      // the one its messages use.
      d->scene.room = MatchRoomLink{clients.back().get(), &d->log};
      clients.back()->Connect("1.0");
    }
    // Connecting, creating and joining are each followed by a Pump, so one step is worked through
    // before the next relies on it.
    Pump();
    clients[0]->CreateRoom("room3_x", room::RoomSetup{2, true, true});
    Pump();
    clients[1]->JoinRoom("room3_x");
    Pump();
    // Ann shoots and Bob watches, so Ann's left clock and Bob's right clock are the same player's
    // time.
    ann.player.player_type = PLAYER_TYPE::MASTER;
    bob.player.player_type = PLAYER_TYPE::SLAVE;
  }
  /// Polls both clients; every HUD call goes to that device's boosts.
  void Pump() {
    // Twenty rounds of 0.02 s move the clock on by 0.4 s and poll both clients each time, which
    // gives a message sent by one the rounds it needs to reach the other.
    for (int i = 0; i < 20; ++i) {
      now += 0.02;
      for (size_t k = 0; k < clients.size(); ++k) {
        Device* d = k == 0 ? &ann : &bob;
        clients[k]->Poll([d](const room::RoomEvent& e) {
          // Stands in for the scene's call router: calls for other views are ignored here.
          if (e.kind == room::RoomEventKind::CallReceived && e.call.viewId == match_views::kGamePlayUI)
            d->hudBoosts.OnCall(e.call);
        });
      }
    }
  }
  double now = 0;
  Log hubLog;
  room::LocalRoomHub hub;
  std::vector<std::unique_ptr<room::LocalRoomClient>> clients;
  Device ann, bob;
};

TEST_F(BoostMessages, EachBoostIsAnnouncedAndSwitchesTheSameAidOnTheOtherDevice) {
  // Without Bob in the room nothing would arrive, and the checks below would fail for the wrong
  // reason.
  ASSERT_NE(clients[1]->room(), nullptr);
  ann.cue.clock_left = 12;
  bob.cue.clock_right = 12;
  // Adds 15 s on both devices: to the left clock here at once, to the right clock on Bob's side
  // when the message is received.
  ann.Press(BOOST_TYPE::MASSE_SHOT);
  Pump();
  EXPECT_FLOAT_EQ(ann.cue.clock_left, 27);
  EXPECT_FLOAT_EQ(bob.cue.clock_right, 27) << "the opponent's device shows 27 s too";
  EXPECT_TRUE(bob.player.masse);
  EXPECT_TRUE(bob.lineModule);
  EXPECT_EQ(bob.hud.bottomMessage, "Opponent used Masse Shot boost");
  ann.Press(BOOST_TYPE::LONG_AIMLINE);
  Pump();
  EXPECT_TRUE(bob.player.is_longline);
  EXPECT_EQ(bob.hud.bottomMessage, "Opponent used Long Line boost");
  ann.Press(BOOST_TYPE::WALL_AIMLINE);
  Pump();
  EXPECT_TRUE(bob.player.show_wallline);
  EXPECT_EQ(bob.hud.bottomMessage, "Opponent used Wall Line boost");
  ann.Press(BOOST_TYPE::POWER_SHOT);
  Pump();
  // TouchBoost sets the power type on the player directly, without a HUD call, so there is no
  // message to receive.
  EXPECT_NE(bob.player.shotpower_type, SHOTPOWER_TYPE::BIG) << "the power boost is not announced";
  // Receiving an aid switches it on but spends nothing: only the device that pressed reports to
  // the server, once for each of its four boosts.
  EXPECT_TRUE(bob.requests.empty());
  EXPECT_EQ(ann.requests.size(), 4u);

  // The computer's long line on Ann's side goes nowhere.
  bob.hud.bottomMessage.clear();
  ann.hudBoosts.OnAILongLine();
  Pump();
  EXPECT_TRUE(bob.hud.bottomMessage.empty());
}

// The receivers take no arguments, so a single integer is enough to make the message the wrong
// shape. Neither the aid nor the clock may change, and the log must name the dropped call.
TEST_F(BoostMessages, AMessageOfTheWrongShapeIsLoggedAndDropped) {
  ASSERT_TRUE(clients[0]->Call(match_views::kGamePlayUI, "OnMasseBtn0", room::CallTarget::Others, room::Hold::Yes,
                               {room::RoomValue{int32_t{5}}}));
  // Set before the message is delivered, so added time would show as 25.
  bob.cue.clock_right = 10;
  Pump();
  EXPECT_FALSE(bob.player.masse);
  EXPECT_FLOAT_EQ(bob.cue.clock_right, 10);
  bool logged = false;
  // Searches all lines, since others may be logged around the dropped one.
  for (const std::string& line : bob.logged) logged |= line.find("dropped OnMasseBtn0") != std::string::npos;
  EXPECT_TRUE(logged);
}

// ---- the match scene ------------------------------------------------------------------------

TEST(BoostButtonsInTheScene, AUseOutsideGuestPlayGoesToTheGameServerAndTheCountShowsTheRest) {
  for (GameType mode : {GameType::Player1Vs1, GameType::PlayAsGuest}) {
    Engine engine;
    testing::HubFixture server;
    server.userId = 7;
    GlobalInfo& info = engine.Context<GlobalInfo>();
    info.game_type = static_cast<int32_t>(mode);
    info.boosts = {0, 0, 3, 0};
    RequestContext ctx{info, engine.log(), {}, {}, {}};
    // The scene asks this link for the hub and the context at the time of a use, so a boost spent
    // in the scene ends up in the test's transport.
    engine.Context<GameServerLink>() = GameServerLink{[&server]() -> Net* { return &server.net; },
                                                      [&ctx]() -> RequestContext* { return &ctx; }};
    RegisterMatchScene(engine, ShotSettings{});
    ASSERT_TRUE(engine.LoadScene("Game0"));
    // The boosts are built in the component's first frame, so the panel can be found only after a
    // step.
    engine.Step(0.02f);
    ShowBoostBtns* panel = engine.Context<BoostInstances>().panel;
    ASSERT_NE(panel, nullptr);
    Boost& longLine = panel->button(BOOST_TYPE::LONG_AIMLINE);
    panel->TouchBoost(longLine, "LONG_AIMLINE");
    EXPECT_TRUE(engine.Context<Player>().is_longline);
    // Guest play spends the one practice long line and leaves the transport empty; the request
    // checks below are for the other mode.
    if (mode == GameType::PlayAsGuest) {
      EXPECT_TRUE(server.transport.started.empty()) << "guest play tells the server nothing";
      EXPECT_EQ(info.practiceBoosts[2], 0);
      continue;
    }
    // Three owned less the one used; the text is rewritten by the press itself.
    EXPECT_EQ(longLine.boost_num, "2");
    ASSERT_EQ(server.transport.started.size(), 1u);
    // The id is the boost's enum value, 2 for the long line, and the value is the change of -1,
    // not the 2 that are left.
    EXPECT_EQ(server.transport.started[0].request.url,
              std::string(testing::kBase) + "SetBoosts?id=2&value=-1&userId=7");
  }
}

}  // namespace
}  // namespace pool
