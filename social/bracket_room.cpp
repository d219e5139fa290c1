/*
 * Runs one device's stay in a tournament room: joining, filling the eight seats, gathering results
 * and pairing this player for the next match. Methods set optional deadlines, and Update fires
 * each one when its time has come. Seats, the bracket id and results are sent as room calls and
 * applied when they come back through OnCall, on the sender as on the others. Only the room's
 * master hands out seats, fetches the id and draws results for computer pairs, and mastership can
 * move at any time, so it is tested again after every wait. Once paired_ is set, these duties are
 * over.
 */
#include "social/bracket_room.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "match/room_manager.h"
#include "server/avatar_name.h"

namespace pool {

static_assert(BracketRoom::kViewId == RoomManager::kChartViewId, "the chart's calls must reach the chart");

using room::CallTarget;
using room::Hold;
using room::RemoteCall;
using room::RoomValue;

namespace {

// Gives null for a missing argument as well as for one of another type, so a handler can test a
// call's whole shape with null checks. The pointer reaches into the call and lives no longer than
// it.
template <class T>
const T* Arg(const RemoteCall& call, size_t i) {
  return i < call.args.size() ? std::get_if<T>(&call.args[i]) : nullptr;
}

double Uniform(std::mt19937& random, double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); }

// An unset deadline is never due. The caller has to clear or move a due one, or it fires again on
// the next Update.
bool Due(const std::optional<double>& at, double now) { return at && now >= *at; }

}  // namespace

BracketRoom::BracketRoom(room::RoomClient& client, Tournament& tournament, GlobalInfo& info, Player& player,
                         AISettings& ai, BracketServer& server, Log& log, uint32_t seed)
    : client_(client), t_(tournament), info_(info), player_(player), ai_(ai), server_(server), log_(log),
      random_(seed) {}

// Read from the room each time rather than remembered, and false outside a room.
bool BracketRoom::IsMaster() const {
  const room::RoomState* r = client_.room();
  return r != nullptr && r->IsMaster();
}

// Pair b sits in slots 2b and 2b+1, and its winner moves to slot b+8. Pair 1 is slots 2 and 3 with
// its winner in slot 9; pair 4 is slots 8 and 9. An empty slot makes this false.
bool BracketRoom::IsAIPlayers(int32_t block) const {
  const auto& a = t_.userList[static_cast<size_t>(2 * block)];
  const auto& b = t_.userList[static_cast<size_t>(2 * block + 1)];
  return a && b && a->ai && b->ai;
}

// One person is enough, even while the other slot is empty. This is not the opposite of
// IsAIPlayers: both are false for an empty pair.
bool BracketRoom::IsRealPlayer(int32_t block) const {
  const auto& a = t_.userList[static_cast<size_t>(2 * block)];
  const auto& b = t_.userList[static_cast<size_t>(2 * block + 1)];
  return (a && !a->ai) || (b && !b->ai);
}

// The second slot is returned without a look at who holds it, so the answer means something only
// where IsRealPlayer is true.
int32_t BracketRoom::FirstRealPlayer(int32_t block) const {
  const auto& a = t_.userList[static_cast<size_t>(2 * block)];
  return a && !a->ai ? 2 * block : 2 * block + 1;
}

int64_t BracketRoom::WallTicks() const {
  if (hooks.wallTicks) return hooks.wallTicks();
  using namespace std::chrono;
  // Ticks are 100 nanoseconds long, so one second is 10,000,000 of them.
  return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
}

void BracketRoom::Send(const std::string& name, CallTarget target, std::vector<RoomValue> args, Hold hold) {
  // A call that cannot be sent is only logged, not queued. Steps that must not get lost need their
  // own retry, as seatRetryAt_ gives the seat claim.
  if (!client_.Call(kViewId, name, target, hold, std::move(args)))
    log_.Warning("bracket: the call " + name + " could not be sent (not in a room)");
  client_.Flush();
}

// ---------------------------------------------------------------- the visit

void BracketRoom::Start(double now) {
  now_ = startedAt_ = now;
  started_ = true;
  // The master hands seats by the asker's room identity: make sure the service has it
  // (an identity given while the connection was still being made never reached it).
  client_.SetIdentity(std::to_string(info_.myProfile.user_id), info_.myProfile.Nickname);
  usedAIIds.clear();
  joinAttempt = 0;
  // Stage 0 is the quarter-final, where the entry fee comes first and the room is joined only from
  // the reply. Later stages join at once.
  if (t_.TournamentMatch == 0) {
    feeAsked_ = true;
    server_.TournamentStart(info_.bet_index,
                            Guarded([this](int status, int32_t subCoin) { RecvTournamentStart(status, subCoin); }));
    return;
  }
  canStart = true;
  if (hooks.tierLoad) hooks.tierLoad();
  JoinRoomNow();
}

void BracketRoom::RecvTournamentStart(int status, int32_t subCoin) {
  // A status of 0 means failure here, and so does a fee that is not positive. Neither sets
  // canStart nor joins a room.
  if (status == 0 || subCoin <= 0) {
    log_.Warning("bracket: the entry fee was not taken; the chart stays closed");
    if (hooks.startFailed) hooks.startFailed();
    return;
  }
  canStart = true;
  if (hooks.tierLoad) hooks.tierLoad();
  JoinRoomNow();
}

void BracketRoom::JoinRoomNow() {
  // Init: the visit starts with no seat claimed and no start announced.
  t_.cn = -1;
  t_.IsMatch = t_.MeLost = t_.gameTimeReceived = false;
  info_.game_type = static_cast<int32_t>(GameType::TournamentChart);
  std::string name;
  if (t_.TournamentMatch != 0) {
    name = Tournament::StageRoom(t_.t_id);
  } else {
    // Each try raises the number and so asks for another quarter-final room. Later stages use the
    // bracket id instead, which brings the players of one bracket together again.
    ++joinAttempt;
    name = Tournament::QuarterFinalRoom(info_.bet_index, joinAttempt);
  }
  if (hooks.joinOrCreate) hooks.joinOrCreate(name, Tournament::kSeats);
}

void BracketRoom::JoinTournamentFailed() {
  // In the quarter-final this moves on to the next room number; in a later stage it asks for the
  // same room again.
  log_.Info("bracket: the room was full or closed; trying the next");
  JoinRoomNow();
}

void BracketRoom::Update(double now) {
  now_ = now;
  // The chart waits for the fee, the room and kChartDelay since Start, in whatever order they
  // come.
  if (started_ && !chartOpened_ && canStart && joined && now >= startedAt_ + kChartDelay) {
    chartOpened_ = true;
    if (t_.TournamentMatch > 0 && hooks.showBackButton) hooks.showBackButton();
    if (hooks.openChart) hooks.openChart();
  }
  // This counts Update calls, not seconds. SetOpponent starts the count, and isMatched is cleared
  // first so the match is loaded once.
  if (blinkAnimation > 0 && --blinkAnimation == 0 && isMatched) {
    isMatched = false;
    PlayGame();
  }
  if (Due(seatClaimAt_, now)) {
    seatClaimAt_.reset();
    ClaimSeat();
  }
  if (Due(seatRetryAt_, now)) {
    seatRetryAt_.reset();
    if (!paired_ && t_.pos == -1 && joined) ClaimSeat();
  }
  // A request that never answers (no reply, or a reply that could not be read) counts as failed.
  if (idRequestOut_ && now >= idAskedAt_ + kRequestTimeout) {
    // With the flag down, OnSetTID ignores a late empty reply, which would otherwise double the
    // wait twice, but still takes a late id.
    idRequestOut_ = false;
    log_.Warning("bracket: no bracket id from the server in time; asking again");
    idRetryAt_ = now + idBackoff_;
    idBackoff_ = std::min(idBackoff_ * 2, kMaxBackoff);
  }
  if (aiRequestOut_ && now >= aiAskedAt_ + kRequestTimeout) {
    // The raised number makes the lambda in MakeRndUsers drop a late reply, so one request cannot
    // be handled both as failed and as answered. The -1 is used only in the log line.
    ++aiRequestGen_;
    GetAIInfoCB(std::nullopt, -1);
  }
  if (Due(idRetryAt_, now)) {
    idRetryAt_.reset();
    AskForBracketId();
  }
  if (Due(seatFillAt_, now)) {
    seatFillAt_.reset();
    MakeRndUsers();
  }
  for (int32_t b = 0; b < Tournament::kBlocks; ++b) {
    auto& timer = blockTimers_[static_cast<size_t>(b)];
    if (!Due(timer, now)) continue;
    timer.reset();
    // While the timer ran, mastership may have moved or a result may have come in; either one
    // cancels the draw.
    if (!IsMaster() || t_.winner[static_cast<size_t>(b)] != -1) continue;
    // A coin toss picks the winner: pair 2 gives slot 4 or 5, sent on to slot 10. The local
    // bracket changes only when the call comes back.
    const int32_t winning = 2 * b + std::uniform_int_distribution<int32_t>(0, 1)(random_);
    server_.SetTournamentWinner(t_.t_id, b + 8, winning);
    Send("SetWinner", CallTarget::All, {RoomValue{b + 8}, RoomValue{winning}});
  }
  if (Due(gameWatchAt_, now)) {
    // Set before the call, because GameMonitoring clears it when this device is no longer the
    // master; the other order would revive the watch.
    gameWatchAt_ = now + kGameWatch;
    GameMonitoring();
  }
  if (Due(masterWatchAt_, now)) {
    masterWatchAt_ = now + kMasterWatch;
    MasterMonitoring();
  }
  if (Due(stageAdvanceAt_, now)) {
    stageAdvanceAt_.reset();
    SetOpponent();
  }
}

// ---------------------------------------------------------------- room events

void BracketRoom::JoinTournament() {
  joined = true;
  // Due at once, so the next Update already checks whether the master is away.
  masterWatchAt_ = now_;
  if (t_.TournamentMatch == 0) {
    // Counted once per tournament, not once per quarter-final room tried.
    if (!counted_) {
      counted_ = true;
      if (++info_.tournamentCnt == 1 && hooks.firstTournament) hooks.firstTournament();
    }
    // Both clocks are read together. The ticks go out with the bracket id, where each device takes
    // them as masterTime.
    t_.upTime = now_;
    t_.upTimeTicks = WallTicks();
    // The master can seat itself, while the others wait a moment before they ask it.
    if (IsMaster()) ClaimSeat();
    else seatClaimAt_ = now_ + kSeatClaimDelay;
    return;
  }
  // In stages 1 and 2 the master first fetches the stored results, and OnGetWinner then starts the
  // timers. After that stage nothing is fetched, and a master starts them here.
  if (IsMaster() && t_.TournamentMatch <= 2) {
    server_.GetTournamentWinner(
        t_.t_id, t_.TournamentMatch,
        Guarded([this](std::optional<std::vector<BracketServer::Result>> list) { OnGetWinner(list); }));
  } else if (!IsMaster()) {
    SetInGameForStage();
  } else {
    SetRndBalls();
    StartGameWatch();
  }
  // The result this player brings from the last match is reported once: pos is the slot the winner
  // moves into, winPos the slot that won.
  if (!ownResultSent_ && Tournament::ValidResult(t_.pos, t_.winPos)) {
    ownResultSent_ = true;
    server_.SetTournamentWinner(t_.t_id, t_.pos, t_.winPos);
    Send("SetWinner", CallTarget::All, {RoomValue{t_.pos}, RoomValue{t_.winPos}});
  }
}

void BracketRoom::OnPlayerConnected() { RecomputePending(); }
void BracketRoom::OnPlayerDisconnected() { RecomputePending(); }

int BracketRoom::RecomputePending() {
  // Counted from the room itself rather than from enter and leave events, so a
  // new master starts from the right number.
  pendingPlayers = 0;
  const room::RoomState* r = client_.room();
  if (r == nullptr || t_.TournamentMatch != 0) return 0;
  for (const room::RoomPlayer& p : r->players) {
    if (p.actor == r->localActor) continue;  // this device seats itself
    char* end = nullptr;
    const long id = std::strtol(p.userId.c_str(), &end, 10);
    // Text that does not start with a number counts as a waiting player, since no seat can be
    // matched to it.
    if (end == p.userId.c_str() || !t_.IsSeated(static_cast<int32_t>(id))) ++pendingPlayers;
  }
  return pendingPlayers;
}

void BracketRoom::OnMasterClient(bool isLocal) {
  // Runs on gaining and on losing the role. The old master drops its timers so that two devices do
  // not draw different winners for one pair; the new one picks up whatever is still open.
  if (!joined || paired_) return;
  if (!isLocal) {
    StopRndBalls();
    gameWatchAt_.reset();
    return;
  }
  // A takeover may follow a false flag left by the old master. Unless it is set back, the other
  // devices would go on seeing an absent master and take the room over in turn.
  SetRoomActiveMasterProperty(true);
  if (t_.TournamentMatch == 0) {
    if (t_.t_id == -1) AskForBracketId();
    if (t_.pos == -1 && !seatRetryAt_) ClaimSeat();
    ScheduleSeatFill(Uniform(random_, 2, 3));
  } else {
    SetRndBalls();
    StartGameWatch();
  }
}

void BracketRoom::PauseGame(bool p) {
  paused = p;
  if (IsMaster()) SetRoomActiveMasterProperty(!p);
}

void BracketRoom::SetRoomActiveMasterProperty(bool value) {
  client_.SetRoomProperties({{"MasterActive", RoomValue{value}}});
  client_.Flush();
}

void BracketRoom::MasterMonitoring() {
  // A paused device does not take over, and a missing or odd property counts as a master who is
  // present.
  if (paused || IsMaster() || !client_.room()) return;
  const RoomValue* v = client_.room()->Property("MasterActive");
  const bool* active = v ? std::get_if<bool>(v) : nullptr;
  if (active != nullptr && !*active) {
    log_.Info("bracket: the master is away; taking the room over");
    client_.MakeMeMaster();
    client_.Flush();
  }
}

// ---------------------------------------------------------------- seats

void BracketRoom::ClaimSeat() {
  // Returns early once a seat is held, so the first delay, the retry and a change of master may
  // all lead here.
  if (paired_ || !joined || t_.pos != -1) return;
  const Profile& me = info_.myProfile;
  if (t_.IsSeated(me.user_id)) return;
  // Asked again if no seat has come back by then (the call or the master lost).
  seatRetryAt_ = now_ + kSeatRetry;
  if (IsMaster()) {
    const int32_t seat = NextFreeSeat();
    if (seat < 0) {
      log_.Warning("bracket: no free seat for the master; it waits for the next room");
      return;
    }
    // `pos` is set when the seat comes back, like every other device's.
    SendSeat(seat, me, false);
    if (t_.t_id == -1) AskForBracketId();
    ScheduleSeatFill(Uniform(random_, 2, 3));
    return;
  }
  Send("RequestSeat", CallTarget::Others,
       {RoomValue{me.Nickname}, RoomValue{me.level}, RoomValue{me.avatar}, RoomValue{me.user_id},
        RoomValue{me.cue_id}, RoomValue{[&] {
          // The table look travels as a type code with serialized bytes, which RequestSeat and
          // CreateUser read back.
          room::CustomValue look{Profile::TableInfo::kTypeCode, {}};
          Profile::TableInfo::Serialize(look.bytes, me.table);
          return look;
        }()}},
       Hold::No);  // only the master of the moment answers it
}

int32_t BracketRoom::NextFreeSeat() const {
  // assignedUpTo_ covers seats already sent that have not come back yet; without it two quick
  // requests would get the same seat. With cn at 2 and seats sent up to 4, the next is 5. The loop
  // below also skips everything up to that mark, and -1 means no seat is left.
  const int32_t next = std::max(t_.cn, assignedUpTo_) + 1;
  if (next < Tournament::kSeats && !t_.userList[static_cast<size_t>(next)]) return next;
  for (int32_t s = 0; s < Tournament::kSeats; ++s)
    if (!t_.userList[static_cast<size_t>(s)] && s > assignedUpTo_) return s;
  return -1;
}

void BracketRoom::SendSeat(int32_t seat, const Profile& p, bool computer) {
  // Marked before the call goes out, so the next request already sees the seat as given. Sending
  // an old seat again does not lower the mark.
  assignedUpTo_ = std::max(assignedUpTo_, seat);
  // People's ids are kept here too, so a computer player cannot be drawn with the id of someone
  // seated.
  usedAIIds.insert(p.user_id);
  room::CustomValue look{Profile::TableInfo::kTypeCode, {}};
  Profile::TableInfo::Serialize(look.bytes, p.table);
  Send("CreateUser", CallTarget::All,
       {RoomValue{seat}, RoomValue{p.Nickname}, RoomValue{p.level}, RoomValue{p.avatar}, RoomValue{p.user_id},
        RoomValue{p.cue_id}, RoomValue{look}, RoomValue{computer}});
}

void BracketRoom::AskForBracketId() {
  // The master asks, one request at a time, and stops once an id is known, so the retry and the
  // role change can both call this.
  if (idRequestOut_ || t_.t_id != -1 || !IsMaster()) return;
  idRequestOut_ = true;
  idAskedAt_ = now_;
  server_.GetMaxTournamentId(Guarded([this](std::optional<int32_t> id) { OnSetTID(id); }));
}

void BracketRoom::OnSetTID(std::optional<int32_t> id) {
  if (!idRequestOut_ && !id) return;  // already counted as failed
  idRequestOut_ = false;
  if (!id || *id < 0) {
    log_.Warning("bracket: no bracket id from the server; asking again in " + std::to_string(idBackoff_) + " s");
    idRetryAt_ = now_ + idBackoff_;
    idBackoff_ = std::min(idBackoff_ * 2, kMaxBackoff);
    return;
  }
  // Another id may have arrived, or the role may have moved, while the server was answering; this
  // id is then dropped.
  if (t_.t_id != -1 || !IsMaster()) return;
  Send("SetT_ID", CallTarget::All, {RoomValue{*id}, RoomValue{t_.upTimeTicks}});
}

void BracketRoom::ScheduleSeatFill(double delay) {
  if (seatFillAt_ || aiRequestOut_) return;  // one seat-fill routine at a time
  seatFillAt_ = now_ + delay;
}

void BracketRoom::MakeRndUsers() {
  if (!IsMaster() || paired_) return;
  // People come first: while someone in the room has no seat, the computer player is put off by
  // another 2 to 3 seconds.
  if (RecomputePending() > 0) {
    ScheduleSeatFill(Uniform(random_, 2, 3));
    return;
  }
  if (t_.SeatsTaken() >= Tournament::kSeats || NextFreeSeat() < 0) return;
  const int32_t id = DrawComputerId();
  if (id < 0) {
    log_.Error("bracket: no computer player id is free in [" + std::to_string(info_.aiMinId) + ", " +
               std::to_string(info_.aiMaxId) + "); the seats wait for people");
    return;
  }
  const room::RoomState* r = client_.room();
  if (r == nullptr) return;
  // The room closes and loses one place before the request, so nobody joins into the seat being
  // filled: a limit of 8 becomes 7. GetAIInfoCB opens it again, and gives the place back if the
  // request failed.
  client_.SetOpen(false);
  client_.SetPlayerLimit(std::max(1, r->playerLimit - 1));
  client_.Flush();
  aiRequestOut_ = true;
  aiAskedAt_ = now_;
  // The number ties the reply to this request; a time-out raises it and so makes the old reply
  // stale.
  const uint64_t gen = ++aiRequestGen_;
  server_.GetAIInfo(id, Guarded([this, id, gen](std::optional<Profile> reply) {
    if (gen != aiRequestGen_) return;  // counted as failed already
    GetAIInfoCB(std::move(reply), id);
  }));
}

int32_t BracketRoom::DrawComputerId() {
  // The range leaves out its upper end: 100 and 103 allow 100 to 102. An empty range gives -1.
  if (info_.aiMinId >= info_.aiMaxId) return -1;
  for (int i = 0; i < kMaxIdDraws; ++i) {
    const int32_t id = RandomRange(random_, info_.aiMinId, info_.aiMaxId);
    if (!usedAIIds.count(id)) return id;
  }
  // When the random draws keep hitting used ids, this scan still finds a free one if there is any.
  for (int32_t id = info_.aiMinId; id < info_.aiMaxId; ++id)
    if (!usedAIIds.count(id)) return id;
  return -1;
}

void BracketRoom::GetAIInfoCB(std::optional<Profile> reply, int32_t requested) {
  // Cleared first, because ScheduleSeatFill does nothing while a request is out.
  aiRequestOut_ = false;
  const room::RoomState* r = client_.room();
  if (!reply) {
    // The room was closed for this seat: open it again and ask later.
    if (r != nullptr && r->IsMaster()) {
      client_.SetPlayerLimit(r->playerLimit + 1);
      client_.SetOpen(true);
      client_.Flush();
    }
    log_.Warning("bracket: computer player " + std::to_string(requested) + " did not load; trying again in " +
                 std::to_string(aiBackoff_) + " s");
    ScheduleSeatFill(aiBackoff_);
    aiBackoff_ = std::min(aiBackoff_ * 2, kMaxBackoff);
    return;
  }
  aiBackoff_ = kFirstBackoff;
  // The reply may come after this device lost the role or was paired; it must not hand out a seat
  // then.
  if (r == nullptr || !r->IsMaster() || paired_) return;
  const int32_t seat = NextFreeSeat();
  if (seat < 0) return;
  Profile p = *reply;
  if (p.avatar.find("avatar") != std::string::npos && !p.avatar.empty()) p.avatar = p.avatar.substr(1);
  p.ai = true;
  server_.TournamentStartAI(p.user_id);
  SendSeat(seat, p, true);
  // The seat just sent is not counted by SeatsTaken yet, hence the 1: with 6 taken the room opens
  // for one more, with 7 it stays closed.
  if (seat < Tournament::kSeats - 1 && t_.SeatsTaken() + 1 < Tournament::kSeats) {
    client_.SetOpen(true);
    client_.Flush();
    ScheduleSeatFill(Uniform(random_, 2, 3));
  }
}

void BracketRoom::RequestSeat(const RemoteCall& call) {
  const auto* nick = Arg<std::string>(call, 0);
  const auto* level = Arg<int32_t>(call, 1);
  const auto* avatar = Arg<std::string>(call, 2);
  const auto* id = Arg<int32_t>(call, 3);
  const auto* cue = Arg<int32_t>(call, 4);
  const auto* look = Arg<room::CustomValue>(call, 5);
  if (!nick || !level || !avatar || !id || !cue || !look || call.args.size() != 6) {
    log_.Warning("bracket: a seat request of the wrong shape was dropped");
    return;
  }
  if (!IsMaster() || t_.TournamentMatch != 0 || paired_) return;
  // A device asks for its own seat only: the id must be the sender's.
  if (call.sender.userId != std::to_string(*id)) {
    log_.Warning("bracket: a seat request for another player was dropped");
    return;
  }
  Profile p;
  p.Nickname = nick->substr(0, std::min(nick->size(), kMaxNicknameBytes));
  p.level = *level;
  // The name comes from another device, so one that fails the check is replaced by "0" before it
  // is passed on.
  p.avatar = IsSafeAvatarName(*avatar) ? *avatar : "0";
  p.user_id = *id;
  p.cue_id = *cue;
  if (auto table = Profile::TableInfo::Deserialize(look->bytes, log_)) p.table = *table;
  for (int32_t s = 0; s < Tournament::kSeats; ++s) {
    const auto& held = t_.userList[static_cast<size_t>(s)];
    if (held && held->user_id == p.user_id) {
      SendSeat(s, p, false);  // its first answer went astray
      return;
    }
  }
  const int32_t seat = NextFreeSeat();
  if (seat < 0) {
    log_.Info("bracket: the bracket is full; " + p.Nickname + " gets no seat");
    return;
  }
  SendSeat(seat, p, false);
}

void BracketRoom::CreateUser(const RemoteCall& call) {
  const auto* seat = Arg<int32_t>(call, 0);
  const auto* nick = Arg<std::string>(call, 1);
  const auto* level = Arg<int32_t>(call, 2);
  const auto* avatar = Arg<std::string>(call, 3);
  const auto* id = Arg<int32_t>(call, 4);
  const auto* cue = Arg<int32_t>(call, 5);
  const auto* look = Arg<room::CustomValue>(call, 6);
  const auto* computer = Arg<bool>(call, 7);
  if (!seat || !nick || !level || !avatar || !id || !cue || !look || !computer || call.args.size() != 8) {
    log_.Warning("bracket: a seat of the wrong shape was dropped");
    return;
  }
  if (!Tournament::IsSeat(*seat)) {
    log_.Warning("bracket: a seat outside 0..7 (" + std::to_string(*seat) + ") was refused");
    return;
  }
  auto p = std::make_shared<Profile>();
  p->Nickname = nick->substr(0, std::min(nick->size(), kMaxNicknameBytes));
  p->level = *level;
  p->avatar = IsSafeAvatarName(*avatar) ? *avatar : "0";
  p->user_id = *id;
  p->cue_id = *cue;
  if (auto table = Profile::TableInfo::Deserialize(look->bytes, log_)) p->table = *table;
  p->ai = *computer;
  // The first holder keeps a seat; one claimed for somebody else is ignored, so a late or repeated
  // call cannot push a player out.
  if (!t_.ApplySeat(*seat, p)) {
    log_.Info("bracket: seat " + std::to_string(*seat) + " is held by another player; the seat was ignored");
    return;
  }
  // Each device keeps these ids, not just the master, so whoever takes the role over later does
  // not draw one twice.
  usedAIIds.insert(*id);
  // A device learns its own seat here, by its user id, and the pending retry ends with it.
  if (!*computer && *id == info_.myProfile.user_id && t_.TournamentMatch == 0 && t_.pos == -1) {
    t_.pos = *seat;
    seatRetryAt_.reset();
  }
  if (hooks.showSlot) hooks.showSlot(*seat);
  RecomputePending();
  // The last seat starts the pairing; a seat sent again afterwards finds paired_ set and does not
  // start it twice.
  if (t_.SeatsTaken() == Tournament::kSeats && !paired_) {
    if (hooks.showBackButton) hooks.showBackButton();
    SetOpponent();
  }
}

void BracketRoom::SetT_ID(const RemoteCall& call) {
  const auto* id = Arg<int32_t>(call, 0);
  const auto* ticks = Arg<int64_t>(call, 1);
  if (!id || !ticks || *id < 0) {
    log_.Warning("bracket: a bracket id of the wrong shape was dropped");
    return;
  }
  // The first id stays. The same id may arrive again without harm, while a different one is
  // ignored.
  if (t_.t_id != -1 && t_.t_id != *id) {
    log_.Info("bracket: a second bracket id was ignored");
    return;
  }
  t_.t_id = *id;
  t_.masterTime = *ticks;
  // The seats filled before the id was known, so the pairing that SetOpponent put off runs now.
  if (pairWhenIdKnown_) {
    pairWhenIdKnown_ = false;
    SetOpponent();
  }
}

void BracketRoom::StartGame(const RemoteCall& call) {
  const auto* ticks = Arg<int64_t>(call, 0);
  const auto* stage = Arg<int32_t>(call, 1);
  if (!ticks || !stage) {
    log_.Warning("bracket: a match start of the wrong shape was dropped");
    return;
  }
  // The room holds every stage's starts; only this stage's first counts.
  if (*stage != t_.TournamentMatch || t_.gameTimeReceived) return;
  // PlayGame relies on this time when it asks whether this device's own match starts too late.
  t_.gameTime = *ticks;
  t_.gameTimeReceived = true;
}

void BracketRoom::SetWinnerCall(const RemoteCall& call) {
  const auto* slot = Arg<int32_t>(call, 0);
  const auto* winning = Arg<int32_t>(call, 1);
  if (!slot || !winning) {
    log_.Warning("bracket: a result of the wrong shape was dropped");
    return;
  }
  // The numbers are not checked for range here; ApplyResult drops those that do not fit the
  // bracket.
  ApplyResult(*slot, *winning);
}

void BracketRoom::SetBalls(const RemoteCall& call) {
  const auto* slot = Arg<int32_t>(call, 0);
  const auto* count = Arg<int32_t>(call, 1);
  const auto* num = Arg<int32_t>(call, 2);
  if (!slot || !count || !num || call.args.size() != 3) {
    log_.Warning("bracket: a potted ball of the wrong shape was dropped");
    return;
  }
  if (*slot < 0 || *slot >= Tournament::kSlots || *num < 1 || *num > 15) {
    log_.Warning("bracket: a potted ball outside the bracket (slot " + std::to_string(*slot) + ", ball " +
                 std::to_string(*num) + ") was dropped");
    return;
  }
  if (hooks.setBall) hooks.setBall(*slot, *count, *num);
}

void BracketRoom::OnCall(const RemoteCall& call) {
  // Calls the room has held are replayed through here as well, so each handler has to bear a
  // repeated or late call.
  if (call.name == "CreateUser") CreateUser(call);
  else if (call.name == "RequestSeat") RequestSeat(call);
  else if (call.name == "SetT_ID") SetT_ID(call);
  else if (call.name == "StartGame") StartGame(call);
  else if (call.name == "SetWinner") SetWinnerCall(call);
  else if (call.name == "SetBalls") SetBalls(call);
  else log_.Warning("bracket: unknown call " + call.name + " was dropped");
}

// ---------------------------------------------------------------- results and stages

void BracketRoom::ApplyResult(int32_t slot, int32_t winning) {
  if (!t_.ApplyResult(slot, winning)) {
    log_.Warning("bracket: the result " + std::to_string(slot) + " <- " + std::to_string(winning) +
                 " does not fit the bracket and was dropped");
    return;
  }
  // Slots from 8 up hold winners, so slot 9 belongs to pair 1 and pair 6 is the final.
  const int32_t block = slot - 8;
  // A result is drawn only for pairs on view in this stage: pairs 0 to 3 in stage 1, 0 to 5 in
  // stage 2.
  if ((block <= 3 && t_.TournamentMatch == 1) || (block <= 5 && t_.TournamentMatch == 2)) {
    if (hooks.showWinnerMark) hooks.showWinnerMark(block);
    if (hooks.showSlot) hooks.showSlot(slot);
  } else if (slot == Tournament::kChampionSlot && t_.TournamentMatch == Tournament::kFinalPlayed) {
    if (hooks.showWinnerMark) hooks.showWinnerMark(6);
  }
  if (t_.IsFull() && t_.TournamentMatch != Tournament::kFinalPlayed) LeftTournamentRoom();
  if (slot == Tournament::kChampionSlot && t_.TournamentMatch == Tournament::kFinalPlayed && !finalShown_) {
    finalShown_ = true;
    // In a final between two computer players no device has played, so the master alone reports
    // the end, and only once.
    if (IsMaster() && IsAIPlayers(6) && !finalReported_) {
      finalReported_ = true;
      server_.GameEndAI(t_.userList[Tournament::kChampionSlot]->user_id, 1);
    }
    StopRndBalls();
    gameWatchAt_.reset();
    if (hooks.showFinalWin) hooks.showFinalWin();
  }
}

void BracketRoom::LeftTournamentRoom() {
  // Results repeat (held calls replayed, both players of a pair, the stored
  // results): the advance runs once per stage.
  if (advancedStage_ == t_.TournamentMatch || paired_) return;
  advancedStage_ = t_.TournamentMatch;
  gameWatchAt_.reset();
  // The delay leaves the last result on the chart for a moment before Update calls SetOpponent.
  stageAdvanceAt_ = now_ + kStageAdvanceDelay;
}

void BracketRoom::SetOpponent() {
  // Decides what follows a full stage. The order of the tests matters: first the bracket id, then
  // a missing seat, then a lost match, and only then the pairing.
  if (paired_) return;
  if (t_.t_id == -1) {
    // No pairing without the bracket id: the match room and every report need it.
    pairWhenIdKnown_ = true;
    return;
  }
  t_.roomTime = now_;
  if (t_.TournamentMatch == 0 && t_.pos == -1) {
    log_.Info("bracket: the bracket filled without this player; joining another room");
    if (hooks.leaveRoom) hooks.leaveRoom();
    joined = false;
    JoinRoomNow();
    return;
  }
  // The slot this player last faced is the one that won, so this player is out and stays in the
  // room to watch the next stage.
  if (t_.opponentPos == t_.winPos) {
    t_.IsLose = true;
    WaitNextTournament();
    return;
  }
  const int32_t opp = t_.CalcOpponentPos();
  const auto& opponent = t_.userList[static_cast<size_t>(opp)];
  if (!opponent) {
    log_.Error("bracket: the opponent's slot is empty; the pairing waits");
    return;
  }
  // Stored only once the opponent is known to exist, because the next stage compares it with
  // winPos to tell a loss.
  t_.opponentPos = opp;
  info_.opponentProfile = *opponent;
  player_.player_type = PLAYER_TYPE::STANDALONE;
  if (!opponent->ai) {
    // Both devices compare the same two slots and so take opposite roles: slot 2 becomes MASTER,
    // slot 3 SLAVE. This has nothing to do with being the room's master.
    player_.player_type = t_.pos < opp ? PLAYER_TYPE::MASTER : PLAYER_TYPE::SLAVE;
    t_.IsMatch = true;
  }
  // Has to go out before the room is left, since calls can be sent only from inside a room.
  Send("StartGame", CallTarget::Others, {RoomValue{t_.SharedNow(now_)}, RoomValue{t_.TournamentMatch}});
  // Leaving ends every duty of this device in the room.
  paired_ = true;
  masterWatchAt_.reset();
  gameWatchAt_.reset();
  seatFillAt_.reset();
  seatRetryAt_.reset();
  StopRndBalls();
  if (hooks.leaveRoom) hooks.leaveRoom();
  isMatched = true;
  blinkAnimation = kBlinkSteps;
}

void BracketRoom::PlayGame() {
  // Half the slot number is the pair: slots 4 and 5 are both pair 2.
  server_.SetTournamentGame(t_.t_id, t_.pos, t_.pos / 2);
  info_.game_type = static_cast<int32_t>(GameType::Tournament);
  ai_.ai_level = AI_LEVEL::LOW_LEVEL;
  ai_.ai_human = true;
  // A late start still loads the game scene; the loss is only marked in MeLost beforehand.
  if (t_.IsLateStart(now_)) {
    log_.Info("bracket: the match starts more than 30 s after the first start in the room; it counts as lost");
    t_.MeLost = true;
  }
  if (hooks.loadScene) hooks.loadScene("Game0");
}

void BracketRoom::WaitNextTournament() {
  // Raised first, because the pairs to watch and the results to show below depend on the stage.
  ++t_.TournamentMatch;
  if (IsMaster()) {
    SetRndBalls();
    StartGameWatch();
  } else {
    SetInGameForStage();
  }
  // The final's result may have come while the stage was still lower, when ApplyResult did not
  // show it, so it is applied again.
  if (t_.TournamentMatch == Tournament::kFinalPlayed && t_.winner[6] != -1 && !finalShown_) {
    ApplyResult(Tournament::kChampionSlot, t_.winner[6]);
  } else if (t_.IsFull()) {
    LeftTournamentRoom();
  }
}

void BracketRoom::SetInGameForStage() {
  const auto [from, to] = Tournament::StageBlocks(t_.TournamentMatch);
  for (int32_t b = from; b < to; ++b)
    if (t_.winner[static_cast<size_t>(b)] == -1 && hooks.setInGame) hooks.setInGame(b);
}

void BracketRoom::SetRndBalls() {
  const auto [from, to] = Tournament::StageBlocks(t_.TournamentMatch);
  for (int32_t b = from; b < to; ++b) {
    if (t_.winner[static_cast<size_t>(b)] != -1) continue;
    if (hooks.setInGame) hooks.setInGame(b);
    auto& timer = blockTimers_[static_cast<size_t>(b)];
    // A running timer is kept, so repeated calls do not draw a new length for the same match.
    if (!IsAIPlayers(b) || timer) continue;
    const int playing = std::uniform_int_distribution<int>(AIGAME_MIN_TIME, AIGAME_MAX_TIME - 1)(random_);
    // The time since roomTime is taken off, so a device that becomes master midway does not start
    // the match afresh: 120 drawn with 45.6 seconds gone leaves 75. Zero makes it due on the next
    // Update.
    const double wait = std::max(0.0, playing - std::floor(now_ - t_.roomTime));
    timer = now_ + wait;
  }
}

void BracketRoom::StopRndBalls() {
  for (auto& timer : blockTimers_) timer.reset();
}

void BracketRoom::StartGameWatch() {
  // A running watch keeps its time; setting it again on each call could put the check off without
  // end.
  if (!gameWatchAt_) gameWatchAt_ = now_ + kGameWatch;
}

void BracketRoom::GameMonitoring() {
  if (!IsMaster()) {
    gameWatchAt_.reset();
    return;
  }
  const auto [from, to] = Tournament::StageBlocks(t_.TournamentMatch);
  for (int32_t b = from; b < to; ++b) {
    // Pairs of computer players are left out, as the block timers settle those.
    if (t_.winner[static_cast<size_t>(b)] != -1 || !IsRealPlayer(b)) continue;
    server_.CheckTournamentGame(t_.t_id, b, Guarded([this](int32_t game, int32_t pos) { OnCheckGame(game, pos); }));
  }
}

void BracketRoom::OnCheckGame(int32_t game, int32_t pos) {
  if (pos == -1) return;
  const auto [from, to] = Tournament::StageBlocks(t_.TournamentMatch);
  // Tested before game is used as an index into the slots and winners below.
  if (game < from || game >= to) {
    log_.Warning("bracket: a game check for a pair outside the stage was dropped");
    return;
  }
  // For -2 the server names no slot, so the pair's first person is taken as the one who loses.
  if (pos == -2) pos = FirstRealPlayer(game);
  if (pos != 2 * game && pos != 2 * game + 1) {
    log_.Warning("bracket: the server named slot " + std::to_string(pos) + " for pair " + std::to_string(game) +
                 "; the answer was dropped");
    return;
  }
  if (!IsMaster() || t_.winner[static_cast<size_t>(game)] != -1) return;
  // pos is the losing slot, so its partner wins: for pair 1 and slot 3, slot 2 moves on to slot 9.
  const int32_t partner = Tournament::Partner(pos);
  server_.SetTournamentWinner(t_.t_id, Tournament::NextSlot(pos), partner);
  Send("SetWinner", CallTarget::All, {RoomValue{Tournament::NextSlot(pos)}, RoomValue{partner}});
}

void BracketRoom::OnGetWinner(const std::optional<std::vector<BracketServer::Result>>& list) {
  if (!list) log_.Warning("bracket: the stored results did not arrive; the stage goes on without them");
  if (list && IsMaster()) {
    for (const auto& [slot, winning] : *list) {
      if (!Tournament::ValidResult(slot, winning)) {
        log_.Warning("bracket: a stored result outside the bracket was dropped");
        continue;
      }
      // Sent to the room rather than applied here, so that each device gets the stored results.
      // Timers may start below before they come back; Update skips a pair that has a winner by
      // then.
      Send("SetWinner", CallTarget::All, {RoomValue{slot}, RoomValue{winning}});
    }
  }
  if (paired_ || !IsMaster()) return;
  SetRndBalls();
  StartGameWatch();
}

void BracketRoom::ExitFinal() {
  // Leaving gives the match away: the opponent's slot is reported as the winner to the server and,
  // if still in a room, to the others.
  const int32_t opp = t_.CalcOpponentPos();
  t_.opponentPos = opp;
  if (Tournament::ValidResult(Tournament::NextSlot(opp), opp)) {
    server_.SetTournamentWinner(t_.t_id, Tournament::NextSlot(opp), opp);
    if (client_.room() != nullptr) Send("SetWinner", CallTarget::Others, {RoomValue{Tournament::NextSlot(opp)}, RoomValue{opp}});
  }
  // Set before leaving, so a change of master on the way out does not start new duties.
  paired_ = true;
  if (hooks.leaveRoom) hooks.leaveRoom();
  if (hooks.loadScene) hooks.loadScene("MainLobby0");
}

}  // namespace pool
