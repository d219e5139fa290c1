/*
 * Runs a shot from strike to turn end. A strike copies the start frame, applies the strike model
 * to ball 0, gives the result to the buffer and starts its worker; then each rendered frame is
 * fetched with RefreshAndReturnFrame and handed to ProcessCurrentFrame, which calls the host.
 */
#include "shot/shot_executor.h"

#include "engine/log.h"
#include "shot/strike_model.h"

namespace pool {

ShotExecutor::ShotExecutor(PhysicsContext& ctx) : ctx_(ctx), myBuffer_(ctx) {}

ShotExecutor::~ShotExecutor() { myBuffer_.StopWorker(); }

Frame ShotExecutor::GetFrameByShot(Frame frame, Vec3 orient, float force, float X, float Y, bool masse) {
  if (!frame.Balls.empty()) queue_shot(frame.Balls[0], orient, force, X, Y, masse);
  return frame;
}

void ShotExecutor::OnShotCue(const Frame* frame, Vec3 orient, float force, float X, float Y, bool masse,
                             ShotHost& host) {
  mOneBallTutorial = false;
  host.BeforeStrike();
  std::optional<Frame> start;
  if (frame) {
    start = *frame;
  } else if (const Frame* current = myBuffer_.GetCurrentFrame()) {
    // Copied before StartPlaying stops the worker and clears the list it lives in.
    start = *current;
  }
  if (!start) {
    if (ctx_.log) ctx_.log->Warning("strike without a frame: nothing to play");
    return;
  }
  Frame struck = GetFrameByShot(std::move(*start), orient, force, X, Y, masse);
  host.StrikeStarted(struck);
  struck.is_playing = true;
  myBuffer_.StartPlaying(std::move(struck));
  myBuffer_.StartWorker(true);
  // Forgotten so that this shot's first frame sounds even if the last playback stopped at the same
  // index.
  soundedIndex_ = -1;
  is_playing = true;
  host.PlayAudio("cue", 1.0f);
}

const Frame* ShotExecutor::RefreshAndReturnFrame(float deltaTime) {
  myBuffer_.RefreshFrame(deltaTime);
  return myBuffer_.GetCurrentFrame();
}

void ShotExecutor::ProcessCurrentFrame(Frame& frame, ShotHost& host) {
  // The sounds are those of the frame shown, even when the turn end re-racks.
  const float ball = frame.ballballcollisionvolume;
  const float wall = frame.ballwallcollisionvolume;
  const float pocket = frame.ballpocketvolume;
  const int index = myBuffer_.current_Index();
  const bool sounds = index != soundedIndex_;
  // Stored before the turn end runs: if the host calls GameEnd or strikes again from there, the
  // reset to -1 must stand.
  soundedIndex_ = index;
  if (!frame.is_playing) host.onPlayingEnded(frame);
  if (!sounds) return;
  if (ball > 0) {
    // Negative means no first hit is logged; the contact then sounds without an effect.
    const int first = ctx_.events.BM_get_1st_ball_hit();
    if (first >= 0) host.FirstBallEffect(first);
    host.PlayAudio("ball", ball);
  }
  if (wall > 0) host.PlayAudio("wall", wall);
  if (pocket > 0) host.PlayAudio("pocket", pocket);
}

void ShotExecutor::GameEnd() {
  myBuffer_.ClearAll();
  soundedIndex_ = -1;
  is_playing = false;
}

bool CueIdInRange(int cue_id, size_t cueCount) {
  // The sign is tested before the cast, which would turn -1 into the largest size_t.
  return cue_id >= 0 && static_cast<size_t>(cue_id) < cueCount;
}

}  // namespace pool
