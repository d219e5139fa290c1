#pragma once
// The shot executor: at the strike it gives the cue ball its velocity and spin,
// starts the frame buffer and a worker thread that simulates the shot ahead of
// playback, and plays the frames back at real speed with their sounds. The
// first frame that no longer plays hands the table to the turn end, which runs
// the rules on the device that shot.
//
// The executor owns the worker: it stops and joins it before the buffer is
// restarted or cleared and when the executor goes away, so the frame list is
// never freed or rewritten under a running simulation.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/log.h"
#include "core/worker.h"
#include "physics/shot_buffer.h"
#include "rules/player.h"
#include "server/global_info.h"
#include "shot/audio.h"
#include "shot/cue_controller.h"
#include "shot/shot_hud.h"
#include "shot/strike_model.h"

namespace pool {

class CueShotChecker {
 public:
  /// Everything the executor works with; all of it outlives the executor except
  /// the table, which it shares.
  CueShotChecker(std::shared_ptr<PhysicsContext> table, CueController& cueController, Player& player,
                 GlobalInfo& info, ShotHud& hud, Audio& audio, Log* log = nullptr);
  /// Stops and joins the worker, then lets go of the controller's delegates.
  ~CueShotChecker();
  CueShotChecker(const CueShotChecker&) = delete;
  CueShotChecker& operator=(const CueShotChecker&) = delete;

  /// Start: subscribes to the controller's four delegates.
  void Start();
  /// Every frame before the controller's loop: timed steps of the executor.
  void Update(double now);

  // ---- the strike ---------------------------------------------------------------------
  /// The strike on the shooting device (frame null: the buffer's current frame).
  void OnShotCue(Frame* frame, Vec3 orient, float force, float X, float Y);
  /// Applies the strike model to ball 0 of the frame and returns it.
  Frame GetFrameByShot(Frame frame, Vec3 orient, float force, float X, float Y) const;

  // ---- playback -----------------------------------------------------------------------
  /// Advances playback by the frame time; the frame to show (null before a shot).
  Frame* RefreshAndReturnFrame();
  /// Sounds, the first-hit effect and, on the last frame, the turn end.
  void ProcessCurrentFrame(Frame& frame);
  bool GetPlayingStatus() const { return is_playing; }
  /// The one-ball game's second turn-end pass, 0.01 s later.
  void EnablePlayMode(double now);
  /// Match end: the worker stopped, the buffer cleared, playback stopped.
  void GameEnd();

  // ---- turn end -----------------------------------------------------------------------
  /// The turn end on this device (the last frame of a shot, or a clock run-out).
  void onPlayingEnded(Frame& currentFrame);

  // ---- the watching device (online) ---------------------------------------------------
  /// The shooter's strike: the same shot starts here from its frame, simulated by
  /// this device's own worker, which adopts the shooter's sync frames. A verdict
  /// still waiting for the last replay's end is applied first, on its final frame.
  void OnPlayStarted(Frame start);
  /// One of the shooter's sync frames, for simulated frame frame_num.
  void PushFrame(Frame frame, int frame_num);
  /// The shooter's final frame and verdict. While the shot still plays here the
  /// worker is stopped and joined first, then the frame becomes the shot's last
  /// and the verdict waits for it; otherwise both are applied at once.
  void PlayingEndedRPC(Frame final_frame, bool turn_change, BALL_TYPE ball_type, int win_or_lose, PLAYER_FOUL foul,
                       PLAYER_STATE player_state);
  /// Applies a received verdict on the watching device.
  void EndPlaying(bool turn_change, BALL_TYPE ball_type, int win_or_lose, PLAYER_FOUL foul, PLAYER_STATE state);
  /// A frame from the other device: balls beyond the long cushions by more than a
  /// ball (pocketed) are out of play, the 9 of nine-ball excepted.
  void MarkOutOfPlay(Frame& frame) const;

  /// Online, on the watcher: the opponent's strike (false) or verdict (true)
  /// arrived, so its clock stops waiting for it.
  std::function<void(bool verdict)> OpponentComesBack;
  /// Online: the strike's frame, for the other device.
  std::function<void(const Frame&)> onStrike;
  /// Online, after the rules ran on the shooter: the frame the shot ended with
  /// (the new rack after a re-rack) and the verdict. The frame may be changed:
  /// it is what this device shows afterwards.
  std::function<void(Frame&)> onVerdict;

  bool turn_change_temp = false;
  BALL_TYPE str_balltype_temp = BALL_ANY;
  int win_or_lose_temp = 0;
  PLAYER_FOUL foul_temp = PLAYER_FOUL::FOUL_NONE;
  PLAYER_STATE state_temp = PLAYER_STATE::FIRST_SHOT;

  /// Switches the trail effects to the striker's cue (offline). A cue id out of
  /// range of the cue catalogue is logged and ignored.
  void SendBallEffectCue(int cue_id_AI);
  /// The other device's striker: the table's effects cleared, then its cue's loaded.
  void DisableBallEffects();
  void SendBallEffectCueRPC();

  // ---- state --------------------------------------------------------------------------
  static constexpr float kCueBallMaxSpeed = CUEBALL_MAXSPEED;
  bool is_playing = false;
  bool playend_received = false;
  bool isTurnShown = false;
  bool isTurnShownOpponent = false;
  bool mOneBallTutorial = false;
  /// The cue whose effects the table shows; -1 the standard cue.
  int effectCueId = -1;
  /// Turn ends run so far.
  int turnEndCount = 0;
  /// Verdicts of the other device applied so far (EndPlaying).
  int verdictsApplied = 0;
  /// The last turn end ran the rules on this device (it shot, or plays alone).
  bool rulesRanHere = false;
  /// Called after every turn end with the frame the table now shows.
  std::function<void(const Frame&)> onTurnEnded;
  /// Online, on the watching device: called after each verdict of the other
  /// device is applied, with the frame the table now shows (the shot's table as
  /// both devices hold it; the next strike may follow within the same frame).
  std::function<void(const Frame&)> onVerdictApplied;

  OldBuffer::Buffer& myBuffer() { return myBuffer_; }
  bool WorkerRunning() const { return generateFrames_Server.Running() || generateFrames_Client.Running(); }
  /// The cue controller it serves (the cueController of the match scene).
  CueController& CueControl() { return cue_; }
  /// The frame time the playback advances by; the component sets it every frame.
  float deltaTime = 0.02f;

 private:
  // The watcher's worker: simulates the shot, taking the shooter's sync frames.
  void GenerateFrames_Client(std::stop_token stop);
  void StopWorker() {
    generateFrames_Server.StopAndJoin();
    generateFrames_Client.StopAndJoin();
  }
  /// The shooting device's worker body: the buffer's frame generation as the
  /// shooter, until the balls rest or the worker is asked to stop.
  void GenerateFrames_Server(std::stop_token stop) { myBuffer_.GenerateFrames(true, stop); }
  // Playback never runs ahead of the simulation: a frame not made yet is waited
  // for (briefly; the worker is far faster than real time).
  void WaitForFrames(float playbackTime);

  std::shared_ptr<PhysicsContext> table_;
  CueController& cue_;
  Player& player_;
  GlobalInfo& info_;
  ShotHud& hud_;
  Audio& audio_player;
  Log* log_;
  // Declared after the table it simulates and before nothing that it reads: the
  // destructor joins the worker before any member goes.
  OldBuffer::Buffer myBuffer_;
  Worker generateFrames_Server;
  Worker generateFrames_Client;
  // The watcher's final frame of a shot whose replay has not reached its end yet.
  std::optional<Frame> heldFinal_;
  double now_ = 0;
  float playStartTime_ = 0;
  double enablePlayAt_ = -1;
  bool subscribed_ = false;
};

}  // namespace pool
