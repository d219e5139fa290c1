/*
 * Holds a shot as a list of frames that a worker thread extends while the caller plays it back by
 * the clock. StartPlaying puts in the first frame, StartWorker simulates from it, and RefreshFrame
 * moves the playback index that GetCurrentFrame reads. A master also queues a sync frame every
 * Packet::FrameNum steps, and a worker that is not master takes queued frames in place of its own
 * at those steps. myLock guards the lists, the index and the playback clock; allBuffered_ tells
 * playback that no more frames will come.
 */
#include "physics/shot_buffer.h"

#include <algorithm>
#include <chrono>

#include "physics/frame_text.h"
#include "physics/step.h"

namespace pool::OldBuffer {

Buffer::Buffer(PhysicsContext& ctx) : ctx_(ctx) {}

Buffer::~Buffer() { StopWorker(); }

// Call it without holding myLock: the worker takes that lock in each step, so joining under it
// would deadlock.
void Buffer::StopWorker() {
  if (!worker_.joinable()) return;
  worker_.request_stop();
  worker_.join();
}

// Stays true after the worker has finished its frames, until StopWorker joins it.
bool Buffer::WorkerRunning() const { return worker_.joinable(); }

// The worker is stopped first because it adds to the same lists and steps with the same context.
// Frame time and playback clock both start at fixedTime, so playback begins at the first frame.
void Buffer::StartPlaying(Frame CurrentFrame) {
  StopWorker();
  std::lock_guard lock(myLock);
  allBuffered_.store(false, std::memory_order_release);
  FrameList.clear();
  SyncFrameList.clear();
  ctx_.events.ClearAllEvents();
  time_elapsed_ = CurrentFrame.time = ctx_.fixedTime;
  CurrentFrame.is_playing = true;
  FrameList.push_back(std::move(CurrentFrame));
  current_Index_ = 0;
}

void Buffer::StartWorker(bool is_master) {
  StopWorker();
  worker_ = std::jthread([this, is_master](std::stop_token stop) { GenerateFrames(is_master, stop); });
}

std::optional<Frame> Buffer::NewestCopy() const {
  std::lock_guard lock(myLock);
  if (FrameList.empty()) return std::nullopt;
  return FrameList.back();
}

void Buffer::Append(Frame frame) {
  std::lock_guard lock(myLock);
  FrameList.push_back(std::move(frame));
}

void Buffer::GenerateFrames(bool is_master, std::stop_token stop) {
  allBuffered_.store(false, std::memory_order_release);
  int k = 0;
  while (!stop.stop_requested()) {
    // Step from a copy taken under the lock, so the simulation runs without it.
    std::optional<Frame> newest = NewestCopy();
    if (!newest || !newest->is_playing) break;
    ++k;
    std::optional<Frame> next;
    // Waits less the further the shot has gone: the first sync step gets 9 tries, 10 ms apart, and
    // from the ninth on there is one try and no wait.
    if (k % Packet::FrameNum == 0 && !is_master) {
      int tries = std::max(1, 10 - k / Packet::FrameNum);
      while (!(next = GetBufferFrame(k))) {
        if (--tries == 0 || stop.stop_requested()) break;
        std::unique_lock sleepLock(sleepMutex_);
        // The condition is never true, so the wait ends on the timeout or on a stop request.
        sleep_.wait_for(sleepLock, stop, std::chrono::milliseconds(10), [] { return false; });
      }
      // The frame comes from CopyOf with its time at 0; playback needs it one frame after the
      // newest.
      if (next) next->time = newest->time + Frame::timeFrame;
    }
    // Without a sync frame the worker simulates this step itself, so the list has no gap.
    if (!next) next = newest->GetNextFrame(ctx_);
    if (k >= kMaxShotFrames && next->is_playing) StopShotAtCap(*next);
    if (k % Packet::FrameNum == 0 && is_master) {
      Frame sync = *next;
      // The step number is what GetBufferFrame looks for.
      sync.frame_num = k;
      PushSyncFrame(std::move(sync));
    }
    Append(std::move(*next));
  }
  // A stopped worker leaves the flag unset, since its last frame is not the end of the shot.
  if (!stop.stop_requested()) allBuffered_.store(true, std::memory_order_release);
}

// One long deltaTime may pass several frames. If playback reaches the newest frame while more are
// due, it waits there for the worker.
void Buffer::RefreshFrame(float deltaTime) {
  std::lock_guard lock(myLock);
  time_elapsed_ += deltaTime;
  const int size = static_cast<int>(FrameList.size());
  if (current_Index_ < 0 || current_Index_ >= size) return;
  while (true) {
    Frame& cur = FrameList[current_Index_];
    if (!(time_elapsed_ > cur.time + Frame::timeFrame && cur.is_playing)) break;
    bool moved = current_Index_ < size - 1;
    if (moved) ++current_Index_;
    // Clearing is_playing on the last frame marks the end of playback and also ends this loop.
    if (allBuffered() && current_Index_ == size - 1) FrameList[current_Index_].is_playing = false;
    else if (!moved) break;
  }
  Frame& cur = FrameList[current_Index_];
  if (current_Index_ < size - 1) {
    // Runs from 0 at the frame's own time to 1 one timeFrame later, for drawing between the two
    // frames.
    cur.dist_fraction = (time_elapsed_ - cur.time) / Frame::timeFrame;
    cur.set_next_frame(&FrameList[current_Index_ + 1]);
  }
}

// The buffer keeps ownership: the pointer is no longer valid once StartPlaying, EmptyBuffer or
// ClearAll clears the list.
Frame* Buffer::GetCurrentFrame() {
  std::lock_guard lock(myLock);
  if (current_Index_ < 0 || current_Index_ >= static_cast<int>(FrameList.size())) return nullptr;
  return &FrameList[current_Index_];
}

void Buffer::MoveFrame() {
  std::lock_guard lock(myLock);
  if (current_Index_ < static_cast<int>(FrameList.size()) - 1) ++current_Index_;
}

Frame* Buffer::GetLastFrame() {
  std::lock_guard lock(myLock);
  return FrameList.empty() ? nullptr : &FrameList.back();
}

// With a null frame it simulates one step from the newest, before taking the lock; an empty list
// then adds nothing.
void Buffer::PushFrame(const Frame* frame, bool is_current) {
  std::optional<Frame> add;
  if (frame) {
    add = *frame;
  } else {
    std::optional<Frame> newest = NewestCopy();
    if (!newest) return;
    add = newest->GetNextFrame(ctx_);
  }
  std::lock_guard lock(myLock);
  FrameList.push_back(std::move(*add));
  if (is_current) current_Index_ = static_cast<int>(FrameList.size()) - 1;
}

void Buffer::SetLastFrame(const Frame& frame) {
  std::lock_guard lock(myLock);
  if (FrameList.empty()) return;
  FrameList.back() = frame;
}

// The worker is stopped so that no frame can follow this one. It takes over the time of the frame
// it replaces, and RefreshFrame clears is_playing when playback gets there.
void Buffer::InstallFinalFrame(const Frame& frame) {
  StopWorker();
  std::lock_guard lock(myLock);
  Frame installed = frame;
  installed.is_playing = true;
  if (FrameList.empty()) {
    installed.time = time_elapsed_;
    FrameList.push_back(std::move(installed));
    current_Index_ = 0;
  } else {
    installed.time = FrameList.back().time;
    FrameList.back() = std::move(installed);
  }
  allBuffered_.store(true, std::memory_order_release);
}

// Unlike InstallFinalFrame, this jumps playback straight to the last frame and keeps the
// is_playing it is given.
void Buffer::EndPlaying(const Frame* frame) {
  if (!frame) return;
  std::lock_guard lock(myLock);
  if (FrameList.empty()) return;
  Frame installed = *frame;
  installed.time = FrameList.back().time;
  FrameList.back() = std::move(installed);
  current_Index_ = static_cast<int>(FrameList.size()) - 1;
}

void Buffer::PushSyncFrame(Frame frame) {
  std::lock_guard lock(myLock);
  SyncFrameList.push_back(std::move(frame));
}

std::optional<Frame> Buffer::PopBufferFrame() {
  std::lock_guard lock(myLock);
  if (SyncFrameList.empty()) return std::nullopt;
  Frame f = Frame::CopyOf(SyncFrameList.front());
  SyncFrameList.pop_front();
  return f;
}

// Drops queued frames until the number matches. With 10, 20 and 30 queued, asking for 20 discards
// 10, returns 20 and leaves 30.
std::optional<Frame> Buffer::GetBufferFrame(int frame_num) {
  while (true) {
    std::lock_guard lock(myLock);
    if (SyncFrameList.empty()) return std::nullopt;
    Frame f = Frame::CopyOf(SyncFrameList.front());
    SyncFrameList.pop_front();
    if (f.frame_num == frame_num) return f;
  }
}

// Leaves the playback index as it is, unlike ClearAll; RefreshFrame and GetCurrentFrame check it
// against the list's size.
void Buffer::EmptyBuffer() {
  StopWorker();
  std::lock_guard lock(myLock);
  FrameList.clear();
  SyncFrameList.clear();
}

void Buffer::ClearAll() {
  StopWorker();
  std::lock_guard lock(myLock);
  FrameList.clear();
  SyncFrameList.clear();
  current_Index_ = 0;
}

int Buffer::current_Index() const {
  std::lock_guard lock(myLock);
  return current_Index_;
}

float Buffer::time_elapsed() const {
  std::lock_guard lock(myLock);
  return time_elapsed_;
}

size_t Buffer::FrameCount() const {
  std::lock_guard lock(myLock);
  return FrameList.size();
}

size_t Buffer::SyncFrameCount() const {
  std::lock_guard lock(myLock);
  return SyncFrameList.size();
}

// Returns a copy, which stays valid after the lock is released.
std::optional<Frame> Buffer::FrameAt(size_t i) const {
  std::lock_guard lock(myLock);
  if (i >= FrameList.size()) return std::nullopt;
  return FrameList[i];
}

}  // namespace pool::OldBuffer
