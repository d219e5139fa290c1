#include "shot/cue_shot_checker.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "shot/strike_model.h"

namespace pool {

CueShotChecker::CueShotChecker(std::shared_ptr<PhysicsContext> table, CueController& cueController, Player& player,
                               GlobalInfo& info, ShotHud& hud, Audio& audio, Log* log)
    : table_(std::move(table)),
      cue_(cueController),
      player_(player),
      info_(info),
      hud_(hud),
      audio_player(audio),
      log_(log),
      myBuffer_(*table_) {}

CueShotChecker::~CueShotChecker() {
  StopWorker();
  if (subscribed_) {
    cue_.OnShotCue.clear();
    cue_.RefreshAndReturnFrame = nullptr;
    cue_.ProcessCurrentFrame.clear();
    cue_.GetPlayingStatus = nullptr;
  }
}

void CueShotChecker::Start() {
  cue_.OnShotCue.push_back([this](Frame* f, Vec3 orient, float force, float X, float Y) { OnShotCue(f, orient, force, X, Y); });
  cue_.RefreshAndReturnFrame = [this] { return RefreshAndReturnFrame(); };
  cue_.ProcessCurrentFrame.push_back([this](Frame& f) { ProcessCurrentFrame(f); });
  cue_.GetPlayingStatus = [this] { return GetPlayingStatus(); };
  cue_.pocketPromptWaiting = [this] { return hud_.PocketPromptWaiting(); };
  subscribed_ = true;
}

void CueShotChecker::Update(double now) {
  now_ = now;
  if (enablePlayAt_ >= 0 && now + 1e-6 >= enablePlayAt_) {
    enablePlayAt_ = -1;
    is_playing = true;
  }
}

Frame CueShotChecker::GetFrameByShot(Frame frame, Vec3 orient, float force, float X, float Y) const {
  if (!frame.Balls.empty()) queue_shot(frame.Balls[0], orient, force, X, Y, player_.masse);
  return frame;
}

void CueShotChecker::OnShotCue(Frame* frame, Vec3 orient, float force, float X, float Y) {
  mOneBallTutorial = false;
  if (!table_->setup.isOneBall)
    SendBallEffectCue(player_.IsPlayer() ? info_.myProfile.cue_id : info_.opponentProfile.cue_id);
  cue_.DisableHighlightsFromBall();
  cue_.SendToOther("OnDisableHighlightsFromBall");
  hud_.ShowBlink(false, -1);
  hud_.hitbyplayer = player_.IsPlayer();

  // The worker of an earlier shot (still running when a strike comes early) is
  // stopped before its buffer is taken for this one.
  StopWorker();
  Frame start;
  if (frame) {
    start = *frame;
  } else if (Frame* current = myBuffer_.GetCurrentFrame()) {
    start = *current;
  } else {
    start = cue_.CurrentFrame;
  }
  start = GetFrameByShot(std::move(start), orient, force, X, Y);
  // The shot window closes with the strike.
  hud_.DisableBoosts();
  start.is_playing = true;
  // The frame the table showed still carries the last shot's contact sounds.
  start.ballballcollisionvolume = start.ballwallcollisionvolume = start.ballpocketvolume = 0;
  if (onStrike && player_.IsNet()) onStrike(start);
  myBuffer_.StartPlaying(std::move(start));
  playStartTime_ = myBuffer_.time_elapsed();
  generateFrames_Server.Start([this](std::stop_token stop) { GenerateFrames_Server(stop); });

  is_playing = true;
  audio_player.PlayAudio("cue", 1);
}

Frame* CueShotChecker::RefreshAndReturnFrame() {
  WaitForFrames(myBuffer_.time_elapsed() + deltaTime);
  myBuffer_.RefreshFrame(deltaTime);
  return myBuffer_.GetCurrentFrame();
}

void CueShotChecker::WaitForFrames(float playbackTime) {
  // The frame after the one due at playbackTime is needed to interpolate toward it.
  const float due = (playbackTime - playStartTime_) / Frame::timeFrame;
  const size_t needed = static_cast<size_t>(due < 0 ? 0 : due) + 2;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (myBuffer_.FrameCount() < needed && !myBuffer_.allBuffered() && WorkerRunning()) {
    if (std::chrono::steady_clock::now() > deadline) {
      if (log_) log_->Warning("shot playback: the simulation is late; showing what there is");
      return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

void CueShotChecker::ProcessCurrentFrame(Frame& frame) {
  // The volumes are the shot's, even when the turn end re-racks this frame.
  const float ballVolume = frame.ballballcollisionvolume;
  const float wallVolume = frame.ballwallcollisionvolume;
  const float pocketVolume = frame.ballpocketvolume;
  if (!frame.is_playing) onPlayingEnded(frame);

  if (ballVolume > 0) {
    // The first ball the cue ball touched lights its trail by the trigger rule.
    cue_.BallTouched(table_->events.BM_get_1st_ball_hit());
    audio_player.PlayAudio("ball", ballVolume);
  }
  if (wallVolume > 0) audio_player.PlayAudio("wall", wallVolume);
  if (pocketVolume > 0) audio_player.PlayAudio("pocket", pocketVolume);
}

void CueShotChecker::EnablePlayMode(double now) {
  mOneBallTutorial = true;
  enablePlayAt_ = now + 0.01;
}

void CueShotChecker::GameEnd() {
  StopWorker();
  myBuffer_.ClearAll();
  is_playing = false;
}

void CueShotChecker::SendBallEffectCue(int cue_id_AI) {
  if (cue_id_AI == -2) return;
  if (cue_id_AI != -1 && (cue_id_AI < 0 || static_cast<size_t>(cue_id_AI) >= info_.cue_List.size())) {
    if (log_) log_->Warning("cue id " + std::to_string(cue_id_AI) + " is not in the cue list; effects unchanged");
    return;
  }
  effectCueId = cue_id_AI;
  // The other table shows the striker's cue effects too.
  cue_.SendToOther("DisableBallEffects");
  cue_.SendToOther("SendBallEffectCueRPC");
}

void CueShotChecker::DisableBallEffects() {
  effectCueId = -1;
  cue_.DisableEffectForBall();
}

void CueShotChecker::SendBallEffectCueRPC() {
  const int id = info_.opponentProfile.cue_id;
  if (id == -1 || (id >= 0 && static_cast<size_t>(id) < info_.cue_List.size())) effectCueId = id;
  else if (log_) log_->Warning("the opponent's cue id " + std::to_string(id) + " is not in the cue list; effects unchanged");
}

void CueShotChecker::onPlayingEnded(Frame& currentFrame) {
  ++turnEndCount;
  // 1. Housekeeping.
  cue_.cueReleased = false;
  hud_.userTouchedScreen = false;
  hud_.HideTurnHints();
  cue_.cueBallPivot.Reset();

  // 2. The watching device waits for the shooter's verdict (the online road).
  rulesRanHere = player_.player_type != PLAYER_TYPE::SLAVE;
  if (rulesRanHere) {
    // 3. The rules.
    player_.ProcessPlayerTurn(currentFrame, {*table_, info_, hud_});

    // 4. The one-ball game: back to the spot, and a second pass.
    if (table_->setup.isOneBall) {
      cue_.cueDisplacement = 0;
      cue_.CenterWhiteBall(true);
      hud_.isMyTurn = true;
      is_playing = false;
      if (!mOneBallTutorial) EnablePlayMode(now_);
      if (onTurnEnded) onTurnEnded(cue_.CurrentFrame);
      return;
    }

    // 5. The verdict.
    if (player_.win != 0) {
      hud_.GameEnd();
      hud_.OnCanvasHide();
    }
    if (player_.foul != PLAYER_FOUL::FOUL_NONE) {
      cue_.cueDisplacement = 0;
      cue_.CenterWhiteBall(player_.foul == PLAYER_FOUL::FOUL_ON_FIRST);
      if (cue_.LocalToMove()) cue_.ShowHand();
      if (player_.player_type == PLAYER_TYPE::STANDALONE || player_.IsAI()) cue_.moveAvailable = true;
    }
    if (player_.rebreak) {
      cue_.SetInitialPosition();
      cue_.is_firstshoot = true;
      cue_.moveAvailable = true;
    }

    // 6. The turn passes or stays.
    hud_.isFirstShot = false;
    if (player_.IsPlayer()) {
      isTurnShownOpponent = false;
      hud_.EnableBoosts();
      hud_.isMyTurn = true;
      if (!isTurnShown) {
        hud_.ShowPopupMessage("YOUR TURN");
        isTurnShown = true;
        isTurnShownOpponent = false;
      }
    } else {
      isTurnShown = false;
      hud_.DisableBoosts();
      hud_.isMyTurn = false;
      if (!isTurnShownOpponent) {
        hud_.ShowPopupMessage("OPPONENT S TURN");
        isTurnShown = false;
        isTurnShownOpponent = true;
        hud_.ShowOpponentClock();
      }
    }
    cue_.lowest_ball = cue_.LowestBallInPlay();
    cue_.GetMyNextLegalBallToShoot();
    cue_.DisableEffectForBall();
    cue_.SendToOther("DisableAllBallEffects");
    // 7. Online the verdict goes to the other device with the frame the table
    // now shows (the new rack after a re-rack).
    if (player_.IsNet() && onVerdict) {
      if (player_.rebreak) onVerdict(cue_.CurrentFrame);
      else onVerdict(currentFrame);
    }
    is_playing = false;
  } else if (playend_received) {
    EndPlaying(turn_change_temp, str_balltype_temp, win_or_lose_temp, foul_temp, state_temp);
  }

  // 9. Per-shot reset, every role.
  player_.shotpower_type = SHOTPOWER_TYPE::LITTLE;
  player_.is_longline = false;
  player_.show_wallline = false;
  player_.isTimeOut = false;
  is_playing = false;
  cue_.isShoting = false;
  cue_.cueReleased = false;
  cue_.syncStarted = false;
  cue_.lastSynchronizationTime = now_;
  cue_.clock_left = cue_.clock_right = 30;
  hud_.hitbyplayer = false;
  hud_.ShotReset(player_.win != 0);
  if (onTurnEnded) onTurnEnded(cue_.CurrentFrame);
}

void CueShotChecker::MarkOutOfPlay(Frame& frame) const {
  // More than one ball diameter beyond the long cushion line: in a pocket.
  constexpr float kPocketedZ = 9.678461f;
  for (size_t i = 0; i < frame.Balls.size(); ++i) {
    if (table_->setup.isNineBallGame && i == 9) continue;
    if (std::fabs(frame.Balls[i].r.z) > kPocketedZ) frame.Balls[i].in_game = false;
  }
}

void CueShotChecker::OnPlayStarted(Frame start) {
  StopWorker();
  if (playend_received && heldFinal_) {
    // The shooter struck again before the replay here reached the end of its
    // last shot: that shot's turn end runs first, so its verdict is not lost.
    Frame last = std::move(*heldFinal_);
    heldFinal_.reset();
    last.is_playing = false;
    is_playing = false;
    cue_.ShowFrame(&last, true);
  }
  start.is_playing = true;
  start.ballballcollisionvolume = start.ballwallcollisionvolume = start.ballpocketvolume = 0;
  myBuffer_.StartPlaying(std::move(start));
  playStartTime_ = myBuffer_.time_elapsed();
  generateFrames_Client.Start([this](std::stop_token stop) { GenerateFrames_Client(stop); });
  is_playing = true;
  playend_received = false;
  cue_.cueDisplacement = 0;
  cue_.cueForceValue = 0;
  cue_.syncStarted = false;
  audio_player.PlayAudio("cue", 1);
  if (OpponentComesBack) OpponentComesBack(false);
}

void CueShotChecker::GenerateFrames_Client(std::stop_token stop) { myBuffer_.GenerateFrames(false, stop); }

void CueShotChecker::PushFrame(Frame frame, int frame_num) {
  frame.is_playing = true;
  frame.frame_num = frame_num;
  myBuffer_.PushSyncFrame(std::move(frame));
}

void CueShotChecker::PlayingEndedRPC(Frame final_frame, bool turn_change, BALL_TYPE ball_type, int win_or_lose,
                                     PLAYER_FOUL foul, PLAYER_STATE player_state) {
  turn_change_temp = turn_change;
  str_balltype_temp = ball_type;
  win_or_lose_temp = win_or_lose;
  foul_temp = foul;
  state_temp = player_state;
  MarkOutOfPlay(final_frame);
  playend_received = true;
  if (is_playing) {
    // The worker may still be simulating into the buffer: it is stopped and
    // joined before its newest frame is replaced.
    StopWorker();
    heldFinal_ = final_frame;
    myBuffer_.InstallFinalFrame(final_frame);
  } else {
    final_frame.is_playing = false;
    cue_.ShowFrame(&final_frame, false);
    EndPlaying(turn_change, ball_type, win_or_lose, foul, player_state);
  }
  cue_.clock_left = cue_.clock_right = 30;
  if (OpponentComesBack) OpponentComesBack(true);
  if (!cue_.BallControllers.empty()) cue_.BallControllers[0].trailActive = false;
}

void CueShotChecker::EndPlaying(bool turn_change, BALL_TYPE ball_type, int win_or_lose, PLAYER_FOUL foul,
                                PLAYER_STATE state) {
  ++verdictsApplied;
  playend_received = false;
  heldFinal_.reset();
  if (!cue_.BallControllers.empty()) cue_.BallControllers[0].trailActive = false;
  if (turn_change) {
    player_.player_type = PLAYER_TYPE::MASTER;
    cue_.cueDisplacement = 0;
    if (win_or_lose != 0 || foul == PLAYER_FOUL::FOUL_NONE) {
      cue_.is_firstshoot = false;
      cue_.moveAvailable = false;
    } else {
      cue_.CenterWhiteBall(foul == PLAYER_FOUL::FOUL_ON_FIRST);
      if (player_.isNinthBallPotted) cue_.CenterNinethBall();
      if (foul == PLAYER_FOUL::FOUL_ON_FIRST) {
        cue_.is_firstshoot = true;
      } else {
        cue_.is_firstshoot = false;
        cue_.ShowHand();
      }
      cue_.moveAvailable = true;
      cue_.ResetCueDisplacement();
    }
  }
  // 3, 4. The boosts open for the local turn; the turn's boosts and the masse lines go.
  if (player_.IsPlayer()) hud_.EnableBoosts();
  player_.masse = player_.is_longline = player_.show_wallline = false;
  if (cue_.hideMassePreview) cue_.hideMassePreview();
  player_.player_state = state;
  player_.ball_type = ball_type;
  player_.win = -win_or_lose;
  player_.foul = foul;
  player_.turn_change = turn_change;
  is_playing = false;
  cue_.isShoting = false;
  cue_.cueReleased = false;
  cue_.clock_left = cue_.clock_right = 30;
  hud_.isMyTurn = player_.IsPlayer();
  if (hud_.isMyTurn) {
    hud_.ShowPopupMessageLocal("YOUR TURN");
    cue_.lowest_ball = cue_.LowestBallInPlay();
    cue_.GetMyNextLegalBallToShoot();
  }
  // 8. The eight-ball markers of a side with no balls left.
  hud_.ShotReset(player_.win != 0);
  if (onVerdictApplied) onVerdictApplied(cue_.CurrentFrame);
}

}  // namespace pool
