// The room service's facilities, run twice: through a real roomserver on
// loopback (TCP clients) and through the in-process hub (local clients). Both
// must behave alike, since the game's tests run on the one and the game on the
// other.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/room/local_room_hub.h"
#include "engine/room/room_test_support.h"
#include "engine/room/tcp_room_client.h"
#include "roomserver/room_server.h"

namespace pool::room {
namespace {

using testing::Device;
using testing::PollFor;
using testing::PollUntil;
using K = RoomEventKind;

// Shorter timers than the game's, so the tests of reconnecting and of the
// background timeout take a fraction of a second.
RoomClientOptions FastOptions(Log* log) {
  RoomClientOptions o;
  // DisconnectingStopsTheReconnects polls for 0.5, which spans two of these intervals, so a client
  // that still retried would show it there. Raised past 0.5, that test would pass without proving
  // anything.
  o.reconnectInterval = 0.2;
  o.sendInterval = 0;
  o.keepAliveInterval = 0.05;
  o.log = log;
  return o;
}

// Both beds offer the same members (NewDevice, Outage, Restore, log), which is all the typed tests
// rely on; a facility added to one has to be added to the other or the suite no longer compiles.
class LocalBed {
 public:
  LocalBed() : hub_(RoomServiceLimits{}, &log_) { log_.SetSink([](LogLevel, const std::string&) {}); }
  Device NewDevice(RoomClientOptions o = {}) {
    // Options without a log are replaced whole, not just given one: a caller that wants its own
    // timers must also set `log`, or it gets FastOptions' values.
    if (!o.log) o = FastOptions(&log_);
    return Device{std::make_unique<LocalRoomClient>(hub_, o), {}};
  }
  void Outage() { hub_.SetReachable(false); }
  void Restore() { hub_.SetReachable(true); }
  Log& log() { return log_; }

 private:
  // Declared before the hub, which is built with its address, so it is constructed first and
  // destroyed last.
  Log log_;
  LocalRoomHub hub_;
};

class TcpBed {
 public:
  TcpBed() {
    log_.SetSink([](LogLevel, const std::string&) {});
    // Port 0 is for the first start only: Restore writes the port it got back into the settings.
    // Each client is built with a fixed address, so a server that came back elsewhere would never
    // be found again.
    settings_.port = 0;
    Restore();
  }
  Device NewDevice(RoomClientOptions o = {}) {
    if (!o.log) o = FastOptions(&log_);
    return Device{std::make_unique<TcpRoomClient>(RoomAddress{"127.0.0.1", port_}, o), {}};
  }
  // Destroying the server runs its Stop, which joins the serving thread. On return its connections
  // are closed and Restore can bind the port again.
  void Outage() { server_.reset(); }
  void Restore() {
    server_ = std::make_unique<roomserver::RoomServer>(settings_, log_);
    port_ = server_->Start();
    settings_.port = port_;  // a restart comes back on the same port
  }
  Log& log() { return log_; }

 private:
  // Declared before `server_`, so the server and its thread, which log here until they end, are
  // gone before the log is.
  Log log_;
  roomserver::Settings settings_;
  std::unique_ptr<roomserver::RoomServer> server_;
  int port_ = 0;
};

// Each test body is compiled and run once per bed. The base class depends on the type parameter,
// so tests have to reach its members through `this->`; a bare `bed` would not be found.
template <class Bed>
class RoomFacility : public ::testing::Test {
 protected:
  /// A device connected and in the lobby, with a user id and nickname.
  Device Connected(const std::string& userId, const std::string& nickname) {
    // The checks here and in Creator are EXPECTs because an ASSERT can only be used in a function
    // that returns void. After a failed connect the test therefore goes on, and the first message
    // printed is the one to read.
    Device d = bed.NewDevice();
    d->SetIdentity(userId, nickname);
    EXPECT_TRUE(d->Connect("1.0"));
    // The lobby's list follows the welcome; once it is in, the device has settled.
    EXPECT_TRUE(PollUntil({&d}, [&] { return d->ReadyForRoom() && d.Saw(RoomEventKind::RoomListChanged); }))
        << nickname << " did not reach the lobby";
    // Without this the connect's own events would satisfy later waits: a test that leaves a room
    // and waits for RoomListChanged would be done before the leave had even been answered. It also
    // lets a test compare the complete list of kinds.
    d.events.clear();
    return d;
  }
  /// A device in the room `name`, which it created with `limit` players.
  Device Creator(const std::string& name, int limit, const std::string& nickname = "Ann") {
    // The user id is derived from the nickname, so several creators in one test get different ids.
    // "Ann" becomes "1Ann", which is the sender id HeldCallsAreReplayedInOrderToALateJoiner
    // expects.
    Device d = Connected("1" + nickname, nickname);
    EXPECT_TRUE(d->CreateRoom(name, RoomSetup{limit, true, true}));
    EXPECT_TRUE(PollUntil({&d}, [&] { return d->room() != nullptr; })) << nickname << " did not make " << name;
    return d;
  }
  /// `d` joins `name`, the others polled along.
  void JoinAndWait(Device& d, const std::string& name, std::vector<Device*> others) {
    // Only the joiner's side is awaited. The others may not have seen PlayerEntered yet when this
    // returns, so a test that needs it must wait for it. A failed ASSERT leaves this helper, not
    // the calling test.
    ASSERT_TRUE(d->JoinRoom(name));
    others.push_back(&d);
    ASSERT_TRUE(PollUntil(others, [&] { return d->room() != nullptr; })) << "no join of " << name;
  }
  // A fixture member, while the devices are locals of the test bodies: the devices go first and
  // never outlive the hub, the server or the log they use.
  Bed bed;
};

using Beds = ::testing::Types<LocalBed, TcpBed>;
// Gives the two runs readable names, so a filter can pick one of them. Anything that is not
// LocalBed is called Roomserver, so a third bed needs a case of its own here.
class BedNames {
 public:
  template <class T>
  static std::string GetName(int) {
    return std::is_same_v<T, LocalBed> ? "InProcess" : "Roomserver";
  }
};
TYPED_TEST_SUITE(RoomFacility, Beds, BedNames);

TYPED_TEST(RoomFacility, ConnectsWithTheGameVersionAndListsTheRoomsInTheLobby) {
  Device ann = this->bed.NewDevice();
  EXPECT_EQ(ann->state(), ConnectionState::Initial);
  ASSERT_TRUE(ann->Connect("1.0"));
  EXPECT_EQ(ann->state(), ConnectionState::Connecting);
  ASSERT_TRUE(PollUntil({&ann}, [&] { return ann.Saw(K::RoomListChanged); }));
  EXPECT_TRUE(ann->ReadyForRoom());
  // Exact, not just contained: connecting yields these three events, in this order and with
  // nothing in between. Ann comes straight from the bed, so Connected() has not cleared them.
  EXPECT_EQ(ann.Kinds(), (std::vector<K>{K::Connected, K::JoinedLobby, K::RoomListChanged}));

  Device bob = this->Connected("2", "Bob");
  ASSERT_TRUE(ann->CreateRoom("room3_abc", RoomSetup{2, true, true}));
  EXPECT_FALSE(ann->ReadyForRoom());  // on the way into the room
  ASSERT_TRUE(PollUntil({&ann, &bob}, [&] { return bob->roomList().size() == 1 && ann->room(); }));
  EXPECT_EQ(bob->roomList()[0], (RoomListing{"room3_abc", 1, 2, true}));
  auto kinds = ann.Kinds();
  // Ann's connect events are still in her list, so only its last two kinds are compared: the
  // creator hears of the creation first and then of her own join.
  EXPECT_EQ(std::vector<K>(kinds.end() - 2, kinds.end()), (std::vector<K>{K::CreatedRoom, K::JoinedRoom}));
  ASSERT_NE(ann->room(), nullptr);
  EXPECT_EQ(ann->room()->name, "room3_abc");
  EXPECT_EQ(ann->room()->playerCount(), 1);
  EXPECT_TRUE(ann->room()->IsMaster());  // the creator is the first master

  // The list follows the room: a second player, then the room gone.
  Device cid = this->Connected("3", "Cid");
  this->JoinAndWait(cid, "room3_abc", {&ann, &bob});
  // The list is tested for being empty first, since indexing an empty vector is undefined and the
  // list may change between polls.
  ASSERT_TRUE(PollUntil({&ann, &bob, &cid}, [&] { return !bob->roomList().empty() && bob->roomList()[0].players == 2; }));
  ann->LeaveRoom();
  cid->LeaveRoom();
  ASSERT_TRUE(PollUntil({&ann, &bob, &cid}, [&] { return bob->roomList().empty(); }));
}

TYPED_TEST(RoomFacility, AWrongGameVersionIsRefused) {
  Device d = this->bed.NewDevice();
  ASSERT_TRUE(d->Connect("0.9"));
  ASSERT_TRUE(PollUntil({&d}, [&] { return d.Saw(K::ConnectFailed); }));
  EXPECT_NE(d.Of(K::ConnectFailed)[0].text.find("0.9"), std::string::npos) << d.Of(K::ConnectFailed)[0].text;
  EXPECT_EQ(d->state(), ConnectionState::Disconnected);
  // The refusal takes the place of the welcome; a client of the wrong version is never reported as
  // connected, not even briefly.
  EXPECT_FALSE(d.Saw(K::Connected));
}

TYPED_TEST(RoomFacility, CreatingAnExistingNameFails) {
  Device ann = this->Creator("Challenge1", 2);
  Device bob = this->Connected("2", "Bob");
  ann->SetVisible(false);  // a hidden room's name is taken all the same
  ASSERT_TRUE(bob->CreateRoom("Challenge1", RoomSetup{2, true, true}));
  ASSERT_TRUE(PollUntil({&ann, &bob}, [&] { return bob.Saw(K::CreateFailed); }));
  EXPECT_EQ(bob.Of(K::CreateFailed)[0].roomName, "Challenge1");
  EXPECT_EQ(bob.Of(K::CreateFailed)[0].text, "a room of that name exists");
  // A failed create leaves the player in the lobby, able to try another name at once without
  // connecting again.
  EXPECT_TRUE(bob->ReadyForRoom());
  EXPECT_EQ(bob->room(), nullptr);
}

TYPED_TEST(RoomFacility, JoinFailsForAFullAClosedOrAMissingRoom) {
  // With a limit of 1 the creator alone fills the room, so no second player is needed for the full
  // case.
  Device solo = this->Creator("full", 1, "Solo");
  Device shut = this->Creator("closed", 4, "Shut");
  ASSERT_TRUE(shut->SetOpen(false));
  // SetOpen returning true only means the request was accepted for sending. Waiting until the
  // room's own state shows it makes sure the service has closed the room before Bob tries to join.
  ASSERT_TRUE(PollUntil({&shut}, [&] { return !shut->room()->open; }));
  struct Case {
    const char* room;
    const char* reason;
  };
  const Case kCases[] = {
      {"full", "the room is full"},
      {"closed", "the room is closed"},
      {"missing", "no room of that name"},
  };
  Device bob = this->Connected("2", "Bob");
  for (const auto& c : kCases) {
    // Each case starts with no events; otherwise the first case's JoinFailed would end the wait of
    // the second at once and its text would be compared with the wrong reason.
    bob.events.clear();
    ASSERT_TRUE(bob->JoinRoom(c.room)) << c.room;
    ASSERT_TRUE(PollUntil({&solo, &shut, &bob}, [&] { return bob.Saw(K::JoinFailed); })) << c.room;
    EXPECT_EQ(bob.Of(K::JoinFailed)[0].roomName, c.room);
    EXPECT_EQ(bob.Of(K::JoinFailed)[0].text, c.reason) << c.room;
    EXPECT_TRUE(bob->ReadyForRoom()) << c.room;
  }
  // Reopened, the closed room takes the player.
  ASSERT_TRUE(shut->SetOpen(true));
  ASSERT_TRUE(PollUntil({&shut}, [&] { return shut->room()->open; }));
  this->JoinAndWait(bob, "closed", {&shut, &solo});
  EXPECT_EQ(bob->room()->playerCount(), 2);
}

TYPED_TEST(RoomFacility, JoinOrCreateMakesTheRoomOnceThenJoinsItUntilFull) {
  Device a = this->Connected("1", "Ann"), b = this->Connected("2", "Bob"), c = this->Connected("3", "Cid");
  ASSERT_TRUE(a->JoinOrCreateRoom("TRoom5", RoomSetup{2, true, true}));
  ASSERT_TRUE(PollUntil({&a}, [&] { return a->room() != nullptr; }));
  EXPECT_TRUE(a.Saw(K::CreatedRoom));
  ASSERT_TRUE(b->JoinOrCreateRoom("TRoom5", RoomSetup{2, true, true}));
  ASSERT_TRUE(PollUntil({&a, &b}, [&] { return b->room() != nullptr && a.Saw(K::PlayerEntered); }));
  // The missing CreatedRoom is what tells a join from a creation here, since both end with the
  // player in a room. The actor numbers below follow the order of entry: Ann is 1, Bob is 2.
  EXPECT_FALSE(b.Saw(K::CreatedRoom));
  EXPECT_EQ(b->room()->localActor, 2);
  EXPECT_EQ(b->room()->masterActor, 1);
  EXPECT_EQ(a.Of(K::PlayerEntered)[0].player, (RoomPlayer{2, "2", "Bob"}));
  ASSERT_TRUE(c->JoinOrCreateRoom("TRoom5", RoomSetup{2, true, true}));
  // A full room is reported as a failed join, not a failed create, although the request allowed
  // for both.
  ASSERT_TRUE(PollUntil({&a, &b, &c}, [&] { return c.Saw(K::JoinFailed); }));
  EXPECT_EQ(c.Of(K::JoinFailed)[0].text, "the room is full");
}

TYPED_TEST(RoomFacility, HeldCallsAreReplayedInOrderToALateJoiner) {
  Device ann = this->Creator("Challenge2", 3);
  // Seven calls are made in all: five Steps, NotKept and ToAll. Six of them are held, so six is
  // what Bob must get, while Ann gets only the one addressed to All.
  for (int i = 1; i <= 5; ++i) ASSERT_TRUE(ann->Call(900, "Step", CallTarget::Others, Hold::Yes, {int32_t{i}}));
  ASSERT_TRUE(ann->Call(900, "NotKept", CallTarget::Others, Hold::No, {}));
  ASSERT_TRUE(ann->Call(7, "ToAll", CallTarget::All, Hold::Yes, {std::string("x")}));
  ann->Flush();
  // This wait also fixes the order of things: ToAll was sent last and one sender's calls keep
  // their order, so once it is back the service has dealt with NotKept too. Bob, who joins
  // afterwards, cannot receive it live.
  ASSERT_TRUE(PollUntil({&ann}, [&] { return ann.Calls().size() == 1; }));  // All reaches the sender too
  EXPECT_EQ(ann.Calls()[0].name, "ToAll");

  Device bob = this->Connected("2", "Bob");
  this->JoinAndWait(bob, "Challenge2", {&ann});
  ASSERT_TRUE(PollUntil({&ann, &bob}, [&] { return bob.Calls().size() == 6; }));
  auto calls = bob.Calls();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(calls[i].name, "Step");
    EXPECT_EQ(calls[i].viewId, 900);
    EXPECT_EQ(calls[i].args, std::vector<RoomValue>{int32_t{i + 1}});
    // A replayed call still carries the player who made it, with the actor number and the identity
    // given when connecting.
    EXPECT_EQ(calls[i].sender, (RoomPlayer{1, "1Ann", "Ann"}));
  }
  EXPECT_EQ(calls[5].name, "ToAll");
  // The replay follows the join event.
  auto kinds = bob.Kinds();
  auto joined = std::find(kinds.begin(), kinds.end(), K::JoinedRoom);
  auto firstCall = std::find(kinds.begin(), kinds.end(), K::CallReceived);
  EXPECT_LT(joined, firstCall);
  // The wait above ends as soon as six calls are in. Polling a little longer gives a duplicate or
  // an unheld call the chance to show up as a seventh.
  PollFor({&ann, &bob}, 0.05);
  EXPECT_EQ(bob.Calls().size(), 6u);
}

TYPED_TEST(RoomFacility, OneSendersCallsArriveAllAndInOrderWithEveryArgumentType) {
  Device ann = this->Creator("room1_order", 2);
  Device bob = this->Connected("2", "Bob");
  this->JoinAndWait(bob, "room1_order", {&ann});
  const CustomTypeCheck threeBytes = [](std::span<const uint8_t> b) { return b.size() == 3; };
  ann->RegisterCustomType(7, "Triple", threeBytes);
  bob->RegisterCustomType(7, "Triple", threeBytes);
  // The values are picked to expose a lossy encoding: 1 << 40 does not fit in 32 bits, and 0.1f
  // has no exact binary form, so it compares equal only if its bits arrive unchanged.
  const std::vector<RoomValue> every = {int32_t{-5}, int64_t{1} << 40, 0.1f, false, std::string("(0,1)*(2,3)"),
                                        Vec2{1, 2}, Vec3{-1, 0.5f, 9}, CustomValue{7, {1, 2, 3}}};
  ASSERT_TRUE(ann->Call(12, "Every", CallTarget::Others, Hold::No, every));
  for (int i = 0; i < 300; ++i) {
    ASSERT_TRUE(ann->Call(12, "Seq", CallTarget::Others, Hold::No, {int32_t{i}}));
    // Polls at i = 0, 7, 14 and so on up to 294, 43 times in all; the empty handler drops whatever
    // they deliver.
    if (i % 7 == 0) ann->Poll([](const RoomEvent&) {});  // spread over several send cycles
  }
  // One "Every" and 300 "Seq" calls. Every's arguments are therefore at index 0, and number i is
  // at index i + 1.
  ASSERT_TRUE(PollUntil({&ann, &bob}, [&] { return bob.Calls().size() == 301; }));
  auto calls = bob.Calls();
  EXPECT_EQ(calls[0].args, every);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(calls[i + 1].args, std::vector<RoomValue>{int32_t{i}}) << i;
  EXPECT_TRUE(ann.Calls().empty());  // Others leaves the sender out

  // An unregistered custom type is refused before it is sent; outside a room nothing is sent.
  EXPECT_FALSE(ann->Call(12, "Bad", CallTarget::Others, Hold::No, {CustomValue{9, {}}}));
  // Type 7 is registered, but one byte fails its check for three, so registration alone does not
  // let a value through.
  EXPECT_FALSE(ann->Call(12, "Bad", CallTarget::Others, Hold::No, {CustomValue{7, {1}}}));
  Device cid = this->Connected("3", "Cid");
  EXPECT_FALSE(cid->Call(12, "Nowhere", CallTarget::All, Hold::No, {}));
}

TYPED_TEST(RoomFacility, TheMasterRoleGoesToTheLowestActorWhenTheMasterLeaves) {
  Device a = this->Creator("TournamentV1_1", 8);
  Device b = this->Connected("2", "Bob"), c = this->Connected("3", "Cid");
  this->JoinAndWait(b, "TournamentV1_1", {&a});
  this->JoinAndWait(c, "TournamentV1_1", {&a, &b});
  ASSERT_TRUE(a->LeaveRoom());
  // The role moves first, then the leave is told: the master is always in the room.
  ASSERT_TRUE(PollUntil({&a, &b, &c}, [&] {
    return b.Saw(K::PlayerLeft) && c.Saw(K::PlayerLeft) && a.Saw(K::RoomListChanged);
  }));
  for (Device* d : {&b, &c}) {
    auto kinds = d->Kinds();
    auto switched = std::find(kinds.begin(), kinds.end(), K::MasterSwitched);
    // Checked before the comparison of positions. PlayerLeft is known to be there, because the
    // wait above required it.
    ASSERT_NE(switched, kinds.end());
    EXPECT_LT(switched, std::find(kinds.begin(), kinds.end(), K::PlayerLeft));
    EXPECT_EQ(d->Of(K::PlayerLeft)[0].player.actor, 1);
    // Actors 2 and 3 remain and the lowest takes over. Actor numbers are not handed out anew: Bob
    // stays 2 after 1 has left.
    EXPECT_EQ(d->Of(K::MasterSwitched)[0].player.actor, 2);
    EXPECT_EQ((*d)->room()->masterActor, 2);
    EXPECT_EQ((*d)->room()->playerCount(), 2);
  }
  EXPECT_TRUE(b->room()->IsMaster());
  auto kinds = a.Kinds();
  auto left = std::find(kinds.begin(), kinds.end(), K::LeftRoom);
  ASSERT_NE(left, kinds.end());
  // Makes sure that an event follows LeftRoom before `left[1]` reads it.
  ASSERT_NE(left + 1, kinds.end());
  EXPECT_EQ(left[1], K::JoinedLobby);
  EXPECT_TRUE(a->ReadyForRoom());
}

TYPED_TEST(RoomFacility, APlayerBecomesMasterOnRequest) {
  Device a = this->Creator("TournamentV1_2", 8);
  Device b = this->Connected("2", "Bob");
  this->JoinAndWait(b, "TournamentV1_2", {&a});
  // The client knows from its copy of the room who the master is, and turns this down itself by
  // returning false. A request that only the service can judge returns true and may be refused
  // later by an event.
  EXPECT_FALSE(b->SetOpen(false));  // not the master: not even asked
  ASSERT_TRUE(b->MakeMeMaster());
  ASSERT_TRUE(PollUntil({&a, &b}, [&] { return a.Saw(K::MasterSwitched) && b.Saw(K::MasterSwitched); }));
  EXPECT_EQ(a.Of(K::MasterSwitched)[0].player, (RoomPlayer{2, "2", "Bob"}));
  EXPECT_TRUE(b->room()->IsMaster());
  EXPECT_FALSE(a->room()->IsMaster());
  EXPECT_TRUE(b->SetOpen(false));
  // Read from Ann's copy, which shows that the new master's change was accepted by the service and
  // told to the other member.
  ASSERT_TRUE(PollUntil({&a, &b}, [&] { return !a->room()->open; }));
}

TYPED_TEST(RoomFacility, TheMasterLowersTheLimitAndHidesTheRoom) {
  Device a = this->Creator("TournamentV1_3", 8);
  Device b = this->Connected("2", "Bob"), watcher = this->Connected("9", "Lobby");
  this->JoinAndWait(b, "TournamentV1_3", {&a, &watcher});
  // True although the service will refuse it: the call only reports that the request went out. The
  // answer comes as RequestRefused.
  ASSERT_TRUE(a->SetPlayerLimit(1));  // below the two players in it
  ASSERT_TRUE(PollUntil({&a, &b}, [&] { return a.Saw(K::RequestRefused); }));
  EXPECT_NE(a.Of(K::RequestRefused)[0].text.find("below the players"), std::string::npos);
  ASSERT_TRUE(a->SetPlayerLimit(7));
  // The new limit has to arrive on two separate ways: as room state for the member Bob and in the
  // lobby's list for the watcher, who is in no room.
  ASSERT_TRUE(PollUntil({&a, &b, &watcher}, [&] {
    return b->room()->playerLimit == 7 && !watcher->roomList().empty() && watcher->roomList()[0].playerLimit == 7;
  }));
  EXPECT_TRUE(b.Saw(K::RoomStateChanged));
  ASSERT_TRUE(a->SetVisible(false));
  ASSERT_TRUE(PollUntil({&a, &b, &watcher}, [&] { return watcher->roomList().empty(); }));
  EXPECT_FALSE(b->room()->visible);
  // Hidden is not closed: a player who knows the name still joins.
  Device c = this->Connected("3", "Cid");
  this->JoinAndWait(c, "TournamentV1_3", {&a, &b, &watcher});
}

TYPED_TEST(RoomFacility, PropertiesAreSetForEveryoneAndReadByLaterJoiners) {
  Device a = this->Creator("TournamentV1_4", 8);
  Device b = this->Connected("2", "Bob");
  this->JoinAndWait(b, "TournamentV1_4", {&a});
  ASSERT_TRUE(a->SetRoomProperties({{"MasterActive", true}, {"stage", int32_t{2}}}));
  // The one who sets properties gets the event as well, so both must see it. The event's player is
  // the setter, here actor 1.
  ASSERT_TRUE(PollUntil({&a, &b}, [&] { return b.Saw(K::PropertiesChanged) && a.Saw(K::PropertiesChanged); }));
  EXPECT_EQ(b.Of(K::PropertiesChanged)[0].keys, (std::vector<std::string>{"MasterActive", "stage"}));
  EXPECT_EQ(b.Of(K::PropertiesChanged)[0].player.actor, 1);
  ASSERT_NE(b->room()->Property("MasterActive"), nullptr);
  EXPECT_EQ(*b->room()->Property("MasterActive"), RoomValue{true});

  ASSERT_TRUE(b->SetRoomProperties({{"MasterActive", false}}));  // any member may set them
  // Property returns a pointer. It can be dereferenced here because Ann has already seen the
  // change that added this key.
  ASSERT_TRUE(PollUntil({&a, &b}, [&] { return *a->room()->Property("MasterActive") == RoomValue{false}; }));

  Device c = this->Connected("3", "Cid");
  this->JoinAndWait(c, "TournamentV1_4", {&a, &b});
  EXPECT_EQ(*c->room()->Property("MasterActive"), RoomValue{false});
  // Bob's later change named only MasterActive. That "stage" is still 2 shows that setting
  // properties merges them into the existing ones and does not replace the set.
  EXPECT_EQ(*c->room()->Property("stage"), RoomValue{int32_t{2}});
}

TYPED_TEST(RoomFacility, ALostConnectionIsReportedAndConnectedAgain) {
  Device a = this->Creator("room2_lost", 2);
  Device b = this->Connected("2", "Bob");
  this->JoinAndWait(b, "room2_lost", {&a});
  this->bed.Outage();
  ASSERT_TRUE(PollUntil({&a, &b}, [&] { return a.Saw(K::Disconnected) && b.Saw(K::Disconnected); }));
  EXPECT_EQ(a->room(), nullptr);
  EXPECT_EQ(a->state(), ConnectionState::Disconnected);
  // A call made while disconnected is refused at once; it is not kept for the time after the
  // reconnect.
  EXPECT_FALSE(a->Call(1, "Lost", CallTarget::Others, Hold::No, {}));
  // Attempts while the service is away fail and are made again.
  ASSERT_TRUE(PollUntil({&a}, [&] { return a.Of(K::ConnectFailed).size() >= 2; }));
  this->bed.Restore();
  ASSERT_TRUE(PollUntil({&a, &b}, [&] { return a->ReadyForRoom() && b->ReadyForRoom(); }));
  EXPECT_EQ(a.Of(K::Connected).size(), 1u);  // the first connect was before this test's events
  // Back in the lobby, rooms work again (the old room went with the service).
  ASSERT_TRUE(a->CreateRoom("room2_lost", RoomSetup{2, true, true}));
  ASSERT_TRUE(PollUntil({&a}, [&] { return a->room() != nullptr; }));
}

TYPED_TEST(RoomFacility, AClientNotPolledForItsBackgroundTimeoutIsDropped) {
  Device a = this->Creator("room4_bg", 2);
  Device b = this->Connected("2", "Bob");
  this->JoinAndWait(b, "room4_bg", {&a});
  // Set only after the join, during which Bob is polled. From here on nobody polls him, so the
  // timeout runs out and Ann sees him leave as actor 2.
  b->SetBackgroundTimeout(0.3);
  // Only Ann is polled: Bob's app is in the background.
  ASSERT_TRUE(PollUntil({&a}, [&] { return a.Saw(K::PlayerLeft); }, 10));
  EXPECT_EQ(a.Of(K::PlayerLeft)[0].player.actor, 2);
  // Bob learns of the drop from this single poll, so the event must already have been waiting for
  // him when he came back.
  b.Poll();
  ASSERT_TRUE(b.Saw(K::Disconnected));
  EXPECT_NE(b.Of(K::Disconnected)[0].text.find("background timeout"), std::string::npos) << b.Of(K::Disconnected)[0].text;
}

TYPED_TEST(RoomFacility, DisconnectingStopsTheReconnects) {
  Device a = this->Connected("1", "Ann");
  a->Disconnect();
  PollFor({&a}, 0.5);
  EXPECT_EQ(a->state(), ConnectionState::Disconnected);
  // The whole list is compared: a ConnectFailed or Connected from a retry during the 0.5 would
  // make it longer. The connect that follows shows that Disconnect is not final.
  EXPECT_EQ(a.Kinds(), std::vector<K>{K::Disconnected});
  ASSERT_TRUE(a->Connect("1.0"));
  ASSERT_TRUE(PollUntil({&a}, [&] { return a->ReadyForRoom(); }));
}

TYPED_TEST(RoomFacility, APlayerInARoomFindsTheRoomsOfAPrefixInNameOrder) {
  // The lobby's list does not reach a player in a room; asking does.
  Device ann = this->Creator("room3_b", 2, "Ann");
  Device bob = this->Creator("room3_a", 2, "Bob");
  Device cid = this->Creator("room4_a", 2, "Cid");
  EXPECT_TRUE(ann->roomList().empty());
  ASSERT_TRUE(ann->FindRooms("room3_"));
  ASSERT_TRUE(PollUntil({&ann, &bob, &cid}, [&] { return ann.Saw(K::RoomsFound); }));
  const RoomEvent found = ann.Of(K::RoomsFound)[0];
  EXPECT_EQ(found.roomName, "room3_");
  // room3_b was created first but room3_a leads, so the order is by name and not by age. Ann's own
  // room is included, and room4_a is left out by the prefix.
  EXPECT_EQ(found.rooms, (std::vector<RoomListing>{{"room3_a", 1, 2, true}, {"room3_b", 1, 2, true}}));
  EXPECT_TRUE(ann->roomList().empty()) << "the answer is not the lobby's list";
  ASSERT_NE(ann->room(), nullptr);
  EXPECT_EQ(ann->room()->name, "room3_b");
}

}  // namespace
}  // namespace pool::room
