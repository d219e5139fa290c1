#pragma once
// Execution and playback of one shot, as plain logic: the strike applied to the
// cue ball, the shot simulated on the buffer's worker thread, playback at real
// speed, the table sounds of every shown frame, the first ball's effect, and
// the hand-over to the turn end when the last frame shows.
//
// The executor owns the frame buffer and with it the worker: a new strike, the
// match end and the executor's destruction each stop and join a running worker
// before the frames are restarted or freed.

#include <optional>
#include <string>

#include "physics/frame.h"
#include "physics/physics_context.h"
#include "physics/shot_buffer.h"
#include "physics/vec3.h"

namespace pool {

/// What the executor asks of the match scene around a shot. Every hook does
/// nothing by default.
class ShotHost {
 public:
  virtual ~ShotHost() = default;
  /// Plays a named table sound ("cue", "ball", "wall", "pocket") at a volume 0..1.
  virtual void PlayAudio(const std::string& /*name*/, float /*volume*/) {}
  /// The first ball the cue ball hit: its trail effect may light up.
  virtual void FirstBallEffect(int /*ball*/) {}
  /// Before the strike: cue effects of the striker, highlights and pocket markers off.
  virtual void BeforeStrike() {}
  /// The strike's table is set: close the shot window; online, send the start frame.
  virtual void StrikeStarted(const Frame& /*start*/) {}
  /// The shot's last frame is shown: the turn end on this device.
  virtual void onPlayingEnded(Frame& /*currentFrame*/) {}
};

class ShotExecutor {
 public:
  /// An executor simulating with ctx (which must outlive it).
  explicit ShotExecutor(PhysicsContext& ctx);
  /// Stops and joins a running worker before the buffer goes.
  ~ShotExecutor();
  ShotExecutor(const ShotExecutor&) = delete;
  ShotExecutor& operator=(const ShotExecutor&) = delete;

  /// The strike on the shooting device: the strike model on ball 0 of `frame`
  /// (the buffer's current frame when none is given), the buffer restarted with
  /// it (any running worker is stopped first), a new worker, playback on, "cue".
  void OnShotCue(const Frame* frame, Vec3 orient, float force, float X, float Y, bool masse, ShotHost& host);
  /// The frame with the strike model applied to its ball 0.
  static Frame GetFrameByShot(Frame frame, Vec3 orient, float force, float X, float Y, bool masse);

  /// Advances playback by the rendered frame's duration; the frame to show (null
  /// when the buffer holds none). The pointer stays valid until the next strike.
  const Frame* RefreshAndReturnFrame(float deltaTime);
  /// Sounds, first-hit effect and turn end for a shown frame. The turn end runs
  /// first when the frame no longer plays; the sounds of the frame follow. A
  /// frame shown on several rendered frames sounds on the first only, so a fast
  /// display does not restart a clip three times for one contact.
  void ProcessCurrentFrame(Frame& frame, ShotHost& host);
  /// What GetPlayingStatus answers: a shot is being played back.
  bool GetPlayingStatus() const { return is_playing; }

  /// Match end: the worker stopped, the frames cleared, playback off.
  void GameEnd();

  /// One-ball game: the turn end's second pass has been scheduled for this shot.
  bool mOneBallTutorial = false;
  /// A shot is being played back; the turn end clears it.
  bool is_playing = false;

  OldBuffer::Buffer& myBuffer() { return myBuffer_; }
  PhysicsContext& context() { return ctx_; }

 private:
  PhysicsContext& ctx_;
  OldBuffer::Buffer myBuffer_;
  int soundedIndex_ = -1;  // the buffer index whose sounds played last
};

/// A cue id is used only when it names an entry of the cue list (-1, the
/// standard cue, names none). Ids come from the server and the other device.
bool CueIdInRange(int cue_id, size_t cueCount);

}  // namespace pool
