// The random match from the lobby, as a player starts it: two devices boot
// from their own settings files, log in as guests on a real game server,
// open the stake panel and press the first card. Each match scene searches
// the tier's rooms of the roomserver program, they meet, break as master and
// slave, chat, and play a whole 8-ball match with every shot mirrored; each
// device reports its one result to the game server. A device alone on the
// service falls back to the computer, which then plays its own turns.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

#include "app/account_services.h"
#include "app/default_value_for_game.h"
#include "app/game_boot.h"
#include "engine/engine.h"
#include "engine/ui/pictures.h"
#include "engine/ui/widgets.h"
#include "match/boost_buttons.h"
#include "match/match_server.h"
#include "match/match_table.h"
#include "match/online_match_test_support.h"
#include "match/online_screens.h"
#include "match/room_manager.h"
#include "match/window/match_view.h"
#include "match/window/online_match_view.h"
#include "rules/player.h"
#include "server/global_info.h"
#include "tests/loopback_game_server.h"
#include "tests/roomserver_process.h"

namespace pool {
namespace {

// One device: its engine booted into the lobby from its own settings file.
struct Device {
  /// `window` builds the match scene the window shows (drawn by nobody here).
  Device(const LoopbackGameServer& server, int roomPort, int n, bool window = false) {
    std::stringstream base;
    base << std::ifstream(server.WriteGameConfig()).rdbuf();
    const std::filesystem::path dir = server.dir / ("device" + std::to_string(n));
    std::filesystem::create_directories(dir);
    const std::string config = (dir / "pool.conf").string();
    std::ofstream(config) << base.str() << "room_host = 127.0.0.1\nroom_port = " << roomPort << "\n";
    engine = std::make_unique<Engine>(GameEngineOptions(config));
    engine->log().SetSink([this](LogLevel, const std::string& line) { lines.push_back(line); });
    // The first-match tutorials are behind the player: the cards are open.
    engine->prefs().SetInt(std::string(DefaultValueForGame::prefs_tutorialShown), 1);
    engine->prefs().SetInt(std::string(DefaultValueForGame::prefs_OneBallTutorialShown), 1);
    if (window) RegisterWindowMatchScene(*engine, ShotSettings{}, {});
    else RegisterMatchScene(*engine, ShotSettings{});
    booted = BootIntoLobby(*engine, config);
  }
  Engine& e() { return *engine; }
  GlobalInfo& info() { return engine->Context<GlobalInfo>(); }
  Player& player() { return engine->Context<Player>(); }
  MatchTable* table() { return engine->FindComponent<MatchTable>(); }
  CueController& cue() { return table()->cueController(); }
  CueShotChecker& checker() { return table()->cueShotChecker(); }
  OnlineScreens* screens() { return engine->Context<OnlineScreenInstances>().screens; }
  RoomManager* rooms() { return RoomManagerComponent::Find(*engine); }
  bool Shown(const std::string& name) { return engine->Find(name) != nullptr; }
  /// The text of a shown text object; empty when it is not shown.
  std::string TextOf(const std::string& name) {
    SceneObject* o = engine->Find(name);
    Text* t = o != nullptr ? o->Get<Text>() : nullptr;
    return t != nullptr ? t->text : "";
  }
  /// Presses a shown, interactable button by its object's name.
  bool Press(const std::string& name) {
    SceneObject* o = engine->Find(name);
    Button* b = o != nullptr ? o->Get<Button>() : nullptr;
    if (b == nullptr || !b->IsInteractable()) return false;
    b->onClick.Invoke();
    return true;
  }
  std::unique_ptr<Engine> engine;
  std::vector<std::string> lines;
  bool booted = false;
};

class RandomMatchScenario : public ::testing::Test {
 protected:
  RandomMatchScenario() : server(LoopbackServerOptions{.masterKey = "RANDOMKEY123", .folderPrefix = "pool_random_"}) {}

  std::unique_ptr<Device> NewDevice(bool window = false) {
    auto d = std::make_unique<Device>(server, rooms.port(), ++devices_, window);
    EXPECT_TRUE(d->booted);
    return d;
  }
  void Step(const std::vector<Device*>& all, int pauseMicros) {
    for (Device* d : all) d->e().Step(0.02f);
    std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros));
  }
  /// Frames of every device until `done`, at most `frames`; each frame waits a
  /// little real time, so the servers' answers keep pace with the engine clocks.
  bool StepUntil(const std::vector<Device*>& all, const std::function<bool()>& done, int frames,
                 int pauseMicros = 1000) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Step(all, pauseMicros);
    }
    return done();
  }
  /// The lobby's road to the stake panel: the guest login, then the play button.
  void LogInAndOpenTheStakes(Device& d, const std::vector<Device*>& all) {
    ASSERT_TRUE(StepUntil(all, [&] { return d.Shown("MMLogin") && d.rooms()->client().ReadyForRoom(); }, 5000));
    ASSERT_TRUE(d.Press("PlayAsGuest"));
    ASSERT_TRUE(StepUntil(all, [&] { return d.Shown("MMLoggedIN") && d.Shown("play1vs1"); }, 5000));
    ASSERT_TRUE(StepUntil(all, [&] { return d.e().Context<AccountHub>().services->Settled(); }, 5000));
    ASSERT_TRUE(d.Press("play1vs1"));
    Step(all, 0);
    Step(all, 0);
  }
  /// The lobby's road to the search: the guest login, then the stake panel's first card.
  void LogInAndPressTheFirstCard(Device& d, const std::vector<Device*>& all) {
    LogInAndOpenTheStakes(d, all);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(d.Press("Card1"));
  }

  LoopbackGameServer server;
  testing::RoomserverProcess rooms;

 private:
  int devices_ = 0;
};

TEST_F(RandomMatchScenario, TwoPlayersMeetFromTheLobbyAndPlayAWholeMatchMirrored) {
  auto ann = NewDevice();
  auto bob = NewDevice();
  const std::vector<Device*> all{ann.get(), bob.get()};
  LogInAndPressTheFirstCard(*ann, all);
  // The second player presses once the first one's room is there and joins the
  // room the list shows (two presses at the same moment: below).
  ASSERT_TRUE(StepUntil(all, [&] { return ann->rooms()->client().room() != nullptr; }, 3000))
      << "the first search makes its room";
  LogInAndPressTheFirstCard(*bob, all);
  for (Device* d : all) {
    EXPECT_FALSE(d->e().Context<NextMatch>().settings.computerOpponent) << "with a room service the scene searches";
  }
  const int32_t annCoins = ann->info().coin, bobCoins = bob->info().coin;

  ASSERT_TRUE(StepUntil(all, [&] { return ann->screens() && bob->screens(); }, 3000)) << "both match scenes search";
  ASSERT_TRUE(StepUntil(all, [&] { return ann->player().IsNet() && bob->player().IsNet(); }, 3000))
      << "they meet in one room of tier 1";
  EXPECT_EQ(ann->info().opponentProfile.Nickname, bob->info().myProfile.Nickname);
  EXPECT_EQ(bob->info().opponentProfile.Nickname, ann->info().myProfile.Nickname);
  EXPECT_FALSE(ann->rooms()->aiConnected);
  EXPECT_FALSE(ann->info().opponentProfile.ai) << "the computer drawn at the press stands down";
  ASSERT_TRUE(StepUntil(all, [&] { return ann->cue().started && bob->cue().started; }, 3000))
      << "the start sequence hands the tables over";
  Device& master = ann->player().player_type == PLAYER_TYPE::MASTER ? *ann : *bob;
  Device& slave = &master == ann.get() ? *bob : *ann;
  EXPECT_EQ(slave.player().player_type, PLAYER_TYPE::SLAVE);
  EXPECT_TRUE(RoomManager::RandomRoomTier(master.rooms()->client().room()->name) == 1);

  // A chat line each way.
  master.screens()->hudChat().SendText("Good luck");
  ASSERT_TRUE(StepUntil(all, [&] { return slave.screens()->chat().playerReceivedText == "Good luck"; }, 500));
  slave.screens()->hudChat().SendText("You too");
  ASSERT_TRUE(StepUntil(all, [&] { return master.screens()->chat().playerReceivedText == "You too"; }, 500));

  std::mt19937 rng(5);
  std::uniform_real_distribution<float> spread(-0.2f, 0.2f), power(0.8f, 1.3f);
  int shots = 0;
  while (ann->player().win == 0 && shots < 300) {
    Device& shooter = ann->player().player_type == PLAYER_TYPE::MASTER ? *ann : *bob;
    Device& watcher = &shooter == ann.get() ? *bob : *ann;
    ASSERT_EQ(watcher.player().player_type, PLAYER_TYPE::SLAVE) << "shot " << shots;
    const Frame& f = shooter.cue().CurrentFrame;
    const int target = shooter.cue().LowestBallInPlay();
    const float yaw =
        std::atan2(f.Balls[target].r.z - f.Balls[0].r.z, f.Balls[target].r.x - f.Balls[0].r.x) + spread(rng);
    float degrees = yaw * 57.29578f;
    if (degrees < 0) degrees += 360;
    // An aim within a tenth of a degree of the last one sent sends nothing; turn a degree more.
    if (std::fabs(degrees - shooter.cue().cue_rot.y) < 0.5f) degrees += 1;
    shooter.cue().SetPivotAngles(Vec3(0, degrees, 0));
    ASSERT_TRUE(StepUntil(
        all, [&] { return std::fabs(watcher.cue().cue_rot.y - shooter.cue().PivotAngles().y) < 1e-3f; }, 3000))
        << "the aim did not reach the watcher, shot " << shots;
    const int ends = shooter.checker().turnEndCount;
    const int applied = watcher.checker().verdictsApplied;
    // The strike as the stroke raises it: from the table the views show after
    // the turn end (a re-rack, a cue ball back in hand), not the shot's last frame.
    shooter.cue().GenerateCurrentFrame();
    shooter.checker().OnShotCue(&shooter.cue().CurrentFrame, Vec3(std::cos(yaw), 0, std::sin(yaw)), power(rng),
                                spread(rng), spread(rng));
    ASSERT_TRUE(StepUntil(
        all,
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
    EXPECT_EQ(shooter.player().win, -watcher.player().win);
  }
  ASSERT_NE(ann->player().win, 0) << "the match ended within " << shots << " shots";
  EXPECT_EQ(ann->player().win, -bob->player().win);

  // Each device reports its one result; the winner gets the tier's prize. The
  // devices are watched together: each report is caught as it is sent on the
  // match's server share, which outlives its scene.
  std::vector<bool> reported(all.size(), false);
  ASSERT_TRUE(StepUntil(
      all,
      [&] {
        bool every = true;
        for (size_t i = 0; i < all.size(); ++i) {
          const std::shared_ptr<MatchServer>& report = all[i]->e().Context<MatchServerInstances>().current;
          if (report != nullptr && report->resultSent()) reported[i] = true;
          every = every && reported[i] && all[i]->e().Context<AccountHub>().services->Settled();
        }
        return every;
      },
      5000))
      << "the results reached the game server";
  for (Device* d : all) EXPECT_EQ(d->info().playCnt, 1);
  Device& winner = ann->player().win > 0 ? *ann : *bob;
  Device& loser = &winner == ann.get() ? *bob : *ann;
  const int32_t winnerBefore = &winner == ann.get() ? annCoins : bobCoins;
  const int32_t loserBefore = &loser == ann.get() ? annCoins : bobCoins;
  EXPECT_EQ(server.Stored("coin", winner.info().myProfile.user_id), winnerBefore - 50 + 100);
  EXPECT_EQ(server.Stored("coin", loser.info().myProfile.user_id), loserBefore - 50);
  EXPECT_EQ(winner.info().winCnt, 1);
  EXPECT_EQ(loser.info().winCnt, 0);
  for (Device* d : all) EXPECT_EQ(testing::UnexpectedDrops(d->lines), "") << d->info().myProfile.Nickname;
}

// The window's match scene of the same road: what each player sees from the
// search to the game-end popup, and the chat's buttons pressed.
TEST_F(RandomMatchScenario, TheWindowShowsTheSearchBothPlayersTheChatABoostAndTheGameEndPopup) {
  auto ann = NewDevice(/*window=*/true);
  auto bob = NewDevice(/*window=*/true);
  const std::vector<Device*> all{ann.get(), bob.get()};
  LogInAndPressTheFirstCard(*ann, all);
  ASSERT_TRUE(StepUntil(all, [&] { return ann->rooms()->client().room() != nullptr && ann->screens(); }, 3000));
  Step(all, 0);
  EXPECT_TRUE(ann->Shown("VersusPopup"));
  EXPECT_TRUE(ann->Shown("SearchSpinner")) << "the spinner turns while the search runs";
  EXPECT_EQ(ann->TextOf("PopupTitle"), "Searching for an opponent...");
  EXPECT_EQ(ann->TextOf("PopupPlayerName"), ann->info().myProfile.Nickname);
  EXPECT_FALSE(ann->Shown("ResultPanel"));

  LogInAndPressTheFirstCard(*bob, all);
  // A picture Ann's game holds under Bob's avatar name is what her popup shows of him.
  RgbaPicture photo;
  photo.width = photo.height = 2;
  photo.rgba.assign(16, 200);
  ASSERT_TRUE(ann->e().Context<UiPictures>().Put(bob->info().myProfile.avatar, photo));
  ASSERT_TRUE(StepUntil(all, [&] { return ann->player().IsNet() && bob->player().IsNet(); }, 3000));
  ASSERT_TRUE(
      StepUntil(all, [&] { return ann->screens()->search().isFound && bob->screens()->search().isFound; }, 3000));
  Step(all, 0);
  for (Device* d : all) {
    Device& other = d == ann.get() ? *bob : *ann;
    EXPECT_EQ(d->TextOf("PopupOpponentName"), other.info().myProfile.Nickname) << "the versus popup names the opponent";
    EXPECT_EQ(d->TextOf("PopupOpponentLevel"), "Level " + std::to_string(other.info().myProfile.level));
    EXPECT_EQ(d->TextOf("PopupPlayerLevel"), "Level " + std::to_string(d->info().myProfile.level));
  }
  EXPECT_EQ(ann->e().Find("PopupOpponentAvatar")->Get<Image>()->sprite, bob->info().myProfile.avatar);
  EXPECT_EQ(bob->e().Find("PopupOpponentAvatar")->Get<Image>()->sprite, "circle") << "no picture: the disc";
  ASSERT_TRUE(StepUntil(all, [&] { return ann->cue().started && bob->cue().started; }, 3000));
  Step(all, 0);
  Device& master = ann->player().player_type == PLAYER_TYPE::MASTER ? *ann : *bob;
  Device& slave = &master == ann.get() ? *bob : *ann;
  for (Device* d : all) {
    Device& other = d == ann.get() ? *bob : *ann;
    EXPECT_FALSE(d->Shown("VersusPopup")) << "the popup goes at the break";
    EXPECT_EQ(d->TextOf("PlayerName"), d->info().myProfile.Nickname);
    EXPECT_EQ(d->TextOf("OpponentName"), other.info().myProfile.Nickname) << "no \"Player 2\" online";
    EXPECT_TRUE(d->Shown("PlayerBarAvatar") && d->Shown("OpponentBarAvatar"));
    EXPECT_EQ(d->TextOf("TurnText"), master.info().myProfile.Nickname + " to break");
  }

  // The chat: the button opens the grid, an emoji and a quick text reach the other side's bubbles.
  ASSERT_TRUE(StepUntil(all, [&] { return slave.Shown("ChatButton"); }, 500)) << "the chat button shows in the match";
  ASSERT_TRUE(slave.Press("ChatButton"));
  Step(all, 0);
  ASSERT_TRUE(slave.Shown("ChatPanel"));
  ASSERT_TRUE(slave.Press("Emoji3"));
  Step(all, 0);
  EXPECT_FALSE(slave.Shown("ChatPanel")) << "sending closes the panel";
  EXPECT_EQ(slave.TextOf("PlayerEmojiBubbleText"), OnlineMatchView::kEmoji[3]);
  ASSERT_TRUE(StepUntil(all, [&] { return master.Shown("OpponentEmojiBubble"); }, 500));
  Step(all, 30);
  EXPECT_EQ(master.TextOf("OpponentEmojiBubbleText"), OnlineMatchView::kEmoji[3]);
  ASSERT_TRUE(slave.Press("ChatButton"));
  Step(all, 0);
  ASSERT_TRUE(slave.Press("QuickText1"));
  ASSERT_TRUE(StepUntil(all, [&] { return master.TextOf("OpponentTextBubbleText") == "Nice shot!"; }, 500));
  ASSERT_TRUE(StepUntil(all, [&] { return !master.Shown("OpponentTextBubble"); }, 400)) << "a bubble goes after 3 s";
  EXPECT_TRUE(slave.cue().canControll) << "the chat closed by sending gives the aim back";

  // The chat is one of the in-match panels: open, it stops the aim and keeps the boost panel shut.
  ASSERT_TRUE(master.Press("ChatButton"));
  Step(all, 0);
  ASSERT_TRUE(master.Shown("ChatPanel"));
  EXPECT_FALSE(master.cue().canControll);
  ASSERT_TRUE(master.Press("ShowBoostsButton"));
  Step(all, 0);
  EXPECT_FALSE(master.Shown("BoostPanel")) << "not while the chat is open";
  ASSERT_TRUE(master.Press("ChatButton"));
  Step(all, 0);
  EXPECT_FALSE(master.Shown("ChatPanel"));
  EXPECT_TRUE(master.cue().canControll);

  // A boost on the master's turn: spent once however often it is pressed, the
  // slave's window announces it, and the server's count goes down by one.
  constexpr int kLongLine = static_cast<int>(BOOST_TYPE::LONG_AIMLINE);
  const int32_t masterId = master.info().myProfile.user_id;
  server.Store("INSERT INTO boosts (user_id, kind, quantity) VALUES (?, 2, 2) "
               "ON CONFLICT (user_id, kind) DO UPDATE SET quantity = 2",
               masterId);
  master.info().boosts[kLongLine] = 2;  // as the account's data reply would bring them
  ShowBoostBtns* boosts = master.e().Context<BoostInstances>().panel;
  ASSERT_NE(boosts, nullptr);
  boosts->TouchBoost(boosts->button(BOOST_TYPE::LONG_AIMLINE), "LONG_AIMLINE");
  boosts->TouchBoost(boosts->button(BOOST_TYPE::LONG_AIMLINE), "LONG_AIMLINE");
  EXPECT_TRUE(master.player().is_longline);
  EXPECT_EQ(master.info().boosts[kLongLine], 1) << "spent once";
  ASSERT_TRUE(StepUntil(all, [&] { return slave.TextOf("BottomMessage") == HudBoosts::kLongLineText; }, 500))
      << "the other window announces the opponent's boost in its bottom bar";
  EXPECT_TRUE(slave.player().is_longline);
  ASSERT_TRUE(StepUntil(all, [&] { return server.StoredBoosts(masterId, kLongLine) == 1; }, 2000))
      << "SetBoosts reaches the server once";
  Step(all, 50);
  EXPECT_EQ(server.StoredBoosts(masterId, kLongLine), 1);

  // The master leaves through the exit menu: both see the game-end popup, never the local result panel.
  ASSERT_TRUE(master.Press("ExitButton"));
  Step(all, 0);
  ASSERT_TRUE(master.Press("ExitConfirm"));
  ASSERT_TRUE(StepUntil(all, [&] { return master.Shown("VersusPopup") && slave.Shown("VersusPopup"); }, 3000, 200))
      << "the game-end popup opens on both devices";
  EXPECT_EQ(master.TextOf("PopupTitle"), "You lose!");
  EXPECT_EQ(slave.TextOf("PopupTitle"), "You win!");
  EXPECT_TRUE(slave.Shown("PopupPlayerWinner"));
  EXPECT_FALSE(slave.Shown("PopupOpponentWinner"));
  EXPECT_TRUE(master.Shown("PopupOpponentWinner"));
  for (Device* d : all) {
    EXPECT_TRUE(d->Shown("BackToMainButton"));
    EXPECT_NE(d->TextOf("PopupNotice").find("Leaving in "), std::string::npos) << "the idle exit counts down";
    EXPECT_FALSE(d->Shown("ChatButton"));
  }
  Step(all, 100);
  for (Device* d : all) EXPECT_FALSE(d->Shown("ResultPanel"));
}

TEST_F(RandomMatchScenario, TwoPlayersWhoPressAtTheSameMomentStillMeet) {
  auto ann = NewDevice();
  auto bob = NewDevice();
  const std::vector<Device*> all{ann.get(), bob.get()};
  LogInAndOpenTheStakes(*ann, all);
  LogInAndOpenTheStakes(*bob, all);
  // In one frame: each search reads a list without the other's room and makes
  // a room of its own; the one in the higher-named room moves to the other.
  ASSERT_TRUE(ann->Press("Card1"));
  ASSERT_TRUE(bob->Press("Card1"));
  ASSERT_TRUE(StepUntil(all, [&] { return ann->screens() && bob->screens(); }, 3000)) << "both match scenes search";
  ASSERT_TRUE(StepUntil(all, [&] { return ann->player().IsNet() && bob->player().IsNet(); }, 3000))
      << "they meet before either search falls back to the computer";
  EXPECT_FALSE(ann->rooms()->aiConnected);
  EXPECT_FALSE(bob->rooms()->aiConnected);
  EXPECT_EQ(ann->info().opponentProfile.Nickname, bob->info().myProfile.Nickname);
  EXPECT_EQ(bob->info().opponentProfile.Nickname, ann->info().myProfile.Nickname);
  ASSERT_TRUE(StepUntil(all, [&] { return ann->cue().started && bob->cue().started; }, 3000))
      << "the start sequence hands the tables over";
  ASSERT_NE(ann->rooms()->client().room(), nullptr);
  ASSERT_NE(bob->rooms()->client().room(), nullptr);
  EXPECT_EQ(ann->rooms()->client().room()->name, bob->rooms()->client().room()->name);
  EXPECT_NE(ann->player().player_type, bob->player().player_type) << "one master, one slave";
}

TEST_F(RandomMatchScenario, ALoneSearcherMeetsTheComputerWhichPlaysItsOwnTurns) {
  auto ann = NewDevice();
  const std::vector<Device*> all{ann.get()};
  LogInAndPressTheFirstCard(*ann, all);
  ASSERT_TRUE(StepUntil(all, [&] { return ann->screens() != nullptr; }, 3000));
  const double searchFrom = ann->e().clock().time();
  ASSERT_TRUE(StepUntil(all, [&] { return ann->screens()->search().isFound; }, 1000, 200));
  // 5000 spinner degrees at 700 a second.
  EXPECT_NEAR(ann->e().clock().time() - searchFrom, 5000.0 / 700.0, 0.1);
  EXPECT_TRUE(ann->info().ai_loaded) << "the computer's profile came from the game server";
  EXPECT_TRUE(ann->rooms()->aiConnected);
  // The entry fee's reply comes in real time: the frames wait for it.
  ASSERT_TRUE(StepUntil(all, [&] { return ann->cue().started; }, 1000, 3000));
  ASSERT_NE(ann->table()->computer(), nullptr) << "the computer stands in at the table";
  EXPECT_EQ(ann->rooms()->client().room(), nullptr) << "the search's room is left";

  // The player lets every turn run out; the computer takes its own turns.
  int computerShots = 0;
  int lastStrikes = ann->cue().strikeCount;
  bool computerToMove = ann->player().IsAI();
  for (int frame = 0; frame < 200000 && computerShots < 2 && ann->player().win == 0; ++frame) {
    ann->e().Step(0.02f);
    if (ann->cue().strikeCount != lastStrikes) {
      if (computerToMove) ++computerShots;
      lastStrikes = ann->cue().strikeCount;
    }
    if (!ann->checker().is_playing) computerToMove = ann->player().IsAI();
  }
  EXPECT_TRUE(computerShots >= 2 || ann->player().win != 0) << "the computer struck " << computerShots << " times";
}

// The presence heartbeat's outcome reaches the running match: a failure
// freezes the match against the computer, the next success resumes it.
TEST_F(RandomMatchScenario, AFailedHeartbeatFreezesTheComputerMatchUntilTheNextGoodOne) {
  auto ann = NewDevice();
  const std::vector<Device*> all{ann.get()};
  LogInAndPressTheFirstCard(*ann, all);
  ASSERT_TRUE(StepUntil(all, [&] { return ann->screens() != nullptr; }, 3000));
  ASSERT_TRUE(StepUntil(all, [&] { return ann->screens()->search().isFound; }, 1000, 200));
  // The entry fee's reply comes in real time: the frames wait for it.
  ASSERT_TRUE(StepUntil(all, [&] { return ann->table() && ann->cue().started; }, 1000, 3000));
  RequestContext& ctx = ann->e().Context<AccountHub>().services->context();
  ASSERT_TRUE(ctx.serverReachable);
  ctx.serverReachable(false);
  Step(all, 0);
  Step(all, 0);
  EXPECT_TRUE(ann->screens()->watchdog().isDBServer);
  EXPECT_EQ(ann->table(), nullptr) << "the table is frozen while the game server is out of reach";
  ctx.serverReachable(true);
  ASSERT_TRUE(StepUntil(all, [&] { return ann->table() != nullptr; }, 80)) << "resumed at the next 1-s check";
  EXPECT_EQ(ann->screens()->watchdog().state, connectionState::connected);
}

}  // namespace
}  // namespace pool
