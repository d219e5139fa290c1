#pragma once
// The frames of the shot being played, the sync frames exchanged with the other
// device, the playback clock, and the worker thread that simulates the shot
// ahead of playback. The buffer owns its worker: it stops and joins it before the
// lists are cleared or restarted and when the buffer goes away.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "physics/frame.h"
#include "physics/physics_context.h"

namespace pool::OldBuffer {

class Buffer {
 public:
  /// A buffer simulating with ctx (which must outlive it); no frames, current_Index -1.
  explicit Buffer(PhysicsContext& ctx);
  /// Stops and joins the worker.
  ~Buffer();
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  // --- The shot ---------------------------------------------------------------------

  /// Start of a shot: stops any worker, empties both lists, clears the event log,
  /// sets the clock and the frame's time to the fixed-step clock, marks the frame
  /// playing and makes it the only and current frame.
  void StartPlaying(Frame CurrentFrame);
  /// Runs GenerateFrames(is_master) on the buffer's own worker thread.
  void StartWorker(bool is_master);
  /// Asks the worker to stop and waits for it; nothing when none runs.
  void StopWorker();
  /// True while a worker thread is attached (running or finished but not yet joined).
  bool WorkerRunning() const;
  /// The worker's loop: appends one frame per step until the newest rests (or the shot
  /// reaches kMaxShotFrames), every 30th as a sync frame; the watching device (not
  /// is_master) adopts the other device's sync frames when they arrive in time.
  void GenerateFrames(bool is_master, std::stop_token stop = {});

  // --- Playback (main thread) ---------------------------------------------------------

  /// Advances the playback clock by the rendered frame's duration and moves through the
  /// frames it has passed. Never waits for the worker: when the next frame is not made
  /// yet, the next call goes on.
  void RefreshFrame(float deltaTime);
  /// The frame on screen; null before the first shot, after ClearAll, or out of range.
  /// The pointer stays valid until the lists are cleared.
  Frame* GetCurrentFrame();
  /// Moves to the next frame unless the current one is the newest.
  void MoveFrame();
  /// The newest frame; null when there is none.
  Frame* GetLastFrame();
  /// Appends frame (or, when null, the step after the newest); with is_current it
  /// becomes the current frame.
  void PushFrame(const Frame* frame, bool is_current);
  /// Replaces the newest frame (the shooter's final table); nothing when empty.
  void SetLastFrame(const Frame& frame);
  /// The other device's final table, once no worker runs: it replaces the newest
  /// frame (or is the first), keeps that frame's time and ends the shot there, so
  /// playback runs on to it and stops.
  void InstallFinalFrame(const Frame& frame);
  /// Gives the newest frame the time of the old one, installs frame and makes it current.
  void EndPlaying(const Frame* frame);

  // --- Sync frames --------------------------------------------------------------------

  /// Appends a sync frame.
  void PushSyncFrame(Frame frame);
  /// Removes the oldest sync frame and returns a copy (keeping frame_num); none when empty.
  std::optional<Frame> PopBufferFrame();
  /// Removes sync frames from the front until one numbered frame_num, which is
  /// returned; none as soon as the list is empty.
  std::optional<Frame> GetBufferFrame(int frame_num);

  // --- Clearing -----------------------------------------------------------------------

  /// Stops the worker and empties both lists.
  void EmptyBuffer();
  /// Stops the worker, empties both lists and sets current_Index to 0 (end of a match).
  void ClearAll();

  // --- State --------------------------------------------------------------------------

  /// The worker has produced the last frame of the shot.
  bool allBuffered() const { return allBuffered_.load(std::memory_order_acquire); }
  int current_Index() const;
  float time_elapsed() const;
  size_t FrameCount() const;
  size_t SyncFrameCount() const;
  /// A copy of the frame at index i; none when out of range.
  std::optional<Frame> FrameAt(size_t i) const;

 private:
  std::optional<Frame> NewestCopy() const;
  void Append(Frame frame);

  PhysicsContext& ctx_;
  mutable std::mutex myLock;
  // Deques: appending never moves the frames already held.
  std::deque<Frame> FrameList;
  std::deque<Frame> SyncFrameList;
  int current_Index_ = -1;
  float time_elapsed_ = 0;
  std::atomic<bool> allBuffered_{false};

  std::mutex sleepMutex_;
  std::condition_variable_any sleep_;
  std::jthread worker_;
};

}  // namespace pool::OldBuffer
