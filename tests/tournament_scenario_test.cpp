// A tournament as a player plays it: the device boots from its settings file,
// logs in as a guest on a real game server and presses the first cup; the
// chart joins the quarter-final room of the roomserver program, the master
// (this device) seats seven of the server's computer players, and each
// count-down loads the match scene, whose search starts against the paired
// computer player. Each match is ended as won, its result popup goes back to
// the chart, and after the final the champion popup leads to the lobby. The
// server's bracket holds the seven results the device's bracket holds.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "app/account_services.h"
#include "app/default_value_for_game.h"
#include "app/game_boot.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "match/match_table.h"
#include "match/tournament_link.h"
#include "match/room_manager.h"
#include "rules/player.h"
#include "server/global_info.h"
#include "server/request_context.h"
#include "social/chart_screen.h"
#include "social/net_bracket_server.h"
#include "social/tournament.h"
#include "tests/loopback_game_server.h"
#include "tests/roomserver_process.h"

namespace pool {
namespace {

class TournamentScenario : public ::testing::Test {
 protected:
  TournamentScenario() : server(LoopbackServerOptions{.masterKey = "BRACKETKEY42", .folderPrefix = "pool_bracket_"}) {
    std::stringstream base;
    base << std::ifstream(server.WriteGameConfig()).rdbuf();
    const std::filesystem::path dir = server.dir / "device1";
    std::filesystem::create_directories(dir);
    const std::string config = (dir / "pool.conf").string();
    std::ofstream(config) << base.str() << "room_host = 127.0.0.1\nroom_port = " << rooms.port() << "\n";
    engine = std::make_unique<Engine>(GameEngineOptions(config));
    engine->log().SetSink([this](LogLevel, const std::string& line) { lines.push_back(line); });
    engine->prefs().SetInt(std::string(DefaultValueForGame::prefs_tutorialShown), 1);
    engine->prefs().SetInt(std::string(DefaultValueForGame::prefs_OneBallTutorialShown), 1);
    RegisterMatchScene(*engine, ShotSettings{});
    booted = BootIntoLobby(*engine, config);
  }
  Engine& e() { return *engine; }
  Tournament& t() { return engine->Context<Tournament>(); }
  GlobalInfo& info() { return engine->Context<GlobalInfo>(); }
  bool Shown(const std::string& name) { return engine->Find(name) != nullptr; }
  bool Press(const std::string& name) {
    SceneObject* o = engine->Find(name);
    Button* b = o != nullptr ? o->Get<Button>() : nullptr;
    if (b == nullptr || !b->IsInteractable()) return false;
    b->onClick.Invoke();
    return true;
  }
  /// Frames until `done`, at most `frames`; each waits a little real time so the servers keep pace.
  bool StepUntil(const std::function<bool()>& done, int frames, int pauseMicros = 300) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      engine->Step(0.02f);
      if (pauseMicros > 0) std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros));
    }
    return done();
  }

  LoopbackGameServer server;
  testing::RoomserverProcess rooms;
  std::unique_ptr<Engine> engine;
  std::vector<std::string> lines;
  bool booted = false;
};

TEST_F(TournamentScenario, APersonPlaysTheBracketAgainstTheServersComputerPlayersToTheChampion) {
  ASSERT_TRUE(booted);
  RoomManager* rm = RoomManagerComponent::Find(e());
  ASSERT_NE(rm, nullptr);
  ASSERT_TRUE(StepUntil([&] { return Shown("MMLogin") && rm->client().ReadyForRoom(); }, 5000));
  ASSERT_TRUE(Press("PlayAsGuest"));
  ASSERT_TRUE(StepUntil([&] { return Shown("MMLoggedIN") && Shown("tournamentButton"); }, 5000));
  ASSERT_TRUE(StepUntil([&] { return e().Context<AccountHub>().services->Settled(); }, 5000));
  const int32_t coins = info().coin;
  ASSERT_TRUE(Press("tournamentButton"));
  ASSERT_TRUE(StepUntil([&] { return Shown("TourCard1"); }, 100));
  e().Step(0.02f);
  ASSERT_TRUE(Press("TourCard1"));
  ASSERT_TRUE(StepUntil([&] { return e().activeSceneName() == "ChartScene"; }, 500));
  ASSERT_TRUE(StepUntil([&] { return t().SeatsTaken() == 8; }, 3000)) << "seven computer players seated";
  EXPECT_EQ(t().pos, 0);
  EXPECT_NE(t().t_id, -1);
  EXPECT_LT(info().coin, coins) << "the entry fee was taken";
  for (int s = 1; s < 8; ++s) EXPECT_TRUE(t().userList[static_cast<size_t>(s)]->ai) << s;
  // During the count-down a computer slot's avatar opens that computer's profile from the server.
  ASSERT_TRUE(Press("Slot5"));
  ASSERT_TRUE(StepUntil([&] {
    SceneObject* n = e().Find("NickName");
    return n != nullptr && n->Get<Text>() != nullptr && n->Get<Text>()->text == t().userList[5]->Nickname;
  }, 120)) << "the profile window shows the computer player's server profile";

  for (int stage = 0; stage < 3; ++stage) {
    ASSERT_TRUE(StepUntil([&] { return e().activeSceneName() == "Game0" && e().FindComponent<MatchTable>(); }, 12000))
        << "stage " << stage;
    EXPECT_EQ(info().game_type, static_cast<int32_t>(GameType::Tournament));
    EXPECT_EQ(info().opponentProfile.user_id, t().userList[static_cast<size_t>(t().opponentPos)]->user_id);
    // Let the search start the match, then end it as won.
    StepUntil([] { return false; }, 400, 0);
    if (stage == 0) {
      // A potted ball goes to the game server's bracket under the player's slot.
      e().Context<TournamentLink>().setTournamentBall(t().pos, 0, 3);
      // Requests travel side by side: the read goes once the write is answered.
      ASSERT_TRUE(StepUntil([&] { return e().Context<AccountHub>().services->Settled(); }, 500));
      const GameServerLink& link = e().Context<GameServerLink>();
      NetBracketServer books(*link.Hub(), *link.Context(), t(), e().Context<Player>());
      std::optional<std::vector<BracketServer::Ball>> stored;
      books.GetTournamentBall(t().t_id, [&](std::vector<BracketServer::Ball> list) { stored = std::move(list); });
      ASSERT_TRUE(StepUntil([&] { return stored.has_value(); }, 500));
      EXPECT_EQ(*stored, (std::vector<BracketServer::Ball>{{t().pos, 0, 3}}));
    }
    e().Context<Player>().win = 1;
    const bool back = StepUntil([&] { return e().activeSceneName() == "ChartScene"; }, 2000);
    ASSERT_TRUE(back) << "back to the chart";
  }
  ASSERT_TRUE(StepUntil([&] {
    SceneObject* w = e().Find("WinnerUI");
    return w != nullptr && w->activeFlag();
  }, 6000));
  EXPECT_EQ(t().userList[14]->user_id, info().myProfile.user_id);
  EXPECT_EQ(info().tournamentWin, 1);
  ASSERT_TRUE(StepUntil([&] { return e().activeSceneName() == "MainLobby0"; }, 1000)) << "the popup leads to the lobby";
}

// Two people entering the same cup together sit side by side, meet in the
// pair's match room and play each other; the winner goes on against the
// computer players, the loser watches, and both see the same champion.
TEST_F(TournamentScenario, TwoPartnersMeetInTheirMatchRoomAndBothSeeTheChampion) {
  ASSERT_TRUE(booted);
  // The second device, with its own settings file.
  std::stringstream base;
  base << std::ifstream(server.WriteGameConfig()).rdbuf();
  const std::filesystem::path dir = server.dir / "device2";
  std::filesystem::create_directories(dir);
  const std::string config = (dir / "pool.conf").string();
  std::ofstream(config) << base.str() << "room_host = 127.0.0.1\nroom_port = " << rooms.port() << "\n";
  Engine second(GameEngineOptions(config));
  second.log().SetSink([](LogLevel, const std::string&) {});
  second.prefs().SetInt(std::string(DefaultValueForGame::prefs_tutorialShown), 1);
  second.prefs().SetInt(std::string(DefaultValueForGame::prefs_OneBallTutorialShown), 1);
  RegisterMatchScene(second, ShotSettings{});
  ASSERT_TRUE(BootIntoLobby(second, config));
  std::vector<Engine*> both{engine.get(), &second};
  auto step = [&](const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      for (Engine* x : both) x->Step(0.02f);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return done();
  };
  auto press = [](Engine& x, const std::string& name) {
    SceneObject* o = x.Find(name);
    Button* b = o != nullptr ? o->Get<Button>() : nullptr;
    if (b == nullptr || !b->IsInteractable()) return false;
    b->onClick.Invoke();
    return true;
  };
  for (Engine* x : both) {
    RoomManager* rm = RoomManagerComponent::Find(*x);
    ASSERT_TRUE(step([&] { return x->Find("MMLogin") && rm->client().ReadyForRoom(); }, 5000));
    ASSERT_TRUE(press(*x, "PlayAsGuest"));
    ASSERT_TRUE(step([&] { return x->Find("MMLoggedIN") && x->Context<AccountHub>().services->Settled(); }, 5000));
    ASSERT_TRUE(press(*x, "tournamentButton"));
    step([] { return false; }, 2);
  }
  // The second must be in the room before the master's wait for computer
  // players ends. That wait is engine time and the fee and the join are real
  // time, so on a loaded machine each device goes on alone until it is in.
  auto inBracketRoom = [](Engine& x) {
    const room::RoomState* r = RoomManagerComponent::Find(x)->client().room();
    return r != nullptr && r->name.rfind("TournamentV1_", 0) == 0;
  };
  auto stepOne = [](Engine& x, const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames && !done(); ++i) {
      x.Step(0.02f);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return done();
  };
  for (Engine* x : both) {
    ASSERT_TRUE(press(*x, "TourCard1"));
    ASSERT_TRUE(stepOne(*x, [&] { return inBracketRoom(*x); }, 5000));
  }
  Tournament& ta = engine->Context<Tournament>();
  Tournament& tb = second.Context<Tournament>();
  ASSERT_TRUE(step([&] { return ta.SeatsTaken() == 8 && tb.SeatsTaken() == 8; }, 3000));
  EXPECT_EQ(Tournament::Partner(ta.pos), tb.pos) << "side by side";
  ASSERT_TRUE(step([&] { return engine->activeSceneName() == "Game0" && second.activeSceneName() == "Game0"; }, 1000));
  EXPECT_TRUE(ta.IsMatch);
  EXPECT_TRUE(tb.IsMatch);
  EXPECT_EQ(ta.GetMatchRoom(), tb.GetMatchRoom());
  // They meet in the pair's room, the lower slot as master.
  RoomManager* ra = RoomManagerComponent::Find(*engine);
  RoomManager* rb = RoomManagerComponent::Find(second);
  ASSERT_TRUE(step([&] {
    return ra->client().room() && rb->client().room() && ra->client().room()->name == ta.GetMatchRoom() &&
           rb->client().room()->name == ta.GetMatchRoom() && ra->client().room()->playerCount() == 2;
  }, 3000));
  auto started = [](Engine& x) {
    MatchTable* table = x.FindComponent<MatchTable>();
    return table != nullptr && table->cueController().started;
  };
  ASSERT_TRUE(step([&] { return started(*engine) && started(second); }, 4000)) << "the match starts on both";
  step([] { return false; }, 50);
  // The lower slot wins; the other device gets the result through the room.
  Engine& winner = ta.pos < tb.pos ? *engine : second;
  winner.Context<Player>().win = 1;
  const bool back = step([&] { return engine->activeSceneName() == "ChartScene" && second.activeSceneName() == "ChartScene"; }, 2000);
  ASSERT_TRUE(back);
  for (int stage = 1; stage < 3; ++stage) {
    const bool next = step([&] { return winner.activeSceneName() == "Game0" && winner.FindComponent<MatchTable>(); }, 12000);
    ASSERT_TRUE(next);
    step([] { return false; }, 400);
    winner.Context<Player>().win = 1;
    ASSERT_TRUE(step([&] { return winner.activeSceneName() == "ChartScene"; }, 2000));
  }
  auto champion = [](Engine& x) {
    SceneObject* w = x.Find("WinnerUI");
    return w != nullptr && w->activeFlag();
  };
  ASSERT_TRUE(step([&] { return champion(*engine) && champion(second); }, 8000));
  EXPECT_EQ(ta.userList[14]->user_id, tb.userList[14]->user_id);
  EXPECT_EQ(ta.winner, tb.winner);
  EXPECT_EQ(winner.Context<GlobalInfo>().tournamentWin, 1);
}

}  // namespace
}  // namespace pool
