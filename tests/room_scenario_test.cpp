// Two devices through the real roomserver program on loopback: the table look
// of a profile crosses as the custom type 84, a malformed one is dropped by the
// receiver, and a client of another game version is refused.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "engine/room/room_test_support.h"
#include "engine/room/tcp_room_client.h"
#include "server/profile.h"
#include "tests/roomserver_process.h"

namespace pool {
namespace {

using room::testing::Device;
using testing::RoomserverProcess;
using room::testing::PollUntil;
using K = room::RoomEventKind;

class RoomScenario : public ::testing::Test {
 protected:
  RoomScenario() { log.SetSink([](LogLevel, const std::string&) {}); }
  Device NewDevice(const std::string& nickname) {
    room::RoomClientOptions o;
    o.log = &log;
    o.sendInterval = 0;
    Device d{std::make_unique<room::TcpRoomClient>(room::RoomAddress{"127.0.0.1", server.port()}, o), {}};
    d->SetIdentity("", nickname);
    return d;
  }
  /// The game's registration of the table look: its 12-byte form, checked on arrival.
  void RegisterTableInfo(Device& d) {
    d->RegisterCustomType(Profile::TableInfo::kTypeCode, "Profile.TableInfo",
                          [this](std::span<const uint8_t> bytes) { return Profile::TableInfo::Deserialize(bytes, log).has_value(); });
  }
  static room::CustomValue Wire(const Profile::TableInfo& t) {
    room::CustomValue v{Profile::TableInfo::kTypeCode, {}};
    Profile::TableInfo::Serialize(v.bytes, t);
    return v;
  }

  Log log;
  RoomserverProcess server;
};

TEST_F(RoomScenario, ATableLookCrossesAsType84AndAMalformedOneIsDropped) {
  ASSERT_GT(server.port(), 0);
  Device ann = NewDevice("Ann"), bob = NewDevice("Bob");
  RegisterTableInfo(bob);
  // Ann registers the code without the check, so a broken form can leave her.
  ann->RegisterCustomType(Profile::TableInfo::kTypeCode, "Profile.TableInfo", {});
  ann->Connect("1.0");
  bob->Connect("1.0");
  ASSERT_TRUE(PollUntil({&ann, &bob}, [&] { return ann->ReadyForRoom() && bob->ReadyForRoom(); }));
  ASSERT_TRUE(ann->CreateRoom("Challenge_Ann_Bob", room::RoomSetup{2, true, true}));
  ASSERT_TRUE(PollUntil({&ann}, [&] { return ann->room() != nullptr; }));

  const Profile::TableInfo look(3, 5, -1);
  ASSERT_TRUE(ann->Call(900, "OnOpponentProfile", room::CallTarget::Others, room::Hold::Yes,
                        {std::string("Ann"), int32_t{10}, int32_t{4}, int32_t{20}, int32_t{100}, std::string("7"),
                         int32_t{2}, Wire(look)}));
  room::CustomValue broken = Wire(look);
  broken.bytes.pop_back();
  ASSERT_TRUE(ann->Call(900, "Broken", room::CallTarget::Others, room::Hold::Yes, {broken}));
  ASSERT_TRUE(ann->Call(900, "After", room::CallTarget::Others, room::Hold::Yes, {}));
  ann->Flush();

  // Bob joins later: the held calls reach him in order, the broken one dropped.
  ASSERT_TRUE(bob->JoinRoom("Challenge_Ann_Bob"));
  ASSERT_TRUE(PollUntil({&ann, &bob}, [&] { return bob.Calls().size() == 2; }));
  auto calls = bob.Calls();
  EXPECT_EQ(calls[0].name, "OnOpponentProfile");
  EXPECT_EQ(calls[1].name, "After");
  ASSERT_EQ(calls[0].args.size(), 8u);
  const auto* wire = std::get_if<room::CustomValue>(&calls[0].args[7]);
  ASSERT_NE(wire, nullptr);
  auto received = Profile::TableInfo::Deserialize(wire->bytes, log);
  ASSERT_TRUE(received);
  EXPECT_EQ(*received, look);
  EXPECT_EQ(calls[0].sender.nickname, "Ann");

  EXPECT_EQ(server.Stop(), 0) << "roomserver stops cleanly on SIGTERM";
  ASSERT_TRUE(PollUntil({&ann, &bob}, [&] { return ann.Saw(K::Disconnected) && bob.Saw(K::Disconnected); }));
}

TEST_F(RoomScenario, TheRealProgramRefusesAnotherGameVersion) {
  ASSERT_GT(server.port(), 0);
  Device old = NewDevice("Old");
  old->Connect("0.9");
  ASSERT_TRUE(PollUntil({&old}, [&] { return old.Saw(K::ConnectFailed); }));
  EXPECT_NE(old.Of(K::ConnectFailed)[0].text.find("game version 0.9 is not served here"), std::string::npos)
      << old.Of(K::ConnectFailed)[0].text;
}

}  // namespace
}  // namespace pool
