// Two logged-in game instances play a friend match through the roomserver
// program, with a real game server on loopback: each device's entry fee is
// charged once when the start sequence ends, the result is reported once on
// each side (the winner paid its prize), and the balances in each game state
// agree with the server's database.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/account_services.h"
#include "app/game_boot.h"
#include "app/game_manager.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "match/match_server.h"
#include "match/match_table.h"
#include "match/room_manager.h"
#include "rules/player.h"
#include "server/game_type.h"
#include "server/global_info.h"
#include "tests/loopback_game_server.h"
#include "tests/roomserver_process.h"

namespace pool {
namespace {

class OnlineFeeScenario : public ::testing::Test {
 protected:
  std::unique_ptr<Engine> NewGame(int n) {
    std::stringstream base;
    base << std::ifstream(server_.WriteGameConfig()).rdbuf();
    const std::filesystem::path dir = server_.dir / ("device" + std::to_string(n));
    std::filesystem::create_directories(dir);
    const std::string config = (dir / "pool.conf").string();
    std::ofstream(config) << base.str() << "room_host = 127.0.0.1\nroom_port = " << rooms_.port() << "\n";
    auto e = std::make_unique<Engine>(GameEngineOptions(config));
    e->log().SetSink([](LogLevel, const std::string&) {});
    // Both tutorials are behind these players: the login opens the lobby.
    e->prefs().SetInt("OneBallTutorial", 1);
    e->prefs().SetInt("TutorialShown", 1);
    RegisterMatchScene(*e, ShotSettings{});
    EXPECT_TRUE(BootIntoLobby(*e, config));
    return e;
  }
  void Step() {
    for (Engine* e : {a_.get(), b_.get()}) {
      if (AccountServices* s = e->Context<AccountHub>().services.get()) s->Wait(1);
      e->Step(0.02f);
    }
  }
  /// Frames until `done` holds, at most `frames` of them or 30 s of real time.
  template <class F>
  bool StepUntil(F done, int frames) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int i = 0; i < frames && std::chrono::steady_clock::now() < until; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  static bool LoggedIn(Engine& e) { return GameManager::statics(e).loggedIn; }
  static RoomManager& Rooms(Engine& e) { return *RoomManagerComponent::Find(e); }
  static GlobalInfo& Info(Engine& e) { return e.Context<GlobalInfo>(); }
  void GuestLogin(Engine& e) {
    // The first lobby tries a silent sign-in first; the login view takes presses once it failed.
    ASSERT_TRUE(StepUntil(
        [&] {
          SceneObject* guest = e.Find("PlayAsGuest");
          return guest != nullptr && e.Find("MMLogin") != nullptr && e.Find("loginGrayOut") == nullptr &&
                 guest->Get<Button>()->IsInteractable() && e.Context<AccountHub>().services->Settled();
        },
        3000));
    Step();
    e.Find("PlayAsGuest")->Get<Button>()->onClick.Invoke();
    ASSERT_TRUE(StepUntil([&] { return LoggedIn(e) && e.Find("MMLoggedIN") != nullptr; }, 5000))
        << (e.Find("Message") && e.Find("Message")->Get<Text>() ? e.Find("Message")->Get<Text>()->text : "no dialog")
        << " logged in " << LoggedIn(e) << " scene " << e.activeSceneName();
  }

  LoopbackGameServer server_{LoopbackServerOptions{.masterKey = "FEEKEY123456", .folderPrefix = "pool_online_fee_"}};
  testing::RoomserverProcess rooms_;
  std::unique_ptr<Engine> a_ = NewGame(1);
  std::unique_ptr<Engine> b_ = NewGame(2);
};

TEST_F(OnlineFeeScenario, AFriendMatchChargesEachFeeOnceAndPaysTheWinnerOnce) {
  Engine& a = *a_;
  Engine& b = *b_;
  GuestLogin(a);
  GuestLogin(b);
  const int32_t idA = Info(a).myProfile.user_id, idB = Info(b).myProfile.user_id;
  ASSERT_NE(idA, idB);
  const int32_t coinA = Info(a).coin, coinB = Info(b).coin;
  ASSERT_TRUE(StepUntil([&] { return Rooms(a).client().ReadyForRoom() && Rooms(b).client().ReadyForRoom(); }, 5000));

  // A friend challenge of tier 1 (fee 50, prize 100).
  for (Engine* e : {&a, &b}) {
    Info(*e).game_type = static_cast<int32_t>(GameType::FriendMatch);
    Info(*e).bet_index = 1;
  }
  Rooms(a).CreateRoom("Challenge_fee", 2);
  ASSERT_TRUE(StepUntil([&] { return Rooms(a).client().room() != nullptr; }, 5000));
  Rooms(b).JoinRoom("Challenge_fee");
  ASSERT_TRUE(StepUntil([&] { return MatchServerOf(a) && MatchServerOf(b); }, 5000)) << "both load the match";
  MatchServer& serverA = *MatchServerOf(a);
  MatchServer& serverB = *MatchServerOf(b);
  ASSERT_TRUE(StepUntil([&] { return serverA.started() && serverB.started(); }, 8000))
      << "the start sequence asks for the fee and goes on with the reply";
  ASSERT_TRUE(StepUntil([&] { return a.Context<ShotInstances>().cueController->started; }, 3000));
  EXPECT_EQ(serverA.gameStartsSent, 1);
  EXPECT_EQ(serverB.gameStartsSent, 1);
  EXPECT_EQ(Info(a).coin, coinA - 50);
  EXPECT_EQ(Info(b).coin, coinB - 50);
  EXPECT_EQ(server_.Stored("coin", idA), coinA - 50);
  EXPECT_EQ(server_.Stored("coin", idB), coinB - 50);

  // The first device wins; the other hears of it and records its loss.
  a.Context<Player>().win = 1;
  ASSERT_TRUE(StepUntil([&] { return serverA.replyReceived() && serverB.replyReceived(); }, 5000));
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_EQ(serverA.gameEndsSent, 1);
  EXPECT_EQ(serverB.gameEndsSent, 1);
  EXPECT_EQ(b.Context<Player>().win, -1);
  EXPECT_TRUE(serverA.resultShown() && serverB.resultShown()) << "each result screen follows its reply";
  const int32_t afterA = coinA - 50 + 100 + serverA.curPhp.levelBonus + serverA.curPhp.coin_bonus;
  const int32_t afterB = coinB - 50 + serverB.curPhp.levelBonus + serverB.curPhp.coin_bonus;
  EXPECT_EQ(Info(a).coin, afterA);
  EXPECT_EQ(Info(b).coin, afterB);
  EXPECT_EQ(server_.Stored("coin", idA), afterA);
  EXPECT_EQ(server_.Stored("coin", idB), afterB);
  EXPECT_EQ(Info(a).winCnt, 1);
  EXPECT_EQ(Info(b).winCnt, 0);
  EXPECT_EQ(Info(a).playCnt, 1);
  EXPECT_EQ(Info(b).playCnt, 1);
  EXPECT_EQ(a.prefs().GetInt("WinCountForSpin"), 1);
  EXPECT_EQ(b.prefs().GetInt("WinCountForSpin"), 0);
}

}  // namespace
}  // namespace pool
