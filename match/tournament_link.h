#pragma once
// What a tournament match reads and writes of the bracket the player is in
// (the bracket itself lies above the match); one per device, filled by the app.
// An empty function is no bracket.

#include <functional>
#include <string>

namespace pool {

struct TournamentLink {
  /// Tournament.IsMatch: the match is against a person of the bracket.
  std::function<bool()> isMatch;
  /// Tournament.MeLost: the match counts as lost before it starts (a late start).
  std::function<bool()> meLost;
  std::function<void()> setMeLost;
  /// Tournament.GetMatchRoom(): the two-player room of the pair.
  std::function<std::string()> matchRoom;
  /// Tournament.SetWinner: the result into the bracket, 1 a win.
  std::function<void(int win)> setWinner;
  /// Tournament.pos and Tournament.opponentPos: the two slots of the pair.
  std::function<int()> pos, opponentPos;
  /// Tournament.ballNum (`mine`) or Tournament.opponentBallNum: the running
  /// counts of balls potted in the match, which the shot report raises.
  std::function<int&(bool mine)> ballCount;
  /// Game.SetTournamentBall(pos, count, ball) to the game server.
  std::function<void(int pos, int count, int ball)> setTournamentBall;

  bool IsMatch() const { return isMatch && isMatch(); }
  bool MeLost() const { return meLost && meLost(); }
};

}  // namespace pool
