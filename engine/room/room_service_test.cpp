// The service's rules that the clients cannot reach on their own: what a peer
// must send first, timers, and the bounds of a room. Messages go straight in;
// a recording output takes what comes out.

#include "engine/room/room_service.h"

#include <gtest/gtest.h>

#include "core/log.h"

namespace pool::room {
namespace {

// Stands in for the network. Each peer's messages are kept in the order the service sent them, so
// a test can pick out one kind or check the order across kinds.
class Recorder : public RoomServiceOutput {
 public:
  void Send(PeerId peer, const ServerMessage& m) override { sent[peer].push_back(m); }
  void Close(PeerId peer, const std::string& reason) override { closed[peer] = reason; }
  // Copies out the messages of type M in sending order. A peer that was sent nothing gives an
  // empty vector, so check the size before taking back() or [0].
  template <class M>
  std::vector<M> Of(PeerId peer) const {
    std::vector<M> out;
    if (auto it = sent.find(peer); it != sent.end()) {
      for (const auto& m : it->second)
        if (const auto* x = std::get_if<M>(&m)) out.push_back(*x);
    }
    return out;
  }
  std::map<PeerId, std::vector<ServerMessage>> sent;
  std::map<PeerId, std::string> closed;
};

class RoomServiceTest : public ::testing::Test {
 protected:
  RoomServiceTest() { log.SetSink([](LogLevel, const std::string&) {}); }
  // Replaces the service but not the recorder: after a second Make in one test, `out` still holds
  // what the first service sent.
  void Make(RoomServiceLimits limits = {}) { service = std::make_unique<RoomService>(limits, out, log); }
  // Opens the peer and sends its Hello at the same time `now`, which is also when it was last
  // heard. Peer 2 becomes user "u2" with nickname "n2".
  void Greet(PeerId p, double now = 0) {
    service->Opened(p, now);
    service->Handle(p, msg::Hello{"1.0", "u" + std::to_string(p), "n" + std::to_string(p)}, now);
  }
  void Send(PeerId p, ClientMessage m, double now = 0) { service->Handle(p, m, now); }
  // Gives the latest refusal only, or an empty string if there was none. An earlier refusal is
  // hidden by a later one.
  std::string Refusal(PeerId p) {
    auto r = out.Of<msg::RequestRefused>(p);
    return r.empty() ? "" : r.back().reason;
  }

  // Members are destroyed in reverse order, so the service goes before the log and the recorder it
  // was given.
  Log log;
  Recorder out;
  std::unique_ptr<RoomService> service;
};

TEST_F(RoomServiceTest, APeerMustSayHelloFirstAndOnlyOnce) {
  Make();
  service->Opened(1, 0);
  Send(1, msg::JoinRoom{"a"});
  EXPECT_NE(out.closed[1].find("must be Hello"), std::string::npos);
  // The service forgets the peer by itself; the test never reports the connection as ended.
  EXPECT_EQ(service->peerCount(), 0u);

  Greet(2);
  Send(2, msg::Hello{"1.0", "", ""});
  EXPECT_EQ(out.closed[2], "a second Hello");
}

TEST_F(RoomServiceTest, ASilentPeerIsDroppedAfterTheIdleTimeoutAndLeavesItsRoom) {
  Make();
  Greet(1);
  Greet(2);
  Send(1, msg::CreateRoom{"r", {2, true, true}});
  Send(2, msg::JoinRoom{"r"});
  // Peer 1 was last heard at 0 and peer 2 at 40. At 46 they have been silent for 46 s and 6 s, so
  // only peer 1 is past the timeout of 45.
  service->Heard(2, 40);
  service->Tick(45);  // exactly the timeout: kept
  EXPECT_TRUE(out.closed.empty());
  service->Tick(46);
  EXPECT_NE(out.closed[1].find("silent"), std::string::npos);
  // Uses count because closed[2] would insert an empty entry for the peer.
  EXPECT_EQ(out.closed.count(2), 0u);
  // Actor numbers follow the order of joining: the creator, peer 1, is actor 1 and peer 2 is actor
  // 2.
  EXPECT_EQ(out.Of<msg::PlayerLeft>(2).back().actor, 1);
  EXPECT_EQ(out.Of<msg::MasterSwitched>(2).back().actor, 2);
}

TEST_F(RoomServiceTest, TheMasterRolePassesOverASilentMember) {
  Make();
  for (PeerId p : {1, 2, 3}) Greet(p);
  Send(1, msg::CreateRoom{"r", {4, true, true}});
  Send(2, msg::JoinRoom{"r"});
  Send(3, msg::JoinRoom{"r"});
  service->Heard(1, 20);
  service->Heard(3, 20);  // actor 2 has not been heard from for 20 s
  // At 20 s actor 2 is the lowest one left but was last heard at 0, so the role goes to actor 3,
  // heard just now.
  Send(1, msg::LeaveRoom{}, 20);
  EXPECT_EQ(out.Of<msg::MasterSwitched>(3).back().actor, 3);

  // With everyone silent, the lowest actor takes it.
  Make();
  for (PeerId p : {1, 2, 3}) Greet(p);
  Send(1, msg::CreateRoom{"r", {4, true, true}});
  Send(2, msg::JoinRoom{"r"});
  Send(3, msg::JoinRoom{"r"});
  // Both remaining members were last heard at 0, so neither is preferred for being fresh and the
  // lower number, 2, decides. back() skips the switch recorded from the first service.
  Send(1, msg::LeaveRoom{}, 30);
  EXPECT_EQ(out.Of<msg::MasterSwitched>(3).back().actor, 2);
}

TEST_F(RoomServiceTest, OnlyTheMasterChangesTheRoomAndWithinItsBounds) {
  RoomServiceLimits limits;
  limits.maxPlayersPerRoom = 8;
  Make(limits);
  Greet(1);
  Greet(2);
  Send(1, msg::CreateRoom{"r", {0, true, true}});
  EXPECT_EQ(out.Of<msg::EnteredRoom>(1)[0].room.playerLimit, 8);  // 0 asks for the largest room
  Send(2, msg::JoinRoom{"r"});
  msg::SetRoomState close;
  close.open = false;
  Send(2, close);
  EXPECT_EQ(Refusal(2), "only the master changes the room");
  msg::SetRoomState big;
  big.playerLimit = 9;
  Send(1, big);
  EXPECT_EQ(Refusal(1), "the player limit is above 8");
  // This request breaks two rules: peer 2 is still in "r", and 9 is above 8. The answer names the
  // room, so membership is checked before the limit; the same request after leaving fails on the
  // limit.
  Send(2, msg::CreateRoom{"s", {9, true, true}});
  EXPECT_EQ(out.Of<msg::CreateFailed>(2).back().reason, "already in a room");
  Send(2, msg::LeaveRoom{});
  Send(2, msg::CreateRoom{"s", {9, true, true}});
  EXPECT_EQ(out.Of<msg::CreateFailed>(2).back().reason, "the player limit is above 8");
}

TEST_F(RoomServiceTest, RoomsHeldCallsAndPropertiesAreBounded) {
  RoomServiceLimits limits;
  limits.maxRooms = 1;
  limits.maxHeldCalls = 2;
  limits.maxProperties = 2;
  Make(limits);
  Greet(1);
  Greet(2);
  Send(1, msg::CreateRoom{"r", {2, true, true}});
  Send(2, msg::CreateRoom{"s", {2, true, true}});
  EXPECT_EQ(out.Of<msg::CreateFailed>(2).back().reason, "the service holds its most rooms");

  // With room for two held calls, i = 0 and i = 1 are kept and i = 2 is refused. The target
  // includes the sender, so peer 1's own deliveries count the accepted calls.
  for (int i = 0; i < 3; ++i) Send(1, msg::SendCall{1, "f", CallTarget::All, Hold::Yes, {int32_t{i}}});
  EXPECT_EQ(Refusal(1), "the room holds its most calls");
  EXPECT_EQ(out.Of<msg::CallDelivered>(1).size(), 2u);  // the refused call went to nobody

  Send(1, msg::SetProperties{{{"a", true}, {"b", true}}});
  // The room is already at its two properties. Setting "a" again leaves the count at 2 and passes,
  // while the new key "c" would make it 3.
  Send(1, msg::SetProperties{{{"a", false}}});  // replacing a key is not one more
  EXPECT_EQ(out.Of<msg::PropertiesChanged>(1).size(), 2u);
  Send(1, msg::SetProperties{{{"c", true}}});
  EXPECT_EQ(Refusal(1), "the room holds its most properties");
  Send(2, msg::JoinRoom{"r"});
  // A joiner gets the current values, not their history: "a" is already false.
  EXPECT_EQ(out.Of<msg::EnteredRoom>(2)[0].room.properties, (RoomProperties{{"a", false}, {"b", true}}));
  EXPECT_EQ(out.Of<msg::CallDelivered>(2).size(), 2u);  // the held ones
}

TEST_F(RoomServiceTest, ACallTooLargeOnceTheSenderIsAddedIsRefused) {
  Make();
  service->Opened(1, 0);
  // The two names make 128 characters, more than the 100 bytes the text below leaves free in a
  // frame.
  Send(1, msg::Hello{"1.0", std::string(64, 'u'), std::string(64, 'n')});
  Send(1, msg::CreateRoom{"r", {2, true, true}});
  // A frame's worth of text, so the delivered call (with the sender) would not fit.
  Send(1, msg::SendCall{1, "f", CallTarget::All, Hold::No, {std::string(kMaxFrameBytes - 100, 'x')}});
  EXPECT_EQ(Refusal(1), "the call is too large");
  EXPECT_TRUE(out.Of<msg::CallDelivered>(1).empty());
}

TEST_F(RoomServiceTest, TheLobbyHearsOfChangesOncePerTickInCreationOrder) {
  Make();
  for (PeerId p : {1, 2, 3}) Greet(p);
  // Drops what the peers were sent on greeting, so the checks below see only what the two new
  // rooms cause.
  out.sent.clear();
  Send(1, msg::CreateRoom{"b", {2, true, true}});
  Send(2, msg::CreateRoom{"a", {2, true, true}});
  EXPECT_TRUE(out.Of<msg::RoomList>(3).empty());
  service->Tick(0.1);
  auto lists = out.Of<msg::RoomList>(3);
  ASSERT_EQ(lists.size(), 1u);
  // A list with replace false only adds to or changes what the peer already knows. Both creations
  // share one such list because they fell between two ticks.
  EXPECT_FALSE(lists[0].replace);
  ASSERT_EQ(lists[0].rooms.size(), 2u);
  EXPECT_EQ(lists[0].rooms[0].name, "b");  // made first, though "a" sorts first
  out.sent.clear();
  Send(1, msg::LeaveRoom{});
  // A peer back in the lobby gets the whole list at once, after its LeftRoom.
  ASSERT_EQ(out.sent[1].size(), 2u);
  EXPECT_TRUE(std::holds_alternative<msg::LeftRoom>(out.sent[1][0]));
  // Here replace is true, so the list stands alone. Room "b" lost its only player and is gone
  // already, while "a" has 1 of 2 players and is open.
  EXPECT_EQ(std::get<msg::RoomList>(out.sent[1][1]), (msg::RoomList{true, {{"a", 1, 2, true}}, {}}));
  // Peer 3 stayed in the lobby, so it learns of the loss of "b" only at the tick, as a removed
  // name.
  service->Tick(0.2);
  EXPECT_EQ(out.Of<msg::RoomList>(3).back().removed, std::vector<std::string>{"b"});
}

TEST_F(RoomServiceTest, FindRoomsAnswersInsideARoomWithTheVisibleRoomsOfThePrefixInNameOrder) {
  RoomServiceLimits limits;
  limits.maxRooms = 400;
  Make(limits);
  for (PeerId p : {1, 2, 3, 4, 5}) Greet(p);
  // Made in another order than their names; one hidden, one of another tier.
  Send(1, msg::CreateRoom{"room3_b", {2, true, true}});
  Send(2, msg::CreateRoom{"room3_a", {2, true, true}});
  Send(3, msg::CreateRoom{"room3_c", {2, true, false}});
  Send(4, msg::CreateRoom{"room31_a", {2, true, true}});
  Send(5, msg::JoinRoom{"room3_b"});
  Send(1, msg::FindRooms{"room3_"});
  auto found = out.Of<msg::RoomsFound>(1);
  ASSERT_EQ(found.size(), 1u) << "a member of a room is answered";
  // "room3_c" is left out as hidden, and "room31_a" because it lacks the underscore after the 3.
  // "room3_b" counts 2 players since peer 5 joined it.
  EXPECT_EQ(found[0], (msg::RoomsFound{"room3_", {{"room3_a", 1, 2, true}, {"room3_b", 2, 2, true}}}));

  // Past one frame's worth of rooms, the lowest names come.
  Greet(6);
  for (int i = 0; i < 300; ++i) {
    // Each room needs its own creator, since a peer already in a room cannot make another. Numbers
    // from 100 up keep clear of peers 1 to 6.
    const PeerId p = 100 + static_cast<PeerId>(i);
    Greet(p);
    char name[32];
    // Names run down from room5_299 to room5_000, the reverse of creation order, so an answer cut
    // off before sorting would hold the wrong rooms.
    std::snprintf(name, sizeof name, "room5_%03d", 299 - i);
    Send(p, msg::CreateRoom{name, {2, true, true}});
  }
  Send(6, msg::FindRooms{"room5_"});
  found = out.Of<msg::RoomsFound>(6);
  ASSERT_EQ(found.size(), 1u);
  ASSERT_EQ(found[0].rooms.size(), kMaxListingsPerFrame);
  EXPECT_EQ(found[0].rooms.front().name, "room5_000");
  // The names 000 to 255 make 256 listings, so the 44 highest of the 300 are left out.
  EXPECT_EQ(found[0].rooms.back().name, "room5_255");
  std::vector<uint8_t> frame;
  AppendFrame(1, ServerMessage{found[0]}, frame);
  EXPECT_LE(frame.size(), kMaxFrameBytes + 4);
  // Nothing of the prefix: an empty answer.
  Send(6, msg::FindRooms{"room9_"});
  EXPECT_EQ(out.Of<msg::RoomsFound>(6).back(), (msg::RoomsFound{"room9_", {}}));
}

}  // namespace
}  // namespace pool::room
