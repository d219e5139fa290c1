// The table's messages between two devices of one in-process room service: a
// shot mirrored to the bit, the remote cue, and the safe forms of what the
// other device sends (late final frames, back-to-back cue syncs, bad input).

#include "match/online_match.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/room/local_room_hub.h"
#include "match/online_match_test_support.h"

namespace pool {
namespace {

using testing::OnlineDevice;
using testing::OnlinePair;

class OnlineMatchTest : public ::testing::Test {
 protected:
  OnlineMatchTest() {
    a->client->Connect("1.0");
    b->client->Connect("1.0");
    EXPECT_TRUE(pair.StepUntil([&] { return a->client->ReadyForRoom() && b->client->ReadyForRoom(); }, 200));
    a->client->CreateRoom("Challenge_ab", room::RoomSetup{2, true, true});
    EXPECT_TRUE(pair.StepUntil([&] { return a->client->room() != nullptr; }, 200));
    b->client->JoinRoom("Challenge_ab");
    EXPECT_TRUE(pair.StepUntil([&] { return a->entered && b->client->room(); }, 200));
    a->player.player_type = PLAYER_TYPE::MASTER;
    b->player.player_type = PLAYER_TYPE::SLAVE;
    // The racks differ (each device draws its own); the master's table goes over.
    a->online->SyncFrame();
    pair.Step();
    pair.Step();
  }
  struct QuietLog : Log {
    QuietLog() { SetSink([](LogLevel, const std::string&) {}); }
  };
  std::unique_ptr<OnlineDevice> NewDevice(const std::string& nick, uint64_t seed) {
    room::RoomClientOptions o;
    o.sendInterval = 0;
    o.log = &hubLog;
    return std::make_unique<OnlineDevice>(std::make_unique<room::LocalRoomClient>(hub, o), nick, seed);
  }
  /// A call of the master (actor 1) as the watcher receives it.
  room::RemoteCall ToWatcher(std::string name, std::vector<room::RoomValue> args, int32_t view = 2) {
    return room::RemoteCall{*b->client->room()->Find(1), view, std::move(name), std::move(args)};
  }
  room::RemoteCall FromB(int32_t view, std::string name, std::vector<room::RoomValue> args) {
    return room::RemoteCall{*a->client->room()->Find(2), view, std::move(name), std::move(args)};
  }

  // In this order: the pair refers to both devices, which need the hub.
  QuietLog hubLog;
  room::LocalRoomHub hub{room::RoomServiceLimits{}, &hubLog};
  std::unique_ptr<OnlineDevice> a = NewDevice("Ann", 1);
  std::unique_ptr<OnlineDevice> b = NewDevice("Bob", 2);
  OnlinePair pair{*a, *b};
};

TEST_F(OnlineMatchTest, TheMastersTableReplacesTheWatchersRack) {
  std::string why;
  EXPECT_EQ(a->cue->CurrentFrame.GetString(), b->cue->CurrentFrame.GetString());
}

TEST_F(OnlineMatchTest, TheShootersCueMovesOnTheWatcherOnlyWhenItMoved) {
  // The first test may send the cue's starting place; a still cue sends nothing more.
  pair.StepUntil([] { return false; }, 30);
  const int first = b->received["SerializeCue"];
  EXPECT_LE(first, 1);
  pair.StepUntil([] { return false; }, 120);
  EXPECT_EQ(b->received["SerializeCue"], first) << "a cue that does not move sends nothing";
  const size_t quiet = b->logLines.size();
  a->cue->SetPivotAngles(Vec3(0, 120, 0));
  // The first message after a long pause spreads the turn over the whole pause.
  ASSERT_TRUE(pair.StepUntil([&] { return b->received["SerializeCue"] > first; }, 10));
  EXPECT_GT(b->cue->syncDelay, 2.5);
  pair.StepUntil([] { return false; }, 50);
  const float halfway = b->cue->PivotAngles().y;
  EXPECT_GT(halfway, 5);
  EXPECT_LT(halfway, 115);
  ASSERT_TRUE(pair.StepUntil([&] { return std::fabs(b->cue->PivotAngles().y - 120) < 0.5f; }, 400));
  EXPECT_EQ(b->logLines.size(), quiet);
  // From 359 to 1 degree the pivot jumps rather than turning the long way.
  a->cue->SetPivotAngles(Vec3(0, 359, 0));
  ASSERT_TRUE(pair.StepUntil([&] { return std::fabs(b->cue->PivotAngles().y - 359) < 0.5f; }, 400));
  a->cue->SetPivotAngles(Vec3(0, 1, 0));
  ASSERT_TRUE(pair.StepUntil([&] { return b->cue->syncStarted && std::fabs(b->cue->cue_rot.y - 1) < 1e-3f; }, 100));
  EXPECT_NEAR(b->cue->startcue_rot.y, b->cue->cue_rot.y, 1e-6f) << "the pivot jumps across 0/360";
  EXPECT_NEAR(b->cue->PivotAngles().y, 1, 1e-3f);
}

TEST_F(OnlineMatchTest, TwoCueSyncsInOneFrameMoveTheCueAllTheWayWithoutANaN) {
  b->cue->lastSynchronizationTime = 5;
  pair.now = 5;
  b->online->Update(5);
  for (float y : {10.0f, 20.0f}) {
    ASSERT_TRUE(b->online->Receive(ToWatcher("SerializeCue", {0.5f, Vec2(0.1f, 0.2f), Vec3(1, 2, 3), y, 0.3f}, 1)));
  }
  EXPECT_EQ(b->cue->syncDelay, 0.0);
  b->cue->SyncedMovement(0.02f);
  EXPECT_FALSE(std::isnan(b->cue->cueLocalPosition.x));
  EXPECT_EQ(b->cue->cueLocalPosition.x, 1.0f);
  EXPECT_NEAR(b->cue->PivotAngles().y, 20.0f, 1e-3f);
}

TEST_F(OnlineMatchTest, AFinalFrameDuringTheWatchersSimulationStopsItsWorkerFirst) {
  // A long, hard break keeps the watcher's worker busy; the verdict overtakes it.
  Frame start = a->cue->CurrentFrame;
  start.Balls[0].v = {60, 0, 0.3f};
  start.Balls[0].w = {0, 50, 0};
  ASSERT_TRUE(b->online->Receive(ToWatcher("OnPlayStarted", {start.GetString()})));
  Frame final = a->cue->CurrentFrame;
  final.Balls[0].r = {3, final.Balls[0].r.y, 2};
  ASSERT_TRUE(b->online->Receive(
      ToWatcher("PlayingEndedRPC", {final.GetString(), true, std::string("BALL_ANY"), int32_t{0}, int32_t{0},
                                   int32_t{1}})));
  EXPECT_FALSE(b->checker->WorkerRunning());
  EXPECT_TRUE(b->checker->myBuffer().allBuffered());
  ASSERT_TRUE(pair.StepUntil([&] { return b->checker->verdictsApplied == 1; }, 3000));
  EXPECT_EQ(b->cue->CurrentFrame.Balls[0].r.x, 3.0f);
  EXPECT_EQ(b->player.player_type, PLAYER_TYPE::MASTER);
  EXPECT_EQ(b->player.player_state, PLAYER_STATE::RACK_HIT);
}

TEST_F(OnlineMatchTest, MessagesOfTheWrongShapeRoleOrSenderAreDroppedAndChangeNothing) {
  const std::string good = a->cue->CurrentFrame.GetString();
  using V = std::vector<room::RoomValue>;
  struct Case {
    const char* what;
    int32_t view;
    std::string name;
    V args;
  };
  const Case kCases[] = {
      {"a frame text that does not parse", 2, "OnPlayStarted", V{std::string("(1,2,3)*junk")}},
      {"a number instead of the text", 2, "OnPlayStarted", V{int32_t{4}}},
      {"an unknown ball type", 2, "PlayingEndedRPC", V{good, true, std::string("BALL_STRIPES"), int32_t{0}, int32_t{0}, int32_t{0}}},
      {"win out of range", 2, "PlayingEndedRPC", V{good, true, std::string("BALL_ANY"), int32_t{2}, int32_t{0}, int32_t{0}}},
      {"foul out of range", 2, "PlayingEndedRPC", V{good, true, std::string("BALL_ANY"), int32_t{0}, int32_t{3}, int32_t{0}}},
      {"state out of range", 2, "PlayingEndedRPC", V{good, true, std::string("BALL_ANY"), int32_t{0}, int32_t{0}, int32_t{-1}}},
      {"a verdict missing its state", 2, "PlayingEndedRPC", V{good, true, std::string("BALL_ANY"), int32_t{0}, int32_t{0}}},
      {"a sync frame outside a shot", 2, "PushFrame", V{good, int32_t{30}}},
      {"a cue sync with a NaN", 1, "SerializeCue", V{0.f, Vec2(0, 0), Vec3(NAN, 0, 0), 0.f, 0.f}},
      {"a cue sync short of arguments", 1, "SerializeCue", V{0.f, Vec2(0, 0)}},
      {"an unknown message", 2, "DeleteEverything", V{}},
  };
  const std::string before = b->cue->CurrentFrame.GetString();
  for (const Case& c : kCases) {
    const int dropped = b->online->dropped();
    EXPECT_FALSE(b->online->Receive(ToWatcher(c.name, c.args, c.view))) << c.what;
    EXPECT_EQ(b->online->dropped(), dropped + 1) << c.what;
  }
  // A shot message to the shooting device, and one from a stranger.
  const room::RemoteCall toShooter = FromB(2, "OnPlayStarted", {good});
  EXPECT_FALSE(a->online->Receive(toShooter)) << "the shooter does not watch";
  room::RemoteCall stranger = ToWatcher("OnPlayStarted", {good});
  stranger.sender.actor = 7;
  EXPECT_FALSE(b->online->Receive(stranger)) << "only the opponent's shots count";
  EXPECT_EQ(b->cue->CurrentFrame.GetString(), before);
  EXPECT_FALSE(b->checker->is_playing);
  EXPECT_EQ(b->player.player_type, PLAYER_TYPE::SLAVE);
}

}  // namespace
}  // namespace pool
