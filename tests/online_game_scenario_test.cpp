// Two game instances (two engines) play a friend match to its end: the room
// manager each one keeps across scenes puts them in one room, the profiles
// cross, both load the match scene, and every shot of the breaker and of the
// other player is mirrored through the table's messages. Once through the
// in-process room service, once through the roomserver program on loopback,
// reached by the manager the boot made from the game's settings file.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "app/game_boot.h"
#include "engine/engine.h"
#include "engine/room/local_room_hub.h"
#include "match/match_table.h"
#include "match/online_match_component.h"
#include "match/online_match_test_support.h"
#include "match/room_manager.h"
#include "server/global_info.h"
#include "tests/loopback_game_server.h"
#include "tests/roomserver_process.h"

namespace pool {
namespace {

// What the game logs, kept to look for refused messages.
struct DropLog {
  std::vector<std::string> lines;
};
void Quiet(Engine& e) {
  DropLog& drops = e.Context<DropLog>();
  e.log().SetSink([&drops](LogLevel, const std::string& line) {
    drops.lines.push_back(line);
  });
}
std::string Drops(Engine& e) { return testing::UnexpectedDrops(e.Context<DropLog>().lines); }

// The in-process service: each engine gets a manager on a client of one hub,
// as the boot would make it.
struct InProcess {
  InProcess() : hub(room::RoomServiceLimits{}, &log) { log.SetSink([](LogLevel, const std::string&) {}); }
  std::unique_ptr<Engine> NewGame(int) {
    auto e = std::make_unique<Engine>();
    Quiet(*e);
    room::RoomClientOptions o;
    o.sendInterval = 0;
    o.log = &log;
    clients.push_back(std::make_unique<room::LocalRoomClient>(hub, o));
    RegisterMatchScene(*e, ShotSettings{});
    e->RegisterScene("MainLobby0", [](Engine&) {});
    Engine* raw = e.get();
    e->CreateObject("RoomManager").Add<RoomManagerComponent>(*clients.back());
    RoomManagerComponent::Find(*e)->hooks.loadScene = [raw](const std::string& scene) { raw->LoadScene(scene); };
    return e;
  }
  Log log;
  room::LocalRoomHub hub;
  std::vector<std::unique_ptr<room::RoomClient>> clients;
};

// The roomserver program and the game's own boot: each game reads a settings
// file that names the game server and the room service.
struct Roomserver {
  Roomserver() : server(LoopbackServerOptions{.masterKey = "ROOMKEY12345", .folderPrefix = "pool_online_"}) {}
  std::unique_ptr<Engine> NewGame(int n) {
    std::stringstream base;
    base << std::ifstream(server.WriteGameConfig()).rdbuf();
    const std::filesystem::path dir = server.dir / ("device" + std::to_string(n));
    std::filesystem::create_directories(dir);
    const std::string config = (dir / "pool.conf").string();
    std::ofstream(config) << base.str() << "room_host = 127.0.0.1\nroom_port = " << rooms.port() << "\n";
    auto e = std::make_unique<Engine>(GameEngineOptions(config));
    Quiet(*e);
    RegisterMatchScene(*e, ShotSettings{});
    EXPECT_TRUE(BootIntoLobby(*e, config));
    return e;
  }
  LoopbackGameServer server;
  testing::RoomserverProcess rooms;
};

// One game as the test drives it.
struct Game {
  Engine* e;
  RoomManager& manager() { return *RoomManagerComponent::Find(*e); }
  MatchTable* table() { return e->FindComponent<MatchTable>(); }
  Player& player() { return e->Context<Player>(); }
  CueController& cue() { return table()->cueController(); }
  CueShotChecker& checker() { return table()->cueShotChecker(); }
};

template <class Bed>
class OnlineGameScenario : public ::testing::Test {
 protected:
  void Step(int pauseMicros = 200) {
    for (auto* e : {a_.get(), b_.get()}) e->Step(0.02f);
    std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros));
  }
  // Waits on the other device pause 3 ms a frame: the games' clocks then run
  // at most about 7 times faster than the messages can, so a loaded machine
  // (the roomserver is a process of its own) does not run a turn clock out
  // while a message is on its way.
  template <class F>
  bool StepUntil(F done, int frames, int pauseMicros = 3000) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Step(pauseMicros);
    }
    return done();
  }

  Bed bed;
  std::unique_ptr<Engine> a_ = bed.NewGame(1);
  std::unique_ptr<Engine> b_ = bed.NewGame(2);
  Game a{a_.get()}, b{b_.get()};
};

class BedNames {
 public:
  template <class T>
  static std::string GetName(int) {
    return std::is_same_v<T, InProcess> ? "InProcess" : "Roomserver";
  }
};
using Beds = ::testing::Types<InProcess, Roomserver>;
TYPED_TEST_SUITE(OnlineGameScenario, Beds, BedNames);

TYPED_TEST(OnlineGameScenario, AFriendMatchIsPlayedToItsEndWithEveryShotMirrored) {
  auto& a = this->a;
  auto& b = this->b;
  ASSERT_NE(RoomManagerComponent::Find(*a.e), nullptr) << "the boot makes the room manager";
  RoomManager* kept = &a.manager();
  ASSERT_TRUE(this->StepUntil([&] { return a.manager().client().ReadyForRoom() && b.manager().client().ReadyForRoom(); },
                              5000));

  // The challenger makes the room, the friend joins; each loads the match when
  // the other's profile arrives.
  for (Game* g : {&a, &b}) g->e->Context<GlobalInfo>().game_type = static_cast<int32_t>(GameType::FriendMatch);
  a.manager().CreateRoom("Challenge_scenario", 2);
  ASSERT_TRUE(this->StepUntil([&] { return a.manager().client().room() != nullptr; }, 5000));
  b.manager().JoinRoom("Challenge_scenario");
  ASSERT_TRUE(this->StepUntil([&] { return a.table() && b.table(); }, 5000)) << "both load the match scene";
  EXPECT_EQ(&a.manager(), kept) << "the manager is kept across the scene change";
  ASSERT_EQ(a.player().player_type, PLAYER_TYPE::MASTER);
  ASSERT_EQ(b.player().player_type, PLAYER_TYPE::SLAVE);
  ASSERT_TRUE(this->StepUntil(
      [&] { return a.cue().CurrentFrame.GetString() == b.cue().CurrentFrame.GetString(); }, 5000))
      << "the breaker's rack goes over";

  std::mt19937 rng(77);
  std::uniform_real_distribution<float> spread(-0.2f, 0.2f), power(0.8f, 1.3f);
  int shots = 0;
  while (a.player().win == 0 && shots < 300) {
    Game& shooter = a.player().player_type == PLAYER_TYPE::MASTER ? a : b;
    Game& watcher = &shooter == &a ? b : a;
    ASSERT_EQ(watcher.player().player_type, PLAYER_TYPE::SLAVE) << "shot " << shots;
    const Frame& f = shooter.cue().CurrentFrame;
    const int target = shooter.cue().LowestBallInPlay();
    const float yaw = std::atan2(f.Balls[target].r.z - f.Balls[0].r.z, f.Balls[target].r.x - f.Balls[0].r.x) +
                      spread(rng);
    float degrees = yaw * 57.29578f;
    if (degrees < 0) degrees += 360;
    // An aim within a tenth of a degree of the last one sent sends nothing; turn a degree more.
    if (std::fabs(degrees - shooter.cue().cue_rot.y) < 0.5f) degrees += 1;
    shooter.cue().SetPivotAngles(Vec3(0, degrees, 0));
    ASSERT_TRUE(this->StepUntil(
        [&] { return std::fabs(watcher.cue().cue_rot.y - shooter.cue().PivotAngles().y) < 1e-3f; }, 3000))
        << "the aim did not reach the watcher, shot " << shots;
    ASSERT_EQ(shooter.player().player_type, PLAYER_TYPE::MASTER) << "the shooter's clock ran out, shot " << shots;

    const int ends = shooter.checker().turnEndCount;
    const int applied = watcher.checker().verdictsApplied;
    // The strike as the stroke raises it: from the table the views show after
    // the turn end (a re-rack, a cue ball back in hand), not the shot's last frame.
    shooter.cue().GenerateCurrentFrame();
    shooter.checker().OnShotCue(&shooter.cue().CurrentFrame, Vec3(std::cos(yaw), 0, std::sin(yaw)), power(rng),
                                spread(rng), spread(rng));
    ASSERT_TRUE(this->StepUntil(
        [&] {
          return shooter.checker().turnEndCount > ends && watcher.checker().verdictsApplied > applied &&
                 !watcher.checker().is_playing;
        },
        20000, 200))
        << "shot " << shots << " was not mirrored";
    ++shots;
    std::string why;
    ASSERT_TRUE(testing::SameTable(shooter.cue().CurrentFrame, watcher.cue().CurrentFrame, &why))
        << why << " after shot " << shots;
    EXPECT_EQ(shooter.player().ball_type, watcher.player().ball_type);
    EXPECT_EQ(shooter.player().win, -watcher.player().win);
    EXPECT_EQ(watcher.player().player_type == PLAYER_TYPE::MASTER, shooter.player().turn_change) << "shot " << shots;
  }
  EXPECT_NE(a.player().win, 0) << "the match ended within " << shots << " shots";
  EXPECT_EQ(a.player().win, -b.player().win);
  EXPECT_GT(shots, 1);
  for (Game* g : {&a, &b}) {
    OnlineMatchComponent* c = g->e->FindComponent<OnlineMatchComponent>();
    ASSERT_TRUE(c && c->link());
    EXPECT_EQ(Drops(*g->e), "");
  }

  // Leaving the match lets go of the manager, which stays.
  a.e->LoadScene("MainLobby0");
  this->Step();
  EXPECT_EQ(&a.manager(), kept);
  EXPECT_FALSE(a.manager().hooks.onMatchCall);
  EXPECT_FALSE(a.manager().hooks.syncFrame);
}

}  // namespace
}  // namespace pool
