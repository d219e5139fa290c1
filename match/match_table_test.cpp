// The road of one shot through the real match scene on the engine clock at 50
// frames a second, with a scripted pointer: tap a ball, set spin, pull the
// power bar, let go, and watch the shot play to rest.

#include "match/match_table.h"

#include <gtest/gtest.h>

#include <cmath>

#include "physics/step.h"
#include "physics/test_strike.h"
#include "shot/cue_aim.h"
#include "shot/strike_model.h"

namespace pool {
namespace {

constexpr float kDt = 0.02f;

struct Scene {
  explicit Scene(bool hotSeat = false) {
    ShotSettings settings;
    settings.hotSeat = hotSeat;
    RegisterMatchScene(engine, settings, [this](const std::string& s, float v) { sounds.emplace_back(s, v); });
    EXPECT_TRUE(engine.LoadScene("Game0"));
    engine.Step(kDt);  // OnFirstFrame runs
  }
  ShotInstances& shot() { return engine.Context<ShotInstances>(); }
  CueController& cue() { return *shot().cueController; }
  CueShotChecker& checker() { return *shot().cueShotChecker; }
  TouchState& pointer() { return engine.Context<TouchState>(); }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Step(kDt);
  }

  Engine engine;
  std::vector<std::pair<std::string, float>> sounds;
};

TEST(MatchTable, TheSceneMakesItsShotControlReachableAndLetsGoWhenLeft) {
  Scene s;
  ASSERT_NE(s.shot().cueController, nullptr);
  ASSERT_NE(s.shot().cueShotChecker, nullptr);
  EXPECT_TRUE(s.cue().started);
  EXPECT_TRUE(s.cue().is_firstshoot);
  EXPECT_EQ(s.cue().ballsCount, 16);
  s.engine.RegisterScene("Empty", [](Engine&) {});
  ASSERT_TRUE(s.engine.LoadScene("Empty"));
  EXPECT_EQ(s.shot().cueController, nullptr);
}

TEST(MatchTable, AShotFromTapToRestStrikesAsTheStrokeSaysAndPlaysTheSimulatedTable) {
  Scene s;
  CueController& cue = s.cue();
  CueShotChecker& checker = s.checker();

  // What the shot does, as seen from outside.
  struct Strike { std::int64_t frame; Frame table; Vec3 orient; float force, X, Y; };
  std::vector<Strike> strikes;
  cue.OnShotCue.insert(cue.OnShotCue.begin(), [&](Frame* f, Vec3 o, float force, float X, float Y) {
    strikes.push_back({s.engine.clock().frameCount(), *f, o, force, X, Y});
  });
  std::vector<std::pair<std::string, float>> expectedSounds = {{"cue", 1.0f}};
  std::vector<int> shownFrames;
  cue.ProcessCurrentFrame.insert(cue.ProcessCurrentFrame.begin(), [&](Frame& f) {
    shownFrames.push_back(checker.myBuffer().current_Index());
    if (f.ballballcollisionvolume > 0) expectedSounds.emplace_back("ball", f.ballballcollisionvolume);
    if (f.ballwallcollisionvolume > 0) expectedSounds.emplace_back("wall", f.ballwallcollisionvolume);
    if (f.ballpocketvolume > 0) expectedSounds.emplace_back("pocket", f.ballpocketvolume);
  });
  int turnEnds = 0;
  checker.onTurnEnded = [&](const Frame&) { ++turnEnds; };

  // Tap the apex ball: the cue turns to it.
  const Vec3 apex = cue.BallControllers[1].position;
  s.pointer().Press(apex);
  s.Step();
  s.pointer().Release();
  s.Step();
  const Vec3 aim = *FacingDirection(cue.BallControllers[0].position, apex);
  EXPECT_EQ(cue.cuePivotForward, aim);

  // A touch of spin, then pull the bar 7 units down and let go.
  cue.cueBallPivot.SetInfo(0.3f, -0.4f);
  s.pointer().Press({19.5f, 0, 2});
  s.Step();
  for (float z : {0.0f, -2.0f, -5.0f, -5.0f}) {
    s.pointer().Move({19.5f, 0, z});
    s.Step();
  }
  const float pullBack = cue.cueDisplacement;
  EXPECT_NEAR(pullBack, 0.7f * kCueMaxDisplacement, 1e-5f);
  s.pointer().Release();
  const std::int64_t releaseFrame = s.engine.clock().frameCount() + 1;

  // The strike comes on the frame the slide reaches the ball.
  int slides = 0;
  float d = pullBack;
  do {
    d = SlideCue(d, cue.cueForceValue, kDt);
    ++slides;
  } while (!StrikeReached(d));
  s.Step(slides + 2);
  ASSERT_EQ(strikes.size(), 1u);
  EXPECT_EQ(strikes[0].frame, releaseFrame + slides - 1);
  EXPECT_EQ(strikes[0].orient, aim);
  EXPECT_EQ(strikes[0].X, 0.3f);
  EXPECT_EQ(strikes[0].Y, -0.4f);

  // The cue ball gets exactly the strike model's velocity and spin.
  Ball expected = strikes[0].table.Balls[0];
  queue_shot(expected, strikes[0].orient, strikes[0].force, strikes[0].X, strikes[0].Y, false);
  const Frame start = *checker.myBuffer().FrameAt(0);
  EXPECT_EQ(start.Balls[0].v, expected.v);
  EXPECT_EQ(start.Balls[0].w, expected.w);
  // And that is the closed form: v = 100 f^2 d, w = 600 f^4 cross(d, h) / d^2.
  Frame closed = strikes[0].table;
  testing::Strike(closed, strikes[0].orient, strikes[0].force, strikes[0].X, strikes[0].Y);
  for (float (*axis)(const Vec3&) : {+[](const Vec3& v) { return v.x; }, +[](const Vec3& v) { return v.y; },
                                     +[](const Vec3& v) { return v.z; }}) {
    EXPECT_NEAR(axis(start.Balls[0].v), axis(closed.Balls[0].v), 1e-4f);
    EXPECT_NEAR(axis(start.Balls[0].w), axis(closed.Balls[0].w), 1e-3f);
  }
  EXPECT_NEAR(start.Balls[0].v.x, aim.x * 49, 1e-4f);

  // Playback runs to rest; the turn end comes once.
  int frames = 0;
  while (turnEnds == 0 && frames++ < kMaxShotFrames + 100) s.Step();
  s.Step(60);
  EXPECT_EQ(turnEnds, 1);
  EXPECT_FALSE(checker.GetPlayingStatus());
  ASSERT_TRUE(checker.myBuffer().allBuffered());

  // Every frame was shown in order up to the last one, and its sounds came in that order.
  ASSERT_FALSE(shownFrames.empty());
  EXPECT_TRUE(std::is_sorted(shownFrames.begin(), shownFrames.end()));
  EXPECT_EQ(static_cast<size_t>(shownFrames.back()), checker.myBuffer().FrameCount() - 1);
  EXPECT_EQ(s.sounds, expectedSounds);
  EXPECT_GT(s.sounds.size(), 2u) << "a break makes noise";

  // The table at rest is the one a direct simulation of the same start gives.
  PhysicsContext direct(TableSetup::EightBall());
  Frame simStart = start;
  simStart.is_playing = true;
  const Frame rest = SimulateToRest(direct, simStart);
  const Frame last = *checker.myBuffer().FrameAt(checker.myBuffer().FrameCount() - 1);
  ASSERT_EQ(rest.Balls.size(), last.Balls.size());
  for (size_t i = 0; i < rest.Balls.size(); ++i) {
    EXPECT_EQ(last.Balls[i].r, rest.Balls[i].r) << "ball " << i;
    EXPECT_EQ(last.Balls[i].in_game, rest.Balls[i].in_game) << "ball " << i;
    if (i > 0 && rest.Balls[i].in_game) {
      EXPECT_EQ(cue.BallControllers[i].position, rest.Balls[i].r) << "view " << i;
    }
  }

  // The turn passed or stayed as the rules said, and the banner says so.
  Player& player = s.engine.Context<Player>();
  EXPECT_EQ(s.shot().hud->centreMessage, player.IsPlayer() ? "YOUR TURN" : "OPPONENT S TURN");
  EXPECT_FALSE(cue.is_firstshoot);
}

TEST(MatchTable, TwoPeopleOnOneDeviceTakeTurnsWithTheSameTouches) {
  Scene s(/*hotSeat=*/true);
  CueController& cue = s.cue();
  Player& player = s.engine.Context<Player>();
  // A soft stroke away from the rack misses every ball: a foul on the break.
  cue.cuePivotForward = Vec3(-1, 0, 0);
  s.pointer().Press({19.5f, 0, 0});
  s.Step();
  s.pointer().Move({19.5f, 0, -1});
  s.Step(2);
  s.pointer().Release();
  int frames = 0;
  while (s.checker().turnEndCount == 0 && frames++ < 2000) s.Step();
  ASSERT_EQ(s.checker().turnEndCount, 1);
  EXPECT_EQ(player.player_type, PLAYER_TYPE::AI) << "the second player's turn";
  EXPECT_TRUE(cue.LocalToMove());
  EXPECT_TRUE(cue.moveAvailable) << "ball in hand after the foul";
  EXPECT_TRUE(cue.handVisible);

  // The second player takes the cue the same way.
  s.Step(30);
  s.pointer().Press({19.5f, 0, 0});
  s.Step();
  s.pointer().Move({19.5f, 0, -6});
  s.Step(2);
  s.pointer().Release();
  s.Step(10);
  EXPECT_EQ(cue.strikeCount, 2);
}

}  // namespace
}  // namespace pool

namespace pool {
namespace {

TEST(MatchTable, TheTurnClockSoundsItsWarningOnceAtTenSeconds) {
  Scene s;
  auto warnings = [&s] {
    int n = 0;
    for (const auto& [name, volume] : s.sounds) n += name == "clock_warning";
    return n;
  };
  s.cue().clock_left = 10.1f;
  s.Step(4);
  EXPECT_EQ(warnings(), 0);
  s.Step(2);
  EXPECT_EQ(warnings(), 1);
  s.Step(50);
  EXPECT_EQ(warnings(), 1) << "once a turn";
}

}  // namespace
}  // namespace pool

namespace pool {
namespace {

// The turn of one quarter circle of the finger around the cue ball, through
// the match scene on the engine clock, with the sensitivity in the device's
// preferences. `aim` is where the cue points when the drag begins.
float TurnOfAQuarterCircle(float sensCoef, Vec3 aim, bool* slow = nullptr) {
  Scene s(/*hotSeat=*/true);
  s.engine.prefs().SetFloat("SensCoef", sensCoef);
  CueController& cue = s.cue();
  cue.moveAvailable = false;  // the cue ball's handle stays out of the drag
  cue.cuePivotForward = aim;
  s.Step();  // the guide sees the aim: slow on a ball, fast off one
  if (slow) *slow = cue.smoothCue.SlowState;
  const Vec3 ball = cue.BallControllers[0].position;
  const float before = std::atan2(cue.cuePivotForward.z, cue.cuePivotForward.x);
  const float r = 6;
  s.pointer().Press(ball + Vec3(0, 0, -r));
  s.Step();
  for (int i = 1; i <= 40; ++i) {
    const float a = 1.5707963f * static_cast<float>(i) / 40;
    s.pointer().Move(ball + Vec3(r * std::sin(a), 0, -r * std::cos(a)));
    s.Step();
  }
  const float after = std::atan2(cue.cuePivotForward.z, cue.cuePivotForward.x);
  s.pointer().Release();
  s.Step();
  return after - before;
}

TEST(MatchTable, TheDragTurnsByTheStoredSensitivityAndSlowerWhileTheAimRestsOnABall) {
  const Vec3 offBall = Normalized(Vec3(1, 0, -0.45f));  // the foot cushion's left, clear of the rack
  const float none = TurnOfAQuarterCircle(0, offBall);
  const float usual = TurnOfAQuarterCircle(2.7f, offBall);
  const float twice = TurnOfAQuarterCircle(5.4f, offBall);
  EXPECT_EQ(none, 0.0f) << "SensCoef 0 never turns the cue";
  EXPECT_GT(std::fabs(usual), 0.05f);
  EXPECT_NEAR(twice, 2 * usual, 0.05f * std::fabs(usual)) << "the turn scales with the setting";

  // Aimed at the rack the guide rests on a ball: the same drag turns less.
  bool slow = false;
  const float onBall = TurnOfAQuarterCircle(2.7f, Vec3(1, 0, 0), &slow);
  EXPECT_TRUE(slow);
  EXPECT_GT(std::fabs(onBall), 0.0f);
  EXPECT_LT(std::fabs(onBall), 0.8f * std::fabs(usual));
}

}  // namespace
}  // namespace pool

namespace pool {
namespace {

TEST(MatchTable, APracticeMatchsLevelButtonCyclesTheComputersLevelOnAPress) {
  Engine engine;
  ShotSettings settings;
  settings.computerOpponent = true;
  settings.computer.ai_level = AI_LEVEL::MEDIUM_LEVEL;
  RegisterMatchScene(engine, settings);
  ASSERT_TRUE(engine.LoadScene("Game0"));
  engine.Step(kDt);
  ShotInstances& shot = engine.Context<ShotInstances>();
  ASSERT_NE(shot.aiLevelButton, nullptr);
  EXPECT_EQ(shot.aiLevelButton->label, "Med");
  TouchState& pointer = engine.Context<TouchState>();
  pointer.Press(MatchTable::kAILevelButtonAt);
  engine.Step(kDt);
  pointer.Release();
  engine.Step(kDt);
  EXPECT_EQ(shot.aiLevelButton->label, "High");
  EXPECT_EQ(engine.Find("CueController")->Get<MatchTable>()->computer()->ai.settings.ai_level, AI_LEVEL::HIGH_LEVEL);
  EXPECT_EQ(shot.cueController->strikeCount, 0) << "the press did not shoot";

  // Two people at one device have no computer and no level button.
  ShotSettings hotSeat;
  hotSeat.hotSeat = true;
  engine.Context<NextMatch>().settings = hotSeat;
  ASSERT_TRUE(engine.LoadScene("Game0"));
  engine.Step(kDt);
  EXPECT_EQ(shot.aiLevelButton, nullptr);
}

}  // namespace
}  // namespace pool
