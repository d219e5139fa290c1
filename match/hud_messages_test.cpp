// The HUD's messages between two devices of one room service: each arrives
// and acts, values outside their range are logged and dropped, and the match
// end runs once however many results race to it.

#include "match/hud_messages.h"

#include <gtest/gtest.h>

#include "engine/room/local_room_hub.h"
#include "match/match_hud.h"
#include "physics/physics_context.h"
#include "rules/player.h"
#include "server/global_info.h"
#include "shot/cue_controller.h"

namespace pool {
namespace {

// One device of the match: its own client, profile, HUD and match end, with its log lines and
// results recorded for the tests. Member order matters: cue is built from table and player, and
// hud from cue, so they must be declared in that order.
struct HudSide {
  HudSide(room::LocalRoomHub& hub, std::function<double()> clock, const std::string& me, const std::string& other) {
    room::RoomClientOptions o;
    o.sendInterval = 0;
    o.log = &log;
    o.clock = std::move(clock);
    client = std::make_unique<room::LocalRoomClient>(hub, o);
    // As the room manager does for the app.
    client->RegisterCustomType(Profile::TableInfo::kTypeCode, "Profile.TableInfo",
                               [](std::span<const uint8_t> b) { return b.size() == Profile::TableInfo::kWireSize; });
    // Keeps the log lines, since a dropped message shows itself only there.
    log.SetSink([this](LogLevel, const std::string& l) { logged.push_back(l); });
    // Both names are given up front, so the tests of texts need no profile exchange first.
    info.myProfile.Nickname = me;
    info.opponentProfile.Nickname = other;
    hud.info = &info;
    end.onGameEnd1 = [this](int w) { results.push_back(w); };
    // Built in the body, because it takes the client pointer, which exists only once the lines
    // above have run.
    messages = std::make_unique<HudMessages>(hud, player, info, end, MatchRoomLink{client.get(), &log}, &log);
  }
  bool Logged(const std::string& part) const {
    for (const auto& l : logged)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  Log log;
  std::vector<std::string> logged;
  std::unique_ptr<room::LocalRoomClient> client;
  GlobalInfo info;
  Player player;
  PhysicsContext table{TableSetup::EightBall(), 3};
  CueController cue{ShotSettings{}, table, player};
  MatchHud hud{cue};
  MatchEnd end;
  std::unique_ptr<HudMessages> messages;
  std::vector<int> results;
};

// Puts two sides into one room on a hand-driven clock. Ann creates the room and so is its master;
// Bob joins.
class HudMessagesTest : public ::testing::Test {
 protected:
  HudMessagesTest() : hub(room::RoomServiceLimits{}, &hubLog, [this] { return now; }) {
    hubLog.SetSink([](LogLevel, const std::string&) {});
    ann = std::make_unique<HudSide>(hub, [this] { return now; }, "Ann", "Bob");
    bob = std::make_unique<HudSide>(hub, [this] { return now; }, "Bob", "Ann");
    ann->client->Connect("1.0");
    // Each step towards the shared room is pumped before the next, so its events have been polled
    // by then.
    bob->client->Connect("1.0");
    Pump();
    ann->client->CreateRoom("room3_x", room::RoomSetup{2, true, true});
    Pump();
    bob->client->JoinRoom("room3_x");
    Pump();
    // Set by hand, as the fixture skips the profile exchange that normally assigns the roles.
    ann->player.player_type = PLAYER_TYPE::MASTER;
    bob->player.player_type = PLAYER_TYPE::SLAVE;
    // While the first shot is pending, the centre message gives way to the break announcement, and
    // the text tests would see that instead.
    bob->hud.isFirstShot = false;
  }
  // Ten rounds polling both sides, moving the clock 0.2 seconds in all. Several rounds let an
  // answer sent by one side during a poll reach the other within the same Pump.
  void Pump() {
    for (int i = 0; i < 10; ++i) {
      now += 0.02;
      for (HudSide* s : {ann.get(), bob.get()})
        s->client->Poll([s](const room::RoomEvent& e) {
          // Stands in for the match's own dispatch: only calls for the HUD's view reach OnCall.
          if (e.kind == room::RoomEventKind::CallReceived && e.call.viewId == match_views::kGamePlayUI)
            s->messages->OnCall(e.call);
        });
    }
  }
  // Declared before the hub, which reads the clock and logs here. The sides come after the hub, so
  // they are destroyed first, as their clients are built on it.
  double now = 0;
  Log hubLog;
  room::LocalRoomHub hub;
  std::unique_ptr<HudSide> ann, bob;
};

TEST_F(HudMessagesTest, TheShootersMessagesShowOnTheOtherDeviceWithItsNames) {
  ann->messages->SendPopupMessage("[Name] potted the 3 ball");
  Pump();
  EXPECT_EQ(bob->hud.centreMessage, "Ann potted the 3 ball");
  // Bob knows the opponent as Ann, so the text counts as a shooter's remote form: "Name" behind
  // the nickname is cut and the double blank left over becomes one.
  ann->messages->SendBottomMessage("AnnName  failed to hit the 8 ball", true);
  Pump();
  EXPECT_EQ(bob->hud.bottomMessage, "Ann failed to hit the 8 ball");
  EXPECT_TRUE(bob->hud.mBottomMessage.shown());
  ann->messages->SendHideBottomMessage();
  Pump();
  EXPECT_FALSE(bob->hud.mBottomMessage.shown());
  // Ann's true goes out as false, which puts Bob on "Stripe".
  ann->messages->SendFullBall(true);
  Pump();
  EXPECT_FALSE(bob->cue.isFullBall) << "the receiver plays the other group";
  EXPECT_EQ(bob->hud.myballType, "Stripe");
  bob->hud.rows.PlayerBallId = {9, 10};
  ann->messages->SendBallOut(10);
  Pump();
  EXPECT_EQ(bob->hud.rows.PlayerBallId, (std::vector<int>{9}));
  // With -1 all six pocket markers light.
  ann->messages->SendBlink(true, -1);
  Pump();
  EXPECT_EQ(bob->hud.litPocketMarkers, 6);
  // With a pocket id, only that pocket's marker stays lit, even though six were lit before.
  ann->messages->SendBlink(false, 2);
  Pump();
  EXPECT_EQ(bob->hud.litPocketMarkers, 1);
  EXPECT_TRUE(bob->hud.pocketMarkers[2]);
}

TEST_F(HudMessagesTest, ValuesOutOfRangeAreLoggedAndDropped) {
  struct Case {
    const char* what;
    const char* name;
    std::vector<room::RoomValue> args;
  };
  // Values sit just outside the limits where there is one: balls 0 and 16 around 1 to 15, pockets
  // -2 and 6 around -1 to 5, and 201 bytes against 200. The others have a wrong type or a missing
  // argument.
  const std::vector<Case> cases = {
      {"ball 0", "removeBallFromList", {int32_t{0}}},
      {"ball 16", "SetBallOut0", {int32_t{16}}},
      {"a ball as text", "SetBallOut0", {std::string("3")}},
      {"pocket 6", "ShowBlink0", {true, int32_t{6}}},
      {"pocket -2", "ShowBlink0", {false, int32_t{-2}}},
      {"result 0", "GameEnd1", {int32_t{0}}},
      {"result 2", "GameEnd1", {int32_t{2}}},
      {"a centre text too long", "ShowPopupMessage0", {std::string(201, 'x')}},
      {"a bottom text without its flag", "ShowPopupMessageBottom0", {std::string("x")}},
      {"groups as a number", "SetFullBall0", {int32_t{1}}},
  };
  // A list with one ball in it, so that a wrong removal would show.
  bob->hud.rows.PlayerBallId = {9};
  for (const Case& c : cases) {
    // Cleared for each case, because two cases may share a call name and an earlier line would
    // satisfy the check.
    bob->logged.clear();
    // Calls the room client directly, since the Send methods cannot build some of these, such as a
    // ball number as text.
    ASSERT_TRUE(ann->client->Call(match_views::kGamePlayUI, c.name, room::CallTarget::Others, room::Hold::Yes, c.args));
    Pump();
    EXPECT_TRUE(bob->Logged("dropped " + std::string(c.name))) << c.what;
  }
  // After all the cases, nothing they aimed at has changed: no result, no marker, no text, no lost
  // ball.
  EXPECT_TRUE(bob->results.empty());
  EXPECT_EQ(bob->hud.litPocketMarkers, 0);
  EXPECT_TRUE(bob->hud.centreMessage.empty());
  EXPECT_EQ(bob->hud.rows.PlayerBallId, (std::vector<int>{9}));
}

TEST_F(HudMessagesTest, TheMatchEndRunsOnceAndTheFirstResultWins) {
  // Bob's clock ran out on Ann's side (a win there) while Bob's own end also arrives.
  ASSERT_TRUE(ann->end.GameEnd1(1, &ann->log));
  // Ann's 1 travels as -1, so Bob records a loss.
  ann->messages->SendGameEnd(1);
  Pump();
  EXPECT_EQ(bob->results, (std::vector<int>{-1}));
  // Reaches Ann as -1 after she has stored 1, so her side ignores it.
  bob->messages->SendGameEnd(1);  // the race: Bob's device thought it won
  EXPECT_FALSE(bob->end.GameEnd1(1, &bob->log)) << "already ended";
  Pump();
  EXPECT_EQ(ann->results, (std::vector<int>{1})) << "the server hears one result";
  EXPECT_EQ(bob->results, (std::vector<int>{-1}));
  // Reset opens the gate again, so even the opposite result is accepted.
  ann->end.Reset();
  EXPECT_TRUE(ann->end.GameEnd1(-1, &ann->log)) << "a new rack ends again";
}

TEST_F(HudMessagesTest, TheProfilesAreExchangedAndTheMasterBreaks) {
  int annFound = 0, bobFound = 0;
  ann->messages->onOpponentProfile = [&] { ++annFound; };
  bob->messages->onOpponentProfile = [&] { ++bobFound; };
  ann->info.myProfile.level = 9;
  ann->info.myProfile.rank = 12;
  ann->info.myProfile.avatar = "avatar_5";
  // A name shaped like a path, which Ann must replace with "0" and not store.
  bob->info.myProfile.avatar = "../../secret";
  // Emptied so that the names found later can only have come from the exchange.
  ann->info.opponentProfile.Nickname.clear();
  bob->info.opponentProfile.Nickname.clear();
  // One call starts both directions: Bob is not the master, so he stores Ann's profile and answers
  // with his own; Ann is, so she stores it and sends nothing more. Each callback therefore runs
  // once.
  ann->messages->SetOpponentProfile();  // the master, when the second player arrives
  Pump();
  EXPECT_EQ(bob->info.opponentProfile.Nickname, "Ann");
  EXPECT_EQ(bob->info.opponentProfile.level, 9);
  EXPECT_EQ(bob->info.opponentProfile.rank, 12);
  EXPECT_EQ(bob->info.opponentProfile.avatar, "avatar_5");
  EXPECT_EQ(bob->player.player_type, PLAYER_TYPE::SLAVE);
  EXPECT_EQ(ann->info.opponentProfile.Nickname, "Bob") << "the joiner answered with its own";
  EXPECT_EQ(ann->info.opponentProfile.avatar, "0") << "an avatar name that could leave the picture cache is not kept";
  EXPECT_EQ(ann->player.player_type, PLAYER_TYPE::MASTER);
  EXPECT_EQ(annFound, 1);
  EXPECT_EQ(bobFound, 1);
  // The nickname is 65 bytes, one over the limit.
  ASSERT_TRUE(ann->client->Call(match_views::kGamePlayUI, "OnOpponentProfile", room::CallTarget::Others,
                                room::Hold::No, {std::string(65, 'x'), 1, 1, 1, 1, std::string("0"), 1, 1,
                                                 room::CustomValue{84, std::vector<uint8_t>(12, 0)}}));
  Pump();
  EXPECT_TRUE(bob->Logged("dropped OnOpponentProfile"));
  // The profile stored earlier survives the rejected one.
  EXPECT_EQ(bob->info.opponentProfile.Nickname, "Ann");
}

}  // namespace
}  // namespace pool
