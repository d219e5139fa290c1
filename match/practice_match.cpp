/*
 * Plays a whole match with no screen. Each turn steps a stroke script and a turn clock until the
 * script strikes or the clock runs out; the struck frame is then simulated to rest, judged by the
 * rules, and the table is made ready for the next turn. The script works through a host object
 * that reads and writes the match's own frame, and its strike is merely recorded, so the turn loop
 * notices a flag and runs the simulation itself. Time is a counter advanced by the fixed step, and
 * the rack and both players are seeded from the config.
 */
#include "match/practice_match.h"

#include "rules/rules_view.h"
#include "shot/strike_model.h"

namespace pool {

using namespace Maths;

namespace {

constexpr float kKitchenX = -8.628126f;
constexpr float kOverlap = 1.050335f;

// The cue ball, index 0, is not part of the scan. `except` leaves out the ball being placed, which
// would otherwise overlap itself.
bool OverlapsObjectBall(const Frame& frame, const Vec3& p, int except) {
  for (size_t i = 1; i < frame.Balls.size(); ++i)
    if (static_cast<int>(i) != except && vec_abs(frame.Balls[i].r - p) < kOverlap) return true;
  return false;
}

// The turn end's re-spot of the cue ball: in the kitchen the first free place
// on z = 0 stepping from the kitchen line toward the centre, else the centre.
void RespotCueBall(Frame& frame, bool kitchen) {
  Ball& cue = frame.Balls[0];
  cue.v = cue.w = cue.r = Vec3();
  if (!kitchen) return;
  // With a ball exactly on this point the loop takes eleven steps: ten give a distance of 1.0,
  // still under kOverlap, and the eleventh stops near x = -7.53.
  cue.r = Vec3(kKitchenX, 0, 0);
  while (OverlapsObjectBall(frame, cue.r, 0)) cue.r.x += 0.1f;
}

}  // namespace

// What the rules ask of the match screen: pocket markers, groups, the lowest ball.
class PracticeMatch::View final : public RulesView {
 public:
  bool canUpdate = true;
  bool respotNine = false;
  bool isFullBall = false;
  int lowest = 1;
  // Points at the match's is_firstshoot_. The constructor sets it before player_.Init receives the
  // view, since ClearFirstShoot writes through it with no null check.
  bool* is_firstshoot = nullptr;

  void ShowBlink(bool flag, int) override { canUpdate = !flag; }
  int lowest_ball() const override { return lowest; }
  void ClearFirstShoot() override { *is_firstshoot = false; }
  // Just notes the request; TurnEnd moves the ball once the verdict is in and lowers the flag.
  void CenterNinethBall() override { respotNine = true; }
  void SetIsFullBall(bool full) override { isFullBall = full; }
};

// One side's cue controller as the stroke script sees it.
class PracticeMatch::Side final : public AIScriptHost {
 public:
  Side(PracticeMatch& m, AIPlayer& ai, bool computer) : m_(m), ai_(ai), computer_(computer) {}

  Frame GenerateCurrentFrame() override { return m_.frame_; }
  AIShotInput ShotInput() const override {
    AIShotInput in;
    in.group = m_.player_.ball_type;
    in.isNineBallGame = m_.config_.nineBall;
    in.lowest_ball = m_.LowestBall();
    in.bet_index = m_.info_.bet_index;
    return in;
  }
  bool moveAvailable() const override { return m_.moveAvailable_; }
  void SetMoveAvailable(bool on) override { m_.moveAvailable_ = on; }
  Vec3 CueBallViewPosition() const override { return m_.frame_.Balls[0].r; }
  // Writes into the match's frame, so the next GenerateCurrentFrame already has the cue ball at
  // its new place.
  void PlaceCueBallView(const Vec3& pos) override { m_.frame_.Balls[0].r = pos; }
  void SetAIPocket(int hole) override {
    // canUpdate is false while the pocket markers blink, so its inverse says that a call is
    // awaited. ShowBlink(false) below ends that state.
    if (!TakesComputerPocketCall(m_.info_.curBet, !m_.view_->canUpdate)) return;
    m_.view_->SetPocketId(hole);
    m_.view_->ShowBlink(false, hole);
  }
  void OnShotCue(const Frame& frame, const Vec3& dir, float force, float X, float Y) override {
    m_.StrikeFromScript(frame, dir, force, X, Y);
  }
  double Now() const override { return m_.now_; }
  bool BreakByAi() const override { return false; }

  AIPlayer& ai() { return ai_; }
  bool computer() const { return computer_; }

 private:
  PracticeMatch& m_;
  AIPlayer& ai_;
  bool computer_;
};

// The two players get neighbouring seeds that other small config seeds do not reuse: seed 5 gives
// 11 and 12, seed 6 gives 13 and 14.
PracticeMatch::PracticeMatch(const PracticeMatchConfig& config)
    : config_(config),
      table_(config.nineBall ? TableSetup::NineBall() : TableSetup::EightBall(), config.seed),
      view_(std::make_unique<View>()),
      computer_(config.seed * 2 + 1),
      local_(config.seed * 2 + 2),
      computerScript_(computer_),
      localScript_(local_) {
  LoadPlayGameBets(info_.pBet_List);
  // A tier outside the list falls back to 1. Tiers count from 1 and the list from 0, so tier 3
  // reads entry 2; the list must hold at least one entry.
  const int tier = config.tier >= 1 && config.tier <= static_cast<int>(info_.pBet_List.size()) ? config.tier : 1;
  info_.bet_index = tier;
  info_.curBet = info_.pBet_List[static_cast<size_t>(tier - 1)];
  info_.myProfile.Nickname = "Player";
  info_.opponentProfile.Nickname = "Computer";
  info_.showGuideLines = true;
  computer_.settings = {config.level, false};
  local_.settings = {config.localLevel, false};
  view_->is_firstshoot = &is_firstshoot_;
  computerSide_ = std::make_unique<Side>(*this, computer_, true);
  localSide_ = std::make_unique<Side>(*this, local_, false);
  player_.Init(true, config.nineBall, info_, *view_);
  frame_ = Frame(table_, true);
  moveAvailable_ = true;
}

// Defined here because unique_ptr needs the complete View and Side to delete them, and the header
// only declares them.
PracticeMatch::~PracticeMatch() = default;

// The index in Balls serves as the ball's number. With no object ball left in play the answer is
// 1.
int PracticeMatch::LowestBall() const {
  for (size_t i = 1; i < frame_.Balls.size(); ++i)
    if (frame_.Balls[i].in_game) return static_cast<int>(i);
  return 1;
}

// Strikes a copy, so frame_ still shows the table before the shot. Setting struck_ is what ends
// the stepping loop in PlayOneShot.
void PracticeMatch::StrikeFromScript(const Frame& frame, const Vec3& dir, float force, float X, float Y) {
  struckFrame_ = frame;
  queue_shot(struckFrame_.Balls[0], dir, force, X, Y, false);
  struckFrame_.is_playing = true;
  struck_ = true;
  moveAvailable_ = false;
}

bool PracticeMatch::PlayOneShot() {
  const bool computer = player_.IsAI();
  Side& side = computer ? *computerSide_ : *localSide_;
  AIScript& script = computer ? computerScript_ : localScript_;
  // The counter moves on local turns alone, because && stops at a computer turn. With
  // idleLocalTurns = 1 the first local turn compares 0 < 1 and idles, the second 1 < 1 and plays.
  const bool idle = !computer && localTurns_++ < config_.idleLocalTurns;
  view_->lowest = LowestBall();

  PracticeShot shot;
  shot.byComputer = computer;
  struck_ = false;
  clock_.ResetClocks();
  // The script and the clocks run on the fixed step until the strike or a run-out.
  constexpr int kStepLimit = 5000;
  if (computer && onComputerTurn) onComputerTurn(frame_, side.ShotInput());
  bool timedOut = false;
  for (int step = 0; step < kStepLimit && !struck_; ++step) {
    now_ += Frame::timeFrame;
    table_.fixedTime = static_cast<float>(now_);
    ClockFrame cf;
    cf.dt = Frame::timeFrame;
    cf.localToMove = player_.IsPlayer();
    cf.nineBall = config_.nineBall;
    const ClockEvents ev = clock_.Update(cf);
    // The clock is looked at before the script, so on the step of the run-out the script can no
    // longer strike and scriptSteps does not grow.
    if (ev.runOut) {
      timedOut = true;
      break;
    }
    if (!idle) script.FixedStep(side, true, isFirstShot_, Frame::timeFrame);
    ++shot.scriptSteps;
  }
  // The step limit passed with neither a strike nor a run-out. No shot is recorded and Play stops
  // on the false.
  if (!struck_ && !timedOut) {
    outcome_.stalled = true;
    return false;
  }
  isFirstShot_ = false;
  shot.called = view_->pocketId();
  view_->ShowBlink(false, -1);

  // After a run-out the rules judge the table as it lay; after a strike this is replaced by the
  // frame at rest.
  Frame last = frame_;
  if (timedOut) {
    script.ResetAI();
    player_.isTimeOut = true;
    table_.events.ClearAllEvents();
    shot.timeOut = true;
  } else {
    // Emptied before the simulation, so the balls counted after the verdict are those of this
    // shot.
    table_.events.ClearAllEvents();
    last = SimulateToRest(table_, struckFrame_);
    is_firstshoot_ = false;
  }
  player_.ProcessPlayerTurn(last, {table_, info_, *view_});
  player_.isTimeOut = false;
  shot.foul = static_cast<int>(player_.foul);
  shot.potted = table_.events.BM_get_balls_out_total();
  shot.turnChange = player_.turn_change;
  outcome_.shots.push_back(shot);
  TurnEnd(last);
  return true;
}

// A decided match keeps its final table, and a re-break replaces the whole frame, so both return
// before any ball is re-spotted.
void PracticeMatch::TurnEnd(Frame& last) {
  for (Ball& b : last.Balls) b.v = b.w = Vec3();
  last.is_playing = false;
  frame_ = last;
  if (player_.win != 0) return;
  if (player_.rebreak) {
    frame_ = Frame(table_, true);
    is_firstshoot_ = true;
    moveAvailable_ = true;
    ++outcome_.racks;
    return;
  }
  if (player_.foul != PLAYER_FOUL::FOUL_NONE) {
    RespotCueBall(frame_, player_.foul == PLAYER_FOUL::FOUL_ON_FIRST);
    moveAvailable_ = true;
  } else {
    moveAvailable_ = false;
  }
  if (view_->respotNine || player_.isNinthBallPotted) {
    // Back on its spot; a ball lying there pushes it along x, as the handle's trigger does.
    Ball& nine = frame_.Balls[9];
    nine.r = table_.setup.mNineBallPositions[8];
    // One step clears a ball lying exactly on the spot, as 1.2 is more than kOverlap; a neighbour
    // further along x can need more steps.
    for (int tries = 0; tries < 40 && OverlapsObjectBall(frame_, nine.r, 9); ++tries) nine.r.x += 1.2f;
    // OverlapsObjectBall starts at ball 1, so the cue ball needs its own test, made after a foul
    // has already re-spotted it.
    if (vec_abs(frame_.Balls[0].r - nine.r) < kOverlap) nine.r.x += 1.2f;
    view_->respotNine = false;
    player_.isNinthBallPotted = false;
  }
}

// Resets the outcome but not the table or the rules' state, so one object is good for one match.
PracticeOutcome PracticeMatch::Play() {
  outcome_ = {};
  while (player_.win == 0 && static_cast<int>(outcome_.shots.size()) < config_.maxShots)
    if (!PlayOneShot()) break;
  outcome_.win = player_.win;
  // No winner here means that the shot limit was reached or a turn ended without strike or
  // run-out; both count as stalled.
  if (player_.win == 0) outcome_.stalled = true;
  outcome_.finalFrame = frame_.GetString();
  return outcome_;
}

}  // namespace pool
