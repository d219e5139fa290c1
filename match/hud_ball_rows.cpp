/*
 * Keeps two views of the same balls in step: id lists saying which balls belong to which row, and
 * a HUD slot for each ball number. SetTopBalls fills both from the balls in play, and SetBallOut
 * undoes both for one ball. RemoveUnnecessaryball derives the idle hint's marks from the nine-ball
 * list, so it needs that list filled first.
 */
#include "match/hud_ball_rows.h"

#include <algorithm>

namespace pool {

namespace {

void AddOnce(std::vector<int>& list, int id) {
  if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

void Remove(std::vector<int>& list, int id) { list.erase(std::remove(list.begin(), list.end(), id), list.end()); }

bool InPlay(const Frame& frame, int nr) {
  return nr >= 0 && nr < static_cast<int>(frame.Balls.size()) && frame.Balls[static_cast<size_t>(nr)].in_game;
}

}  // namespace

void HudBallRows::SetTopBalls(const Frame& frame, int ballsCount, bool isNineBallGame, bool isFullBall,
                              const std::string& myballType) {
  ballSelected = true;
  // Ball numbers index copies, so the count is capped at its 16 entries.
  const int count = std::min<int>(ballsCount, static_cast<int>(copies.size()));
  if (isNineBallGame) {
    for (int i = 0; i + 1 < count; ++i) {
      // A missing ball leaves a gap: with ball 2 down, ball 3 still takes slot 2.
      if (!InPlay(frame, i + 1)) continue;
      copies[static_cast<size_t>(i + 1)] = {Slot::kNine, i};
      AddOnce(NineBallId, i + 1);
    }
    return;
  }
  // The id lists follow myballType, the slots follow isFullBall.
  const bool mine = myballType == "Solid";
  for (int i = 0; i < 7; ++i) {
    if (i + 1 < count && InPlay(frame, i + 1)) {
      copies[static_cast<size_t>(i + 1)] = {isFullBall ? Slot::kPlayer : Slot::kOpponent, i};
      AddOnce(mine ? PlayerBallId : OpponentBallId, i + 1);
    }
  }
  // Starting at 9 skips the 8, which gets no slot and no id.
  for (int i = 0; i < 7; ++i) {
    if (i + 9 < count && InPlay(frame, i + 9)) {
      copies[static_cast<size_t>(i + 9)] = {isFullBall ? Slot::kOpponent : Slot::kPlayer, i};
      AddOnce(mine ? OpponentBallId : PlayerBallId, i + 9);
    }
  }
}

void HudBallRows::RemoveUnnecessaryball() {
  for (std::string& mark : isForPlayer) mark.clear();
  for (int id : NineBallId)
    if (id >= 0 && id < static_cast<int>(isForPlayer.size())) isForPlayer[static_cast<size_t>(id)] = "True";
}

void HudBallRows::SetBallOut(int ballId) {
  SetBallOut0(ballId);
  removeBallFromList(ballId);
}

void HudBallRows::SetBallOut0(int ballId) {
  if (ballId >= 0 && ballId < static_cast<int>(copies.size())) {
    copies[static_cast<size_t>(ballId)] = {};
    isForPlayer[static_cast<size_t>(ballId)].clear();
  }
}

void HudBallRows::removeBallFromList(int ballId) {
  Remove(PlayerBallId, ballId);
  Remove(OpponentBallId, ballId);
  Remove(NineBallId, ballId);
}

// Only the slots are reset; id lists and marks stay.
void HudBallRows::Init() { copies.fill({}); }

}  // namespace pool
