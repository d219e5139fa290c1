#pragma once
// The log of one shot's events (ball-ball, ball-cushion, ball into a pocket) with
// the counters and queries the rules read. One lock guards the list, the counters
// and the rail counter, since the shot worker writes while the main thread reads.

#include <mutex>
#include <vector>

#include "physics/frame.h"

namespace pool {

/// Kind of an event.
enum EventType0 : int { BALL_OUT = 0, BALL_WALL = 1, BALL_BALL = 2 };

/// One event; which fields are filled depends on the kind.
struct BallEvent {
  /// BALL_OUT: ball number; BALL_WALL: cushion element index; BALL_BALL: first ball.
  int ballnr = 0;
  /// BALL_OUT: pocket index (-1 none); BALL_WALL: ball number; BALL_BALL: second ball.
  int ballnr2 = 0;
  Vec3 pos, pos2, v, v2, w, w2;
  int timestep_nr = 0;
  /// The frame's time when logged (0 for BALL_OUT).
  float timeoffs = 0;
  EventType0 _event = BALL_OUT;
};

/// What the post-shot report needs from the match screen, the rules state and the
/// tournament state; the match side implements it.
class BallStatusTarget {
 public:
  virtual ~BallStatusTarget() = default;
  /// Marks a pocketed ball on the match screen.
  virtual void SetBallOut(int number) = 0;
  /// The match is a tournament match.
  virtual bool IsTournament() const = 0;
  /// The tournament game is against another human in a 2-player room.
  virtual bool IsMatch() const = 0;
  /// The local player's and the opponent's bracket slots.
  virtual int pos() const = 0;
  virtual int opponentPos() const = 0;
  /// The local player made the shot.
  virtual bool IsPlayer() const = 0;
  /// Running counts of pocketed balls of each side in the tournament match.
  virtual int& ballNum() = 0;
  virtual int& opponentBallNum() = 0;
  /// Sends the tournament ball request (position, new count, ball number).
  virtual void SetTournamentBall(int pos, int count, int ball) = 0;
};

class BallEvents {
 public:
  BallEvents() = default;
  BallEvents(const BallEvents&) = delete;
  BallEvents& operator=(const BallEvents&) = delete;

  // --- Writing --------------------------------------------------------------------

  /// All nine counters to 0 and the list emptied (the rail counter is kept).
  void ClearAllEvents();
  /// Appends one record with the states of the balls numbered nr / nr2 taken from frame.
  void record_move_log_event(EventType0 _event, int nr, int nr2, const Frame& frame, float timeoffs);
  /// One more ball-cushion contact.
  void AddCollideWall();
  /// Counts a pocketed ball by the game kind and logs its BALL_OUT event, in one lock.
  /// Returns the new nine-ball count when it changed (for the debug line), else -1.
  int CountBallOut(int ballnr, int pocket, const Frame& frame, bool isNineBallGame, bool isOneBall);
  /// The rail's turn: when the gap counter is above 0 it drops by one and the ball
  /// waits (false); at 0 the ball goes on the rail (true) and the counter becomes 7.
  bool TakeRailTurn();
  /// Passes the next ball must still wait before the rail.
  int pocket_ball_gap() const;

  // --- Counters -------------------------------------------------------------------

  int BM_get_balls_out_half() const;
  int BM_get_balls_out_full() const;
  int BM_get_balls_out_total() const;
  int BM_get_balls_out_all() const;
  int BM_get_white_out() const;
  int BM_get_black_out() const;
  int BM_get_ninthball_out() const;
  int BM_get_nineball_out() const;
  int BM_get_balls_walls() const;
  int BM_get_oneball_out() const;

  // --- Queries over the list ------------------------------------------------------

  /// The first ball the cue ball touched: ballnr of the first BALL_BALL event, or its
  /// ballnr2 when ballnr is 0; -1 when there is none.
  int BM_get_1st_ball_hit() const;
  /// Number of BALL_BALL events the cue ball took part in.
  int BM_get_balls_hit() const;
  /// Pocket of the first BALL_OUT event of ball nr; -1 when not pocketed.
  int BM_get_ball_out(int nr) const;
  /// Ball of the n-th BALL_OUT event (n from 1); -1 when there are fewer or n < 1.
  int BM_get_nth_ball_out(int n) const;
  /// Pocket of the n-th BALL_OUT event (n from 1); -1 when there are fewer or n < 1.
  int GetOutPocket(int n) const;
  /// Smallest ball number pocketed; 100 when none.
  int BM_get_min_ball_out() const;
  /// Distinct object balls that touched a cushion.
  int BM_get_object_balls_walls_unique() const;
  /// A ball of the group went into `pocket`: any ball in nine-ball; otherwise above 8
  /// when half, below 8 (the cue ball included) when not.
  bool CheckOutOwnPocket(bool half, int pocket, bool isNineBallGame) const;
  /// Two balls of the group went into the same pocket (above 8 when half, below 8 when not).
  bool Get2BallSamePocket(bool half) const;
  /// A copy of the list, in logged order.
  std::vector<BallEvent> GetEventList() const;

  /// After a shot: marks each pocketed object ball (but the game's key ball) on the match
  /// screen and, in a tournament match, counts and reports it.
  void UpLoadBallStatus(BallStatusTarget& target, bool isNineBallGame, bool isOneBall) const;

  /// The ball of the frame numbered nr (first in index order); null when none.
  static const Ball* BM_get_ball_by_nr(int nr, const Frame& frame);

  /// Always 0: nothing advances it.
  static constexpr int timestep_nr = 0;

 private:
  void Append(EventType0 _event, int nr, int nr2, const Frame& frame, float timeoffs);

  mutable std::mutex mutex_;
  int out_half_ = 0;
  int out_full_ = 0;
  int out_white_ = 0;
  int out_black_ = 0;
  int collide_wall_ = 0;
  int out_ninthball_ = 0;
  int out_nineball_ = 0;
  int out_oneball_ = 0;
  std::vector<BallEvent> list_;
  // The rail under the table: never reset, carried from shot to shot.
  int pocket_ball_gap_ = 0;
};

}  // namespace pool
