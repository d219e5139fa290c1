#pragma once
// The computer opponent's choice of shot: for every candidate ball and pocket a
// ghost ball is placed, the clear shot with the smallest cut angle wins, and an
// aiming error sized by the level is added. Also where it puts the cue ball in
// hand. Plain logic on a copy of the table; the stroke script drives the cue.

#include "physics/frame.h"
#include "physics/random.h"
#include "physics/vec3.h"
#include "rules/ai_levels.h"

namespace pool {

/// Size of the aiming error before the level factor: one pocket radius.
constexpr float kAimErrorScale = 0.84499997f;
/// Ball-to-pocket distance from which the long-line boost may be used.
constexpr float kLongLineDistance = 11.5041685f;
/// Highest tier number on which the computer uses the long-line boost.
constexpr int kLongLineMaxTier = 6;

/// Aiming-error factor of a level: LOW 1.5, MEDIUM 1.0, HIGH 0.5.
float AimErrorFactor(AI_LEVEL level);

struct Bet;
/// The computer's pocket call is taken only while the call prompt waits, on a
/// tier that calls pockets (every shot, or the 8).
bool TakesComputerPocketCall(const Bet& bet, bool promptWaiting);

/// What the choice reads besides the table.
struct AIShotInput {
  BALL_TYPE group = BALL_ANY;   ///< the computer's group (Player.ball_type)
  bool isNineBallGame = false;
  int lowest_ball = 1;          ///< lowest-numbered ball on the table (9-ball)
  int bet_index = 1;            ///< tier number (GlobalInfo.bet_index)
};

class AIPlayer {
 public:
  /// The chosen shot.
  struct StrikeBall {
    /// Where to place the cue ball in hand; zero when no placement.
    Vec3 w_pos;
    /// Unit direction from the cue ball to the aiming point; zero when none.
    Vec3 rhit;
    /// Pocket aimed at, -1 none.
    int hole = -1;
    /// Use the long-line boost for this shot.
    bool longline = false;

    StrikeBall() { reset(); }
    StrikeBall(const Vec3& hit, int a_hole, bool a_longline) : rhit(hit), hole(a_hole), longline(a_longline) {}
    void reset() {
      w_pos = {};
      rhit = {};
      hole = -1;
      longline = false;
    }
  };

  explicit AIPlayer(uint64_t seed = 1) : random_(seed) {}

  AISettings settings;

  /// The stroke choice (every game).
  StrikeBall ai_get_stroke_dir_8ball(const Frame& frame, const AIShotInput& in);
  /// The ball-in-hand choice, with w_pos; w_pos zero and hole -1 when nothing qualifies.
  StrikeBall ai_get_white_move_pos(const Frame& frame, const AIShotInput& in) const;

  /// The ball lies within one diameter of the pocket's aiming point and beyond it toward the rail.
  static bool ball_close_to_hole(int hole, const Ball& bhit);
  /// Another in-game ball (the cue ball included) blocks ball n's straight path to aim.
  static bool ball_in_way(int ballnr, const Vec3& aim, const Frame& frame);
  /// Some in-game object ball lies closer than its diameter to pos.
  static bool ball_in_pos(const Vec3& pos, const Frame& frame);
  /// Balls the computer may aim at, in ascending number.
  static bool IsCandidate(const Frame& frame, const AIShotInput& in, int nr);

  /// Uniform draws of the computer (its own generator, so a seed replays a match).
  float RandomRange(float a, float b) { return a + (b - a) * random_.Value(); }
  /// A uniform integer from a to b, both included.
  int RandomInt(int a, int b) { return random_.Range(a, b); }
  /// Random integer 0 to nr - 1.
  int my_rand(int nr) { return nr > 0 ? random_.Range(0, nr - 1) : 0; }
  float my_rand01() { return random_.Value(); }

 private:
  Random random_;
};

}  // namespace pool
