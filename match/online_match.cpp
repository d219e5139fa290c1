/*
 * Keeps the tables of two devices in step during an online match. On the device whose player is
 * MASTER, hooks on the cue and the shot checker turn cue movement, strikes and verdicts into room
 * calls, and Update sends the frames a running shot has queued. On the other side Receive checks
 * the sender, the role and every argument of a table call before anything is changed, then hands
 * it to the cue controller or the checker. A shot travels as OnPlayStarted, then PushFrame calls,
 * then PlayingEndedRPC.
 */
#include "match/online_match.h"

#include <cmath>
#include <optional>

#include "physics/frame_text.h"
#include "physics/step.h"

namespace pool {

namespace {

using room::RoomValue;

// Null means the argument is absent or has another type. Nothing is converted, so an int32_t sent
// where a float belongs counts as wrong.
template <class T>
const T* Arg(const room::RemoteCall& call, size_t i) {
  return i < call.args.size() ? std::get_if<T>(&call.args[i]) : nullptr;
}

float Len2(Vec2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }

// Refuses NaN, infinities and magnitudes above kMaxFrameTextValue, so that no such number from the
// network gets into the cue's pose.
bool Sane(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxFrameTextValue; }
bool Sane(Vec2 v) { return Sane(v.x) && Sane(v.y); }
bool Sane(Vec3 v) { return Sane(v.x) && Sane(v.y) && Sane(v.z); }

// Inverts BallTypeName by trying each type, so the spelling sent and the spelling accepted cannot
// drift apart. An unknown name gives nullopt, and the verdict carrying it is dropped.
std::optional<BALL_TYPE> BallTypeFromName(const std::string& name) {
  for (BALL_TYPE t : {BALL_ANY, BALL_HALF, BALL_FULL, BALL_NINE})
    if (BallTypeName(t) == name) return t;
  return std::nullopt;
}

// A ball number as the highlight message carries it: decimal digits only.
bool ParseBallId(const std::string& text, int* ball) {
  // Two digits at most keep the result within 0 to 99, so the sum below cannot overflow. The
  // caller still has to compare it with the number of balls.
  if (text.empty() || text.size() > 2) return false;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    // "12" gives 1 after the first digit, then 1 * 10 + 2 = 12; "07" gives 7.
    n = n * 10 + (c - '0');
  }
  *ball = n;
  return true;
}

}  // namespace

// The hooks capture this object and the members are references, so the controller and the checker
// must still exist when the destructor clears the hooks.
OnlineMatch::OnlineMatch(room::RoomClient& client, CueController& cue, CueShotChecker& checker, Player& player,
                         PhysicsContext& table, Log& log)
    : client_(client), cue_(cue), checker_(checker), player_(player), table_(table), log_(log) {
  checker_.onStrike = [this](const Frame& start) {
    Send(kShotViewId, "OnPlayStarted", {start.GetString()}, false);
    client_.Flush();
  };
  checker_.onVerdict = [this](Frame& frame) { SendVerdict(frame); };
  // The cue asks for a sync without looking at the role; the test here keeps a watching device
  // from sending its own pose back.
  cue_.sendCueSync = [this](bool withBall) {
    if (player_.player_type != PLAYER_TYPE::MASTER) return;
    if (withBall) SerializeCueWithWhiteBall();
    else SerializeCue();
  };
  cue_.sendToOther = [this](const std::string& name, const std::vector<std::string>& args) {
    if (!player_.IsNet()) return;
    std::vector<RoomValue> values(args.begin(), args.end());
    const bool executors = name == "DisableBallEffects" || name == "SendBallEffectCueRPC";
    // Looks only: a late joiner takes the table from the held frames instead.
    Send(executors ? kShotViewId : kCueViewId, name, std::move(values), false);
  };
}

// Left in place, the hooks would call into a destroyed object. They are cleared whoever set them,
// so a successor for the same cue and checker must be built after this one is gone.
OnlineMatch::~OnlineMatch() {
  checker_.onStrike = nullptr;
  checker_.onVerdict = nullptr;
  cue_.sendCueSync = nullptr;
  cue_.sendToOther = nullptr;
}

// A failed call is logged and not retried, and the senders in this class go on regardless of the
// result. With `hold` the room keeps the call for a device that joins later.
bool OnlineMatch::Send(int32_t view, const std::string& name, std::vector<RoomValue> args, bool hold) {
  if (client_.Call(view, name, room::CallTarget::Others, hold ? room::Hold::Yes : room::Hold::No, std::move(args)))
    return true;
  log_.Warning("online match: " + name + " could not be sent");
  return false;
}

// The time is stored in either role, because ApplyCue measures the gap between cue messages with
// it.
void OnlineMatch::Update(double now) {
  now_ = now;
  if (player_.player_type == PLAYER_TYPE::MASTER) {
    // The sync frames the worker queued since the last frame go out as one batch.
    bool any = false;
    while (std::optional<Frame> f = checker_.myBuffer().PopBufferFrame()) {
      Send(kShotViewId, "PushFrame", {f->GetString(), static_cast<int32_t>(f->frame_num)}, false);
      any = true;
    }
    if (any) client_.Flush();
  }
}

// The cue_ fields compared here hold the pose last sent, not that of the last frame, so slow
// movement adds up: three steps of 0.4 thresholds in one direction are skipped at 0.4 and 0.8 and
// sent at 1.2. On a watching device the same fields hold the pose to move to.
void OnlineMatch::SerializeCue() {
  const Vec3 angles = cue_.PivotAngles();
  if (Length(cue_.cue_localpos - cue_.cueLocalPosition) < kCueSyncMin &&
      Len2(cue_.cue_locald - cue_.rotationDisplacement) < kCueSyncMin && Length(cue_.cue_rot - angles) < kCueSyncMin)
    return;
  cue_.cue_localpos = cue_.cueLocalPosition;
  cue_.cue_locald = cue_.rotationDisplacement;
  cue_.cue_rot = angles;
  // Order and types must match what Receive reads: float, Vec2, Vec3, float, float. Only the y
  // angle travels; the receiver sets the other two to zero.
  Send(kCueViewId, "SerializeCue",
       {cue_.cueDisplacement, cue_.rotationDisplacement, cue_.cue_localpos, cue_.cue_rot.y, cue_.cueForceValue}, false);
  client_.Flush();
}

// The variant for a cue ball being moved: the third argument is the ball's position instead of the
// cue's, and the ball's movement takes the place of the cue's in the send test.
void OnlineMatch::SerializeCueWithWhiteBall() {
  if (cue_.BallControllers.empty()) return;
  const Vec3 angles = cue_.PivotAngles();
  const Vec3 ball = cue_.BallControllers[0].position;
  if (Len2(cue_.cue_locald - cue_.rotationDisplacement) < kCueSyncMin && Length(cue_.ball_pos - ball) < kCueSyncMin &&
      Length(cue_.cue_rot - angles) < kCueSyncMin)
    return;
  cue_.cue_locald = cue_.rotationDisplacement;
  cue_.ball_pos = ball;
  cue_.cue_rot = angles;
  Send(kCueViewId, "SerializeCueWithWhiteBall",
       {cue_.cueDisplacement, cue_.rotationDisplacement, cue_.ball_pos, cue_.cue_rot.y, cue_.cueForceValue}, false);
  client_.Flush();
}

// The receiver requires the second argument to be an int32_t but does not use its value.
void OnlineMatch::SyncFrame() {
  // The table a late joiner needs is held by the room.
  Send(kCueViewId, "SyncFrame", {cue_.CurrentFrame.GetString(), int32_t{0}}, true);
  client_.Flush();
}

// Reads the turn, foul and win from the player, so the rules must have written them before
// onVerdict fires.
void OnlineMatch::SendVerdict(Frame& frame) {
  const std::string text = frame.GetString();
  Send(kShotViewId, "PlayingEndedRPC",
       {text, player_.turn_change, std::string(BallTypeName(player_.ball_type)), static_cast<int32_t>(player_.win),
        static_cast<int32_t>(player_.foul), static_cast<int32_t>(player_.player_state)},
       true);
  client_.Flush();
  // The table goes on from the numbers as sent, which the other device reads
  // with the same parser: both hold the same table to the bit.
  if (std::optional<Frame> sent = Frame::FromPacket(table_, text)) {
    // Done before the copy, so that the in_game flags adopted below already include its effect.
    checker_.MarkOutOfPlay(*sent);
    auto adopt = [&](Frame& f) {
      for (size_t i = 0; i < f.Balls.size() && i < sent->Balls.size(); ++i) {
        f.Balls[i].r = sent->Balls[i].r;
        f.Balls[i].rp = sent->Balls[i].rp;
        f.Balls[i].v = sent->Balls[i].v;
        f.Balls[i].w = sent->Balls[i].w;
        f.Balls[i].in_game = sent->Balls[i].in_game;
      }
    };
    adopt(frame);
    // `frame` may be the cue's CurrentFrame itself; the address test avoids copying twice.
    if (&frame != &cue_.CurrentFrame) adopt(cue_.CurrentFrame);
  }
  // The views go where the numbers now say, so the next frame does not read the
  // cue ball back from its old place.
  cue_.ShowFrame(&cue_.CurrentFrame, false);
}

// Only the first player in the list who is not local counts. With local actor 2 and players 1, 2,
// 3, calls from 1 pass and calls from 3 are refused.
bool OnlineMatch::FromOpponent(const room::RemoteCall& call) const {
  const room::RoomState* r = client_.room();
  if (!r || call.sender.actor == r->localActor) return false;
  // The opponent is the first other player of the room.
  for (const room::RoomPlayer& p : r->players)
    if (p.actor != r->localActor) return p.actor == call.sender.actor;
  return false;
}

// Returns false so that Receive can count, log and refuse in one return statement.
bool OnlineMatch::Drop(const room::RemoteCall& call, const std::string& why) {
  ++dropped_;
  log_.Warning("online match: " + call.name + " from actor " + std::to_string(call.sender.actor) + " dropped: " + why);
  return false;
}

// Dereferences all five arguments unchecked, so Receive must have validated them. It records a
// start pose and a target pose and restarts the sync timer.
void OnlineMatch::ApplyCue(const room::RemoteCall& call, bool withBall) {
  const float displacement = *Arg<float>(call, 0);
  const Vec2 spin = *Arg<Vec2>(call, 1);
  const Vec3 place = *Arg<Vec3>(call, 2);
  const float rotY = *Arg<float>(call, 3);
  const float force = *Arg<float>(call, 4);
  cue_.cueDisplacement = displacement;
  if (!withBall) {
    cue_.rotationDisplacement = spin;
    cue_.cueBallPivot.SetInfo(spin.x, spin.y);
    cue_.cue_localpos = place;
    cue_.cue_locald = spin;
    cue_.whiteballmoving = false;
    cue_.startcue_localpos = cue_.cueLocalPosition;
  } else {
    cue_.ball_pos = place;
    cue_.whiteballmoving = true;
    if (!cue_.BallControllers.empty()) cue_.startball_pos = cue_.BallControllers[0].position;
    cue_.startcue_localpos = cue_.cueLocalPosition;
    // Start and target are made equal, so the cue keeps its local position while the ball moves.
    cue_.cue_localpos = cue_.cueLocalPosition;
  }
  cue_.cue_rot = Vec3(0, rotY, 0);
  cue_.cueForceValue = force;
  cue_.syncStarted = true;
  cue_.syncTime = 0;
  // Must come before the stored time is overwritten: messages at 10.0 and 10.2 seconds give a
  // delay of 0.2. Two messages between the same Updates give 0.
  cue_.syncDelay = now_ - cue_.lastSynchronizationTime;
  cue_.lastSynchronizationTime = now_;
  // From 359 to 2 degrees the difference is 357, above 250, so the start becomes the target; from
  // 10 to 200 it is 190 and the turn is kept.
  cue_.startcue_rot = cue_.PivotAngles();
  // Across 0/360 the pivot jumps instead of turning the long way round.
  if (std::fabs(cue_.startcue_rot.y - cue_.cue_rot.y) > 250) cue_.startcue_rot = cue_.cue_rot;
}

// True means the call was accepted. A call for a foreign view returns false without counting as
// dropped, while an unknown name on either table view does count.
bool OnlineMatch::Receive(const room::RemoteCall& call) {
  if (call.viewId != kCueViewId && call.viewId != kShotViewId) return false;
  if (!FromOpponent(call)) return Drop(call, "not from the match opponent");
  const bool watching = player_.player_type == PLAYER_TYPE::SLAVE;
  const std::string& n = call.name;

  if (n == "SerializeCue" || n == "SerializeCueWithWhiteBall") {
    const bool withBall = n == "SerializeCueWithWhiteBall";
    const auto* d = Arg<float>(call, 0);
    const auto* spin = Arg<Vec2>(call, 1);
    const auto* place = Arg<Vec3>(call, 2);
    const auto* rot = Arg<float>(call, 3);
    const auto* force = Arg<float>(call, 4);
    // The null tests must stand before the Sane calls, which dereference the pointers.
    if (call.args.size() != 5 || !d || !spin || !place || !rot || !force || !Sane(*d) || !Sane(*spin) ||
        !Sane(*place) || !Sane(*rot) || !Sane(*force))
      return Drop(call, "wrong arguments");
    if (player_.player_type == PLAYER_TYPE::MASTER) {
      // A message for a role this device no longer has: only its own send test runs.
      if (withBall) SerializeCueWithWhiteBall();
      else SerializeCue();
      return true;
    }
    if (!watching) return Drop(call, "this device is not in an online match");
    ApplyCue(call, withBall);
    return true;
  }

  if (n == "SyncFrame") {
    const auto* text = Arg<std::string>(call, 0);
    if (call.args.size() != 2 || !text || !Arg<int32_t>(call, 1)) return Drop(call, "wrong arguments");
    // Showing a resting table now would overwrite the balls of the running shot.
    if (checker_.is_playing) return Drop(call, "a shot is playing");
    std::optional<Frame> f = Frame::FromPacket(table_, *text);
    if (!f) return Drop(call, "the frame text does not parse");
    // The table is shown at rest whatever the text says.
    f->is_playing = false;
    cue_.ShowFrame(&*f, false);
    return true;
  }

  if (n == "OnEnableHighlighter") {
    const auto* id = Arg<std::string>(call, 0);
    int ball = -1;
    if (call.args.size() != 1 || !id || !ParseBallId(*id, &ball) || ball >= static_cast<int>(cue_.BallControllers.size()))
      return Drop(call, "wrong arguments");
    cue_.EnableHighlighter(ball);
    return true;
  }
  if (n == "RessetBallPivot" || n == "EnableFirstBallEffect" || n == "CenterNinethBallRPC" ||
      n == "OnDisableHighlightsFromBall" || n == "DisableAllBallEffects" || n == "DisableBallEffects" ||
      n == "SendBallEffectCueRPC") {
    // These calls carry no data, so any argument marks them as malformed. They are accepted in
    // either role.
    if (!call.args.empty()) return Drop(call, "wrong arguments");
    if (n == "RessetBallPivot") cue_.RessetBallPivot();
    else if (n == "EnableFirstBallEffect") cue_.EnableFirstBallEffect();
    else if (n == "CenterNinethBallRPC") cue_.CenterNinethBallRPC();
    else if (n == "OnDisableHighlightsFromBall") cue_.DisableHighlightsFromBall();
    else if (n == "DisableAllBallEffects") cue_.DisableAllBallEffects();
    else if (n == "DisableBallEffects") checker_.DisableBallEffects();
    else checker_.SendBallEffectCueRPC();
    return true;
  }

  if (n == "OnPlayStarted" || n == "PushFrame" || n == "PlayingEndedRPC") {
    if (!watching) return Drop(call, "this device is not watching");
    const auto* text = Arg<std::string>(call, 0);
    if (!text) return Drop(call, "wrong arguments");
    if (n == "OnPlayStarted") {
      if (call.args.size() != 1) return Drop(call, "wrong arguments");
      std::optional<Frame> f = Frame::FromPacket(table_, *text);
      if (!f) return Drop(call, "the frame text does not parse");
      checker_.OnPlayStarted(std::move(*f));
      return true;
    }
    if (n == "PushFrame") {
      const auto* num = Arg<int32_t>(call, 1);
      // The frame number must be a positive multiple of Packet::FrameNum within the longest shot;
      // if FrameNum were 20, 40 would pass and 30 would not.
      if (call.args.size() != 2 || !num || *num <= 0 || *num % Packet::FrameNum != 0 || *num > kMaxShotFrames)
        return Drop(call, "wrong arguments");
      // Frames belong to a shot that OnPlayStarted has opened; one arriving earlier is dropped,
      // not stored.
      if (!checker_.is_playing) return Drop(call, "no shot is playing");
      std::optional<Frame> f = Frame::FromPacket(table_, *text);
      if (!f) return Drop(call, "the frame text does not parse");
      checker_.PushFrame(std::move(*f), *num);
      return true;
    }
    // There is no is_playing test for the verdict: the room holds it, so it can reach a device
    // that never saw the shot start.
    const auto* turn = Arg<bool>(call, 1);
    const auto* type = Arg<std::string>(call, 2);
    const auto* win = Arg<int32_t>(call, 3);
    const auto* foul = Arg<int32_t>(call, 4);
    const auto* state = Arg<int32_t>(call, 5);
    if (call.args.size() != 6 || !turn || !type || !win || !foul || !state) return Drop(call, "wrong arguments");
    const std::optional<BALL_TYPE> ballType = BallTypeFromName(*type);
    if (!ballType) return Drop(call, "unknown ball type " + *type);
    // Checked before the casts below, which would turn any integer into an enum value without
    // complaint.
    if (*win < -1 || *win > 1 || *foul < 0 || *foul > 2 || *state < 0 || *state > 2)
      return Drop(call, "a verdict value out of range");
    std::optional<Frame> f = Frame::FromPacket(table_, *text);
    if (!f) return Drop(call, "the frame text does not parse");
    checker_.PlayingEndedRPC(std::move(*f), *turn, *ballType, *win, static_cast<PLAYER_FOUL>(*foul),
                             static_cast<PLAYER_STATE>(*state));
    return true;
  }
  return Drop(call, "not a message of the table");
}

}  // namespace pool
