#include "match/match_hud.h"

#include <algorithm>

#include "physics/table_geometry.h"
#include "shot/cue_controller.h"

namespace pool {

void MatchHud::ShowPopupMessage(const std::string& text) {
  centreMessage = text;
  messages.push_back("centre|" + text);
}

void MatchHud::ShowPopupMessageBottom(const std::string& text, bool, bool) {
  bottomMessage = text;
  messages.push_back("bottom|" + text);
}

void MatchHud::ShowPopupMessageBottom0(const std::string& text, bool) {
  bottomMessage = text;
  messages.push_back("bottom|" + text);
}

void MatchHud::ShowBlink(bool flag, int id) {
  // Every marker lit asks for a call; otherwise only the called one stays lit.
  for (size_t j = 0; j < pocketMarkers.size(); ++j) pocketMarkers[j] = static_cast<int>(j) == id || flag;
  litPocketMarkers = static_cast<int>(std::count(pocketMarkers.begin(), pocketMarkers.end(), true));
  // Aiming waits for the call.
  cue_.canUpdate = !flag;
  if (flag && cue_.LocalToMove()) {
    ShowPopupMessageBottom0(kCallPocketText, false);
  } else if (!flag && bottomMessage == kCallPocketText) {
    bottomMessage.clear();
  }
}

bool MatchHud::TapPocketMarker(const Vec3& world) {
  if (!cue_.LocalToMove()) return false;
  for (int j = 0; j < static_cast<int>(pocketMarkers.size()); ++j) {
    const Hole* hole = Holes::GetHole(0, j);
    if (!pocketMarkers[static_cast<size_t>(j)] || hole == nullptr) continue;
    const Vec3 d = world - hole->pos;
    // The touch is taken at the marker's height: only the table plane counts.
    if (d.x * d.x + d.z * d.z > kMarkerReach * kMarkerReach) continue;
    ShowBlink(false, j);
    SetPocketId(j);
    return true;
  }
  return false;
}

void MatchHud::GameEnd() {
  ++gameEndCount;
  SetPocketId(-1);
  ShowBlink(false, -1);
  DeactivateBallEffect();
  rows.Init();
}

void MatchHud::SetIsFullBall(bool isFullBall) { cue_.isFullBall = isFullBall; }

void MatchHud::SetFullBall() {
  if (!cue_.isNineBallGame && !cue_.isOneBall) {
    myballType = cue_.isFullBall ? "Solid" : "Stripe";
    opponentBallType = cue_.isFullBall ? "Stripe" : "Solid";
    ShowPopupMessage(cue_.isFullBall ? "You are on solids!" : "You are on stripes!");
  }
  SetTopBalls();
  rows.RemoveUnnecessaryball();
  // Only the nine-ball row marks views, yet the idle hint runs only in
  // eight-ball: mark the player's own group there so the hint lights something.
  if (!cue_.isNineBallGame)
    for (int id : rows.PlayerBallId)
      if (id >= 0 && id < static_cast<int>(rows.isForPlayer.size())) rows.isForPlayer[static_cast<size_t>(id)] = "True";
}

void MatchHud::SetTopBalls() {
  rows.SetTopBalls(cue_.CurrentFrame, static_cast<int>(cue_.CurrentFrame.Balls.size()), cue_.isNineBallGame,
                   cue_.isFullBall, myballType);
  cue_.ballSelected = true;
}

void MatchHud::SetBallOut(int number) { rows.SetBallOut(number); }

void MatchHud::ShowIdleHint() {
  for (size_t i = 0; i < cue_.BallControllers.size() && i < rows.isForPlayer.size(); ++i)
    if (rows.isForPlayer[i] == "True") cue_.BallControllers[i].highlightEffect = true;
}

void MatchHud::DeactivateBallEffect() { cue_.DeactivateBallEffect(); }

bool MatchHud::IdleHintOn(int ballId) const {
  return ballId >= 0 && static_cast<size_t>(ballId) < cue_.BallControllers.size() &&
         cue_.BallControllers[static_cast<size_t>(ballId)].highlightEffect;
}

int MatchHud::lowest_ball() const { return cue_.lowest_ball; }

void MatchHud::ClearFirstShoot() { cue_.is_firstshoot = false; }

void MatchHud::EnableHighlighter() {
  const int id = cue_.LowestBallInPlay();
  if (id >= 0 && static_cast<size_t>(id) < cue_.BallControllers.size())
    cue_.BallControllers[static_cast<size_t>(id)].highlightEffectNineBall = true;
}

void MatchHud::CenterNinethBall() { cue_.CenterNinethBall(); }

}  // namespace pool
