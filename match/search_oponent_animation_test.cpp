// The search and the start sequence on the frame clock: practice finds the
// computer after about 2.1 s, a lone random search falls back after about
// 7.1 s (or restarts for ever with real players only), failed joins retry
// twice, who breaks, the avatars' flight, the rematch's start, the tournament
// wait, the coin rain, and two devices of one room service meeting.

#include "match/search_oponent_animation.h"

#include <gtest/gtest.h>

#include "engine/room/local_room_hub.h"
#include "match/chat_bubbles.h"
#include "match/hud_messages.h"
#include "match/match_hud.h"
#include "match/popup_ui.h"
#include "match/room_manager.h"
#include "physics/physics_context.h"
#include "rules/player.h"
#include "server/global_info.h"
#include "shot/cue_controller.h"

namespace pool {
namespace {

// One frame turns the search angle by 700 * 0.02 = 14 degrees, so a limit of 1500 takes 108 frames
// and one of 5000 takes 358. Frame counts in the tests are at 50 frames a second.
constexpr float kDt = 0.02f;

// One device's match side with counters in place of the app's callbacks. The callbacks capture
// `this` and the scenes hold pointers to members, so a Table must stay where it was built;
// Searcher hands it out by unique_ptr for that reason. The client is borrowed and has to outlive
// the Table.
struct Table {
  explicit Table(GameType mode, room::RoomClient* client = nullptr) {
    info.game_type = static_cast<int32_t>(mode);
    info.bet_index = 3;
    info.curBet = Bet(3, 500, 1000, "", true, false, false);
    info.coin = 5000;
    info.myProfile.Nickname = "Ann";
    info.opponentProfile.Nickname = "Bob";
    info.ai_loaded = true;
    hud.info = &info;
    log.SetSink([](LogLevel, const std::string&) {});
    if (client) room = std::make_unique<RoomManager>(*client, player, info, log);
    popupScene.info = &info;
    popupScene.player = &player;
    scene.info = &info;
    scene.player = &player;
    scene.cue = &cue;
    scene.hud = &hud;
    scene.popup = &popup;
    scene.spinner = &spinner;
    // Stays null when no client was given, which the sequencer takes as offline.
    scene.room = room.get();
    scene.log = &log;
    // Scripted draws are used up first, then the low bound is returned, which keeps the tests
    // repeatable: draws of {4} give 4 once and `lo` from then on.
    scene.random = [this](int lo, int) { return draws.empty() ? lo : Take(); };
    // Counts the request and sends no reply, so a test that needs the match to start calls
    // SetCanStart itself.
    scene.gameStart = [this] { ++feeRequests; };
    scene.youWin = [this] { ++wins; };
    scene.initRack = [this](bool isAI) { rackInits.push_back(isAI); };
    scene.syncFrame = [this] { ++syncs; };
    if (room) {
      // The opponent can be reported from two sides, this hook and the arrival of a profile
      // through the messages below; both end in SetFound.
      room->hooks.setFound = [this] { search.SetFound(); };
      messages = std::make_unique<HudMessages>(hud, player, info, end, MatchRoomLink{client, &log}, &log);
      messages->onOpponentProfile = [this] { search.SetFound(); };
      room->hooks.gamePlaySetOpponentProfile = [this] { messages->SetOpponentProfile(); };
      room->hooks.onMatchCall = [this](const room::RemoteCall& call) { messages->OnCall(call); };
    }
    // Comes after popupScene has been filled, since the popup works from that scene.
    popup.Start();
  }
  // Takes the oldest draw. The list must not be empty, which the `random` callback checks before
  // calling.
  int Take() {
    const int v = draws.front();
    draws.erase(draws.begin());
    return v;
  }
  // The popup's frames keep their defaults (full size at the origin) and the bar's are half size
  // at x = -100 and 100, so a finished flight is easy to tell from one that has not begun.
  void Begin() { search.Start({}, {}, FlyingFrame{{0.5f, 0.5f, 1}, {-100, 50, 0}}, FlyingFrame{{0.5f, 0.5f, 1}, {100, 50, 0}}); }
  // The room goes first, so an opponent it reports is seen by the search in the same frame. The
  // Table's own `now` advances only when there is a room.
  void Frame() {
    if (room) room->Update(now += kDt);
    search.Update(kDt);
    spinner.Update(kDt);
  }
  /// Frames until `done` holds (at most `seconds`); the seconds it took.
  double Until(const std::function<bool()>& done, double seconds = 60) {
    // The condition is tested before each frame, so one that already holds gives 0. Running out of
    // frames gives -1, which callers catch with a range or a lower bound; 60 s is 3000 frames.
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      if (done()) return i * kDt;
      Frame();
    }
    return -1;
  }
  double now = 0;
  Log log;
  GlobalInfo info;
  Player player;
  PhysicsContext table{TableSetup::EightBall(), 3};
  CueController cue{ShotSettings{}, table, player};
  MatchHud hud{cue};
  std::unique_ptr<RoomManager> room;
  MatchEnd end;
  std::unique_ptr<HudMessages> messages;
  PopupScene popupScene;
  PopupUI popup{popupScene};
  opponentAnimator spinner;
  SearchScene scene;
  // Keeps a reference to `scene`, so it is declared after it. A test may therefore still change
  // the scene's flags once the Table exists.
  SearchOponentAnimation search{scene};
  std::vector<int> draws;
  std::vector<bool> rackInits;
  int feeRequests = 0, wins = 0, syncs = 0;
};

// Follows practice from the opening to the first shot: the search, 100 frames of pause, the break
// on frame 101, 21 frames of flight, and the table opened on the frame after them, 123 in all.
TEST(Search, PracticeFindsTheComputerAfterAboutTwoSecondsAndStartsWithoutAFee) {
  Table t(GameType::PlayAsGuest);
  t.Begin();
  EXPECT_TRUE(t.spinner.alreadyRotating);
  EXPECT_FALSE(t.cue.otherElementsVisible);
  const double found = t.Until([&] { return t.search.isFound; });
  EXPECT_NEAR(found, 1500.0 / 700, 0.05);
  EXPECT_TRUE(t.spinner.easing());
  // Asks just that the end came within the 60 s limit, as a timeout would return -1.
  EXPECT_GE(t.Until([&] { return t.search.searchanimation_end; }), 0);
  EXPECT_TRUE(t.search.canStart);
  EXPECT_EQ(t.feeRequests, 0);
  // 100 frames with the versus popup, the break, a flight of 21 frames, then the table.
  for (int i = 0; i < 100; ++i) t.Frame();
  EXPECT_EQ(t.search.breaks, 0);
  t.Frame();
  EXPECT_EQ(t.search.breaks, 1);
  EXPECT_FALSE(t.popup.PopupWindow) << "the versus popup goes at the break";
  EXPECT_TRUE(t.hud.isMyTurn);
  for (int i = 0; i < 21; ++i) t.Frame();
  // The avatars are already in place here, but the cue is released one frame later.
  EXPECT_FALSE(t.cue.started);
  EXPECT_NEAR(t.search.position1.x, -100 - 30, 1e-3) << "on the top bar, shifted for the 16:9 layout";
  t.Frame();
  EXPECT_TRUE(t.cue.started);
  EXPECT_TRUE(t.cue.otherElementsVisible);
  EXPECT_TRUE(t.popup.GAMESTARTED);
  EXPECT_EQ(t.search.breaks, 1);
}

// Several devices on one room service. Hub, clients and tables share the fixture's `now`, so time
// passes only when Frames is called and no test waits in real time. The hub is declared last
// because it uses the clock and the log.
class RandomSearch : public ::testing::Test {
 protected:
  RandomSearch() : hub(room::RoomServiceLimits{}, &hubLog, [this] { return now; }) { hubLog.SetSink([](LogLevel, const std::string&) {}); }
  std::unique_ptr<room::LocalRoomClient> Client() {
    room::RoomClientOptions o;
    o.sendInterval = 0;
    o.log = &hubLog;
    o.clock = [this] { return now; };
    return std::make_unique<room::LocalRoomClient>(hub, o);
  }
  // Builds a device and steps it until its client can enter rooms, for at most 20 frames (0.4 s).
  // Just this table is stepped meanwhile, though the shared clock moves on for all. The search
  // itself waits for Begin.
  std::unique_ptr<Table> Searcher(room::RoomClient& client, const std::string& nick, int tier = 3) {
    auto t = std::make_unique<Table>(GameType::Player1Vs1, &client);
    t->info.myProfile.Nickname = nick;
    t->info.myProfile.user_id = static_cast<int32_t>(nick.size()) * 10 + tier;
    t->info.bet_index = tier;
    t->room->Start(now);
    for (int i = 0; i < 20 && !client.ReadyForRoom(); ++i) Frames({t.get()}, 1);
    return t;
  }
  void Frames(const std::vector<Table*>& tables, int n) {
    for (int i = 0; i < n; ++i) {
      now += kDt;
      for (Table* t : tables) {
        // Frame adds kDt itself, so each table is set one step back first. With the shared clock
        // going from 1.00 to 1.02, every table in the list starts at 1.00 and updates its room at
        // 1.02, however many frames it missed before.
        t->now = now - kDt;
        t->Frame();
      }
    }
  }
  double now = 0;
  Log hubLog;
  room::LocalRoomHub hub;
};

TEST_F(RandomSearch, ALoneSearcherFallsBackToTheComputerAfterAboutSevenSeconds) {
  auto client = Client();
  auto t = Searcher(*client, "Ann");
  t->Begin();
  Frames({t.get()}, 10);
  ASSERT_NE(client->room(), nullptr) << "the search made a room of the tier";
  int frames = 0;
  while (!t->search.isFound && frames < 1000) {
    Frames({t.get()}, 1);
    ++frames;
  }
  // The 10 frames run before the counting began belong to the search too. The limit is 5000 / 700
  // = 7.14 s, and the tolerance of 0.1 s is five frames.
  EXPECT_NEAR((frames + 10) * kDt, 5000.0 / 700, 0.1);
  EXPECT_TRUE(t->room->aiConnected);
  Frames({t.get()}, 5);
  EXPECT_EQ(client->room(), nullptr) << "the room was left";
  Frames({t.get()}, 60);
  EXPECT_TRUE(t->search.searchanimation_end);
  EXPECT_EQ(t->feeRequests, 1);
  EXPECT_FALSE(t->search.canStart) << "the match waits for the fee reply";
  t->search.SetCanStart();
  // The pause, break, flight and start take 123 frames, as in practice, which leaves seven to
  // spare.
  Frames({t.get()}, 130);
  EXPECT_TRUE(t->cue.started);
}

TEST_F(RandomSearch, WithRealPlayersOnlyTheSearchRestartsAndNeverEndsByItself) {
  auto client = Client();
  auto t = Searcher(*client, "Ann");
  t->scene.isMyRoom = true;
  t->Begin();
  // 1200 frames are 24 s, while three rounds of 7.14 s need 21.4 s.
  Frames({t.get()}, 3 * 50 * 8);  // three search limits and more
  EXPECT_FALSE(t->search.isFound);
  EXPECT_FALSE(t->room->aiConnected);
  // The angle moves in steps of 14 and can pass the limit by part of a step, for example to 358 *
  // 14 = 5012, before the restart sets it back.
  EXPECT_LT(t->search.angle, 5000 + 20);
}

TEST_F(RandomSearch, TwoFailedJoinsEachRestartTheSearchAndAThirdGoesToTheComputer) {
  auto client = Client();
  auto t = Searcher(*client, "Ann");
  t->Begin();
  for (int failure = 1; failure <= 3; ++failure) {
    while (t->search.angle <= 5000) Frames({t.get()}, 1);
    // Set by hand once the angle is past the limit, so the next frame sees the expired search and
    // the failed join together.
    t->room->joinFailed = true;
    Frames({t.get()}, 1);
    if (failure <= 2) {
      EXPECT_FALSE(t->search.isFound) << failure;
      // A restarted search has made a few steps of 14 degrees at most, while one that went on
      // would be above 5000.
      EXPECT_LT(t->search.angle, 100) << failure << ": the search restarted";
    } else {
      EXPECT_TRUE(t->search.isFound) << "the third failure goes to the computer";
    }
  }
  // The third failure is counted as well, although it leads to the computer and not to a new try.
  EXPECT_EQ(t->search.tryCounter, 3);
}

TEST_F(RandomSearch, WithoutTheComputersProfileTheStartFailedPanelShows) {
  auto client = Client();
  auto t = Searcher(*client, "Ann");
  t->info.ai_loaded = false;
  t->Begin();
  // 8 s, enough to pass the 7.14 s at which the computer would otherwise step in.
  Frames({t.get()}, 400);
  EXPECT_TRUE(t->search.startFailed);
  EXPECT_FALSE(t->search.isFound);
  EXPECT_EQ(t->feeRequests, 0);
}

// Ann starts 10 frames ahead, so her room can be there when Bob begins to look; Cid searches in
// tier 5 at the same time as Bob.
TEST_F(RandomSearch, TwoSearchersOfATierMeetAndOneOfAnotherTierFallsBackAlone) {
  auto ca = Client(), cb = Client(), cc = Client();
  auto a = Searcher(*ca, "Ann"), b = Searcher(*cb, "Bob"), c = Searcher(*cc, "Cid", 5);
  a->Begin();
  Frames({a.get(), b.get(), c.get()}, 10);
  b->Begin();
  c->Begin();
  // 1.2 s is far below the 7.14 s limit, so an opponent found by now has to be a person and not
  // the computer.
  Frames({a.get(), b.get(), c.get()}, 60);
  ASSERT_NE(ca->room(), nullptr);
  ASSERT_NE(cb->room(), nullptr);
  EXPECT_EQ(ca->room()->name, cb->room()->name);
  EXPECT_TRUE(a->search.isFound);
  EXPECT_TRUE(b->search.isFound);
  EXPECT_EQ(a->info.opponentProfile.Nickname, "Bob");
  EXPECT_EQ(b->info.opponentProfile.Nickname, "Ann");
  EXPECT_FALSE(a->room->aiConnected);
  EXPECT_FALSE(c->search.isFound);
  // Brings Cid to 460 frames, or 9.2 s, which is past the fallback.
  Frames({a.get(), b.get(), c.get()}, 400);
  EXPECT_TRUE(c->search.isFound);
  EXPECT_TRUE(c->room->aiConnected) << "the other tier never met them";
  EXPECT_EQ(a->feeRequests, 1);
  EXPECT_EQ(b->feeRequests, 1);
}

// Both 4s are even: the first lets the computer break, while in the last case the unfinished
// tutorial gives the break to the player whatever the draw.
TEST(Search, AgainstTheComputerFallbackTheComputerBreaksOnAnEvenDraw) {
  struct Case {
    const char* what;
    bool tutorialShown;
    int draw;
    bool computerBreaks;
  };
  for (const Case& c : {Case{"even draw", true, 4, true}, Case{"odd draw", true, 7, false},
                        Case{"first tutorial not done", false, 4, false}}) {
    room::LocalRoomHub hub;
    room::LocalRoomClient client(hub);
    Table t(GameType::Player1Vs1, &client);
    t.scene.isTutorialShown = c.tutorialShown;
    t.room->aiConnected = true;
    t.draws = {c.draw};
    // Zero pause, a finished search and a paid entry put the sequencer right before the break, so
    // a single Update decides it.
    t.search.waiting_time = 0;
    t.search.searchanimation_end = true;
    t.search.canStart = true;
    t.search.Update(kDt);
    EXPECT_EQ(t.player.IsAI(), c.computerBreaks) << c.what;
    EXPECT_EQ(t.hud.isMyTurn, !c.computerBreaks) << c.what;
    EXPECT_EQ(t.room->BreakByAi, c.computerBreaks) << c.what;
    EXPECT_EQ(t.room->isFirstShot, c.tutorialShown) << c.what;
  }
}

TEST(Search, TheOnlineOpponentsBreakIsAnnouncedAtTheBottom) {
  Table t(GameType::Player1Vs1);
  // The local role alone settles this break: the slave's opponent goes first, and the name in the
  // message is the profile's nickname.
  t.player.player_type = PLAYER_TYPE::SLAVE;
  t.search.waiting_time = 0;
  t.search.searchanimation_end = t.search.canStart = true;
  t.search.Update(kDt);
  EXPECT_FALSE(t.hud.isMyTurn);
  EXPECT_EQ(t.hud.bottomMessage, "Bob is Breaking");
}

TEST(Search, ATournamentMatchWithNoOpponentIsWonWithoutAStart) {
  Table t(GameType::Tournament);
  t.scene.tournamentIsMatch = true;
  t.scene.GetMatchRoom = [] { return std::string("TRoom1"); };
  t.Begin();
  EXPECT_EQ(t.search.loadtime, 32500);
  // 32500 / 700 is about 46.4 s, which fits in the 60 s limit.
  const double won = t.Until([&] { return t.wins > 0; }, 60);
  EXPECT_NEAR(won, 32500.0 / 700, 0.1);
  // Four more seconds show that the win is given once and that no break follows it.
  for (int i = 0; i < 200; ++i) t.Frame();
  EXPECT_EQ(t.search.breaks, 0);
  EXPECT_EQ(t.wins, 1);
}

TEST(Search, TheFlightBackOpensTheGameEndPopupAndRainsCoinsOnTheWinner) {
  Table t(GameType::Player1Vs1);
  t.search.waiting_time = 0;
  t.search.searchanimation_end = t.search.canStart = true;
  // With no pause left, the break, the flight and the start need 23 of these frames.
  for (int i = 0; i < 30; ++i) t.search.Update(kDt);
  ASSERT_TRUE(t.cue.started);
  t.player.win = 1;
  t.search.StartReverseAnimation();
  EXPECT_FALSE(t.cue.started);
  int frames = 0;
  while (!t.search.coinanimation && frames < 100) {
    t.search.Update(kDt);
    ++frames;
  }
  EXPECT_EQ(frames, 20 + 2 + 1) << "from -2 up to the popup's placement, then the popup";
  EXPECT_TRUE(t.popup.PopupWindow);
  EXPECT_FALSE(t.popup.GAMESTARTED);
  EXPECT_TRUE(t.hud.fireEffect1.active);
  // The coins fly for 30 frames (flycoinanimation_period), and the rain starts on the frame after.
  for (int i = 0; i < 30; ++i) t.search.Update(kDt);
  EXPECT_FALSE(t.search.coinEffect1.active);
  t.search.Update(kDt);
  EXPECT_TRUE(t.search.coinEffect1.active);
  EXPECT_FALSE(t.search.coinEffect2.active);
  EXPECT_FLOAT_EQ(t.search.coinEffect1.rateOverTime, 3 * 1.5f);
  // As many frames as coinrain_animationtime, after which the effect must be off.
  for (int i = 0; i < 200; ++i) t.search.Update(kDt);
  EXPECT_FALSE(t.search.coinEffect1.active) << "the rain is over";
}

TEST(Search, ARematchDecidesTheBreakOnItsFirstFrameAndTakesTheRolesFromTheMaster) {
  room::LocalRoomHub hub;
  room::LocalRoomClient client(hub);
  Table t(GameType::Player1Vs1, &client);
  t.player.player_type = PLAYER_TYPE::SLAVE;
  // The fee is requested inside this call. The table is not sent to the other device, because that
  // is not done from the slave's side.
  t.search.PlayAgain();
  EXPECT_EQ(t.player.player_type, PLAYER_TYPE::SLAVE) << "not the room's master";
  EXPECT_EQ(t.rackInits, (std::vector<bool>{false})) << "an online rack";
  EXPECT_EQ(t.feeRequests, 1);
  EXPECT_EQ(t.syncs, 0);
  t.search.SetCanStart();
  // A rematch skips the search and the 100-frame pause, so one frame after the fee reply is
  // enough.
  t.search.Update(kDt);
  EXPECT_EQ(t.search.breaks, 1);
}

}  // namespace
}  // namespace pool
