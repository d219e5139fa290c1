/*
 * Records what happens during a shot and answers the questions asked about it afterwards. Writers
 * append records to one list and, for pocketed balls, also raise counters chosen by the kind of
 * game; cushion contacts have a counter of their own. The queries scan the list in logged order,
 * so first and n-th mean order of logging. Public members that touch this state take the one mutex
 * themselves and must not call each other while holding it, as it is not recursive.
 */
#include "physics/event_log.h"

#include <set>

namespace pool {

void BallEvents::ClearAllEvents() {
  std::lock_guard lock(mutex_);
  out_half_ = out_full_ = out_white_ = out_black_ = 0;
  collide_wall_ = out_ninthball_ = out_nineball_ = out_oneball_ = 0;
  list_.clear();
}

// The pointer refers into the frame, so it is good only while the frame's balls stay in place.
const Ball* BallEvents::BM_get_ball_by_nr(int nr, const Frame& frame) {
  for (const Ball& b : frame.Balls)
    if (b.nr == nr) return &b;
  return nullptr;
}

// Takes no lock: the caller must already hold mutex_. A ball number not found in the frame leaves
// its state fields at zero, but the record is still added.
void BallEvents::Append(EventType0 _event, int nr, int nr2, const Frame& frame, float timeoffs) {
  BallEvent e;
  e.ballnr = nr;
  e.ballnr2 = nr2;
  e.timestep_nr = timestep_nr;
  e.timeoffs = timeoffs;
  e._event = _event;
  if (_event == BALL_OUT) {
    if (const Ball* b = BM_get_ball_by_nr(nr, frame)) e.pos = b->r;
  } else if (_event == BALL_WALL) {
    // For a cushion contact nr is the element index, so only nr2 is looked up as a ball and the
    // first set of fields stays zero.
    if (const Ball* b = BM_get_ball_by_nr(nr2, frame)) {
      e.pos2 = b->r;
      e.v2 = b->v;
      e.w2 = b->w;
    }
  } else if (_event == BALL_BALL) {
    if (const Ball* b = BM_get_ball_by_nr(nr, frame)) {
      e.pos = b->r;
      e.v = b->v;
      e.w = b->w;
    }
    if (const Ball* b = BM_get_ball_by_nr(nr2, frame)) {
      e.pos2 = b->r;
      e.v2 = b->v;
      e.w2 = b->w;
    }
  }
  list_.push_back(e);
}

void BallEvents::record_move_log_event(EventType0 _event, int nr, int nr2, const Frame& frame, float timeoffs) {
  std::lock_guard lock(mutex_);
  Append(_event, nr, nr2, frame, timeoffs);
}

// Separate from the BALL_WALL records: logging one does not raise this counter, and raising it
// logs nothing.
void BallEvents::AddCollideWall() {
  std::lock_guard lock(mutex_);
  ++collide_wall_;
}

// The nine-ball flag wins if both flags are set. The cue ball, the 8 and the 9 in their own games
// set a flag to 1, while other balls are counted up.
int BallEvents::CountBallOut(int ballnr, int pocket, const Frame& frame, bool isNineBallGame, bool isOneBall) {
  std::lock_guard lock(mutex_);
  int nineball = -1;
  if (isNineBallGame) {
    if (ballnr == 0) out_white_ = 1;
    else if (ballnr == 9) out_ninthball_ = 1;
    else nineball = ++out_nineball_;
  } else if (isOneBall) {
    if (ballnr == 0) out_white_ = 1;
    else ++out_oneball_;
  } else {
    if (ballnr == 0) out_white_ = 1;
    else if (ballnr == 8) out_black_ = 1;
    else if (ballnr >= 1 && ballnr <= 7) ++out_full_;
    else if (ballnr >= 9 && ballnr <= 15) ++out_half_;
  }
  // Logged under the same lock as the counter, so a reader cannot see one without the other.
  Append(BALL_OUT, ballnr, pocket, frame, 0);
  return nineball;
}

bool BallEvents::TakeRailTurn() {
  std::lock_guard lock(mutex_);
  if (pocket_ball_gap_ != 0) {
    --pocket_ball_gap_;
    return false;
  }
  // After a ball goes, the next seven calls return false and the eighth returns true.
  pocket_ball_gap_ = 7;
  return true;
}

int BallEvents::pocket_ball_gap() const {
  std::lock_guard lock(mutex_);
  return pocket_ball_gap_;
}

int BallEvents::BM_get_balls_out_half() const { std::lock_guard lock(mutex_); return out_half_; }
int BallEvents::BM_get_balls_out_full() const { std::lock_guard lock(mutex_); return out_full_; }
// The 8 and the cue ball are left out. Nine-ball and one-ball shots never raise these two
// counters, so they add nothing here.
int BallEvents::BM_get_balls_out_total() const { std::lock_guard lock(mutex_); return out_half_ + out_full_; }
int BallEvents::BM_get_balls_out_all() const {
  std::lock_guard lock(mutex_);
  return out_half_ + out_full_ + out_white_ + out_black_;
}
int BallEvents::BM_get_white_out() const { std::lock_guard lock(mutex_); return out_white_; }
int BallEvents::BM_get_black_out() const { std::lock_guard lock(mutex_); return out_black_; }
int BallEvents::BM_get_ninthball_out() const { std::lock_guard lock(mutex_); return out_ninthball_; }
int BallEvents::BM_get_nineball_out() const { std::lock_guard lock(mutex_); return out_nineball_; }
int BallEvents::BM_get_balls_walls() const { std::lock_guard lock(mutex_); return collide_wall_; }
int BallEvents::BM_get_oneball_out() const { std::lock_guard lock(mutex_); return out_oneball_; }

// Relies on the first ball contact including the cue ball: the pair 6, 0 gives 6 and 0, 4 gives 4,
// but a pair without 0 would simply give its first number.
int BallEvents::BM_get_1st_ball_hit() const {
  std::lock_guard lock(mutex_);
  for (const BallEvent& e : list_)
    if (e._event == BALL_BALL) return e.ballnr != 0 ? e.ballnr : e.ballnr2;
  return -1;
}

int BallEvents::BM_get_balls_hit() const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const BallEvent& e : list_)
    if (e._event == BALL_BALL && (e.ballnr == 0 || e.ballnr2 == 0)) ++n;
  return n;
}

int BallEvents::BM_get_ball_out(int nr) const {
  std::lock_guard lock(mutex_);
  for (const BallEvent& e : list_)
    if (e._event == BALL_OUT && e.ballnr == nr) return e.ballnr2;
  return -1;
}

int BallEvents::BM_get_nth_ball_out(int n) const {
  std::lock_guard lock(mutex_);
  if (n < 1) return -1;
  // The event kind is tested first, so n drops only on pocketed balls and reaches 0 at the wanted
  // one.
  for (const BallEvent& e : list_)
    if (e._event == BALL_OUT && --n == 0) return e.ballnr;
  return -1;
}

int BallEvents::GetOutPocket(int n) const {
  std::lock_guard lock(mutex_);
  if (n < 1) return -1;
  for (const BallEvent& e : list_)
    if (e._event == BALL_OUT && --n == 0) return e.ballnr2;
  return -1;
}

// The cue ball counts too, so the result is 0 whenever it was pocketed.
int BallEvents::BM_get_min_ball_out() const {
  std::lock_guard lock(mutex_);
  int m = 100;
  for (const BallEvent& e : list_)
    if (e._event == BALL_OUT && e.ballnr < m) m = e.ballnr;
  return m;
}

int BallEvents::BM_get_object_balls_walls_unique() const {
  std::lock_guard lock(mutex_);
  std::set<int> seen;
  for (const BallEvent& e : list_)
    if (e._event == BALL_WALL && e.ballnr2 != 0) seen.insert(e.ballnr2);
  return static_cast<int>(seen.size());
}

namespace {
// The 8 falls in neither group, while the cue ball, 0, falls in the lower one.
bool InGroup(int nr, bool half) { return half ? nr > 8 : nr < 8; }
}  // namespace

bool BallEvents::CheckOutOwnPocket(bool half, int pocket, bool isNineBallGame) const {
  std::lock_guard lock(mutex_);
  for (const BallEvent& e : list_) {
    if (e._event != BALL_OUT || e.ballnr2 != pocket) continue;
    if (isNineBallGame || InGroup(e.ballnr, half)) return true;
  }
  return false;
}

bool BallEvents::Get2BallSamePocket(bool half) const {
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < list_.size(); ++i) {
    const BallEvent& a = list_[i];
    if (a._event != BALL_OUT || !InGroup(a.ballnr, half)) continue;
    // Starting after i keeps a ball from being paired with itself.
    for (size_t j = i + 1; j < list_.size(); ++j) {
      const BallEvent& b = list_[j];
      if (b._event == BALL_OUT && b.ballnr2 == a.ballnr2 && InGroup(b.ballnr, half)) return true;
    }
  }
  return false;
}

std::vector<BallEvent> BallEvents::GetEventList() const {
  std::lock_guard lock(mutex_);
  return list_;
}

void BallEvents::UpLoadBallStatus(BallStatusTarget& target, bool isNineBallGame, bool isOneBall) const {
  // Read the pocketed balls under the lock, then call out without it: the target
  // may ask the log again.
  std::vector<int> out;
  {
    std::lock_guard lock(mutex_);
    for (const BallEvent& e : list_)
      if (e._event == BALL_OUT && e.ballnr != 0) out.push_back(e.ballnr);
  }
  // The key ball is only left unmarked; in a tournament it is still counted and sent below.
  int key = isNineBallGame ? 9 : (isOneBall ? 2 : 8);
  for (int nr : out) {
    if (nr != key) target.SetBallOut(nr);
    if (!target.IsTournament()) continue;
    // In a match between two humans the side with the lower slot reports, so the same ball is not
    // sent from both ends.
    if (target.IsMatch() && target.opponentPos() < target.pos()) continue;
    if (target.IsPlayer()) {
      // Raises the target's own counter before sending, so calling this twice for one shot counts
      // its balls twice. A counter starting at -1 sends 0 for the first ball.
      int count = ++target.ballNum();
      target.SetTournamentBall(target.pos(), count, nr);
    } else {
      int count = ++target.opponentBallNum();
      target.SetTournamentBall(target.opponentPos(), count, nr);
    }
  }
}

}  // namespace pool
