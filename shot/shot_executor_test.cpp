/*
 * Runs ShotExecutor on the real physics with a recording host in place of the match scene. The
 * playback tests strike, let PlayToEnd render steps of 0.02 s until the host's turn end lowers
 * is_playing, and then compare the recorded calls and last frame with what the shot should give.
 * The others stop a shot early, feed hand-made frames to ProcessCurrentFrame, or check cue ids
 * alone.
 */
#include "shot/shot_executor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "physics/step.h"
#include "shot/strike_model.h"

namespace pool {
namespace {

// Records what the executor asks of the scene; the turn end clears playback as
// the real one does.
struct RecordingHost : ShotHost {
  // May stay null: sounds then record index -1, and the turn end leaves playback running.
  ShotExecutor* executor = nullptr;
  std::vector<std::string> calls;
  std::vector<int> soundIndices;  // buffer index of every sound
  int turnEnds = 0;
  Frame lastFrame;

  void PlayAudio(const std::string& name, float volume) override {
    calls.push_back(name + " " + std::to_string(volume));
    soundIndices.push_back(executor ? executor->myBuffer().current_Index() : -1);
  }
  void FirstBallEffect(int ball) override { calls.push_back("effect " + std::to_string(ball)); }
  void BeforeStrike() override { calls.push_back("before"); }
  void StrikeStarted(const Frame&) override { calls.push_back("started"); }
  void onPlayingEnded(Frame& frame) override {
    ++turnEnds;
    // Copied, because the frame passed in is a local of the render loop.
    lastFrame = frame;
    calls.push_back("turn end");
    if (executor) executor->is_playing = false;
  }
};

// Plays the shot as the cue controller does, 50 frames a second, until the turn
// end clears playback; the number of rendered frames. Each rendered frame first
// lets the worker get ahead of playback, as it is on a real clock (a test loop
// renders far faster than 50 frames a second).
int PlayToEnd(ShotExecutor& ex, RecordingHost& host, int maxFrames = 20000) {
  int frames = 0;
  // The cap keeps a playback that never ends from hanging the test; 20000 frames are 400 seconds
  // of play.
  while (ex.GetPlayingStatus() && frames < maxFrames) {
    OldBuffer::Buffer& buffer = ex.myBuffer();
    // Waits until two frames lie beyond the current one: at index 5 it goes on once 8 frames, 0 to
    // 7, are held. A worker that has finished or stopped ends the wait, since no more frames would
    // come.
    while (!buffer.allBuffered() && buffer.WorkerRunning() &&
           static_cast<int>(buffer.FrameCount()) < buffer.current_Index() + 3)
      std::this_thread::yield();
    const Frame* shown = ex.RefreshAndReturnFrame(0.02f);
    ++frames;
    if (!shown) continue;
    // The host may change the frame it is given, so it gets a copy and the buffered one stays as
    // simulated.
    Frame current = *shown;
    ex.ProcessCurrentFrame(current, host);
  }
  return frames;
}

TEST(ShotExecutor, AStrikePlaysBackToRestAsADirectSimulationDoes) {
  PhysicsContext ctx(TableSetup::EightBall(), 11);
  Frame start(ctx, true);
  // A second context from the same arguments: the worker uses the first, and the comparison needs
  // both runs to start alike.
  PhysicsContext direct(TableSetup::EightBall(), 11);
  Frame directStart(direct, true);

  ShotExecutor ex(ctx);
  RecordingHost host;
  host.executor = &ex;
  ex.OnShotCue(&start, {1, 0, 0.02f}, 1.0f, 0.2f, -0.3f, false, host);
  ASSERT_TRUE(ex.GetPlayingStatus());
  EXPECT_EQ(host.calls[0], "before");
  EXPECT_EQ(host.calls[1], "started");
  EXPECT_EQ(host.calls[2], "cue 1.000000");
  PlayToEnd(ex, host);
  EXPECT_EQ(host.turnEnds, 1) << "the turn end runs once per playback";
  EXPECT_FALSE(ex.GetPlayingStatus());

  // The same strike simulated directly.
  Frame struck = ShotExecutor::GetFrameByShot(directStart, {1, 0, 0.02f}, 1.0f, 0.2f, -0.3f, false);
  // OnShotCue sets this for the played shot; without it here the loop below would end before its
  // first step.
  struck.is_playing = true;
  std::vector<std::string> expectedSounds;
  Frame f = struck;
  std::vector<Frame> directFrames{f};
  // The bound stops a simulation that never comes to rest, and the assertion after the loop
  // reports it.
  while (f.is_playing && directFrames.size() < 4000) {
    f = f.GetNextFrame(direct);
    directFrames.push_back(f);
  }
  ASSERT_FALSE(f.is_playing);
  for (size_t i = 0; i < f.Balls.size(); ++i) {
    // Compared without a tolerance: playback must show the simulated positions themselves, not
    // values near them.
    EXPECT_EQ(host.lastFrame.Balls[i].r, f.Balls[i].r) << "ball " << i;
    EXPECT_EQ(host.lastFrame.Balls[i].in_game, f.Balls[i].in_game) << "ball " << i;
  }
  // Both counts include the struck frame at index 0.
  EXPECT_EQ(ex.myBuffer().FrameCount(), directFrames.size());

  // Sounds play in frame order, each frame's once, exactly those the direct
  // simulation's frames carry.
  for (size_t i = 1; i < host.soundIndices.size(); ++i) EXPECT_LE(host.soundIndices[i - 1], host.soundIndices[i]);
  std::vector<std::string> sounds, expected;
  for (const std::string& c : host.calls)
    if (c.rfind("ball", 0) == 0 || c.rfind("wall", 0) == 0 || c.rfind("pocket", 0) == 0) sounds.push_back(c);
  // Starts at 1, since frame 0 is the struck table before any step. Within a frame the order is
  // ball, wall, pocket, as ProcessCurrentFrame plays them.
  for (size_t i = 1; i < directFrames.size(); ++i) {
    const Frame& d = directFrames[i];
    if (d.ballballcollisionvolume > 0) expected.push_back("ball " + std::to_string(d.ballballcollisionvolume));
    if (d.ballwallcollisionvolume > 0) expected.push_back("wall " + std::to_string(d.ballwallcollisionvolume));
    if (d.ballpocketvolume > 0) expected.push_back("pocket " + std::to_string(d.ballpocketvolume));
  }
  EXPECT_FALSE(expected.empty()) << "the break makes noise";
  EXPECT_EQ(sounds, expected);
}

TEST(ShotExecutor, ANewStrikeStopsTheRunningWorkerFirst) {
  PhysicsContext ctx(TableSetup::EightBall(), 3);
  Frame start(ctx, true);
  ShotExecutor ex(ctx);
  RecordingHost host;
  host.executor = &ex;
  ex.OnShotCue(&start, {1, 0, 0}, 1.3f, 0, 0, false, host);
  EXPECT_TRUE(ex.myBuffer().WorkerRunning());
  // Strike again at once, from a quiet table, while the break is being simulated.
  Frame quiet(ctx, true);
  ex.OnShotCue(&quiet, {0, 0, 1}, 0.3f, 0, 0, false, host);
  PlayToEnd(ex, host);
  // The break was cut short, so only the second shot may report a turn end.
  EXPECT_EQ(host.turnEnds, 1);
  const Frame& first = ex.myBuffer().FrameAt(0).value();
  // Speed goes with the square of the force: 0.3 gives 0.09 of CUEBALL_MAXSPEED along z, while a
  // frame left from the break would move along x.
  EXPECT_EQ(first.Balls[0].v, Vec3(0, 0, 0.3f * 0.3f * CUEBALL_MAXSPEED)) << "the second shot's frames only";
  // The soft shot pockets none of balls 1 to 15; a missing one would point to frames of the break.
  for (int n = 1; n < 16; ++n) EXPECT_TRUE(host.lastFrame.Balls[static_cast<size_t>(n)].in_game) << n;
}

TEST(ShotExecutor, MatchEndAndDestructionJoinARunningWorker) {
  PhysicsContext ctx(TableSetup::EightBall(), 5);
  Frame start(ctx, true);
  RecordingHost host;
  {
    ShotExecutor ex(ctx);
    ex.OnShotCue(&start, {1, 0, 0}, 1.3f, 0, 0, false, host);
    ex.GameEnd();
    EXPECT_FALSE(ex.myBuffer().WorkerRunning());
    EXPECT_FALSE(ex.GetPlayingStatus());
    EXPECT_EQ(ex.myBuffer().FrameCount(), 0u);
    // With the frames cleared there is nothing to show, so null comes back rather than an old
    // frame.
    EXPECT_EQ(ex.RefreshAndReturnFrame(0.02f), nullptr);
  }
  {
    ShotExecutor ex(ctx);
    ex.OnShotCue(&start, {1, 0, 0}, 1.3f, 0, 0, false, host);
    // Leaving the scene mid-shot: the destructor stops and joins the worker.
  }
  // Reaching this line is the check: a destructor that hung or crashed would not get here.
  SUCCEED();
}

TEST(ShotExecutor, AStrikeWithoutAFrameStartsFromTheBuffersCurrentFrame) {
  PhysicsContext ctx(TableSetup::EightBall(), 9);
  Frame start(ctx, true);
  ShotExecutor ex(ctx);
  RecordingHost host;
  host.executor = &ex;
  // The empty buffer has no current frame, so the strike returns before it raises is_playing.
  ex.OnShotCue(nullptr, {1, 0, 0}, 1, 0, 0, false, host);
  EXPECT_FALSE(ex.GetPlayingStatus()) << "nothing to strike before the first shot";

  ex.OnShotCue(&start, {0, 0, -1}, 0.4f, 0, 0, false, host);
  PlayToEnd(ex, host);
  // Copied now, because the second shot's turn end overwrites host.lastFrame.
  const Frame rest = host.lastFrame;
  ex.OnShotCue(nullptr, {0, 0, 1}, 0.4f, 0, 0, false, host);
  const Frame first = ex.myBuffer().FrameAt(0).value();
  // The cue ball starts where the first shot left it, now with 0.4 x 0.4 = 0.16 of
  // CUEBALL_MAXSPEED along +z.
  EXPECT_EQ(first.Balls[0].r, rest.Balls[0].r);
  EXPECT_EQ(first.Balls[0].v, Vec3(0, 0, 0.4f * 0.4f * CUEBALL_MAXSPEED));
  PlayToEnd(ex, host);
  EXPECT_EQ(host.turnEnds, 2);
}

TEST(ShotExecutor, FrameSoundsComeBallWallPocketAfterTheTurnEnd) {
  PhysicsContext ctx(TableSetup::EightBall(), 1);
  ShotExecutor ex(ctx);
  struct Case { const char* what; bool playing; float ball, wall, pocket; std::vector<std::string> calls; };
  const std::vector<Case> cases = {
      {"all three", true, 0.5f, 0.25f, 1, {"ball 0.500000", "wall 0.250000", "pocket 1.000000"}},
      {"a ball contact with no first hit logged: no effect", true, 0.5f, 0, 0, {"ball 0.500000"}},
      {"the last frame: turn end first", false, 0, 0.75f, 0, {"turn end", "wall 0.750000"}},
      {"a quiet frame", true, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingHost host;
    Frame f(16);
    f.is_playing = c.playing;
    f.ballballcollisionvolume = c.ball;
    f.ballwallcollisionvolume = c.wall;
    f.ballpocketvolume = c.pocket;
    ex.GameEnd();  // a fresh playback, so the frame counts as newly shown
    ex.ProcessCurrentFrame(f, host);
    EXPECT_EQ(host.calls, c.calls);
  }
  RecordingHost again;
  Frame f(16);
  f.is_playing = false;
  f.ballwallcollisionvolume = 1;
  // No GameEnd comes before this call, so the buffer index counts as already sounded: the wall
  // volume is ignored, but the turn end still runs.
  ex.ProcessCurrentFrame(f, again);
  EXPECT_EQ(again.calls, std::vector<std::string>{"turn end"}) << "a frame shown again sounds no more";

  // With a first hit in the log the ball's effect comes before the sound.
  ctx.events.record_move_log_event(BALL_BALL, 0, 4, f, 0.1f);
  RecordingHost hit;
  f.is_playing = true;
  f.ballballcollisionvolume = 0.5f;
  f.ballwallcollisionvolume = 0;
  ex.GameEnd();
  ex.ProcessCurrentFrame(f, hit);
  // Ball 4 is the one logged in contact with ball 0.
  EXPECT_EQ(hit.calls, (std::vector<std::string>{"effect 4", "ball 0.500000"}));
}

TEST(ShotExecutor, CueIdsOutsideTheCueListAreRefused) {
  struct Case { int id; size_t count; bool ok; };
  // In a list of 50, id 49 is the last accepted and 50 the first refused; an empty list refuses
  // even 0.
  const Case cases[] = {{0, 50, true}, {49, 50, true}, {50, 50, false}, {-1, 50, false}, {-2, 50, false},
                        {1000000, 50, false}, {0, 0, false}};
  for (const Case& c : cases) EXPECT_EQ(CueIdInRange(c.id, c.count), c.ok) << c.id << " of " << c.count;
}

}  // namespace
}  // namespace pool
