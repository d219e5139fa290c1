/*
 * Drives the screen around a match one step per frame: the search for an opponent, the flight of
 * the versus display into the top bars, the flight back at the end and the coin rain. Start sets
 * up the search, and Update runs one stage at a time, chosen by flags that the stages set for each
 * other. A search ends once an opponent is marked found and the turning angle reaches its resting
 * place; StartSequence then waits for canStart, settles who breaks and starts the cue.
 * StartReverseAnimation runs the same flight counter upwards again, and PlayAgain re-enters at the
 * flight without a search.
 */
#include "match/search_oponent_animation.h"

#include <cmath>

#include "match/chat_bubbles.h"
#include "match/match_hud.h"
#include "match/popup_ui.h"
#include "match/room_manager.h"
#include "rules/player.h"
#include "server/global_info.h"
#include "shot/cue_controller.h"

namespace pool {

namespace {

// Folds the angle into a half turn, so a position counts twice per full turn: 270 gives 90, just
// as 90 does.
float Mod180(float a) { return std::fmod(a, 180.0f); }

}  // namespace

bool SearchOponentAnimation::Random1vs1() const { return s_.info->IsPlay1vs1(); }
bool SearchOponentAnimation::Practice() const { return s_.info->IsPlayGuest(); }
bool SearchOponentAnimation::Tournament() const { return s_.info->IsTournament(); }

void SearchOponentAnimation::Start(const FlyingFrame& popup1, const FlyingFrame& popup2, const FlyingFrame& bar1,
                                   const FlyingFrame& bar2) {
  // loadtime is compared with the turning angle, so it is a number of degrees and not of seconds.
  // The tournament branch below replaces this value.
  if (s_.noPhysics || Practice()) loadtime = 1500;
  if (Random1vs1() && !s_.oneBall && s_.room) {
    s_.room->Room1vs1();
  } else if (Tournament() && !s_.tournamentMeLost) {
    if (s_.tournamentIsMatch) {
      if (s_.room && s_.GetMatchRoom) s_.room->JoinOrCreateRoom(s_.GetMatchRoom(), 2);
      loadtime = 32500;
    } else {
      loadtime = 2000;
    }
  }
  tryCounter = 0;
  angle = 0;
  loaded = searchanimation_end = reverseanimation = false;
  // Practice may start without anybody's consent, but Update looks at canStart only after the
  // search animation has ended, so the search still plays out.
  canStart = Practice();
  s_.cue->SetOtherElementsVisible(false);
  if (s_.initRack) s_.initRack(false);
  s_.hud->Init();
  s_.cue->Init();
  scale_start = popup1.scale;
  scale_end = bar1.scale;
  position1_start = popup1.position;
  position2_start = popup2.position;
  position1_end = bar1.position;
  position2_end = bar2.position;
  (void)popup2;
  (void)bar2;
  if (s_.cue->isNineBallGame) {
    // Only x is replaced; height and depth still come from the bar frames passed in.
    position1_end.x = -270;
    position2_end.x = 270;
  }
  scale = scale_start;
  position1 = position1_start;
  position2 = position2_start;
  const bool noSearch = s_.oneBall || s_.info->IsFriendMatch() || (Tournament() && s_.tournamentMeLost);
  if (!s_.oneBall) {
    if (Tournament() && s_.popup) s_.popup->SetPopup();
    if (s_.spinner) s_.spinner->StartRotation();
  }
  // With nobody to search for, the flight counter starts at 0, which Lerp maps to the end
  // position. The display is therefore placed in the bars in a single frame and the match starts
  // on the next.
  if (noSearch) {
    flyanimation_time = 0;
    searchanimation_end = true;
    waiting_time = 0;
    SetFound();
    SetCanStart();
  }
}

// Only marks the opponent as found. The search keeps turning until ParkAndEnd reaches its resting
// angle, so the stage does not change in the middle of a turn.
void SearchOponentAnimation::SetFound() {
  isFound = true;
  if (!Tournament() && s_.popup) s_.popup->SetPopup();
  if (s_.spinner) s_.spinner->StopRotation();
}

void SearchOponentAnimation::SetCanStart() {
  s_.hud->SetBackButton(true);
  canStart = true;
}

// Later stages are tested first because their flags come on while earlier ones stay set:
// reverseanimation is still true during the coin rain, and searchanimation_end stays true from the
// search onwards.
void SearchOponentAnimation::Update(float dt) {
  const float d = dt * kDegreesPerSecond;
  if (coinanimation) {
    CoinRain();
  } else if (reverseanimation) {
    FlightBack();
  } else if (!searchanimation_end) {
    if (Random1vs1() || Practice()) RandomSearch(d);
    else if (Tournament()) TournamentWait(d);
  } else if (canStart) {
    StartSequence();
  }
}

// Ends a found search in two steps. When the angle crosses 90 within a half turn it is set to 270,
// and the search ends at the next wrap of the half turn. With 6 degrees a frame, 446 folds to 86
// and the next step to 92, so the angle becomes 270; it then runs to 354, where the next step
// would wrap to 0, and the function returns true.
bool SearchOponentAnimation::ParkAndEnd(float d) {
  if (isFound && Mod180(angle) < 90 && Mod180(angle + d) > 90) {
    loaded = true;
    angle = 270;
  }
  const bool ended = loaded && Mod180(angle) > Mod180(angle + d);
  if (ended) searchanimation_end = true;
  return ended;
}

void SearchOponentAnimation::RandomSearch(float d) {
  if (startFailed) return;  // the match cannot start; the panel says so
  // Time is up once the angle passes loadtime. Setting the angle back to 0 is what grants another
  // full waiting period.
  if (angle > static_cast<float>(loadtime) && !isFound) {
    const room::RoomState* r = s_.room ? s_.room->client().room() : nullptr;
    const bool alone = r == nullptr || r->playerCount() < 2;
    bool restarted = false;
    if (s_.isMyRoom) {
      // Real players only: the search starts again and never falls back.
      angle = 0;
      if (alone && s_.room) s_.room->Room1vs1();
      restarted = true;
    } else if (s_.room && s_.room->joinFailed) {
      ++tryCounter;
      // Start sets the counter to 0, so the first two timeouts with a failed join search again and
      // the third falls through to the computer.
      if (tryCounter <= 2) {
        angle = 0;
        s_.room->Room1vs1();
        restarted = true;
      }
    }
    // If somebody is already in the room, nothing is given up: the angle keeps growing and this
    // check repeats each frame until the opponent is marked found.
    if (!restarted && alone) {
      if (s_.room) s_.room->aiConnected = true;
      if (s_.info->ai_loaded || Practice()) {
        SetFound();
      } else {
        // Stops this method at its first line from now on, so the warning is logged once and the
        // search stays where it is.
        startFailed = true;
        if (s_.log) s_.log->Warning("search: nobody came and the computer's profile is not loaded; the match cannot start");
      }
      // Leaves in both outcomes, so the device does not hold a seat in a room it no longer waits
      // in.
      if (s_.room) s_.room->LeftRoom();
    }
  }
  // Practice goes straight on to the start. An online match only signals gameStart here, and
  // StartSequence holds until SetCanStart is called.
  if (ParkAndEnd(d)) {
    if (Practice()) SetCanStart();
    else if (s_.gameStart) s_.gameStart();
  }
  angle += d;
}

void SearchOponentAnimation::TournamentWait(float d) {
  if (angle > static_cast<float>(loadtime) && !isFound) {
    if (s_.tournamentIsMatch) {
      // The opponent never came: the local player wins without a start.
      searchanimation_end = true;
      if (s_.spinner) s_.spinner->StopRotation();
      if (s_.youWin) s_.youWin();
      return;
    }
    SetFound();
  }
  if (ParkAndEnd(d)) SetCanStart();
  angle += d;
}

// The counter runs from the period down to 0, so the full period gives the start and 0 gives the
// end. With a period of 40, going from 0 to 80, a counter of 10 gives 60. The period must not be
// 0.
Vec3 SearchOponentAnimation::Lerp(const Vec3& start, const Vec3& end) const {
  const float t = static_cast<float>(flyanimation_time);
  const float P = static_cast<float>(flyanimation_period);
  return (start * t + end * (P - t)) / P;
}

void SearchOponentAnimation::Interpolate() {
  scale = Lerp(scale_start, scale_end);
  position1 = Lerp(position1_start, position1_end);
  position2 = Lerp(position2_start, position2_end);
}

// The shift is applied to freshly interpolated values each time, so the factor does not build up
// over the frames. The flight back calls Interpolate directly and goes without the shift.
void SearchOponentAnimation::Place(bool layoutShift) {
  Interpolate();
  if (!layoutShift || s_.isMobileScene) return;
  const float k = s_.layout16x9 ? 1.2f : 1.1f;
  scale.x *= k;
  scale.y *= k;
  position1 = position1 + (s_.layout16x9 ? Vec3(-30, -8, 0) : Vec3(-8, -8, 0));
  position2 = position2 + (s_.layout16x9 ? Vec3(41, -8, 0) : Vec3(10, -8, 0));
}

void SearchOponentAnimation::StartSequence() {
  // Counts the waiting frames down to 0, settles the break on that frame and moves on to -1. From
  // 2 that makes three frames, and the flight begins on the fourth.
  if (waiting_time >= 0) {
    if (waiting_time == 0) DecideBreak();
    --waiting_time;
    if (!s_.oneBall && s_.showMatchCanvas) s_.showMatchCanvas();
    return;
  }
  // Held on every frame of the rack, so a Finished written before the flight back does not last.
  angle = 360;
  if (s_.popup) s_.popup->GAMESTARTED = true;
  if (s_.holdStarted) s_.holdStarted();
  if (flyanimation_time > -1) {
    Place(true);
    // Below 0 the counter serves as a stage mark: -1 starts the cue once, and the step to -2 keeps
    // it from starting again.
    --flyanimation_time;
  } else if (flyanimation_time == -1) {
    s_.cue->SetOtherElementsVisible(true);
    s_.cue->started = true;
    s_.cue->clock_left = 30;
    if (s_.popup) {
      s_.popup->SetLineModule(false);
      s_.popup->SetHideObjectsState(Practice() || s_.info->IsFriendMatch() || Tournament(), false);
    }
    --flyanimation_time;
  }
}

void SearchOponentAnimation::DecideBreak() {
  ++breaks;
  SetVersusVisible(false);
  Player& p = *s_.player;
  if (!s_.oneBall && s_.isTutorialShown && s_.room && s_.room->aiConnected) {
    s_.room->isFirstShot = true;
    // Against the computer, an even draw from 0 to 9 lets it break, which is half of the values.
    // Without a random source the draw is 1, so the local player breaks. The type has to change
    // before the branches below read it.
    const int r = s_.random ? s_.random(0, 9) : 1;
    if (s_.log) s_.log->Info("break draw " + std::to_string(r));
    if (r % 2 == 0) {
      p.player_type = PLAYER_TYPE::AI;
      s_.cue->time = 3;
    }
  }
  MatchHud& hud = *s_.hud;
  if (p.IsPlayer()) {
    hud.EnableBoosts();
    hud.isMyTurn = true;
    if (s_.room) s_.room->BreakByAi = false;
    if (!s_.oneBall && s_.sendBallEffectCue) s_.sendBallEffectCue(s_.info->myProfile.cue_id);
    hud.ShowPopupMessage("You are breaking");
    if (p.IsNet()) hud.ShowShowPopupMessageRPC("Name  is Breaking");
  } else if (p.player_type == PLAYER_TYPE::SLAVE) {
    hud.DisableBoosts();
    hud.isMyTurn = false;
    hud.userTouchedScreen = false;
    if (s_.room) s_.room->BreakByAi = false;
    if (s_.setCueTexture) s_.setCueTexture(s_.info->opponentProfile.cue_id);
    hud.ShowPopupMessageBottom0(s_.info->opponentProfile.Nickname + " is Breaking", true);
  } else {
    if (!s_.oneBall) hud.DisableBoosts();
    hud.isMyTurn = false;
    hud.userTouchedScreen = false;
    if (s_.room) s_.room->BreakByAi = true;
    hud.ShowPopupMessage("You are breaking");
  }
  // Needed here as well because StartSequence returns on this frame before it reaches its own
  // hold.
  if (s_.popup) s_.popup->GAMESTARTED = true;
  if (s_.holdStarted) s_.holdStarted();
  if (Tournament() && s_.tournamentMeLost && s_.handleMeLost) s_.handleMeLost();
  if (s_.cue->isNineBallGame) hud.SetTopBalls();
}

void SearchOponentAnimation::StartReverseAnimation() {
  reverseanimation = true;
  if (s_.popup) s_.popup->Avatar1Frame = s_.popup->Avatar2Frame = 1;
  s_.cue->SetOtherElementsVisible(false);
  s_.cue->started = false;
}

void SearchOponentAnimation::FlightBack() {
  if (s_.stopClockAudio) s_.stopClockAudio();
  // The counter now rises, so the same interpolation carries the display from the bars back to the
  // popup. On reaching the period it shows the end popup once and hands over to the coin rain.
  if (flyanimation_time < flyanimation_period) {
    Interpolate();
    if (s_.hidePanel) s_.hidePanel();
    s_.hud->mEightBallPlayer = s_.hud->mEightBallOpponent = false;
    ++flyanimation_time;
  } else if (flyanimation_time == flyanimation_period) {
    SetVersusVisible(true);
    if (s_.popup) s_.popup->GameEndPopup();
    s_.hud->ShowFireEffect();
    coinanimation = true;
    ++flyanimation_time;
  }
}

// A counter with two marks: rain starts at S and stops at A. With the values of ResetAll these are
// 50 and 250. The counter then rests at A until ResetAll puts it back to 0.
void SearchOponentAnimation::CoinRain() {
  int& T = flycoinanimation_time;
  const int S = flycoinanimation_period;
  const int A = S + coinrain_animationtime;
  if (T > A) return;
  if (T == A) {
    coinEffect1.active = coinEffect2.active = false;
    return;
  }
  if (T == S && Random1vs1()) {
    CoinEffect& rain = s_.player->win == 1 ? coinEffect1 : coinEffect2;
    rain.active = true;
    // The stake sets the density: stake 3 gives a rate of 4.5.
    rain.rateOverTime = static_cast<float>(s_.info->bet_index) * 1.5f;
  }
  ++T;
}

void SearchOponentAnimation::SetVersusVisible(bool show) {
  if (s_.popup) s_.popup->SetPopupWindowVisible(show);
  vsLbl = show && (Practice() || Tournament());
  if (Tournament() && show) vsLblTour = false;
}

void SearchOponentAnimation::ResetAll() {
  coinrain_animationtime = 200;
  flycoinanimation_time = 0;
  flycoinanimation_period = 50;
}

// Starts a rematch from the full flight, with the search counted as done. Clearing canStart
// matters: otherwise StartSequence would settle the break before the other side is ready.
void SearchOponentAnimation::PlayAgain() {
  reverseanimation = coinanimation = canStart = false;
  coinEffect1.active = coinEffect2.active = false;
  waiting_time = 0;
  searchanimation_end = true;
  flyanimation_time = flyanimation_period;
  s_.hud->mEightBallPlayer = s_.hud->mEightBallOpponent = false;
  const bool online = s_.player->IsNet();
  if (s_.initRack) s_.initRack(!online);
  s_.hud->Init();
  s_.cue->Init();
  if (online && !Practice()) {
    const room::RoomState* r = s_.room ? s_.room->client().room() : nullptr;
    const bool master = r != nullptr && r->IsMaster();
    // The role is taken afresh from the room, because the master may have changed since the last
    // match. It must be set before the table is sent below, since only the master sends it, and
    // the send follows SetInitialPosition.
    s_.player->player_type = master ? PLAYER_TYPE::MASTER : PLAYER_TYPE::SLAVE;
    if (s_.log) s_.log->Info(std::string("rematch: this side is ") + (master ? "MASTER" : "SLAVE"));
  }
  if (s_.setCueTexture) s_.setCueTexture(s_.info->myProfile.cue_id);
  s_.cue->SetInitialPosition();
  s_.cue->is_firstshoot = true;
  if (s_.player->player_type == PLAYER_TYPE::MASTER && s_.syncFrame) s_.syncFrame();
  if (s_.popup) s_.popup->BackToMainButton = s_.popup->BackToChart = s_.popup->quitGuestBtn = false;
  if (Practice()) SetCanStart();
  else if (s_.gameStart) s_.gameStart();
}

}  // namespace pool
