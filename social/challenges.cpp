/*
 * Carries a friend challenge through the room list: a stake card encodes the stake and the rules
 * in the name of a two-player room, and the challenged device finds that name by polling, decodes
 * it and joins the same room. Both sides write the match setup into shared engine contexts before
 * they ask the room manager for the room, so it is in place when the match begins.
 * FriendChallengeState records which side this device is on, and the check installed at the end
 * reads it when an opponent's profile arrives.
 */
#include "social/challenges.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/room/room_protocol.h"
#include "engine/text/localization.h"
#include "engine/ui/widgets.h"
#include "match/match_table.h"
#include "match/room_manager.h"
#include "server/avatar_name.h"
#include "server/game_type.h"
#include "server/global_info.h"
#include "social/avatar_pictures.h"
#include "social/social_ports.h"

namespace pool {
namespace {

void Click(Engine& e) { e.Context<SocialPorts>().Click(); }

// Tolerates an unset object and skips the call when the flag already matches, so the poll can ask
// for the same state again and again without setting it anew.
void Show(SceneObject* o, bool on) {
  if (o != nullptr && o->activeFlag() != on) o->SetActive(on);
}

RoomManager* Rooms(Engine& e) { return RoomManagerComponent::Find(e); }

void NotEnoughCoins(Engine& e) {
  if (const SocialPorts& ports = e.Context<SocialPorts>(); ports.notEnoughCoins) ports.notEnoughCoins();
}

// The stake and the rules of the coming friend match, on either side.
void SetMatch(Engine& e, int32_t tier, const Bet& bet, bool guideLines, int mode) {
  GlobalInfo& info = e.Context<GlobalInfo>();
  info.game_type = static_cast<int32_t>(GameType::FriendMatch);
  info.bet_index = tier;
  info.curBet = bet;
  info.showGuideLines = guideLines;
  if (const SocialPorts& ports = e.Context<SocialPorts>(); ports.setGameMode) ports.setGameMode(mode);
  ShotSettings& next = e.Context<NextMatch>().settings;
  // Mode 1 gets the nine-ball table; any other number, 0 included, gets the eight-ball one.
  next.setup = mode == 1 ? TableSetup::NineBall() : TableSetup::EightBall();
  // NextMatch is shared, so both flags are written here rather than left as an earlier match set
  // them.
  next.computerOpponent = false;
  next.hotSeat = false;
}

// Nicknames can repeat, so a mismatched picture moves on to the next friend instead of ending the
// search. With two friends called Ace, ids 7 and 9, the avatar "avatar_9" skips the first and
// matches the second. An avatar without that prefix matches on the nickname alone.
bool IsFriend(const GlobalInfo& info, const std::string& nickname, const std::string& avatar) {
  for (const Profile& f : info.friends) {
    if (f.Nickname != nickname) continue;
    // An uploaded picture names its owner: it must be that friend's.
    if (avatar.rfind("avatar_", 0) == 0 && avatar != "avatar_" + std::to_string(f.user_id)) continue;
    return true;
  }
  return false;
}

}  // namespace

// ---- MatchWithFriend -------------------------------------------------------------------------

MatchWithFriend* MatchWithFriend::instance(Engine& engine) { return engine.Context<Statics>().instance; }

void MatchWithFriend::OnCreate() { engine().Context<Statics>().instance = this; }

// Clears the pointer only while it still names this panel; a newer panel that has registered since
// stays reachable.
void MatchWithFriend::OnRemove() {
  if (engine().Context<Statics>().instance == this) engine().Context<Statics>().instance = nullptr;
}

void MatchWithFriend::ShowMatchWithFriendPannel() {
  if (panel != nullptr) {
    // Zeroed before the panel turns active, so it does not flash at its old size; Scale then takes
    // this 0 as its starting point.
    panel->transform().localScale = {0, 0, 1};
    panel->SetActive(true);
  }
  StartRoutine(Scale(1, false));
  if (firstPage) firstPage();
}

void MatchWithFriend::CloseMatchWithFriendPannel() { StartRoutine(Scale(0, true)); }

// Moves linearly from the present scale to the target, by a fixed step per frame rather than by
// elapsed time, so the duration follows the frame rate (about 24 frames). Opening from 0 to 1, the
// frame at t = 0.1 shows a scale of 0.2.
Routine MatchWithFriend::Scale(float to, bool hideAfter) {
  if (panel == nullptr) co_return;
  const float from = panel->transform().localScale.x;
  for (float t = 0.02f; t < 0.5f; t += 0.02f) {
    const float s = from + (to - from) * (t / 0.5f);
    panel->transform().localScale = {s, s, 1};
    co_await NextFrame();
  }
  // The loop ends before t reaches 0.5, so the exact target is set here.
  panel->transform().localScale = {to, to, 1};
  if (hideAfter) panel->SetActive(false);
}

// Countdown only draws the seconds and TimeOut alone ends the challenge; they start together so
// that the text and the deadline cover the same wait.
void MatchWithFriend::StartCoroutinesFor() {
  // A second press restarts the wait instead of running two.
  if (countdown_ != 0) StopRoutine(countdown_);
  if (timeout_ != 0) StopRoutine(timeout_);
  countdown_ = StartRoutine(Countdown());
  timeout_ = StartRoutine(TimeOut());
}

Routine MatchWithFriend::Countdown() {
  // The label is written after each second has passed, so it runs from 9 down to 0 and keeps its
  // earlier text for the first second.
  for (int counter = kWaitSeconds; counter > 0;) {
    co_await Wait(1);
    --counter;
    if (timerText != nullptr) timerText->text = text::Localize(engine(), "Wait") + " " + std::to_string(counter);
  }
}

Routine MatchWithFriend::TimeOut() {
  Show(timerPopup, true);
  co_await Wait(static_cast<float>(kWaitSeconds));
  if (RoomManager* rooms = Rooms(engine())) rooms->LeftRoom();
  // With active off, the profile check stops holding later rooms to this challenge's friend.
  engine().Context<FriendChallengeState>().active = false;
  Show(timerPopup, false);
}

// ---- FriendChallengeButton ---------------------------------------------------------------------

void FriendChallengeButton::OnActivate() {
  Show(firstPage, true);
  Show(rulePage, false);
}

// The amounts become floats, which hold whole numbers exactly up to 16,777,216.
Bet FriendChallengeButton::SetMyBet() {
  setBet = Bet(static_cast<float>(betIndex), static_cast<float>(mBetAmount), static_cast<float>(mPrizeAmount), mRules,
               mCall8Ball, mCallAllShots, mCall9Ball);
  return setBet;
}

// The coin, service and name-length tests all come before the wait, the match setup and the
// challenge state, so a refused press leaves those untouched.
void FriendChallengeButton::ChallangeButton() {
  Engine& e = engine();
  MatchWithFriend* stake = MatchWithFriend::instance(e);
  GlobalInfo& info = e.Context<GlobalInfo>();
  // Bet indexes count from 1 and coinsForBet from 0: index 3 reads entry 2, and 0 or less falls
  // back to entry 0. An index past the list asks for 0 coins.
  const size_t slot = static_cast<size_t>(std::max(betIndex - 1, 0));
  const int32_t needed = stake != nullptr && slot < stake->coinsForBet.size() ? stake->coinsForBet[slot] : 0;
  if (info.coin < needed) {
    NotEnoughCoins(e);
    return;
  }
  RoomManager* rooms = Rooms(e);
  if (stake == nullptr || rooms == nullptr || stake->friendUser_Id.empty()) {
    e.log().Warning("challenge: no stake panel, room service or friend; nothing sent");
    return;
  }
  Click(e);
  Challenge c;
  c.friendUser_Id = stake->friendUser_Id;
  c.level = info.myProfile.level;
  // The avatar travels inside the room name, so one that fails the name check is sent as "0".
  c.avatar = IsSafeAvatarName(info.myProfile.avatar) ? info.myProfile.avatar : "0";
  c.nickname = info.myProfile.Nickname;
  c.gameMode = gameMode;
  c.cityName = cityName;
  c.betIndex = betIndex;
  c.mBetAmount = mBetAmount;
  c.mPrizeAmount = mPrizeAmount;
  c.mRules = mRules;
  c.mCall8Ball = mCall8Ball;
  c.mCallAllShots = mCallAllShots;
  c.mCall9Ball = mCall9Ball;
  c.showGuideLine = showGuideLine;
  const std::string name = ChallengeRoomName(c);
  if (name.size() > room::kMaxRoomNameBytes) {
    // The room service refuses longer names; the friend would wait for nothing.
    e.log().Warning("challenge: the room name is longer than the room service takes; nothing sent");
    if (const SocialPorts& ports = e.Context<SocialPorts>(); ports.popupMessage)
      ports.popupMessage("Your nickname is too long for a challenge.");
    return;
  }
  stake->StartCoroutinesFor();
  SetMatch(e, betIndex, SetMyBet(), showGuideLine, gameMode);
  FriendChallengeState& state = e.Context<FriendChallengeState>();
  // Written before the room is requested, so the expected friend is known when somebody joins. The
  // nickname stays empty because on this side the check compares the user id alone.
  state = FriendChallengeState{stake->friendUser_Id, "", true, true};
  rooms->CreateRoom(name, 2);
}

void FriendChallengeButton::ShowRules() {
  showingRule = true;
  StartRoutine(Flip(true));
}

void FriendChallengeButton::HideRules() {
  if (!showingRule) return;
  showingRule = false;
  StartRoutine(Flip(false));
}

// Both the show and the hide press use this; toRules names the face that is up at the end.
Routine FriendChallengeButton::Flip(bool toRules) {
  // A quarter turn about the vertical axis, the faces swapped edge-on, and back.
  for (float t = 0.02f; t <= 0.5f; t += 0.02f) {
    object().transform().localScale.x = 1 - t / 0.5f;
    co_await NextFrame();
  }
  // The card has shrunk to about zero width by now, so the change of faces is not seen.
  co_await Wait(0.4f);
  Show(firstPage, !toRules);
  Show(rulePage, toRules);
  for (float t = 0.02f; t <= 0.5f; t += 0.02f) {
    object().transform().localScale.x = t / 0.5f;
    co_await NextFrame();
  }
  // Repeated additions of 0.02 may not land on 0.5 exactly, so the full width is set outright.
  object().transform().localScale.x = 1;
}

// ---- RequestChallenge -----------------------------------------------------------------------------

RequestChallenge* RequestChallenge::instance(Engine& engine) { return engine.Context<Statics>().instance; }

void RequestChallenge::OnFirstFrame() {
  engine().Context<Statics>().instance = this;
  Show(challengeBtn, false);
  StartRoutine(Poll());
}

void RequestChallenge::OnRemove() {
  if (engine().Context<Statics>().instance == this) engine().Context<Statics>().instance = nullptr;
}

// Returns the first match in list order. Nothing removes an entry from refused_, so a refused name
// stays skipped for as long as this component lives.
std::optional<std::string> RequestChallenge::FindChallengeRoom() {
  RoomManager* rooms = Rooms(engine());
  if (rooms == nullptr) return std::nullopt;
  const GlobalInfo& info = engine().Context<GlobalInfo>();
  const std::string me = std::to_string(info.myProfile.user_id);
  for (const room::RoomListing& r : rooms->client().roomList()) {
    // A full room has no place left to join, and comparing the addressed id first spares decoding
    // the challenges meant for others.
    if (r.players >= r.playerLimit || ChallengedUserId(r.name) != me) continue;
    if (std::find(refused_.begin(), refused_.end(), r.name) != refused_.end()) continue;
    std::string why;
    std::optional<Challenge> c = ReadChallengeRoom(r.name, &why);
    if (c && !IsFriend(info, c->nickname, c->avatar)) why = "it is not from a friend";
    if (!c || !why.empty()) {
      engine().log().Warning("challenge: a room addressed to this player is ignored: " + why);
      refused_.push_back(r.name);
      continue;
    }
    return r.name;
  }
  return std::nullopt;
}

Routine RequestChallenge::Poll() {
  for (;;) {
    std::optional<std::string> room = FindChallengeRoom();
    if (room && *room != declined_) {
      // Filled again only for another room: a refill deletes and downloads the picture.
      if (*room != roomName || !challengeBtn || !challengeBtn->activeFlag()) {
        engine().log().Info(*room);
        if (ShowIcon(*room)) Show(challengeBtn, true);
      }
    } else {
      Show(challengeBtn, false);
      // Once no room is found the refusal is forgotten, so a later room with the same name can be
      // offered.
      if (!room) declined_.clear();
    }
    co_await Wait(kPollSeconds);
  }
}

bool RequestChallenge::ShowIcon(const std::string& name) {
  std::optional<Challenge> c = ReadChallengeRoom(name);
  if (!c) return false;
  // Compared before roomName is overwritten; afterwards every room would look like the same one
  // and the old picture would never be deleted.
  const bool sameRoom = name == roomName;
  roomName = name;
  shown = c;
  if (LevelNum != nullptr) LevelNum->text = std::to_string(c->level);
  if (starImage != nullptr) starImage->sprite = engine().Context<SocialPorts>().LobbyStar(c->level);
  if (userName != nullptr) userName->text = c->nickname + "\n is challenging you \n" + c->cityName + "!";
  AvatarPictures& pictures = AvatarPictures::Of(engine());
  const bool custom = IsCustomAvatarName(c->avatar);
  Show(Avatar ? &Avatar->object() : nullptr, !custom);
  Show(CustomAvatar ? &CustomAvatar->object() : nullptr, custom);
  if (custom && CustomAvatar != nullptr) {
    // The challenger's current picture, fetched afresh once a room.
    if (!sameRoom) pictures.DeleteTextureFile(c->avatar);
    pictures.LoadAvatarSprite(c->avatar, *CustomAvatar);
  } else if (!custom && Avatar != nullptr) {
    pictures.LoadAvatarSprite(c->avatar, *Avatar);
  }
  return true;
}

// Takes the same fields in the same order as the stake card's SetMyBet, so both devices play for
// the same stake. With nothing shown it gives a default Bet.
Bet RequestChallenge::SetMyBet() const {
  if (!shown) return {};
  return Bet(static_cast<float>(shown->betIndex), static_cast<float>(shown->mBetAmount),
             static_cast<float>(shown->mPrizeAmount), shown->mRules, shown->mCall8Ball, shown->mCallAllShots,
             shown->mCall9Ball);
}

void RequestChallenge::OnClickAccept() {
  Engine& e = engine();
  if (!shown) return;
  GlobalInfo& info = e.Context<GlobalInfo>();
  // The fee as the coin test reads it (a fee past 32 bits is never affordable).
  counAnount = shown->mBetAmount > INT32_MAX ? INT32_MAX : static_cast<int32_t>(shown->mBetAmount);
  // Compared with the full fee, not the capped copy: a fee of 3,000,000,000 capped to
  // 2,147,483,647 would pass for a player holding exactly that many coins.
  if (info.coin < shown->mBetAmount) {
    Show(challengeBtn, false);
    NotEnoughCoins(e);
    return;
  }
  RoomManager* rooms = Rooms(e);
  if (rooms == nullptr) return;
  setBet = SetMyBet();
  SetMatch(e, shown->betIndex, setBet, shown->showGuideLine, shown->gameMode);
  // The user id stays empty because with challenger false the check goes by the friend list
  // instead.
  e.Context<FriendChallengeState>() = FriendChallengeState{"", shown->nickname, false, true};
  rooms->JoinRoom(roomName);
}

void RequestChallenge::closeRequestPopup() {
  Show(challengeBtn, false);
  // Kept hidden while that room stays listed.
  declined_ = roomName;
}

// ---- The room manager's check -----------------------------------------------------------------

void InstallFriendMatchCheck(Engine& engine) {
  RoomManager* rooms = Rooms(engine);
  if (rooms == nullptr) return;
  FriendChallengeState& state = engine.Context<FriendChallengeState>();
  GlobalInfo& info = engine.Context<GlobalInfo>();
  // The references lead into the engine's contexts, so the hook sees the state and the friend list
  // as they are when a profile arrives, and it must not outlive them.
  rooms->hooks.acceptFriendProfile = [&state, &info](int32_t userId, const std::string& nickname) {
    if (!state.active) return true;  // a friend match not started from these screens
    if (state.challenger) return std::to_string(userId) == state.challengedUserId;
    // The id and the nickname must belong to the same friend; a match of one half is not enough.
    for (const Profile& f : info.friends)
      if (f.user_id == userId && f.Nickname == nickname) return true;
    return false;
  };
}

}  // namespace pool
