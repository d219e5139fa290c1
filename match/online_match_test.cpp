// The table's messages between two devices of one in-process room service: a
// shot mirrored to the bit, the remote cue, and the safe forms of what the
// other device sends (late final frames, back-to-back cue syncs, bad input).

#include "match/online_match.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/room/local_room_hub.h"
#include "match/online_match_test_support.h"
#include "physics/constants.h"

namespace pool {
namespace {

using testing::OnlineDevice;
using testing::OnlinePair;

// Two devices share one in-process hub and one clock; `a` is made the shooter and `b` the watcher.
// Tests use two routes: `pair` steps both devices so that calls travel through the hub, or a call
// built by `ToWatcher` or `FromB` goes straight into `Receive`. The direct route takes effect
// within that statement and is not counted in `received`, which `OnlineDevice::Step` fills while
// polling.
class OnlineMatchTest : public ::testing::Test {
 protected:
  // The waits follow the room's own order: both clients ready, the room created, then joined. They
  // use EXPECT because gtest's fatal ASSERT macros cannot be used in a constructor, so after a
  // failed wait the setup still runs on.
  OnlineMatchTest() {
    a->client->Connect("1.0");
    b->client->Connect("1.0");
    // The cap of 200 steps at 0.02 s gives each wait four simulated seconds.
    EXPECT_TRUE(pair.StepUntil([&] { return a->client->ReadyForRoom() && b->client->ReadyForRoom(); }, 200));
    a->client->CreateRoom("Challenge_ab", room::RoomSetup{2, true, true});
    EXPECT_TRUE(pair.StepUntil([&] { return a->client->room() != nullptr; }, 200));
    b->client->JoinRoom("Challenge_ab");
    // `entered` is set by the PlayerEntered event, so `a` has polled the arrival of `b` before it
    // sends its table.
    EXPECT_TRUE(pair.StepUntil([&] { return a->entered && b->client->room(); }, 200));
    a->player.player_type = PLAYER_TYPE::MASTER;
    b->player.player_type = PLAYER_TYPE::SLAVE;
    // The racks differ (each device draws its own); the master's table goes over.
    a->online->SyncFrame();
    // These steps let the table arrive before a test body starts; tests that compare the two
    // tables or build on a shared one rely on it.
    pair.Step();
    pair.Step();
  }
  // Swallows what the hub and the room clients log. Each device's own log still collects into
  // `logLines`, so a test can count those lines without room traffic mixed in.
  struct QuietLog : Log {
    QuietLog() { SetSink([](LogLevel, const std::string&) {}); }
  };
  // The client options keep the address of `hubLog`, so a device must not outlive the fixture's
  // log. Different seeds give the devices different racks, which makes the first table sync
  // observable.
  std::unique_ptr<OnlineDevice> NewDevice(const std::string& nick, uint64_t seed) {
    room::RoomClientOptions o;
    o.sendInterval = 0;
    o.log = &hubLog;
    return std::make_unique<OnlineDevice>(std::make_unique<room::LocalRoomClient>(hub, o), nick, seed);
  }
  /// A call of the master (actor 1) as the watcher receives it.
  room::RemoteCall ToWatcher(std::string name, std::vector<room::RoomValue> args, int32_t view = 2) {
    // The sender is looked up in the room as `b` sees it, and the result is dereferenced
    // unchecked, so `b` must be in the room with actor 1 present. View 2 is the shot view; cue
    // messages have to pass view 1.
    return room::RemoteCall{*b->client->room()->Find(1), view, std::move(name), std::move(args)};
  }
  // The opposite direction: `b` is actor 2 and is looked up in the room of `a`.
  room::RemoteCall FromB(int32_t view, std::string name, std::vector<room::RoomValue> args) {
    return room::RemoteCall{*a->client->room()->Find(2), view, std::move(name), std::move(args)};
  }

  // In this order: the pair refers to both devices, which need the hub.
  QuietLog hubLog;
  // `hubLog` stands before the hub because the hub takes its address. The device initializers
  // below call `NewDevice`, which uses both, and destruction runs in reverse, so the devices go
  // first.
  room::LocalRoomHub hub{room::RoomServiceLimits{}, &hubLog};
  std::unique_ptr<OnlineDevice> a = NewDevice("Ann", 1);
  std::unique_ptr<OnlineDevice> b = NewDevice("Bob", 2);
  OnlinePair pair{*a, *b};
};

// The constructor has already synced the tables. Seeds 1 and 2 rack differently, so equal texts
// mean the master's table was adopted.
TEST_F(OnlineMatchTest, TheMastersTableReplacesTheWatchersRack) {
  std::string why;
  EXPECT_EQ(a->cue->CurrentFrame.GetString(), b->cue->CurrentFrame.GetString());
}

TEST_F(OnlineMatchTest, TheShootersCueMovesOnTheWatcherOnlyWhenItMoved) {
  // The first test may send the cue's starting place; a still cue sends nothing more.
  pair.StepUntil([] { return false; }, 30);
  // Reading a missing name from the map yields 0, so this baseline is right whether or not the
  // starting place was sent.
  const int first = b->received["SerializeCue"];
  EXPECT_LE(first, 1);
  // With the 30 frames before, the cue has now been still for 150 frames, or 3.0 s, which is where
  // the delay of more than 2.5 expected below comes from.
  pair.StepUntil([] { return false; }, 120);
  EXPECT_EQ(b->received["SerializeCue"], first) << "a cue that does not move sends nothing";
  const size_t quiet = b->logLines.size();
  a->cue->SetPivotAngles(Vec3(0, 120, 0));
  // The first message after a long pause spreads the turn over the whole pause.
  ASSERT_TRUE(pair.StepUntil([&] { return b->received["SerializeCue"] > first; }, 10));
  // The watcher uses the time since the previous sync as the duration of the movement. One second
  // later a turn of 120 degrees over about three seconds should be partway, near 40 if it is even;
  // the bounds of 5 and 115 only rule out a cue that has not started or has already jumped.
  EXPECT_GT(b->cue->syncDelay, 2.5);
  pair.StepUntil([] { return false; }, 50);
  const float halfway = b->cue->PivotAngles().y;
  EXPECT_GT(halfway, 5);
  EXPECT_LT(halfway, 115);
  ASSERT_TRUE(pair.StepUntil([&] { return std::fabs(b->cue->PivotAngles().y - 120) < 0.5f; }, 400));
  // Refused messages are logged, so an unchanged line count shows that the cue syncs were
  // accepted.
  EXPECT_EQ(b->logLines.size(), quiet);
  // From 359 to 1 degree the pivot jumps rather than turning the long way.
  a->cue->SetPivotAngles(Vec3(0, 359, 0));
  ASSERT_TRUE(pair.StepUntil([&] { return std::fabs(b->cue->PivotAngles().y - 359) < 0.5f; }, 400));
  a->cue->SetPivotAngles(Vec3(0, 1, 0));
  // This waits for the new target to arrive, not for the pivot to reach it. As plain numbers 359
  // and 1 are 358 degrees apart, so the start angle is set equal to the target and there is
  // nothing left to turn through.
  ASSERT_TRUE(pair.StepUntil([&] { return b->cue->syncStarted && std::fabs(b->cue->cue_rot.y - 1) < 1e-3f; }, 100));
  EXPECT_NEAR(b->cue->startcue_rot.y, b->cue->cue_rot.y, 1e-6f) << "the pivot jumps across 0/360";
  EXPECT_NEAR(b->cue->PivotAngles().y, 1, 1e-3f);
}

// The last sync time and the link's clock are both 5, so each message gets a delay of 0. A
// progress computed as elapsed time over delay would then be 0/0, a NaN that would spread into the
// cue's position.
TEST_F(OnlineMatchTest, TwoCueSyncsInOneFrameMoveTheCueAllTheWayWithoutANaN) {
  b->cue->lastSynchronizationTime = 5;
  pair.now = 5;
  // `Receive` takes no time, so the link measures delays with the time last given to `Update`.
  b->online->Update(5);
  for (float y : {10.0f, 20.0f}) {
    ASSERT_TRUE(b->online->Receive(ToWatcher("SerializeCue", {0.5f, Vec2(0.1f, 0.2f), Vec3(1, 2, 3), y, 0.3f}, 1)));
  }
  // The second message wins: one movement step must land on its angle of 20 and on the x of 1 that
  // both carry, with no remainder left to interpolate.
  EXPECT_EQ(b->cue->syncDelay, 0.0);
  b->cue->SyncedMovement(0.02f);
  EXPECT_FALSE(std::isnan(b->cue->cueLocalPosition.x));
  EXPECT_EQ(b->cue->cueLocalPosition.x, 1.0f);
  EXPECT_NEAR(b->cue->PivotAngles().y, 20.0f, 1e-3f);
}

// The verdict is received right after the strike with no frame between. It has to end the
// simulation at once but wait to be applied until the replay has played out.
TEST_F(OnlineMatchTest, AFinalFrameDuringTheWatchersSimulationStopsItsWorkerFirst) {
  // A long, hard break keeps the watcher's worker busy; the verdict overtakes it.
  Frame start = a->cue->CurrentFrame;
  start.Balls[0].v = {60, 0, 0.3f};
  start.Balls[0].w = {0, 50, 0};
  ASSERT_TRUE(b->online->Receive(ToWatcher("OnPlayStarted", {start.GetString()})));
  Frame final = a->cue->CurrentFrame;
  // This place is picked by hand, so finding the cue ball at x = 3 later proves that the verdict's
  // table replaced the simulated result.
  final.Balls[0].r = {3, final.Balls[0].r.y, 2};
  // The arguments are the final table, turn change, ball type, win, foul and player state. Here
  // the turn changes and state 1 is RACK_HIT, which the last two checks read back.
  ASSERT_TRUE(b->online->Receive(
      ToWatcher("PlayingEndedRPC", {final.GetString(), true, std::string("BALL_ANY"), int32_t{0}, int32_t{0},
                                   int32_t{1}})));
  // No step has run since `Receive`, so the worker must have been stopped inside that call.
  EXPECT_FALSE(b->checker->WorkerRunning());
  EXPECT_TRUE(b->checker->myBuffer().allBuffered());
  std::vector<Vec3> appliedCueBall;
  // Hooked before any step, so it sees the verdict when the replay reaches it; 3000 frames allow a
  // minute of play.
  b->checker->onVerdictApplied = [&](const Frame& f) { appliedCueBall.push_back(f.Balls[0].r); };
  ASSERT_TRUE(pair.StepUntil([&] { return b->checker->verdictsApplied == 1; }, 3000));
  EXPECT_EQ(b->cue->CurrentFrame.Balls[0].r.x, 3.0f);
  ASSERT_EQ(appliedCueBall.size(), 1u) << "the verdict is reported once, when the replay has reached it";
  EXPECT_EQ(appliedCueBall[0], b->cue->CurrentFrame.Balls[0].r);
  EXPECT_EQ(b->player.player_type, PLAYER_TYPE::MASTER);
  EXPECT_EQ(b->player.player_state, PLAYER_STATE::RACK_HIT);
}

// Only one verdict is held here, so a new strike must settle it before starting its own replay.
// Otherwise the first shot's ball type and state would be lost, or its verdict would end the
// second shot.
TEST_F(OnlineMatchTest, AStrikeBeforeTheReplayEndedAppliesTheHeldVerdictFirst) {
  // The shooter keeps the turn and strikes again while the watcher still replays
  // its last shot, whose verdict came during the replay.
  Frame start = a->cue->CurrentFrame;
  start.Balls[0].v = {60, 0, 0.3f};
  start.Balls[0].w = {0, 50, 0};
  ASSERT_TRUE(b->online->Receive(ToWatcher("OnPlayStarted", {start.GetString()})));
  Frame final = a->cue->CurrentFrame;
  final.Balls[0].r = {3, final.Balls[0].r.y, 2};
  ASSERT_TRUE(b->online->Receive(
      ToWatcher("PlayingEndedRPC", {final.GetString(), false, std::string("BALL_HALF"), int32_t{0}, int32_t{0},
                                   int32_t{2}})));
  ASSERT_TRUE(b->checker->is_playing);
  std::vector<Vec3> appliedCueBall;
  b->checker->onVerdictApplied = [&](const Frame& f) { appliedCueBall.push_back(f.Balls[0].r); };
  // The second shot starts from the first one's final table, as it would on the shooter's device.
  Frame next = final;
  next.Balls[0].v = {20, 0, 0};
  ASSERT_TRUE(b->online->Receive(ToWatcher("OnPlayStarted", {next.GetString()})));
  // No frame has been stepped, so the held verdict was applied within the `Receive` of the second
  // strike.
  EXPECT_EQ(b->checker->verdictsApplied, 1) << "the first shot's verdict";
  ASSERT_EQ(appliedCueBall.size(), 1u);
  EXPECT_EQ(appliedCueBall[0].x, 3.0f) << "on the first shot's final table";
  EXPECT_EQ(b->player.ball_type, BALL_HALF);
  EXPECT_EQ(b->player.player_state, PLAYER_STATE::BALL_DEFINED);
  EXPECT_EQ(b->player.player_type, PLAYER_TYPE::SLAVE) << "the turn stayed with the shooter";
  EXPECT_TRUE(b->checker->is_playing) << "the second shot replays";
  // The mark of a received verdict is cleared, so the second replay waits for its own.
  EXPECT_FALSE(b->checker->playend_received);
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
  // Each row breaks one rule. The range rows sit just outside accepted values: win 1 and foul 2
  // pass in another test, while win 2 and foul 3 are refused here. The complete verdict rows ask
  // for a turn change, so accepting one would also show in the role checked at the end.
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
    // The counter must rise by exactly one, so a message is neither refused silently nor counted
    // twice.
    EXPECT_EQ(b->online->dropped(), dropped + 1) << c.what;
  }
  // A shot message to the shooting device, and one from a stranger.
  const room::RemoteCall toShooter = FromB(2, "OnPlayStarted", {good});
  EXPECT_FALSE(a->online->Receive(toShooter)) << "the shooter does not watch";
  room::RemoteCall stranger = ToWatcher("OnPlayStarted", {good});
  // Only the actor number changes, so this refusal rests on the sender and not on the content.
  stranger.sender.actor = 7;
  EXPECT_FALSE(b->online->Receive(stranger)) << "only the opponent's shots count";
  EXPECT_EQ(b->cue->CurrentFrame.GetString(), before);
  EXPECT_FALSE(b->checker->is_playing);
  EXPECT_EQ(b->player.player_type, PLAYER_TYPE::SLAVE);
}

// The limit lies between 9.678461, still in play, and 9.7, and is the same on both sides of the
// table. In a nine-ball game ball 9 stays in play beyond it, while ball 8 does not.
TEST_F(OnlineMatchTest, BallsMoreThanADiameterBeyondTheLongCushionAreOutOfPlayInTheFinalFrame) {
  struct Case {
    float z;
    int ball;
    bool nineBall;
    bool inPlay;
  };
  const Case kCases[] = {
      {9.678461f, 3, false, true},  {-9.678461f, 3, false, true}, {9.7f, 3, false, false},
      {-9.7f, 3, false, false},     {9.7f, 9, true, true},        {9.7f, 8, true, false},
  };
  for (const Case& c : kCases) {
    b->table->setup.isNineBallGame = c.nineBall;
    Frame f = a->cue->CurrentFrame;
    f.Balls[static_cast<size_t>(c.ball)].r.z = c.z;
    // `MarkOutOfPlay` changes the frame it is given, so every case starts from a fresh copy.
    b->checker->MarkOutOfPlay(f);
    EXPECT_EQ(f.Balls[static_cast<size_t>(c.ball)].in_game, c.inPlay) << "ball " << c.ball << " at z " << c.z;
  }
}

// No shot is replaying, so each verdict is applied inside `Receive` and the checks need no
// stepping.
TEST_F(OnlineMatchTest, AVerdictAfterThePlaybackIsAppliedAtOnceAndHandsTheTurnAsTheShooterDecided) {
  struct Case {
    const char* what;
    bool turnChange;
    int32_t win, foul;
    PLAYER_TYPE role;
    bool hand, moveAvailable, firstShoot, myTurn;
  };
  // The last columns are the expected state after the verdict. A miss, for example, turns
  // `moveAvailable` and `firstShoot` from true to false, while foul 1 leaves both true and foul 2
  // clears only `firstShoot` and shows the hand.
  const Case kCases[] = {
      {"a pot without a foul keeps the watcher watching", false, 0, 0, PLAYER_TYPE::SLAVE, false, true, true, false},
      {"a miss hands over the turn", true, 0, 0, PLAYER_TYPE::MASTER, false, false, false, true},
      {"a foul in the game gives ball in hand anywhere", true, 0, 2, PLAYER_TYPE::MASTER, true, true, false, true},
      {"a foul on the break gives the kitchen", true, 0, 1, PLAYER_TYPE::MASTER, false, true, true, true},
  };
  const std::string table = a->cue->CurrentFrame.GetString();
  for (const Case& c : kCases) {
    // The devices live through all cases, so the role and flags are put back each time; otherwise
    // the second handover would reach a device that no longer watches.
    b->player.player_type = PLAYER_TYPE::SLAVE;
    b->cue->handVisible = false;
    b->cue->moveAvailable = true;
    b->cue->is_firstshoot = true;
    b->hud->isMyTurn = false;
    const int applied = b->checker->verdictsApplied;
    ASSERT_TRUE(b->online->Receive(ToWatcher("PlayingEndedRPC", {table, c.turnChange, std::string("BALL_FULL"), c.win,
                                                                 c.foul, int32_t{2}})))
        << c.what;
    EXPECT_EQ(b->checker->verdictsApplied, applied + 1) << c.what;
    EXPECT_EQ(b->player.player_type, c.role) << c.what;
    EXPECT_EQ(b->cue->handVisible, c.hand) << c.what;
    EXPECT_EQ(b->cue->moveAvailable, c.moveAvailable) << c.what;
    EXPECT_EQ(b->cue->is_firstshoot, c.firstShoot) << c.what;
    EXPECT_EQ(b->hud->isMyTurn, c.myTurn) << c.what;
    EXPECT_EQ(b->player.ball_type, BALL_FULL) << c.what;
    EXPECT_EQ(b->player.player_state, PLAYER_STATE::BALL_DEFINED) << c.what;
    EXPECT_EQ(b->cue->clock_left, 30) << c.what;
  }
  // The sender's result, turned to this side.
  b->player.player_type = PLAYER_TYPE::SLAVE;
  ASSERT_TRUE(b->online->Receive(
      ToWatcher("PlayingEndedRPC", {table, false, std::string("BALL_HALF"), int32_t{1}, int32_t{0}, int32_t{2}})));
  // A win of 1 for the shooter is stored as -1 here, since one side's win is the other's loss.
  EXPECT_EQ(b->player.win, -1);
}

TEST_F(OnlineMatchTest, APlayerWhoJoinsLateGetsTheHeldTablesInOrderAndPlaysOnTheLastOne) {
  // The room was created for two players, so the limit is raised before a third can join.
  ASSERT_TRUE(a->client->SetPlayerLimit(3));
  Frame moved = a->cue->CurrentFrame;
  // Shifting the cue ball makes the second held table differ from the fixture's first, so the
  // final comparison can tell which one was applied last.
  moved.Balls[0].r.x += 1.5f;
  a->cue->ShowFrame(&moved, false);
  a->online->SyncFrame();
  pair.Step();
  std::unique_ptr<OnlineDevice> c = NewDevice("Cy", 3);
  c->client->Connect("1.0");
  auto stepAll = [&] {
    pair.Step();
    // The third device is not part of `pair`, so it is stepped separately on the same clock.
    c->Step(pair.now, OnlinePair::kDt);
  };
  for (int i = 0; i < 200 && !c->client->ReadyForRoom(); ++i) stepAll();
  c->player.player_type = PLAYER_TYPE::SLAVE;
  ASSERT_TRUE(c->client->JoinRoom("Challenge_ab"));
  for (int i = 0; i < 200 && c->received["SyncFrame"] < 2; ++i) stepAll();
  EXPECT_EQ(c->received["SyncFrame"], 2) << "both held tables arrive";
  EXPECT_EQ(c->cue->CurrentFrame.GetString(), a->cue->CurrentFrame.GetString()) << "the last one counts";
  EXPECT_EQ(c->online->dropped(), 0);
  c.reset();
}

TEST_F(OnlineMatchTest, TheTablesSmallMessagesReachTheOtherTableAndBadOnesAreDropped) {
  // Sent by the shooter's own operations.
  a->cue->CenterNinethBall();
  // The checks after the wait run without further steps, so the other two messages must have
  // arrived by the time this one has.
  a->checker->SendBallEffectCue(-1);
  ASSERT_TRUE(pair.StepUntil([&] { return b->received["SendBallEffectCueRPC"] == 1; }, 20));
  EXPECT_EQ(b->received["CenterNinethBallRPC"], 1);
  EXPECT_EQ(b->received["DisableBallEffects"], 1);
  // Received: the highlight of one ball, and all of them off.
  ASSERT_TRUE(b->online->Receive(ToWatcher("OnEnableHighlighter", {std::string("3")}, 1)));
  // The ball number travels as text, and "3" selects the controller at index 3.
  EXPECT_TRUE(b->cue->BallControllers[3].highlightEffectNineBall);
  ASSERT_TRUE(b->online->Receive(ToWatcher("OnDisableHighlightsFromBall", {}, 1)));
  EXPECT_FALSE(b->cue->BallControllers[3].highlightEffectNineBall);
  for (const char* bad : {"x", "40", "-1", ""})
    EXPECT_FALSE(b->online->Receive(ToWatcher("OnEnableHighlighter", {std::string(bad)}, 1))) << bad;
  EXPECT_FALSE(b->online->Receive(ToWatcher("RessetBallPivot", {int32_t{1}}, 1)));
  // Four bad ball numbers and one call with an unwanted argument make five; the accepted messages
  // added nothing.
  EXPECT_EQ(b->online->dropped(), 5);
}

TEST_F(OnlineMatchTest, AFairShotThatLeavesTheCueBallOnABallLeavesBothTablesAlike) {
  // A stop shot into two touching balls: the cue ball stops against the first,
  // the second runs on, into the side pocket (the turn stays) or off the long
  // cushion (the turn passes). No foul, so the side to move has no ball in
  // hand: were the cue ball pushed off the ball it rests on, the device whose
  // player is to move would push it and the other not. The contacts leave
  // resting balls a diameter apart, outside the push's reach, on both.
  struct Case {
    const char* what;
    Vec3 cue, first, dir;
    float force;
    bool turnChange;
  };
  const float d = Constant::BALL_D;
  // Off the long cushion at a slant, the second ball comes back clear of the first.
  const Vec3 kSlant = Vec3(0.35f, 0, 1) * (1 / std::sqrt(0.35f * 0.35f + 1));
  // `kSlant` has unit length, about (0.330, 0, 0.944), so in both rows the first ball's centre
  // lies 1.6 from the cue ball along the shot.
  const Case kCases[] = {
      {"a pot keeps the turn", {0, 0, 1}, {0, 0, 2.6f}, {0, 0, 1}, 0.6f, false},
      {"a miss passes it", {-6, 0, 1}, Vec3(-6, 0, 1) + kSlant * 1.6f, kSlant, 0.6f, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    a->player.player_type = PLAYER_TYPE::MASTER;
    b->player.player_type = PLAYER_TYPE::SLAVE;
    // The previous case has changed roles and rule state, so both devices are reset to an open
    // table after the break, without ball in hand.
    for (OnlineDevice* dev : {a.get(), b.get()}) {
      dev->player.player_state = PLAYER_STATE::RACK_HIT;
      dev->player.ball_type = BALL_ANY;
      dev->cue->is_firstshoot = false;
      dev->cue->moveAvailable = false;
    }
    Frame f = a->cue->CurrentFrame;
    // Parks the object balls in a row, ball 1 at x = -11.4 and each next one 1.6 further. Balls 5
    // and 6 are moved into the shot afterwards, so this loop has to come first.
    for (size_t i = 1; i < f.Balls.size(); ++i) {
      f.Balls[i].r = Vec3(-13 + static_cast<float>(i) * 1.6f, 0, -7.3f);
      f.Balls[i].v = f.Balls[i].w = Vec3();
      f.Balls[i].in_game = true;
    }
    f.Balls[0].r = c.cue;
    f.Balls[5].r = c.first;
    // The factor 1.0001 leaves a hair's gap, so the pair starts next to each other without
    // overlapping.
    f.Balls[6].r = c.first + c.dir * (d * 1.0001f);
    a->cue->ShowFrame(&f, false);
    a->online->SyncFrame();
    // Waiting for this exact text makes sure both devices hold the same table before the strike.
    ASSERT_TRUE(pair.StepUntil([&] { return b->cue->CurrentFrame.GetString() == f.GetString(); }, 50));

    // Both counters run on across the cases, so the wait below compares with their values from
    // before the shot.
    const int ends = a->checker->turnEndCount, applied = b->checker->verdictsApplied;
    a->cue->GenerateCurrentFrame();
    a->checker->OnShotCue(&a->cue->CurrentFrame, c.dir, c.force, 0, 0);
    // All three must hold: the shooter's rules have run, the watcher has applied the verdict, and
    // its replay is over.
    ASSERT_TRUE(pair.StepUntil(
        [&] { return a->checker->turnEndCount > ends && b->checker->verdictsApplied > applied && !b->checker->is_playing; },
        3000));
    // These fatal checks guard the setup: with a foul, another turn result or a gap between the
    // balls, the comparison would not exercise the resting contact.
    ASSERT_EQ(a->player.foul, PLAYER_FOUL::FOUL_NONE);
    ASSERT_EQ(a->player.turn_change, c.turnChange);
    const Vec3 rest = a->cue->CurrentFrame.Balls[0].r, first = a->cue->CurrentFrame.Balls[5].r;
    ASSERT_LT(std::hypot(rest.x - first.x, rest.z - first.z), d + 0.01f) << "the cue ball rests on the first ball";
    // The views have had frames to react to the resting balls.
    pair.StepUntil([] { return false; }, 30);
    std::string why;
    EXPECT_TRUE(testing::SameTable(a->cue->CurrentFrame, b->cue->CurrentFrame, &why)) << why;
    // The frames can agree while a ball's controller has been moved, so the controllers' positions
    // are compared too, with each other and with the place where the shot ended.
    EXPECT_EQ(a->cue->BallControllers[0].position, b->cue->BallControllers[0].position);
    EXPECT_EQ(a->cue->BallControllers[0].position, rest) << "the cue ball stays where the shot left it";
  }
}

}  // namespace
}  // namespace pool
