// A whole 8-ball match of scripted shots between two devices, through the
// in-process room service and through a real roomserver on loopback: the
// shooter's cue moves on the watcher, every shot is replayed there, both final
// tables are the same to the bit, and the verdict and the turn agree.

#include <gtest/gtest.h>

#include <cmath>
#include <chrono>
#include <random>
#include <thread>

#include "engine/room/local_room_hub.h"
#include "engine/room/tcp_room_client.h"
#include "match/online_match_test_support.h"
#include "tests/roomserver_process.h"

namespace pool {
namespace {

using testing::OnlineDevice;
using testing::OnlinePair;

room::RoomClientOptions Quick(Log* log) {
  room::RoomClientOptions o;
  o.sendInterval = 0;
  o.log = log;
  return o;
}

struct InProcess {
  InProcess() : hub(room::RoomServiceLimits{}, &log) { log.SetSink([](LogLevel, const std::string&) {}); }
  std::unique_ptr<room::RoomClient> NewClient() { return std::make_unique<room::LocalRoomClient>(hub, Quick(&log)); }
  Log log;
  room::LocalRoomHub hub;
};

// The roomserver program, a process of its own, on loopback.
struct Roomserver {
  Roomserver() { log.SetSink([](LogLevel, const std::string&) {}); }
  std::unique_ptr<room::RoomClient> NewClient() {
    return std::make_unique<room::TcpRoomClient>(room::RoomAddress{"127.0.0.1", server.port()}, Quick(&log));
  }
  Log log;
  testing::RoomserverProcess server;
};

template <class Bed>
class OnlineMatchScenario : public ::testing::Test {
 protected:
  Bed bed;
};
using Beds = ::testing::Types<InProcess, Roomserver>;
class BedNames {
 public:
  template <class T>
  static std::string GetName(int) {
    return std::is_same_v<T, InProcess> ? "InProcess" : "Roomserver";
  }
};
TYPED_TEST_SUITE(OnlineMatchScenario, Beds, BedNames);

// Real time passes between steps over TCP, so waits poll with a short sleep.
template <class F>
bool Settle(OnlinePair& pair, F done, int frames) {
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    pair.Step();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return done();
}

TYPED_TEST(OnlineMatchScenario, AWholeEightBallMatchIsMirroredShotByShot) {
  OnlineDevice a(this->bed.NewClient(), "Ann", 11), b(this->bed.NewClient(), "Bob", 22);
  OnlinePair pair{a, b};
  a.client->Connect("1.0");
  b.client->Connect("1.0");
  ASSERT_TRUE(Settle(pair, [&] { return a.client->ReadyForRoom() && b.client->ReadyForRoom(); }, 5000));
  a.client->CreateRoom("Challenge_match", room::RoomSetup{2, true, true});
  ASSERT_TRUE(Settle(pair, [&] { return a.client->room() != nullptr; }, 5000));
  b.client->JoinRoom("Challenge_match");
  ASSERT_TRUE(Settle(pair, [&] { return a.entered && b.client->room(); }, 5000));
  a.player.player_type = PLAYER_TYPE::MASTER;
  b.player.player_type = PLAYER_TYPE::SLAVE;
  a.online->SyncFrame();
  ASSERT_TRUE(Settle(pair, [&] { return a.cue->CurrentFrame.GetString() == b.cue->CurrentFrame.GetString(); }, 5000));

  std::mt19937 rng(2024);
  std::uniform_real_distribution<float> spread(-0.25f, 0.25f), power(0.8f, 1.4f);
  int shots = 0;
  while (a.player.win == 0 && shots < 400) {
    OnlineDevice& shooter = pair.Shooter();
    OnlineDevice& watcher = pair.Watcher();
    ASSERT_EQ(watcher.player.player_type, PLAYER_TYPE::SLAVE) << "shot " << shots;
    // Aim at the lowest ball in play, a little off; the watcher sees the cue turn.
    const Frame& f = shooter.cue->CurrentFrame;
    const int target = shooter.cue->LowestBallInPlay();
    Vec3 to = Vec3(f.Balls[target].r.x - f.Balls[0].r.x, 0, f.Balls[target].r.z - f.Balls[0].r.z);
    const float yaw = std::atan2(to.z, to.x) + spread(rng);
    float degrees = yaw * 57.29578f;
    if (degrees < 0) degrees += 360;
    // An aim within a tenth of a degree of the last one sent sends nothing; turn a degree more.
    if (std::fabs(degrees - shooter.cue->cue_rot.y) < 0.5f) degrees += 1;
    shooter.cue->SetPivotAngles(Vec3(0, degrees, 0));
    ASSERT_TRUE(Settle(pair, [&] { return std::fabs(watcher.cue->cue_rot.y - shooter.cue->PivotAngles().y) < 1e-3f; },
                       3000))
        << "the cue did not reach the watcher, shot " << shots;

    const int shooterEnds = shooter.checker->turnEndCount;
    const int applied = watcher.checker->verdictsApplied;
    // The strike as the stroke raises it: from the table the views show after
    // the turn end (a re-rack, a cue ball back in hand), not the shot's last frame.
    shooter.cue->GenerateCurrentFrame();
    shooter.checker->OnShotCue(&shooter.cue->CurrentFrame, Vec3(std::cos(yaw), 0, std::sin(yaw)), power(rng),
                               spread(rng), spread(rng));
    ASSERT_TRUE(Settle(pair,
                       [&] {
                         return shooter.checker->turnEndCount > shooterEnds && watcher.checker->verdictsApplied > applied &&
                                !watcher.checker->is_playing;
                       },
                       20000))
        << "shot " << shots << " was not mirrored";
    ++shots;

    std::string why;
    ASSERT_TRUE(testing::SameTable(shooter.cue->CurrentFrame, watcher.cue->CurrentFrame, &why))
        << why << " after shot " << shots;
    EXPECT_EQ(shooter.player.ball_type, watcher.player.ball_type);
    EXPECT_EQ(shooter.player.player_state, watcher.player.player_state);
    EXPECT_EQ(shooter.player.win, -watcher.player.win);
    const int masters = (a.player.player_type == PLAYER_TYPE::MASTER) + (b.player.player_type == PLAYER_TYPE::MASTER);
    ASSERT_EQ(masters, 1) << "one device shoots next, shot " << shots;
    EXPECT_EQ(watcher.player.player_type == PLAYER_TYPE::MASTER, shooter.player.turn_change);
  }
  EXPECT_NE(a.player.win, 0) << "the match ended within " << shots << " shots";
  EXPECT_EQ(a.player.win, -b.player.win);
  EXPECT_GT(shots, 1);
  EXPECT_EQ(testing::UnexpectedDrops(a.logLines), "");
  EXPECT_EQ(testing::UnexpectedDrops(b.logLines), "");
}

}  // namespace
}  // namespace pool
