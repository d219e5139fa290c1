/*
 * Carries HUD events between the two devices of a match and applies the ones that arrive. The Send
 * methods pack arguments for a named call on the GamePlayUI view, and OnCall on the other device
 * matches that name, checks the arguments and then changes the HUD, its ball rows or the match
 * end. Names, argument order and types must therefore agree between a sender and its branch in
 * OnCall. Results and groups are flipped by the sender, so the receiver applies them as they come.
 * MatchEnd is the shared gate that lets one result through until Reset.
 */
#include "match/hud_messages.h"

#include <algorithm>

#include "match/match_hud.h"
#include "rules/player.h"
#include "server/avatar_name.h"
#include "server/global_info.h"
#include "shot/cue_controller.h"

namespace pool {

namespace {

// Leaves out the cue ball, 0, and keeps ids inside the 16-entry row arrays.
bool BallNumber(int id) { return id >= 1 && id <= 15; }

void RemoveId(std::vector<int>& ids, int id) { std::erase(ids, id); }

}  // namespace

bool MatchEnd::GameEnd1(int win0, Log* log) {
  // Checked before ended_, so a bad value does not use up the match's one result.
  if (win0 != 1 && win0 != -1) {
    if (log) log->Warning("match end: a result of " + std::to_string(win0) + " was dropped");
    return false;
  }
  if (ended_) {
    // Both clocks, or a left opponent and the other device's end, can race: the first result stands.
    if (log) log->Info("match end: this match already ended with " + std::to_string(result_) + "; " +
                       std::to_string(win0) + " is ignored");
    return false;
  }
  // Set before the callback runs, so a second result raised from inside it is refused.
  ended_ = true;
  result_ = win0;
  if (onGameEnd1) onGameEnd1(win0);
  return true;
}

bool HudMessages::Online() const { return player_.IsNet(); }

// The gate for the HUD messages: offline they vanish here, so callers need not ask.
// SetOpponentProfile does not pass through it.
void HudMessages::Send(const char* name, std::vector<room::RoomValue> args) const {
  if (Online()) room_.Send(match_views::kGamePlayUI, name, std::move(args));
}

void HudMessages::SendPopupMessage(const std::string& text) { Send("ShowPopupMessage0", {text}); }

void HudMessages::SendBottomMessage(const std::string& text, bool isShouldHide) {
  Send("ShowPopupMessageBottom0", {text, isShouldHide});
}

void HudMessages::SendHideBottomMessage() { Send("HidePopupMessageBottom0", {}); }

// Flipped for the receiver: a shooter on true sends false.
void HudMessages::SendFullBall(bool isFullBall) { Send("SetFullBall0", {!isFullBall}); }

// Two calls, one for the id lists and one for the slot and mark, matching the split in
// HudBallRows.
void HudMessages::SendBallOut(int ballId) {
  Send("removeBallFromList", {int32_t{ballId}});
  Send("SetBallOut0", {int32_t{ballId}});
}

void HudMessages::SendBlink(bool flag, int id) { Send("ShowBlink0", {flag, int32_t{id}}); }

// Negated because one side's win is the other's loss: 1 goes out as -1.
void HudMessages::SendGameEnd(int win0) { Send("GameEnd1", {int32_t{-win0}}); }

// Returns true so that a bad message still counts as taken, and OnCall's caller does not treat it
// as unknown.
bool HudMessages::Drop(const room::RemoteCall& call, const std::string& why) const {
  if (log_) log_->Warning("match: dropped " + call.name + " from actor " + std::to_string(call.sender.actor) + ": " + why);
  return true;
}

void HudMessages::SetOpponentProfile() {
  const Profile& p = info_.myProfile;
  room::CustomValue look{Profile::TableInfo::kTypeCode, {}};
  Profile::TableInfo::Serialize(look.bytes, p.table);
  // OnOpponentProfile reads these nine values by position, from the nickname at 0 to the table
  // look at 8, so a change here needs the same change there.
  std::vector<room::RoomValue> args{p.Nickname, p.user_id, p.level, p.point, p.maxPoint, p.avatar, p.rank, p.cue_id, look};
  room_.Send(match_views::kGamePlayUI, "OnOpponentProfile", std::move(args), /*held=*/true, /*flush=*/true);
}

bool HudMessages::OnOpponentProfile(const room::RemoteCall& call) {
  const std::string* name = CallArg<std::string>(call, 0);
  const int32_t* userId = CallArg<int32_t>(call, 1);
  const int32_t* level = CallArg<int32_t>(call, 2);
  const int32_t* point = CallArg<int32_t>(call, 3);
  const int32_t* maxPoint = CallArg<int32_t>(call, 4);
  const std::string* avatar = CallArg<std::string>(call, 5);
  const int32_t* rank = CallArg<int32_t>(call, 6);
  const int32_t* cueId = CallArg<int32_t>(call, 7);
  const room::CustomValue* table = CallArg<room::CustomValue>(call, 8);
  std::optional<Profile::TableInfo> look;
  // Deserialize takes a log by reference, so fallbackLog_ stands in when log_ is null.
  if (table && table->code == Profile::TableInfo::kTypeCode) look = Profile::TableInfo::Deserialize(table->bytes, log_ ? *log_ : fallbackLog_);
  // The whole message is checked before the stored profile is touched, so a bad one never leaves
  // it half overwritten.
  if (call.args.size() != 9 || !name || !userId || !level || !point || !maxPoint || !avatar || !rank || !cueId || !look)
    return Drop(call, "wrong shape");
  if (name->size() > kMaxNicknameBytes) return Drop(call, "a nickname of " + std::to_string(name->size()) + " bytes");
  Profile& o = info_.opponentProfile;
  // A person was found: the computer drawn at the lobby's press stands down.
  o.ai = false;
  o.Nickname = *name;
  o.user_id = *userId;
  o.level = *level;
  o.point = *point;
  o.maxPoint = *maxPoint;
  // The avatar name goes into a cached file's name and a download address.
  if (IsSafeAvatarName(*avatar)) {
    o.avatar = *avatar;
  } else {
    if (log_) log_->Warning("match: the opponent's avatar name is not one the game knows; the first avatar is shown");
    o.avatar = "0";
  }
  o.rank = *rank;
  o.cue_id = *cueId;
  o.table = *look;
  // Without a client or a room, this device is treated as the slave.
  const room::RoomState* r = room_.client ? room_.client->room() : nullptr;
  if (r != nullptr && r->IsMaster()) {
    player_.player_type = PLAYER_TYPE::MASTER;  // the master breaks
  } else {
    player_.player_type = PLAYER_TYPE::SLAVE;
    // Only the non-master answers. The master's profile draws one reply and the master stays
    // silent on it, which ends the exchange.
    SetOpponentProfile();
  }
  // Runs last, so the callback finds both the profile and the role in place.
  if (onOpponentProfile) onOpponentProfile();
  return true;
}

bool HudMessages::OnCall(const room::RemoteCall& call) {
  const std::string& n = call.name;
  if (n == "OnOpponentProfile") {
    OnOpponentProfile(call);
    return true;
  }
  if (n == "ShowPopupMessage0" || n == "ShowPopupMessageBottom0") {
    const bool bottom = n == "ShowPopupMessageBottom0";
    const std::string* text = CallArg<std::string>(call, 0);
    // Only the bottom message has a second argument; for the centre one hide stays null and is not
    // read.
    const bool* hide = bottom ? CallArg<bool>(call, 1) : nullptr;
    if (call.args.size() != (bottom ? 2u : 1u) || text == nullptr || (bottom && hide == nullptr))
      return Drop(call, "wrong shape");
    if (text->size() > kMaxTextBytes) return Drop(call, "a text of " + std::to_string(text->size()) + " bytes");
    if (bottom) hud_.ShowPopupMessageBottom0(*text, *hide);
    else hud_.ShowPopupMessage0(*text);
    return true;
  }
  if (n == "HidePopupMessageBottom0") {
    // Returns true even when the argument check fails, as the name is still one of ours.
    if (CallHasArgs(call, 0, log_)) hud_.mBottomMessage.HideMessagePopup();
    return true;
  }
  if (n == "SetFullBall0") {
    const bool* full = CallArg<bool>(call, 0);
    if (call.args.size() != 1 || full == nullptr) return Drop(call, "wrong shape");
    hud_.SetFullBall0(*full);
    return true;
  }
  // Both halves of a dropped ball share one check, and the number must pass it before it indexes
  // the row arrays below.
  if (n == "removeBallFromList" || n == "SetBallOut0") {
    const int32_t* id = CallArg<int32_t>(call, 0);
    if (call.args.size() != 1 || id == nullptr) return Drop(call, "wrong shape");
    if (!BallNumber(*id)) return Drop(call, "no ball numbered " + std::to_string(*id));
    if (n == "removeBallFromList") {
      RemoveId(hud_.rows.PlayerBallId, *id);
      RemoveId(hud_.rows.OpponentBallId, *id);
      RemoveId(hud_.rows.NineBallId, *id);
    } else {
      hud_.rows.copies[static_cast<size_t>(*id)] = {};
      hud_.rows.isForPlayer[static_cast<size_t>(*id)].clear();
    }
    return true;
  }
  if (n == "ShowBlink0") {
    const bool* flag = CallArg<bool>(call, 0);
    const int32_t* id = CallArg<int32_t>(call, 1);
    if (call.args.size() != 2 || flag == nullptr || id == nullptr) return Drop(call, "wrong shape");
    // Pockets are 0 to 5, and -1 is let through as well.
    if (*id < -1 || *id > 5) return Drop(call, "no pocket " + std::to_string(*id));
    hud_.ShowBlink0(*flag, *id);
    return true;
  }
  if (n == "GameEnd1") {
    const int32_t* result = CallArg<int32_t>(call, 0);
    if (call.args.size() != 1 || result == nullptr) return Drop(call, "wrong shape");
    if (*result != 1 && *result != -1) return Drop(call, "a result of " + std::to_string(*result));
    // The return value is ignored: a late result is logged by MatchEnd and the call still counts
    // as handled.
    end_.GameEnd1(*result, log_);
    return true;
  }
  // An unknown name is left to the caller, without a log line.
  return false;
}

}  // namespace pool
