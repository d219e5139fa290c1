/*
 * Checks the shot buffer by playing simulated shots through it and comparing the frames it holds
 * with a direct simulation or with another buffer. Strikes come from one helper and the display is
 * imitated by a loop that refreshes until the current frame stops playing. GenerateFrames runs on
 * the worker where playback has to overlap it, and on the test's own thread where exact counts or
 * waiting times matter. The text form of a frame is the measure of equality between simulations.
 * The later tests drive the lists, the clock and the clearing calls directly.
 */
#include "physics/shot_buffer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "physics/frame_text.h"
#include "physics/step.h"
#include "physics/test_strike.h"

namespace pool {
namespace {

using OldBuffer::Buffer;

Frame Break(PhysicsContext& ctx, float force) {
  Frame f(ctx, true);
  testing::Strike(f, {1, 0, 0}, force, 0.1f, -0.2f);
  return f;
}

// Plays the shot back as the display would, one rendered frame at a time, checking
// the interpolation of every frame shown; returns how many rendered frames it took.
int PlayBack(Buffer& buffer) {
  // The loop ends when the current frame is missing or no longer playing. Failures are raised with
  // ADD_FAILURE because the ASSERT macros return without a value, which a function returning int
  // cannot do.
  int rendered = 0;
  auto began = std::chrono::steady_clock::now();
  while (true) {
    buffer.RefreshFrame(0.02f);
    ++rendered;
    Frame* cur = buffer.GetCurrentFrame();
    if (!cur) ADD_FAILURE() << "no current frame during playback";
    if (!cur) return rendered;
    // A frame that is its own successor has nothing to be drawn towards, so the fraction and
    // spacing checks are skipped for it.
    if (cur->next_frame() != cur) {
      EXPECT_GE(cur->dist_fraction, 0.0f);
      EXPECT_LE(cur->dist_fraction, 1.0001f);
      EXPECT_NEAR(cur->next_frame()->time, cur->time + 0.02f, 1e-3f);
    }
    if (!cur->is_playing) return rendered;
    // The limit is wall time, since RefreshFrame never waits: a stalled worker would otherwise
    // leave this loop spinning on the same frame.
    if (std::chrono::steady_clock::now() - began > std::chrono::seconds(120)) {
      ADD_FAILURE() << "playback never ended";
      return rendered;
    }
    // A short rendered frame: the worker runs meanwhile, as it would behind a display.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

struct BreakCase { const char* what; TableSetup setup; float force; };
const BreakCase kBreaks[] = {
    {"eight-ball at force 1", TableSetup::EightBall(), 1.0f},
    {"eight-ball at force 1.3", TableSetup::EightBall(), 1.3f},
    {"nine-ball at force 1", TableSetup::NineBall(), 1.0f},
};

TEST(ShotBuffer, BreaksRunToRestOnTheWorkerWhilePlaybackReads) {
  for (const BreakCase& c : kBreaks) {
    // The same shot simulated directly, to compare with.
    PhysicsContext refCtx(c.setup, 77);
    int refFrames = 0;
    Frame start0 = Break(refCtx, c.force);
    start0.time = 0;
    Frame ref = SimulateToRest(refCtx, start0, &refFrames);

    // The buffer gets its own context, built with the same arguments, because stepping records
    // events in the context and both logs are compared below.
    PhysicsContext ctx(c.setup, 77);
    Buffer buffer(ctx);
    EXPECT_EQ(buffer.GetCurrentFrame(), nullptr) << "nothing before the first shot";
    EXPECT_EQ(buffer.current_Index(), -1);
    buffer.StartPlaying(Break(ctx, c.force));
    buffer.StartWorker(true);
    PlayBack(buffer);
    // The worker must be joined before the comparisons, as it appends frames and records events in
    // ctx while it runs.
    buffer.StopWorker();

    ASSERT_TRUE(buffer.allBuffered()) << c.what;
    EXPECT_EQ(buffer.FrameCount(), static_cast<size_t>(refFrames + 1)) << c.what;
    Frame* last = buffer.GetLastFrame();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetString(), ref.GetString()) << c.what;
    EXPECT_FALSE(last->is_playing);
    EXPECT_EQ(buffer.GetCurrentFrame(), last) << "playback ends on the newest frame";
    EXPECT_EQ(ctx.events.GetEventList().size(), refCtx.events.GetEventList().size()) << c.what;

    // Sync frames: every 30th, numbered, in order.
    size_t syncs = buffer.SyncFrameCount();
    // Integer division drops the unfinished group: 100 frames after the start would give 3 sync
    // frames, numbered 30, 60 and 90.
    EXPECT_EQ(syncs, static_cast<size_t>(refFrames / 30)) << c.what;
    for (size_t s = 1; s <= syncs; ++s) {
      std::optional<Frame> sync = buffer.PopBufferFrame();
      ASSERT_TRUE(sync);
      EXPECT_EQ(sync->frame_num, static_cast<int>(30 * s));
      EXPECT_EQ(sync->GetString(), buffer.FrameAt(30 * s)->GetString());
    }
    EXPECT_FALSE(buffer.PopBufferFrame());
  }
}

TEST(ShotBuffer, WatchingDeviceAdoptsSyncFrames) {
  // The shooter's buffer, run on this thread.
  PhysicsContext shooterCtx(TableSetup::EightBall(), 5);
  Buffer shooter(shooterCtx);
  shooter.StartPlaying(Break(shooterCtx, 1.0f));
  shooter.GenerateFrames(true);
  // Guards the adoption checks at the end, which would pass without testing anything if no sync
  // frame had been made.
  ASSERT_GE(shooter.SyncFrameCount(), 3u);

  PhysicsContext watcherCtx(TableSetup::EightBall(), 6);
  Buffer watcher(watcherCtx);
  std::optional<Frame> startText = Frame::FromPacket(watcherCtx, shooter.FrameAt(0)->GetString());
  ASSERT_TRUE(startText);
  watcher.StartPlaying(*startText);
  // The messages arrive as text, are marked playing and keep their numbers; they
  // are handed over while the watcher's worker already runs.
  std::vector<int> nums;
  std::vector<Frame> received;
  while (std::optional<Frame> s = shooter.PopBufferFrame()) {
    std::optional<Frame> f = Frame::FromPacket(watcherCtx, s->GetString());
    ASSERT_TRUE(f);
    // PlayBack returns at the first current frame that is not playing, and GetBufferFrame matches
    // on frame_num, so both fields are filled in by hand after parsing.
    f->is_playing = true;
    f->frame_num = s->frame_num;
    nums.push_back(s->frame_num);
    received.push_back(*f);
  }
  watcher.StartWorker(false);
  for (const Frame& f : received) watcher.PushSyncFrame(f);
  PlayBack(watcher);
  watcher.StopWorker();
  ASSERT_TRUE(watcher.allBuffered());
  for (int n : nums) {
    std::optional<Frame> adopted = watcher.FrameAt(n);
    ASSERT_TRUE(adopted) << n;
    // Popping emptied only the shooter's sync list; its frame list still holds the originals to
    // compare with.
    EXPECT_EQ(adopted->GetString(), shooter.FrameAt(n)->GetString()) << "frame " << n << " taken from the shooter";
    // The time has to follow the watcher's own preceding frame, whatever the shooter's clock said.
    EXPECT_NEAR(adopted->time, watcher.FrameAt(n - 1)->time + 0.02f, 1e-4f);
  }
}

TEST(ShotBuffer, WatchingDeviceComputesFramesWhenNoSyncArrives) {
  PhysicsContext ctx(TableSetup::OneBall(), 3);
  Buffer buffer(ctx);
  Frame f(ctx, true);
  testing::Strike(f, {1, 0, 0}, 0.5f);
  Frame ref = SimulateToRest(ctx, f);
  buffer.StartPlaying(f);
  auto t0 = std::chrono::steady_clock::now();
  buffer.GenerateFrames(false);
  auto waited = std::chrono::steady_clock::now() - t0;
  EXPECT_TRUE(buffer.allBuffered());
  EXPECT_EQ(buffer.GetLastFrame()->GetString(), ref.GetString());
  // Frame 30 waits 8 pauses of 10 ms, frame 60 seven, and so on.
  size_t n = buffer.FrameCount() - 1;
  int pauses = 0;
  // Frame 30 gives 9 - 1 = 8 and frame 270 gives 0; max keeps later frames from subtracting. With
  // n = 100 the sum is 8 + 7 + 6 = 21 pauses, so at least 205 ms must have passed. Only a lower
  // bound is tested, since sleeps may overrun.
  for (size_t k = 30; k <= n; k += 30) pauses += std::max(0, 9 - static_cast<int>(k / 30) - 0);
  EXPECT_GE(waited, std::chrono::milliseconds(10 * pauses - 5));
}

TEST(ShotBuffer, AShotThatNeverRestsIsCutAtTheFrameCap) {
  // A frame with fewer balls than the game counts never reaches zero moving balls.
  PhysicsContext ctx(TableSetup::EightBall(), 1);
  PhysicsContext two(TableSetup::OneBall(), 1);
  Frame f(two, true);
  Buffer buffer(ctx);
  buffer.StartPlaying(f);
  // The step starts its count of moving balls at ctx's ballsCount but lowers it only for balls the
  // frame holds, so the missing ones keep it above zero and only the cap ends the shot.
  buffer.GenerateFrames(true);
  EXPECT_TRUE(buffer.allBuffered());
  EXPECT_EQ(buffer.FrameCount(), static_cast<size_t>(kMaxShotFrames + 1));
  Frame* last = buffer.GetLastFrame();
  EXPECT_FALSE(last->is_playing);
  EXPECT_TRUE(last->Balls[0].in_game) << "on the cloth: stopped where it is";
  EXPECT_EQ(last->Balls[0].v, Vec3());
  int frames = 0;
  // The direct simulation must stop at the same cap, so both roads agree on the length of a shot.
  SimulateToRest(ctx, buffer.FrameAt(0).value(), &frames);
  EXPECT_EQ(frames, kMaxShotFrames);
}

TEST(ShotBuffer, LateSyncFramesAreDiscarded) {
  PhysicsContext ctx;
  Buffer buffer(ctx);
  Frame f(ctx, true);
  for (int n : {30, 60, 90}) {
    f.frame_num = n;
    buffer.PushSyncFrame(f);
  }
  std::optional<Frame> got = buffer.GetBufferFrame(60);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->frame_num, 60);
  EXPECT_EQ(buffer.SyncFrameCount(), 1u) << "frame 30 came too late and is dropped";
  // The search for 120 discards frame 90 on its way, so asking for a number that is not there
  // empties the list.
  EXPECT_FALSE(buffer.GetBufferFrame(120));
  EXPECT_EQ(buffer.SyncFrameCount(), 0u);
}

TEST(ShotBuffer, ClearAllInMidShotStopsTheWorker) {
  PhysicsContext ctx(TableSetup::EightBall(), 8);
  // Declared after ctx and so destroyed before it, which joins the worker while the context still
  // exists.
  Buffer buffer(ctx);
  buffer.StartPlaying(Break(ctx, 1.3f));
  buffer.StartWorker(true);
  for (int i = 0; i < 5; ++i) buffer.RefreshFrame(0.02f);
  // The pointer is tested only before ClearAll, which destroys the frame it points to.
  Frame* shown = buffer.GetCurrentFrame();
  ASSERT_NE(shown, nullptr);
  buffer.ClearAll();
  EXPECT_FALSE(buffer.WorkerRunning());
  EXPECT_EQ(buffer.FrameCount(), 0u);
  EXPECT_EQ(buffer.current_Index(), 0);
  EXPECT_EQ(buffer.GetCurrentFrame(), nullptr) << "out of range gives none";
  EXPECT_EQ(buffer.GetLastFrame(), nullptr);
  buffer.RefreshFrame(0.02f);  // harmless on an empty list

  // A new shot on the same buffer, then one left running when the buffer goes.
  buffer.StartPlaying(Break(ctx, 1.0f));
  buffer.StartWorker(true);
  // The worker may still be appending here; a count of exactly 1 needs it joined before the lists
  // are emptied.
  buffer.StartPlaying(Break(ctx, 1.0f));
  EXPECT_EQ(buffer.FrameCount(), 1u) << "restarting stops the old worker first";
  buffer.StartWorker(true);
  auto other = std::make_unique<Buffer>(ctx);
  other->StartPlaying(Break(ctx, 1.3f));
  other->StartWorker(true);
  other.reset();
}

TEST(ShotBuffer, PlaybackOperations) {
  PhysicsContext ctx(TableSetup::OneBall(), 2);
  ctx.fixedTime = 4;
  Buffer buffer(ctx);
  Frame f(ctx, true);
  buffer.StartPlaying(f);
  EXPECT_EQ(buffer.time_elapsed(), 4);
  EXPECT_TRUE(buffer.GetCurrentFrame()->is_playing);
  buffer.PushFrame(nullptr, false);
  buffer.PushFrame(nullptr, false);
  EXPECT_EQ(buffer.FrameCount(), 3u);
  EXPECT_NEAR(buffer.GetLastFrame()->time, 4.04f, 1e-5f);
  buffer.RefreshFrame(0.01f);
  EXPECT_EQ(buffer.current_Index(), 0);
  // The clock stands at 4.01, halfway between frame 0 at 4.00 and frame 1 at 4.02.
  EXPECT_NEAR(buffer.GetCurrentFrame()->dist_fraction, 0.5f, 1e-3f);
  EXPECT_NEAR(buffer.GetCurrentFrame()->next_frame()->time, 4.02f, 1e-5f) << "drawn towards frame 1";
  // The clock reaches 4.03, past frame 1 at 4.02 but short of frame 2 at 4.04, so the index stops
  // at 1.
  buffer.RefreshFrame(0.02f);
  EXPECT_EQ(buffer.current_Index(), 1);
  buffer.MoveFrame();
  buffer.MoveFrame();
  EXPECT_EQ(buffer.current_Index(), 2) << "never past the newest";

  Frame final(ctx, true);
  final.Balls[1].r = {1, 0, 1};
  buffer.SetLastFrame(final);
  EXPECT_EQ(buffer.GetLastFrame()->Balls[1].r, Vec3(1, 0, 1));
  EXPECT_EQ(buffer.FrameCount(), 3u);

  // A frame that is not playing: only the clock moves.
  Frame* cur = buffer.GetCurrentFrame();
  cur->is_playing = false;
  float before = buffer.time_elapsed();
  // A whole second would pass many frames, yet the index stays while the clock goes from 4.03 to
  // 5.03.
  buffer.RefreshFrame(1);
  EXPECT_EQ(buffer.current_Index(), 2);
  EXPECT_NEAR(buffer.time_elapsed(), before + 1, 1e-5f);

  buffer.EmptyBuffer();
  EXPECT_EQ(buffer.FrameCount(), 0u);
  EXPECT_EQ(buffer.GetCurrentFrame(), nullptr);
}

}  // namespace
}  // namespace pool
