/*
 * Plays shots through the real executor next to a started cue controller, checking the strike, the
 * worker that fills the frame buffer, the sounds and trails, and the turn end. A strike starts the
 * shot, and stepping the executor and then the controller carries it to the turn end, where the
 * rules change the player, the cue ball and the HUD. Some tests skip the strike and hand over a
 * single prepared frame, so that its effects can be seen alone. Most checks read the recorded
 * sounds, the log lines, the buffer or the turn end count.
 */
#include "shot/cue_shot_checker.h"

#include <gtest/gtest.h>

#include <memory>

#include "match/match_hud.h"
#include "physics/step.h"
#include "physics/test_strike.h"
#include "shot/cue_aim.h"

namespace pool {
namespace {

constexpr float kDt = 0.02f;

// An executor beside a started controller, stepped like the match scene does.
struct Shot {
  // The executor takes references to the controller, player, info, HUD and audio, so it is made
  // after them. The player is initialised last, since that needs the HUD.
  explicit Shot(TableSetup setup = TableSetup::EightBall()) {
    ShotSettings settings;
    settings.setup = setup;
    table = std::make_shared<PhysicsContext>(setup, 5);
    cue = std::make_unique<CueController>(settings, *table, player);
    hud = std::make_unique<MatchHud>(*cue);
    info.opponentProfile.Nickname = "Computer";
    hud->info = &info;
    // Keeps the log lines so that a test can tell a silent refusal from a logged one.
    log.SetSink([this](LogLevel, const std::string& line) { logLines.push_back(line); });
    checker = std::make_unique<CueShotChecker>(table, *cue, player, info, *hud, audio, &log);
    checker->Start();
    cue->Start();
    player.Init(true, setup.isNineBallGame, info, *hud);
    cue->started = true;
  }
  // The table's fixed time is set first, then the executor runs before the controller, so the
  // controller sees the executor's result within the same step.
  void Step() {
    now += kDt;
    table->fixedTime = static_cast<float>(now);
    checker->Update(now);
    cue->Update(TouchInput{}, kDt, now);
  }
  // Steps until the turn end has run `ends` times (or a generous cap).
  int PlayUntil(int ends) {
    // Hitting the cap ends the loop without an error, so callers check the turn end count where it
    // matters.
    int frames = 0;
    while (checker->turnEndCount < ends && frames < kMaxShotFrames + 200) {
      Step();
      ++frames;
    }
    return frames;
  }

  // The recorders and the state the executor refers to are declared before it and so outlive it.
  std::vector<std::pair<std::string, float>> sounds;
  Audio audio{[this](const std::string& s, float v) { sounds.emplace_back(s, v); }};
  Player player;
  GlobalInfo info;
  Log log;
  std::vector<std::string> logLines;
  std::shared_ptr<PhysicsContext> table;
  std::unique_ptr<CueController> cue;
  std::unique_ptr<MatchHud> hud;
  std::unique_ptr<CueShotChecker> checker;
  double now = 0;
};

TEST(CueShotChecker, TheStrikeGivesTheCueBallTheModelsVelocityAndSpinAndPlaysTheCue) {
  Shot s;
  Frame start = s.cue->CurrentFrame;
  s.checker->OnShotCue(&start, Vec3(1, 0, 0), 1.0f, 1.0f, 0.0f);
  EXPECT_TRUE(s.checker->GetPlayingStatus());
  const Frame first = *s.checker->myBuffer().FrameAt(0);
  // Full force gives a speed of 100; the other tests show the square law, 0.3 giving 100 * 0.09 =
  // 9.
  EXPECT_EQ(first.Balls[0].v, Vec3(100, 0, 0));
  const float d = first.Balls[0].d;
  // The fourth argument, 1.0, becomes spin about y, while the zero in the fifth leaves x without
  // spin.
  EXPECT_NEAR(first.Balls[0].w.y, 600 / d / d, 1e-3f);
  EXPECT_EQ(first.Balls[0].w.x, 0.0f);
  EXPECT_EQ(first.Balls[1].r, start.Balls[1].r) << "only the cue ball is struck";
  ASSERT_FALSE(s.sounds.empty());
  EXPECT_EQ(s.sounds.front(), (std::pair<std::string, float>{"cue", 1.0f}));
}

TEST(CueShotChecker, AStrikeWithoutAFrameUsesTheBuffersCurrentFrame) {
  Shot s;
  Frame start = s.cue->CurrentFrame;
  // Moved off its usual place, and then rolled by the first strike, so the buffer's frame differs
  // from the controller's opening frame.
  start.Balls[0].r = Vec3(-10, 0, 2);
  s.checker->OnShotCue(&start, Vec3(0, 0, 1), 0.2f, 0, 0);
  s.PlayUntil(1);
  // A copy, because the next strike refills the buffer.
  const Frame shown = *s.checker->myBuffer().GetCurrentFrame();
  s.checker->OnShotCue(nullptr, Vec3(1, 0, 0), 0.3f, 0, 0);
  const Frame first = *s.checker->myBuffer().FrameAt(0);
  EXPECT_EQ(first.Balls[0].r, shown.Balls[0].r);
  EXPECT_NEAR(first.Balls[0].v.x, 9.0f, 1e-4f);
}

TEST(CueShotChecker, ANewStrikeWhileTheWorkerRunsStopsItBeforeTheBufferIsReused) {
  Shot s;
  // No step runs between the strikes, so each one meets the shot of the one before.
  for (int i = 0; i < 5; ++i) {
    Frame start = s.cue->CurrentFrame;
    s.checker->OnShotCue(&start, Vec3(1, 0, 0.01f * i), 1.3f, 0, 0);
  }
  // The last strike's shot is the one in the buffer, whole and from its own start.
  s.PlayUntil(1);
  // Strikes that were cut short leave no turn end behind.
  EXPECT_EQ(s.checker->turnEndCount, 1);
  const Frame first = *s.checker->myBuffer().FrameAt(0);
  // The fifth strike has z = 0.04, and force 1.3 gives 100 * 1.69 = 169. A normalised direction
  // would give slightly less.
  EXPECT_NEAR(first.Balls[0].v.z, 0.04f * 169, 1e-3f) << "the direction is taken as given";
}

TEST(CueShotChecker, LeavingMidShotJoinsTheWorkerBeforeTheBufferGoes) {
  // The same shot is left in two ways: by ending the match first, or by destroying the executor
  // directly.
  for (bool viaGameEnd : {false, true}) {
    SCOPED_TRACE(viaGameEnd ? "match end" : "executor destroyed");
    Shot s;
    Frame start = s.cue->CurrentFrame;
    s.checker->OnShotCue(&start, Vec3(1, 0, 0), 1.3f, 0.3f, 0.2f);
    if (viaGameEnd) {
      s.checker->GameEnd();
      EXPECT_FALSE(s.checker->WorkerRunning());
      EXPECT_FALSE(s.checker->GetPlayingStatus());
      EXPECT_EQ(s.checker->myBuffer().FrameCount(), 0u);
      EXPECT_EQ(s.checker->myBuffer().GetCurrentFrame(), nullptr);
    }
    s.checker.reset();  // joins the worker (a race here is a TSan report or a crash)
    // The controller outlives the executor here, so a callback left behind would call into a
    // destroyed object.
    EXPECT_TRUE(s.cue->OnShotCue.empty()) << "the controller no longer calls into it";
    EXPECT_FALSE(s.cue->GetPlayingStatus);
  }
}

TEST(CueShotChecker, ACueIdOutsideTheCueListIsIgnored) {
  Shot s;
  s.info.cue_List.resize(3);
  struct Case { int id; int effect; bool logged; };
  // The cases share one executor, so a refused id keeps the effect before it: 7, -5 and -2 leave 1
  // in place, -2 without a log line. The -1 is accepted, and 3, the first index past a list of
  // three, then leaves -1.
  const Case cases[] = {{1, 1, false}, {7, 1, true}, {-5, 1, true}, {-2, 1, false}, {-1, -1, false}, {3, -1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    s.logLines.clear();
    s.checker->SendBallEffectCue(c.id);
    EXPECT_EQ(s.checker->effectCueId, c.effect);
    EXPECT_EQ(!s.logLines.empty(), c.logged);
  }
  // A strike by a profile with a bad cue id still plays.
  s.info.myProfile.cue_id = 1000;
  Frame start = s.cue->CurrentFrame;
  s.checker->OnShotCue(&start, Vec3(1, 0, 0), 0.5f, 0, 0);
  EXPECT_TRUE(s.checker->GetPlayingStatus());
}

// The frame is handed over directly with all three volumes set, so the order comes from
// ProcessCurrentFrame alone.
TEST(CueShotChecker, AFramesSoundsPlayAsBallThenWallThenPocket) {
  Shot s;
  Frame f = s.cue->CurrentFrame;
  f.is_playing = true;
  f.ballballcollisionvolume = 0.3f;
  f.ballwallcollisionvolume = 0.4f;
  f.ballpocketvolume = 1.0f;
  s.checker->ProcessCurrentFrame(f);
  const std::vector<std::pair<std::string, float>> want = {{"ball", 0.3f}, {"wall", 0.4f}, {"pocket", 1.0f}};
  EXPECT_EQ(s.sounds, want);
  EXPECT_EQ(s.checker->turnEndCount, 0) << "a playing frame is not the end";
}

TEST(CueShotChecker, TheFirstBallHitLightsItsTrailOnlyWithEffectsOn) {
  Shot s;
  s.table->events.ClearAllEvents();
  Frame f = s.cue->CurrentFrame;
  // The trail goes to the ball in this event: the cue ball, 0, hitting ball 4.
  s.table->events.record_move_log_event(BALL_BALL, 0, 4, f, 0);
  s.cue->effectPools.pooledObject = "trail";
  s.cue->effectPools.InitializPlayer();
  // Gives the balls their trails first; without one on ball 4 the later checks would prove
  // nothing.
  s.cue->SetEffectForBall(false);
  ASSERT_TRUE(s.cue->BallControllers[4].hasTrailEffect);
  f.is_playing = true;
  f.ballballcollisionvolume = 0.5f;
  s.checker->ProcessCurrentFrame(f);
  EXPECT_FALSE(s.cue->BallControllers[4].trailActive) << "before the break no trail lights";
  // The same frame is passed three times, so just the controller's state and settings make the
  // difference.
  s.cue->is_firstshoot = false;
  s.cue->moveAvailable = false;
  s.cue->settings.particleEffects = false;
  s.checker->ProcessCurrentFrame(f);
  EXPECT_FALSE(s.cue->BallControllers[4].trailActive);
  s.cue->settings.particleEffects = true;
  s.checker->ProcessCurrentFrame(f);
  EXPECT_TRUE(s.cue->BallControllers[4].trailActive);
  EXPECT_TRUE(s.cue->BallControllers[4].mActiveEffect->active);
}

TEST(CueShotChecker, TheTurnEndRunsOncePerShotAndTwiceInTheOneBallGame) {
  struct Case { const char* what; TableSetup setup; int ends; };
  const Case cases[] = {{"eight-ball", TableSetup::EightBall(), 1}, {"one-ball", TableSetup::OneBall(), 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shot s(c.setup);
    Frame start = s.cue->CurrentFrame;
    s.checker->OnShotCue(&start, Vec3(1, 0, 0), 0.6f, 0, 0);
    s.PlayUntil(c.ends);
    // Two more seconds, to show that a finished shot does not end its turn again.
    for (int i = 0; i < 100; ++i) s.Step();
    EXPECT_EQ(s.checker->turnEndCount, c.ends);
    EXPECT_FALSE(s.checker->GetPlayingStatus());
    // A worker still counted as running is accepted as long as the whole shot is buffered.
    EXPECT_FALSE(s.checker->WorkerRunning() && !s.checker->myBuffer().allBuffered());
  }
}

TEST(CueShotChecker, AFoulOnTheBreakReSpotsTheCueBallBehindTheLineForTheNextPlayer) {
  Shot s;
  Frame start = s.cue->CurrentFrame;
  // Straight away from the rack: nothing is hit, a foul on the break.
  s.checker->OnShotCue(&start, Vec3(-1, 0, 0), 0.15f, 0, 0);
  s.PlayUntil(1);
  // A foul on the break has its own value, and the checks below follow its results: turn, cue
  // ball, HUD and clock.
  EXPECT_EQ(s.player.foul, PLAYER_FOUL::FOUL_ON_FIRST);
  EXPECT_EQ(s.player.player_type, PLAYER_TYPE::AI) << "the turn passes";
  EXPECT_TRUE(s.cue->moveAvailable);
  // Exactly on the line, although the shot had rolled the ball away from the rack.
  EXPECT_EQ(s.cue->BallControllers[0].position.x, kKitchenLineX);
  EXPECT_EQ(s.hud->centreMessage, "OPPONENT S TURN");
  EXPECT_FALSE(s.hud->isMyTurn);
  EXPECT_EQ(s.cue->clock_left, 30.0f);
}

}  // namespace
}  // namespace pool
