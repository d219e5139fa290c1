#pragma once
// A whole offline match against the computer on the logic layer: the computer
// plays through its stroke script on the fixed step, the local side through a
// stand-in that uses the same script (a bot in place of a person), every shot
// is simulated to rest and judged by the rules, and the turn end acts on the
// verdict (ball in hand, re-rack, the 9 back on its spot, pocket calls). Used
// by headless play, the scenario tests and the benchmark.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "match/turn_clock.h"
#include "physics/physics.h"
#include "rules/ai_levels.h"
#include "rules/ai_player.h"
#include "rules/ai_script.h"
#include "rules/player.h"
#include "server/global_info.h"

namespace pool {

struct PracticeMatchConfig {
  bool nineBall = false;
  /// The computer's level.
  AI_LEVEL level = AI_LEVEL::LOW_LEVEL;
  /// Level of the bot that stands in for the local player.
  AI_LEVEL localLevel = AI_LEVEL::HIGH_LEVEL;
  /// Seeds the rack and both players' draws: the same seed plays the same match.
  uint64_t seed = 1;
  /// Stake tier number (1..18) whose pocket-calling rules apply.
  int tier = 1;
  /// Shots after which the match counts as stalled.
  int maxShots = 400;
  /// Local turns, from the first, on which the stand-in never strikes and lets
  /// its clock run out.
  int idleLocalTurns = 0;
};

/// One shot of the match, as it was judged.
struct PracticeShot {
  bool byComputer = false;
  int called = -1;          ///< pocket called for the shot, -1 none
  int foul = 0;             ///< PLAYER_FOUL of the verdict
  int potted = 0;           ///< balls that dropped
  bool turnChange = false;  ///< the turn passed
  int scriptSteps = 0;      ///< fixed steps from the turn's start to the strike
  bool timeOut = false;     ///< the shooter's clock ran out instead
};

struct PracticeOutcome {
  int win = 0;        ///< 1 the local player won, -1 lost, 0 none (stalled)
  bool stalled = false;
  int racks = 1;
  std::vector<PracticeShot> shots;
  std::string finalFrame;  ///< the last frame's text, to compare two runs
};

class PracticeMatch {
 public:
  explicit PracticeMatch(const PracticeMatchConfig& config);
  ~PracticeMatch();

  /// Plays the match to a result (or to the shot limit).
  PracticeOutcome Play();

  /// Called at the start of each of the computer's turns with the table and what
  /// its shot choice reads (the benchmark times the choice on these).
  std::function<void(const Frame&, const AIShotInput&)> onComputerTurn;

 private:
  class Side;
  class View;
  friend class Side;

  bool PlayOneShot();
  void StrikeFromScript(const Frame& frame, const Vec3& dir, float force, float X, float Y);
  void TurnEnd(Frame& last);
  int LowestBall() const;

  PracticeMatchConfig config_;
  PhysicsContext table_;
  GlobalInfo info_;
  std::unique_ptr<View> view_;
  Player player_;
  Frame frame_;
  AIPlayer computer_, local_;
  AIScript computerScript_, localScript_;
  std::unique_ptr<Side> computerSide_, localSide_;
  TurnClock clock_;
  bool moveAvailable_ = false;
  bool is_firstshoot_ = true;
  bool isFirstShot_ = true;
  bool struck_ = false;
  Frame struckFrame_;
  double now_ = 0;
  int localTurns_ = 0;
  PracticeOutcome outcome_;
};

}  // namespace pool
