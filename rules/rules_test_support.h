#pragma once
// Test support for the rules: a view that records what the rules show, and
// synthetic shots written into a real event log.

#include <string>
#include <utility>
#include <vector>

#include "physics/physics_context.h"
#include "rules/player.h"
#include "rules/rules_view.h"
#include "server/global_info.h"

namespace pool::testing_support {

/// Records every call the rules make on the match screen and the cue controller.
class RecordingView : public RulesView {
 public:
  std::vector<std::string> messages;  ///< "kind|text" for every message shown or sent
  std::vector<std::string> calls;     ///< every other call, in order
  std::vector<int> ballsOut;          ///< balls marked as pocketed
  std::vector<std::vector<int>> tournamentBalls;  ///< (pos, count, ball) sent
  int lowest = 1;
  bool isFullBall = false;
  bool tournamentIsMatch = false;
  int tournamentPos = 2;
  int tournamentOpponentPos = 3;

  void ShowPopupMessage(const std::string& text) override { messages.push_back("centre|" + text); }
  void ShowPopupMessageBottom(const std::string& text, bool isLocalMessage, bool isShouldHide) override {
    messages.push_back(std::string(isLocalMessage ? "bottom-local" : "bottom") + (isShouldHide ? "" : "-stay") + "|" +
                       text);
  }
  void ShowPopupMessageBottom0(const std::string& text, bool isShouldHide) override {
    messages.push_back(std::string("bottom0") + (isShouldHide ? "" : "-stay") + "|" + text);
  }
  void SendBottomMessageRPC(const std::string& text, bool isShouldHide) override {
    messages.push_back(std::string("rpc") + (isShouldHide ? "" : "-stay") + "|" + text);
  }
  void ShowBlink(bool flag, int id) override { calls.push_back("blink " + std::to_string(flag) + " " + std::to_string(id)); }
  void SetFullBall() override { calls.push_back("fullball"); }
  void SetIsFullBall(bool full) override {
    isFullBall = full;
    calls.push_back("isFull " + std::to_string(full));
  }
  int lowest_ball() const override { return lowest; }
  void ClearFirstShoot() override { calls.push_back("clearfirst"); }
  void EnableHighlighter() override { calls.push_back("highlight"); }
  void CenterNinethBall() override { calls.push_back("center9"); }
  void UpdateTopMask() override { calls.push_back("mask"); }
  void SetCueTexture(int cue_id) override { calls.push_back("cue " + std::to_string(cue_id)); }
  void SendBallEffectCue(int cue_id) override { calls.push_back("effects " + std::to_string(cue_id)); }
  void ShowOneBallFoul() override { calls.push_back("onefoul"); }
  void SetBallOut(int number) override { ballsOut.push_back(number); }
  bool IsMatch() const override { return tournamentIsMatch; }
  int pos() const override { return tournamentPos; }
  int opponentPos() const override { return tournamentOpponentPos; }
  void SetTournamentBall(int p, int count, int ball) override { tournamentBalls.push_back({p, count, ball}); }

  bool Called(const std::string& call) const {
    for (const std::string& c : calls)
      if (c == call) return true;
    return false;
  }
};

enum class Game { Eight, Nine, One };

inline TableSetup SetupFor(Game game) {
  switch (game) {
    case Game::Nine: return TableSetup::NineBall();
    case Game::One: return TableSetup::OneBall();
    case Game::Eight: break;
  }
  return TableSetup::EightBall();
}

/// A shot, as the event log would hold it.
struct Shot {
  std::vector<int> hits;                      ///< balls the cue ball met, in order
  std::vector<int> cushions;                  ///< balls that met a cushion (0 = the cue ball)
  std::vector<std::pair<int, int>> pockets;   ///< (ball, pocket) in the order they dropped
};

/// A table with every ball in play but `offBefore`, then `shot` logged and its
/// pocketed balls taken out of play in `frame`.
inline void LogShot(PhysicsContext& table, Frame& frame, const std::vector<int>& offBefore, const Shot& shot) {
  frame = Frame(table.setup.ballsCount);
  for (size_t i = 0; i < frame.Balls.size(); ++i) {
    frame.Balls[i].nr = static_cast<int>(i);
    frame.Balls[i].in_game = true;
  }
  for (int b : offBefore) frame.Balls[static_cast<size_t>(b)].in_game = false;
  table.events.ClearAllEvents();
  float t = 0.02f;
  for (int b : shot.hits) table.events.record_move_log_event(BALL_BALL, b, 0, frame, t += 0.02f);
  for (int b : shot.cushions) {
    table.events.record_move_log_event(BALL_WALL, 3, b, frame, t += 0.02f);
    table.events.AddCollideWall();
  }
  for (const auto& [ball, pocket] : shot.pockets) {
    table.events.CountBallOut(ball, pocket, frame, table.setup.isNineBallGame, table.setup.isOneBall);
    frame.Balls[static_cast<size_t>(ball)].in_game = false;
  }
}

/// Profiles and tier of a test match: "Ann" (cue 5) against "Bob" (cue 9), tier 1.
inline GlobalInfo MatchInfo() {
  GlobalInfo info;
  info.myProfile.Nickname = "Ann";
  info.myProfile.cue_id = 5;
  info.opponentProfile.Nickname = "Bob";
  info.opponentProfile.cue_id = 9;
  LoadPlayGameBets(info.pBet_List);
  info.curBet = info.pBet_List[0];
  return info;
}

}  // namespace pool::testing_support
