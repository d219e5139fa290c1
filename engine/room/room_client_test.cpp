// The client's own timing (send cycle, reconnects, background timeout) on a
// clock the test moves, and its mirror's refusal of messages that do not fit.

#include <gtest/gtest.h>

#include "engine/room/local_room_hub.h"
#include "engine/room/room_test_support.h"

namespace pool::room {
namespace {

using testing::Device;
using K = RoomEventKind;

class RoomClientTest : public ::testing::Test {
 protected:
  // The hub and its clients take their time from `now` through this lambda, so nothing in these
  // tests waits: a test moves the clock and polls.
  RoomClientTest() : hub(RoomServiceLimits{}, &log, [this] { return now; }) {
    log.SetSink([](LogLevel, const std::string&) {});
  }
  Device NewDevice() {
    RoomClientOptions o;
    o.log = &log;
    return Device{std::make_unique<LocalRoomClient>(hub, o), {}};
  }
  // Brings a device into the room in two round trips: the first Poll hands out the welcome,
  // without which no room can be asked for, and the second hands out the entry after Flush has
  // sent the join. Events gathered on the way are dropped, so a test sees what comes later. A
  // device already in the room learns of this one at its own next Poll.
  Device InRoom(const std::string& nickname, const std::string& room) {
    Device d = NewDevice();
    d->SetIdentity("", nickname);
    d->Connect("1.0");
    d.Poll();
    d->JoinOrCreateRoom(room, RoomSetup{4, true, true});
    d->Flush();
    d.Poll();
    EXPECT_NE(d->room(), nullptr);
    d.events.clear();
    return d;
  }
  void PollAll(std::initializer_list<Device*> devices) {
    for (Device* d : devices) d->Poll();
  }

  // `now` and `log` stand before `hub` because the hub is built with a pointer to the log and a
  // clock that reads `now`. Members are destroyed in reverse order, so both outlive it.
  double now = 0;
  Log log;
  LocalRoomHub hub;
};

TEST_F(RoomClientTest, QueuedCallsLeaveAtTheSendCycleAndAtOnceOnFlush) {
  Device a = InRoom("Ann", "r"), b = InRoom("Bob", "r");
  ASSERT_TRUE(a->Call(1, "Late", CallTarget::Others, Hold::No, {}));
  now += 0.02;
  PollAll({&a, &b});
  EXPECT_TRUE(b.Calls().empty());  // 20 ms: the 50-ms cycle has not come round
  now += 0.03;
  // Ann goes first: her poll at 0.05 sends the queued call, and Bob's poll right after it hands
  // the call out.
  PollAll({&a, &b});
  ASSERT_EQ(b.Calls().size(), 1u);

  ASSERT_TRUE(a->Call(1, "Now", CallTarget::Others, Hold::No, {}));
  a->Flush();
  b.Poll();
  ASSERT_EQ(b.Calls().size(), 2u);
  EXPECT_EQ(b.Calls()[1].name, "Now");
}

TEST_F(RoomClientTest, ALostConnectionIsTriedAgainEveryFiveSeconds) {
  Device a = NewDevice();
  a->Connect("1.0");
  a.Poll();
  ASSERT_TRUE(a->ReadyForRoom());
  hub.SetReachable(false);
  // The loss is noticed at 100, so attempts fall due at 105, 110 and 115. They are counted from
  // the start of the last attempt, not from the poll at 109.9 that reported its failure; otherwise
  // the second would come at 114.9.
  now = 100;
  a.Poll();
  EXPECT_EQ(a->state(), ConnectionState::Disconnected);
  ASSERT_TRUE(a.Saw(K::Disconnected));
  a.events.clear();
  // An attempt starts inside a Poll; its failure is handed out at the next one.
  struct Step {
    double at;
    size_t failedAttempts;
    ConnectionState state;
  };
  const Step kSteps[] = {
      {104.9, 0, ConnectionState::Disconnected},
      {105.0, 0, ConnectionState::Connecting},
      {109.9, 1, ConnectionState::Disconnected},
      {110.0, 1, ConnectionState::Connecting},
  };
  for (const Step& s : kSteps) {
    now = s.at;
    a.Poll();
    EXPECT_EQ(a.Of(K::ConnectFailed).size(), s.failedAttempts) << "at " << s.at;
    EXPECT_EQ(a->state(), s.state) << "at " << s.at;
  }
  hub.SetReachable(true);
  // The hub can be reached again, yet this poll still hands out the failure of the attempt made at
  // 110, and the next attempt waits for its turn.
  now = 114.9;
  a.Poll();
  EXPECT_EQ(a->state(), ConnectionState::Disconnected);
  now = 115;
  a.Poll();  // the attempt starts here
  a.Poll();  // and its welcome is handed out here
  EXPECT_TRUE(a->ReadyForRoom());
}

TEST_F(RoomClientTest, ADeviceNotPolledForFortyFiveSecondsIsDropped) {
  Device a = InRoom("Ann", "r"), b = InRoom("Bob", "r");
  // Bob was last polled at 0. Exactly 45 seconds of silence is still allowed; at 45.5 he is out.
  // Ann stays, as she was polled at 45.
  now = 45;
  a.Poll();
  EXPECT_FALSE(a.Saw(K::PlayerLeft));
  now = 45.5;
  a.Poll();
  ASSERT_TRUE(a.Saw(K::PlayerLeft));
  EXPECT_EQ(a.Of(K::PlayerLeft)[0].player.nickname, "Bob");
  b.Poll();
  EXPECT_TRUE(b.Saw(K::Disconnected));
}

TEST_F(RoomClientTest, MessagesThatDoNotFitTheRoomChangeNothing) {
  Device a = InRoom("Ann", "r"), b = InRoom("Bob", "r");  // Ann (actor 1) is the master; seen from Bob (2)
  b.Poll();
  b->RegisterCustomType(84, "TableInfo", [](std::span<const uint8_t> bytes) { return bytes.size() == 12; });
  // Messages go straight into Apply, past the hub and the wire, because a service that keeps the
  // rules would not send them.
  auto* client = static_cast<RoomClientBase*>(b.client.get());
  const std::string before = client->StateText();
  b.events.clear();
  msg::RoomSnapshot other{"s", 1, 1, 2, true, true, {{1, "", ""}}, {}};
  const std::pair<const char*, ServerMessage> kCases[] = {
      {"a second welcome", msg::Welcome{}},
      {"a player who is there", msg::PlayerEntered{{1, "", "Ann"}}},
      {"a player who is not there leaving", msg::PlayerLeft{9}},
      {"the local player leaving as another", msg::PlayerLeft{2}},
      {"the master leaving before the role moved", msg::PlayerLeft{1}},
      {"the master role to nobody", msg::MasterSwitched{9}},
      {"a room entered while in one", msg::EnteredRoom{false, other}},
      {"another room left", msg::LeftRoom{"s"}},
      {"a room list inside a room", msg::RoomList{true, {}, {}}},
      {"a failed join inside a room", msg::JoinFailed{"s", "no"}},
      {"a found room outside the prefix asked for", msg::RoomsFound{"room3_", {{"room4_x", 1, 2, true}}}},
      {"an unregistered custom type", msg::CallDelivered{{{1, "", "Ann"}, 900, "f", {CustomValue{5, {}}}}}},
      {"a custom value that does not read",
       msg::CallDelivered{{{1, "", "Ann"}, 900, "f", {CustomValue{84, {1, 2, 3}}}}}},
  };
  for (const auto& [what, m] : kCases) {
    client->Apply(m, [&](const RoomEvent& e) { ADD_FAILURE() << what << " gave " << EventKindName(e.kind); });
    EXPECT_EQ(client->StateText(), before) << what;
  }
  // A well-formed custom value passes.
  int calls = 0;
  // Twelve bytes are what the check registered for code 84 accepts, so this differs from the last
  // refused case in length alone.
  client->Apply(msg::CallDelivered{{{1, "", "Ann"}, 900, "f", {CustomValue{84, std::vector<uint8_t>(12)}}}},
                [&](const RoomEvent& e) { calls += e.kind == K::CallReceived; });
  EXPECT_EQ(calls, 1);
}

TEST_F(RoomClientTest, RequestsThatCannotBeMadeNowAreRefusedAtOnce) {
  Device a = NewDevice();
  EXPECT_FALSE(a->CreateRoom("r", {}));  // not connected
  EXPECT_FALSE(a->FindRooms("room3_"));
  EXPECT_FALSE(a->SetIdentity("", "bad\tname"));
  EXPECT_FALSE(a->Connect("1.0\n"));
  // Without a Poll the connection is still being made, which is the state the second Connect must
  // be refused in.
  a->Connect("1.0");
  EXPECT_FALSE(a->Connect("1.0"));  // already on the way
  a.Poll();
  EXPECT_FALSE(a->JoinRoom(""));
  EXPECT_FALSE(a->JoinRoom(std::string(129, 'x')));
  EXPECT_FALSE(a->FindRooms("room\n"));
  EXPECT_FALSE(a->FindRooms(std::string(129, 'x')));
  // The wire gives a player limit one byte, so 256 is the first number that does not fit.
  EXPECT_FALSE(a->CreateRoom("r", RoomSetup{256, true, true}));
  EXPECT_FALSE(a->LeaveRoom());
  EXPECT_FALSE(a->SetRoomProperties({{"k", true}}));
  EXPECT_FALSE(a->MakeMeMaster());
  // The request is accepted but not yet answered; until the answer is handed out, a join is
  // refused.
  ASSERT_TRUE(a->CreateRoom("r", {}));
  EXPECT_FALSE(a->JoinRoom("s"));  // one room request at a time
  a->Flush();
  a.Poll();
  ASSERT_NE(a->room(), nullptr);
  EXPECT_FALSE(a->SetRoomProperties({}));
  EXPECT_FALSE(a->SetRoomProperties({{"bad\nkey", true}}));
  // Zero is refused for a room that exists, although the setup of a new room may carry it.
  EXPECT_FALSE(a->SetPlayerLimit(0));
}

}  // namespace
}  // namespace pool::room
