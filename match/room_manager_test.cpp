// The room manager on two (or three) devices of one in-process room service:
// the random search by tier, friend and tournament matches with their profile
// exchange, the computer fallback, drops, and the one manager per app.

#include "match/room_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine.h"
#include "engine/room/local_room_hub.h"

namespace pool {
namespace {

using room::RoomEventKind;

// One simulated device with its own client, rules state, game state and manager. The manager holds
// references to the three members declared above it, so they must stay declared before it: they
// are then built first and destroyed last. The hooks capture `this`, so a Side must not be copied
// or moved, which is why NewSide hands it out by pointer.
struct Side {
  // The profile numbers all differ (7, 3, 4, 5, 6), so a profile field that lands in the wrong
  // place on the other device shows up in the comparison. The hooks mostly count calls, which lets
  // a test prove that something happened exactly once or not at all.
  Side(room::LocalRoomHub& hub, Log& log, const std::string& nick, int32_t userId)
      : client(hub, Options(log)), manager(client, player, info, log) {
    info.myProfile.Nickname = nick;
    info.myProfile.user_id = userId;
    info.myProfile.level = 7;
    info.myProfile.cue_id = 3;
    info.myProfile.table = Profile::TableInfo(4, 5, 6);
    manager.hooks.syncFrame = [this] { ++syncFrames; };
    manager.hooks.gamePlaySetOpponentProfile = [this] { ++matchProfiles; };
    manager.hooks.loadScene = [this](const std::string& s) { scenes.push_back(s); };
    manager.hooks.setFound = [this] { ++found; };
    manager.hooks.handlePlayerDisconnected = [this] { ++playerLeft; };
    manager.hooks.handleRoomDisconnected = [this](bool) { ++roomLost; };
    manager.hooks.OnRoomServiceDisconnected = [this] { ++chartLost; };
    // Reads the flag at the time of the call, so a test can turn a side into a tournament match
    // after building it.
    manager.hooks.isTournamentMatch = [this] { return tournamentMatch; };
  }
  // Static because the constructor calls it in its initializer list, before any member of the Side
  // exists.
  static room::RoomClientOptions Options(Log& log) {
    room::RoomClientOptions o;
    o.sendInterval = 0;
    o.log = &log;
    return o;
  }
  room::LocalRoomClient client;
  Player player;
  GlobalInfo info;
  RoomManager manager;
  int syncFrames = 0, matchProfiles = 0, found = 0, playerLeft = 0, roomLost = 0, chartLost = 0;
  bool tournamentMatch = false;
  std::vector<std::string> scenes;
};

// The devices share one hub and one clock. The hub is declared last because it takes the log's
// address and a callback that reads `now`; both must outlive it. Time moves only in Run, so the
// timed behaviour does not depend on how fast the machine is.
class RoomManagerTest : public ::testing::Test {
 protected:
  RoomManagerTest() : hub(room::RoomServiceLimits{}, &log, [this] { return now; }) {
    log.SetSink([](LogLevel, const std::string&) {});
  }
  // Returns a device that is already connected. Mode and stake are set before Start, and stake 3
  // is what makes the random rooms of these tests begin with "room3_". Only the new side gets
  // frames here; sides made earlier stand still meanwhile and handle their events at their next
  // Run.
  std::unique_ptr<Side> NewSide(const std::string& nick, int32_t id, GameType mode = GameType::Player1Vs1) {
    auto s = std::make_unique<Side>(hub, log, nick, id);
    s->info.game_type = static_cast<int32_t>(mode);
    s->info.bet_index = 3;
    s->manager.Start(now);
    Run({s.get()}, 0.1);
    EXPECT_TRUE(s->client.ReadyForRoom());
    return s;
  }
  /// Frames of 20 ms on every side for `seconds`.
  void Run(std::vector<Side*> sides, double seconds) {
    // The clock moves before the updates, so every side of a frame sees the same time. A side left
    // out of the list hands out no events and runs no timers, so each device whose reaction is
    // tested has to be listed.
    for (double t = 0; t < seconds; t += 0.02) {
      now += 0.02;
      for (Side* s : sides) s->manager.Update(now);
    }
  }
  double now = 0;
  Log log;
  room::LocalRoomHub hub;
};

TEST_F(RoomManagerTest, ARandomSearchCreatesATierRoomTheNextSearchJoinsItAndTheMasterClosesIt) {
  // The third device never enters a room. It stays in the lobby to show what an outsider sees of
  // the room list.
  auto a = NewSide("Ann", 11), b = NewSide("Bob", 12), c = NewSide("Cid", 13);
  a->manager.Room1vs1();
  Run({a.get(), b.get(), c.get()}, 0.5);
  ASSERT_NE(a->client.room(), nullptr);
  const std::string name = a->client.room()->name;
  EXPECT_EQ(name.rfind("room3_", 0), 0u) << name;
  EXPECT_EQ(name.size(), std::string("room3_").size() + 36) << "prefix + a hyphenated GUID";

  b->manager.Room1vs1();
  // Checked before any frame runs: the joining side takes its role inside the search call itself,
  // not when the room answers.
  EXPECT_EQ(b->player.player_type, PLAYER_TYPE::SLAVE);
  Run({a.get(), b.get(), c.get()}, 0.5);
  ASSERT_NE(b->client.room(), nullptr);
  EXPECT_EQ(b->client.room()->name, name);
  // The master hears the second player: it syncs the table and sends the match profile.
  EXPECT_EQ(a->syncFrames, 1);
  EXPECT_EQ(a->matchProfiles, 1);
  // Only the side that was in the room first sends the table; if both did, each would overwrite
  // the other's rack.
  EXPECT_EQ(b->syncFrames, 0);
  // ... and the room is closed and out of the lobby's list.
  EXPECT_FALSE(a->client.room()->open);
  EXPECT_FALSE(a->client.room()->visible);
  for (const auto& r : c->client.roomList()) EXPECT_NE(r.name, name);
}

TEST_F(RoomManagerTest, ASearchJoinsOnlyARoomOfItsOwnTierWithASeat) {
  // One room of tier 12 waiting, one full room of tier 1: a tier-1 search makes its own.
  auto x = NewSide("Xen", 21), y = NewSide("Yul", 22), z = NewSide("Zed", 23), s = NewSide("Sam", 24);
  // "room12_waiting" also begins with "room1", so a search that compared the prefix without its
  // separator would take this tier 12 room for tier 1.
  x->manager.JoinOrCreateRoom("room12_waiting", 2);
  y->manager.JoinOrCreateRoom("room1_full", 2);
  Run({x.get(), y.get()}, 0.3);
  // Takes the second of two seats, so the only room of the right tier has no place left.
  z->manager.JoinRoom("room1_full");
  Run({x.get(), y.get(), z.get(), s.get()}, 0.3);
  // The stake is read when the search starts, so it has to change from the fixture's 3 to 1 before
  // the call.
  s->info.bet_index = 1;
  s->manager.Room1vs1();
  Run({x.get(), y.get(), z.get(), s.get()}, 0.3);
  ASSERT_NE(s->client.room(), nullptr);
  EXPECT_NE(s->client.room()->name, "room12_waiting");
  EXPECT_NE(s->client.room()->name, "room1_full");
  EXPECT_EQ(s->client.room()->name.rfind("room1_", 0), 0u);
  // One player means the search made this room and did not squeeze into an existing one.
  EXPECT_EQ(s->client.room()->playerCount(), 1);
  EXPECT_FALSE(s->manager.IsJoinFailed());
}

TEST_F(RoomManagerTest, TheLobbyWideSearchWaitsForAnOpenRandomRoomAndTakesItsTier) {
  // A tier needs one or two digits directly after "room" and then the separator. Zero is a valid
  // tier, while "room_x" has no digits, "room1234_x" has too many and "room7" has no separator.
  struct Case {
    const char* name;
    std::optional<int> tier;
  };
  const Case kCases[] = {{"room1_ab", 1},         {"room12_ab", 12},        {"room0_x", 0},   {"room_x", std::nullopt},
                         {"roomx_1", std::nullopt}, {"room1234_x", std::nullopt}, {"Challenge_1", std::nullopt},
                         {"room7", std::nullopt}};
  for (const Case& c : kCases) EXPECT_EQ(RoomManager::RandomRoomTier(c.name), c.tier) << c.name;

  auto seeker = NewSide("Sam", 31), host = NewSide("Hal", 32), other = NewSide("Oli", 33);
  // Starts from a stake other than the host's tier, so the later value of 12 can only come from
  // the name of the room that was joined.
  seeker->info.bet_index = 1;
  seeker->manager.Room1vs1_V();
  other->manager.JoinOrCreateRoom("Challenge_33_34", 2);
  // Three seconds cover several looks of the search, which come one second apart, so passing over
  // the challenge room is a repeated decision and not a look that has yet to happen.
  Run({seeker.get(), host.get(), other.get()}, 3.0);
  EXPECT_EQ(seeker->client.room(), nullptr) << "a room that is not a random one is passed over";
  EXPECT_TRUE(seeker->manager.LobbySearching());
  host->manager.JoinOrCreateRoom("room12_0f3c", 2);
  Run({seeker.get(), host.get(), other.get()}, 2.0);
  ASSERT_NE(seeker->client.room(), nullptr);
  EXPECT_EQ(seeker->client.room()->name, "room12_0f3c");
  EXPECT_EQ(seeker->info.bet_index, 12) << "the two-digit tier is read up to the separator";
  EXPECT_EQ(seeker->player.player_type, PLAYER_TYPE::SLAVE);
  EXPECT_FALSE(seeker->manager.LobbySearching());
}

TEST_F(RoomManagerTest, AFriendChallengeLoadsTheMatchOnBothDevicesWithTheOthersProfile) {
  auto a = NewSide("Ann", 11, GameType::FriendMatch), b = NewSide("Bob", 12, GameType::FriendMatch);
  a->manager.CreateRoom("Challenge_11_12", 2);
  // The creator is master as soon as it asks for the room, before the service has answered.
  EXPECT_EQ(a->player.player_type, PLAYER_TYPE::MASTER);
  Run({a.get(), b.get()}, 0.3);
  EXPECT_TRUE(a->scenes.empty()) << "nobody's profile yet";
  b->manager.JoinRoom("Challenge_11_12");
  Run({a.get(), b.get()}, 0.3);
  // Each device loads the match when the other's profile arrives, so one scene entry per side also
  // shows that the profile was handled once.
  EXPECT_EQ(a->scenes, std::vector<std::string>{"Game0"});
  EXPECT_EQ(b->scenes, std::vector<std::string>{"Game0"}) << "the challenger's held profile reached the late joiner";
  EXPECT_EQ(a->info.opponentProfile.Nickname, "Bob");
  EXPECT_EQ(b->info.opponentProfile.Nickname, "Ann");
  EXPECT_EQ(b->info.opponentProfile.cue_id, 3);
  EXPECT_EQ(b->info.opponentProfile.table, Profile::TableInfo(4, 5, 6));
  EXPECT_EQ(a->player.player_type, PLAYER_TYPE::MASTER) << "a friend match keeps its roles";
}

TEST_F(RoomManagerTest, InATournamentMatchTheFirstInSendsTheTableAndBothMarkTheOpponentFound) {
  auto a = NewSide("Ann", 11, GameType::Tournament), b = NewSide("Bob", 12, GameType::Tournament);
  // The mode alone does not make a round a match between people; the manager also asks this hook,
  // so both sides need the flag before they enter the room.
  a->tournamentMatch = b->tournamentMatch = true;
  a->manager.JoinOrCreateRoom("TRoom_7", 2);
  Run({a.get(), b.get()}, 0.3);
  // Both sides make the same call with the same name. The roles follow from who got there first:
  // the earlier one creates the room, the later one joins it.
  b->manager.JoinOrCreateRoom("TRoom_7", 2);
  Run({a.get(), b.get()}, 0.5);
  EXPECT_EQ(a->syncFrames, 1);
  EXPECT_EQ(b->syncFrames, 0);
  EXPECT_EQ(a->found, 1);
  EXPECT_EQ(b->found, 1);
  EXPECT_EQ(a->info.opponentProfile.Nickname, "Bob");
  EXPECT_EQ(b->info.opponentProfile.Nickname, "Ann");
  // In a tournament match the exchanged profiles mark the opponent as found and load no scene,
  // unlike in a friend match.
  EXPECT_TRUE(a->scenes.empty());
}

TEST_F(RoomManagerTest, AHumanArrivingAfterTheComputerFallbackMakesTheLocalSideLeave) {
  auto a = NewSide("Ann", 11), b = NewSide("Bob", 12);
  a->manager.Room1vs1();
  Run({a.get(), b.get()}, 0.3);
  // Sets by hand what SearchOponentAnimation::RandomSearch and the break draw would set, but keeps
  // the room open so that a person can still walk in.
  a->manager.aiConnected = true;  // the search gave up and the computer plays
  a->player.player_type = PLAYER_TYPE::AI;
  b->manager.Room1vs1();
  Run({a.get(), b.get()}, 0.5);
  EXPECT_EQ(a->client.room(), nullptr);
  EXPECT_EQ(a->player.player_type, PLAYER_TYPE::STANDALONE);
  // The side that plays the computer must leave without sending its table, or the newcomer would
  // start a match against a player who is gone. The newcomer learns of it as a player leaving.
  EXPECT_EQ(a->syncFrames, 0);
  EXPECT_EQ(b->playerLeft, 1);
}

TEST_F(RoomManagerTest, AProfileOfTheWrongShapeIsDroppedAndChangesNothing) {
  auto a = NewSide("Ann", 11, GameType::FriendMatch);
  a->info.opponentProfile.Nickname = "before";
  // A well-formed table look: type code 84 with 12 bytes. The bad rows below vary the code or the
  // length one at a time.
  room::CustomValue good{84, std::vector<uint8_t>(12, 0)};
  room::CustomValue shortLook{84, std::vector<uint8_t>(5, 0)};
  // Each row breaks one rule of the message: the number of arguments, the type of one of them, the
  // look's code or length, or the nickname's size, where 65 bytes is one over the limit. A row
  // that broke two rules would still pass if one of the checks were lost.
  const std::vector<std::vector<room::RoomValue>> kBad = {
      {},
      {std::string("X"), 1, 1, 1, 1, std::string("1"), 1},                     // no table look
      {std::string("X"), 1.5f, 1, 1, 1, std::string("1"), 1, good},             // a float id
      {std::string("X"), 1, 1, 1, 1, std::string("1"), 1, shortLook},           // a short look
      {std::string("X"), 1, 1, 1, 1, std::string("1"), 1, room::CustomValue{85, std::vector<uint8_t>(12, 0)}},
      {std::string("X"), 1, 1, 1, 1, std::string("1"), 1, good, 9},             // one too many
      {std::string(65, 'X'), 1, 1, 1, 1, std::string("1"), 1, good},           // a nickname too long
  };
  for (const auto& args : kBad) {
    // Calls the handler directly, so no room or second device is needed; the sender is made up.
    room::RemoteCall call{{2, "12", "Bob"}, RoomManager::kViewId, "OnOpponentProfile", args};
    EXPECT_FALSE(a->manager.OnOpponentProfile(call)) << args.size() << " arguments";
  }
  EXPECT_EQ(a->info.opponentProfile.Nickname, "before");
  // In friend mode an accepted profile loads the match, so an empty list confirms that none of the
  // rows got through.
  EXPECT_TRUE(a->scenes.empty());
  room::RemoteCall ok{{2, "12", "Bob"}, RoomManager::kViewId, "OnOpponentProfile",
                      {std::string("Bob"), 12, 3, 4, 5, std::string("2"), 1, good}};
  EXPECT_TRUE(a->manager.OnOpponentProfile(ok));
  EXPECT_EQ(a->info.opponentProfile.Nickname, "Bob");
  EXPECT_EQ(a->info.opponentProfile.avatar, "2");
  // An avatar name that could reach outside the picture cache is not kept.
  room::RemoteCall path{{2, "12", "Bob"}, RoomManager::kViewId, "OnOpponentProfile",
                        {std::string("Bob"), 12, 3, 4, 5, std::string("../../x"), 1, good}};
  // A bad avatar name does not reject the message. The profile is taken and only the avatar falls
  // back to "0", so the match can still start.
  EXPECT_TRUE(a->manager.OnOpponentProfile(path));
  EXPECT_EQ(a->info.opponentProfile.avatar, "0");
}

TEST_F(RoomManagerTest, DropsGoToTheWatchdogOrTheChartAndTheCheckConnectsAgain) {
  // Both devices lose the same room at the same moment and differ only in mode, so the mode alone
  // decides which hook hears of the drop.
  auto a = NewSide("Ann", 11), b = NewSide("Bob", 12, GameType::TournamentChart);
  a->manager.JoinOrCreateRoom("room3_x", 2);
  b->manager.JoinOrCreateRoom("room3_x", 2);
  Run({a.get(), b.get()}, 0.5);
  ASSERT_NE(b->client.room(), nullptr);
  hub.SetReachable(false);
  Run({a.get(), b.get()}, 0.5);
  EXPECT_EQ(a->roomLost, 1);
  EXPECT_EQ(a->chartLost, 0);
  EXPECT_EQ(b->chartLost, 1) << "the bracket's drop goes to the chart, never to the match watchdog";
  EXPECT_EQ(b->roomLost, 0);
  // Six seconds is longer than the five between connection checks, so at least one check tries to
  // connect while the service is away and records the failure.
  Run({a.get(), b.get()}, 6);
  EXPECT_TRUE(a->manager.connectFailed);
  hub.SetReachable(true);
  // Eleven seconds hold at least two checks, so there is time to connect again wherever the last
  // failed attempt fell in the cycle.
  Run({a.get(), b.get()}, 11);
  EXPECT_TRUE(a->client.ReadyForRoom());
  EXPECT_TRUE(b->client.ReadyForRoom());
}

TEST(RoomManagerComponent, ASecondManagerRemovesItselfAndTheFirstOutlivesSceneLoads) {
  Engine engine;
  engine.log().SetSink([](LogLevel, const std::string&) {});
  room::LocalRoomHub hub(room::RoomServiceLimits{}, &engine.log());
  room::LocalRoomClient client(hub);
  // Each load of this scene creates another object with a manager, as happens when the app returns
  // to its start scene.
  engine.RegisterScene("Start", [&client](Engine& e) {
    e.CreateObject("RoomManager").Add<RoomManagerComponent>(client);
  });
  engine.RegisterScene("Other", [](Engine&) {});
  ASSERT_TRUE(engine.LoadScene("Start"));
  engine.Step(0.02f);
  RoomManager* first = RoomManagerComponent::Find(engine);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(engine.LoadScene("Start"));  // the start scene again
  engine.Step(0.02f);
  // The extra frames let the surplus object go before the components are counted.
  engine.Step(0.02f);
  // Compares addresses: the surviving manager must be the first one, since a replacement would
  // have lost its room and its timers.
  EXPECT_EQ(RoomManagerComponent::Find(engine), first);
  EXPECT_EQ(engine.FindComponents<RoomManagerComponent>().size(), 1u);
  ASSERT_TRUE(engine.LoadScene("Other"));
  engine.Step(0.02f);
  EXPECT_EQ(RoomManagerComponent::Find(engine), first);
  EXPECT_NE(client.state(), room::ConnectionState::Initial) << "it connected at start";
}

TEST_F(RoomManagerTest, TwoSearchesAtTheSameMomentMeetInTheLowerNamedRoom) {
  auto a = NewSide("Ann", 11), b = NewSide("Bob", 12);
  // Both read an empty list: each makes a room of its own.
  a->manager.Room1vs1();
  // No frame runs between the two calls, so neither device can have heard of the other's room.
  b->manager.Room1vs1();
  ASSERT_TRUE(a->manager.JoinWaiting() && b->manager.JoinWaiting());
  // Shorter than the half second before a lone host looks at the rooms again, so both are still in
  // the rooms they made.
  Run({a.get(), b.get()}, 0.1);
  ASSERT_NE(a->client.room(), nullptr);
  ASSERT_NE(b->client.room(), nullptr);
  // Names end in random GUIDs, so the test notes the lower one before anybody moves. Comparing
  // names gives both devices the same answer without a message, so exactly one of them moves.
  const std::string lower = std::min(a->client.room()->name, b->client.room()->name);
  Run({a.get(), b.get()}, 1);
  ASSERT_NE(a->client.room(), nullptr);
  ASSERT_NE(b->client.room(), nullptr);
  EXPECT_EQ(a->client.room()->name, lower);
  EXPECT_EQ(b->client.room()->name, lower);
  EXPECT_EQ(a->client.room()->playerCount(), 2);
  EXPECT_EQ(hub.roomCount(), 1u) << "the higher-named room went with its one player";
  // Which device stays differs from run to run, so the checks below go by role and not by a or b.
  Side& stayed = a->client.room()->IsMaster() ? *a : *b;
  Side& moved = &stayed == a.get() ? *b : *a;
  EXPECT_EQ(moved.player.player_type, PLAYER_TYPE::SLAVE);
  EXPECT_EQ(stayed.syncFrames, 1) << "the master sends the table to the one who came";
  EXPECT_EQ(stayed.matchProfiles, 1);
  EXPECT_FALSE(a->client.room()->open) << "the full room is closed";
  EXPECT_FALSE(a->manager.joinFailed || b->manager.joinFailed);
}

TEST_F(RoomManagerTest, OfThreeAtOnceTheOneWhoseMoveFailsSearchesAgainAndWaitsAlone) {
  auto a = NewSide("Ann", 11), b = NewSide("Bob", 12), c = NewSide("Cid", 13);
  std::vector<Side*> all{a.get(), b.get(), c.get()};
  for (Side* s : all) s->manager.Room1vs1();
  Run(all, 0.1);
  std::vector<std::string> made;
  for (Side* s : all) {
    ASSERT_NE(s->client.room(), nullptr);
    // Keeps the first three names. After sorting, made[0] is the meeting room and the other two
    // are the rooms that get abandoned.
    made.push_back(s->client.room()->name);
  }
  std::sort(made.begin(), made.end());
  // Two seconds leave room for the look at half a second, the moves, the refused join and the new
  // search after it.
  Run(all, 2);
  // Both higher ones move to the lowest; one fills it, the other's join fails
  // and it searches again: no open room is left, so it makes a new one.
  int inLowest = 0, alone = 0;
  for (Side* s : all) {
    ASSERT_NE(s->client.room(), nullptr);
    if (s->client.room()->name == made[0]) ++inLowest;
    else if (s->client.room()->playerCount() == 1) ++alone;
    EXPECT_FALSE(s->manager.joinFailed) << "a failed move does not count as a failed search";
  }
  EXPECT_EQ(inLowest, 2);
  EXPECT_EQ(alone, 1);
  EXPECT_EQ(hub.roomCount(), 2u);
  for (Side* s : all) {
    if (s->client.room()->playerCount() != 1) continue;
    // The one left over must be in a new room: both higher rooms were left by their only player
    // and are gone.
    EXPECT_NE(s->client.room()->name, made[1]);
    EXPECT_NE(s->client.room()->name, made[2]);
    EXPECT_EQ(RoomManager::RandomRoomTier(s->client.room()->name), 3);
  }
  // A fourth search now meets the one who waits.
  auto d = NewSide("Dan", 14);
  all.push_back(d.get());
  d->manager.Room1vs1();
  Run(all, 1);
  ASSERT_NE(d->client.room(), nullptr);
  EXPECT_EQ(d->client.room()->playerCount(), 2);
  // Still two rooms, now with two players each: the fourth device took the waiting seat and did
  // not open a third room.
  EXPECT_EQ(hub.roomCount(), 2u);
}

}  // namespace
}  // namespace pool
