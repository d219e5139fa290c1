/*
 * Carries out the computer's turn. The fixed step decides whether the stroke script may run, and
 * the script calls back into this object to read the table, aim, call a pocket and strike. Those
 * calls act on the cue controller and HUD shared with the match, so a computer shot leaves the
 * same kind of state behind as a human one.
 */
#include "match/computer_opponent.h"

namespace pool {

ComputerOpponent::ComputerOpponent(CueController& cue, Player& player, GlobalInfo& info, MatchHud& hud,
                                   AISettings settings, uint64_t seed)
    : ai(seed), script(ai), cue_(cue), player_(player), info_(info), hud_(hud) {
  ai.settings = settings;
}

void ComputerOpponent::FixedStep(float dt, double now) {
  // Stored first, because the script reads it through Now() and SetAIPocket times its delay from
  // it.
  now_ = now;
  // A pending pocket call is handled before the early returns, so it still shows while a shot
  // plays or after a result. A call made at 12.0 shows at 13.0, and -1 means none is pending.
  if (pocketShowAt_ >= 0 && now + 1e-9 >= pocketShowAt_) {
    pocketShowAt_ = -1;
    hud_.ShowBlink(false, pocketShown_);
  }
  if (!cue_.started || player_.win != 0) return;
  if (cue_.GetPlayingStatus && cue_.GetPlayingStatus()) return;
  const bool aiToShoot = player_.IsAI();
  script.FixedStep(*this, aiToShoot, isFirstShot, dt);
}

Frame ComputerOpponent::GenerateCurrentFrame() {
  cue_.GenerateCurrentFrame();
  return cue_.CurrentFrame;
}

AIShotInput ComputerOpponent::ShotInput() const {
  AIShotInput in;
  in.group = player_.ball_type;
  in.isNineBallGame = cue_.isNineBallGame;
  in.lowest_ball = cue_.LowestBallInPlay();
  in.bet_index = info_.bet_index;
  return in;
}

Vec3 ComputerOpponent::CueBallViewPosition() const {
  return cue_.BallControllers.empty() ? Vec3() : cue_.BallControllers[0].position;
}

void ComputerOpponent::PlaceCueBallView(const Vec3& pos) {
  if (cue_.BallControllers.empty()) return;
  cue_.BallControllers[0].position = pos;
  cue_.cuePivotPosition = pos;
  // The frame's cue ball is moved along with the view and the cue pivot, so all three agree before
  // the next frame is generated.
  if (!cue_.CurrentFrame.Balls.empty()) cue_.CurrentFrame.Balls[0].r = pos;
}

void ComputerOpponent::SetAIPocket(int minhole) {
  if (!TakesComputerPocketCall(info_.curBet, hud_.PocketPromptWaiting())) return;
  hud_.SetPocketId(minhole);
  pocketShown_ = minhole;
  pocketShowAt_ = now_ + kPocketCallDelay;
}

void ComputerOpponent::SetSpinMarker(float x, float y) {
  cue_.cueBallPivot.SetInfo(x, y);
  cue_.rotationDisplacement = Vec2{x, y};
}

void ComputerOpponent::SetCuePull(float cueDisplacement, float cueForceValue) {
  cue_.cueDisplacement = cueDisplacement;
  cue_.cueForceValue = cueForceValue;
  // The computer's side cue follows its pull-back sideways.
  cue_.sideCueRight = CueController::kComputerSideCueRest + Vec3(cueDisplacement, 0, 0);
}

void ComputerOpponent::OnShotCue(const Frame&, const Vec3& dir, float force, float X, float Y) {
  // A strike within the delay shows the called pocket at once and clears the timer, so it is not
  // shown twice.
  if (pocketShowAt_ >= 0) {
    pocketShowAt_ = -1;
    hud_.ShowBlink(false, pocketShown_);
  }
  // The same strike entry as a human stroke: the frame the views show.
  cue_.GenerateCurrentFrame();
  cue_.lowest_ball = cue_.LowestBallInPlay();
  cue_.clock_left = cue_.clock_right = 30;
  ++cue_.strikeCount;
  cue_.cuePivotForward = dir;
  // Subscribers get the controller's own frame, which is why it is regenerated above; the frame
  // passed in is not used.
  for (auto& subscriber : cue_.OnShotCue) subscriber(&cue_.CurrentFrame, dir, force, X, Y);
  cue_.RefreshAllBoosts();
  cue_.is_firstshoot = false;
  cue_.moveAvailable = false;
  cue_.sideCueRight = CueController::kSideCueRest16x9;
  isFirstShot = false;
}

}  // namespace pool
