/*
 * Takes a player from a known user id to the lobby with two game-server requests and copies the
 * server's profile into the shared GlobalInfo. CheckOnlineStatus asks whether the account is in
 * use; only status 0 leads through StartGame to the profile request, whose reply RecvLogin applies
 * before it enters the lobby. user_id and the net's usernameLogin must be set before the check
 * starts. waiting_ and attempt_ tie the steps together: they drop replies that belong to an
 * abandoned attempt, and Update ends a wait that lasts too long. Refusal, failure and time-out all
 * give the login controls back.
 */
#include "server/login.h"

#include <algorithm>
#include <charconv>

#include "core/log.h"
#include "engine/net/digest.h"
#include "server/ai_id_range.h"
#include "server/global_info.h"
#include "server/net_base.h"

namespace pool {

namespace {

// Upper limit for both point and maxPoint: a reply of 40000 is stored as 31500.
constexpr int32_t kMaxPoint = 31500;
constexpr size_t kBoostCount = 4;
constexpr size_t kTrophiesFromReply = 15;  // entry 15 of the game's 16 is not the server's
constexpr size_t kCupCount = 10;

// The checks of the two login requests also hear of a failed transfer, so the
// login gives up at once instead of waiting for its time-out.
class OnlineCheck final : public UserManager::GetOnlineStatus {
 public:
  OnlineCheck(std::function<void(GetOnlineStatus&)> callback, std::string username, std::string appguid,
              std::function<void()> failed)
      : GetOnlineStatus(std::move(callback), std::move(username), std::move(appguid)), failed_(std::move(failed)) {}
  void Failure() override { failed_(); }

 private:
  std::function<void()> failed_;
};

// Hands the reply to the base class unchanged and adds only the failure path, as OnlineCheck does
// for the first request.
class ProfileRequest final : public UserManager::UserLogin {
 public:
  ProfileRequest(RequestContext& ctx, std::function<void(UserLogin&)> recv, std::string username,
                 std::string appguid, std::string bundleid, std::string bundlever, std::function<void()> failed)
      : UserLogin(ctx, std::move(recv), std::move(username), std::move(appguid), std::move(bundleid),
                  std::move(bundlever)),
        failed_(std::move(failed)) {}
  void Failure() override { failed_(); }

 private:
  std::function<void()> failed_;
};

bool ContainsAvatar(const std::string& text) { return text.find("avatar") != std::string::npos; }

// A decimal integer of 0 or more, the whole text.
std::optional<int32_t> NonNegativeNumber(const std::string& text) {
  int32_t v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Requiring the parse to end at the last character is what tells a catalogue number from a file
  // name: "7" gives 7, while "7a" gives nothing. A number too large for 32 bits is refused through
  // ec.
  if (text.empty() || ec != std::errc() || p != text.data() + text.size() || v < 0) return std::nullopt;
  return v;
}

// The server's number is used directly as an index, so it is checked first, the sign before the
// cast to an unsigned type. One bad entry is logged and skipped, and the rest of the reply still
// counts.
void Mark(std::vector<TableItem>& list, int32_t position, PURCHASE_MODE mode, const char* what, Log& log) {
  if (position < 0 || static_cast<size_t>(position) >= list.size()) {
    log.Warning(std::string("Login reply: ") + what + " " + std::to_string(position) +
                " is not in the catalogue; skipped");
    return;
  }
  list[static_cast<size_t>(position)].purchase_mode = mode;
}

void MarkOwned(std::vector<TableItem>& list, const std::vector<UserManager::ShopItem>& owned, int32_t inUse,
               const char* what, Log& log) {
  // Owned items come first because Mark overwrites the mode: an item that is both owned and in use
  // must end as USING. An inUse of -1 means there is none and is passed over without a warning.
  for (const auto& item : owned) Mark(list, item.num, PURCHASE_MODE::BOUGHT, what, log);
  if (inUse != -1) Mark(list, inUse, PURCHASE_MODE::USING, what, log);
}

}  // namespace

// Changes only info and sends nothing. The catalogue lists must be filled before the call, since
// items are marked by position and each one beyond a list's end is skipped.
void ApplyLoginReply(const UserManager::UserLogin& reply, GlobalInfo& info, Log& log) {
  Profile& me = info.myProfile;
  me.Nickname = reply.NickName;
  info.coin = reply.coin;
  info.cash = reply.cash;
  me.user_extid = reply.extid;
  me.level = reply.level;
  me.rank = reply.rank;

  // A stored "c" + file name (an uploaded picture) carries its kind in front.
  if (ContainsAvatar(reply.avatar)) {
    // For example "cavatar5.png" is split into type "c" and name "avatar5.png". A text without
    // "avatar" in it, such as "3", stays whole and gets type "i".
    me.avatar = reply.avatar.substr(1);
    me.avatar_type = reply.avatar.substr(0, 1);
  } else {
    me.avatar = reply.avatar;
    me.avatar_type = "i";
  }
  me.avatar_chksum = reply.avatarChksum;
  if (me.rank >= 0 && static_cast<size_t>(me.rank) < Profile::rank_list.size())
    info.rankName = std::string(Profile::rank_list[static_cast<size_t>(me.rank)]);
  else
    log.Warning("Login reply: rank " + std::to_string(me.rank) + " has no title; the title is kept");

  me.point = std::min(reply.point, kMaxPoint);
  me.maxPoint = std::min(reply.maxPoint, kMaxPoint);
  me.cue_id = reply.cue;
  me.table.color_id = reply.tColor;
  me.table.frame_id = reply.tFrame;
  me.table.pattern_id = reply.tPattern;

  info.country = reply.Country == -1 ? 237 : reply.Country;
  info.playCnt = reply.playCnt;
  info.winCnt = reply.winCnt;
  info.tournamentCnt = reply.tournamentCnt;
  info.tournamentWin = reply.tournamentWin;

  for (Profile& f : info.friends)
    if (ContainsAvatar(f.avatar)) f.avatar = f.avatar.substr(1);

  MarkOwned(info.tablecolor_List, reply.tableColor, reply.tColor, "cloth colour", log);
  MarkOwned(info.tableseg_List, reply.tableFrame, reply.tFrame, "table frame", log);
  MarkOwned(info.tablepattern_List, reply.tablePattern, reply.tPattern, "cloth pattern", log);
  MarkOwned(info.cue_List, reply.data_cue, reply.cue, "cue", log);
  for (const auto& item : reply.data_avatar) Mark(info.avatar_List, item.num, PURCHASE_MODE::BOUGHT, "avatar", log);
  // Runs after the owned avatars so that USING wins. The name of an uploaded picture is not a
  // number, so no catalogue entry is marked for it.
  if (std::optional<int32_t> worn = NonNegativeNumber(reply.avatar))
    Mark(info.avatar_List, *worn, PURCHASE_MODE::USING, "avatar", log);

  // Lists shorter than the game reads are read as far as they go.
  if (reply.boosts.size() < kBoostCount)
    log.Warning("Login reply: " + std::to_string(reply.boosts.size()) + " boost counts instead of 4");
  // Entries past the fourth are ignored, and a count missing from a short reply keeps its former
  // value.
  for (size_t i = 0; i < std::min(kBoostCount, reply.boosts.size()); ++i)
    info.boosts[i] = reply.boosts[i].quantity;
  if (reply.trophyList.size() < kTrophiesFromReply)
    log.Warning("Login reply: " + std::to_string(reply.trophyList.size()) + " trophies instead of 15");
  for (size_t j = 0; j < std::min(kTrophiesFromReply, reply.trophyList.size()); ++j)
    info.trophyList[j] = reply.trophyList[j].status == 1;
  // Cleared first, so a cup the reply does not name counts as not won. The status is the cup's
  // number from 1 on: 3 sets entry 2 and 10 sets entry 9, while 0 and 11 are logged and skipped.
  info.tournamentList.assign(kCupCount, false);
  for (const auto& cup : reply.tournamentList) {
    if (cup.status >= 1 && static_cast<size_t>(cup.status) <= kCupCount)
      info.tournamentList[static_cast<size_t>(cup.status - 1)] = true;
    else
      log.Warning("Login reply: cup " + std::to_string(cup.status) + " does not exist; skipped");
  }
}

// net and ctx are kept as references, and the requests sent later hold a pointer to this object,
// so the two must outlive the Login and the Login its open requests.
Login::Login(Net& net, RequestContext& ctx, Hooks hooks, std::string appguid, std::string bundleid,
             std::string bundlever)
    : net_(net), ctx_(ctx), hooks_(std::move(hooks)), appguid_(std::move(appguid)), bundleid_(std::move(bundleid)),
      bundlever_(std::move(bundlever)) {}

void Login::CheckOnlineStatus() {
  waiting_ = true;
  waited_ = 0;
  // Each attempt gets its own number, which its callbacks carry along. If a second attempt starts
  // while the first reply is still on its way, that reply compares 1 with 2 and is dropped.
  const uint64_t attempt = ++attempt_;
  net_.SendMsg(std::make_unique<OnlineCheck>(
      [this, attempt](UserManager::GetOnlineStatus& reply) {
        if (attempt == attempt_ && waiting_) RecvOnlineCheck(reply);
      },
      net_.usernameLogin, appguid_,
      [this, attempt] {
        if (attempt == attempt_ && waiting_) GiveUp();
      }));
}

// On status 0 waiting_ stays true, so the time-out started in CheckOnlineStatus covers both
// requests together and is not restarted for the second. The user id goes into the profile first
// because RecvLogin reads it from there.
void Login::RecvOnlineCheck(const UserManager::GetOnlineStatus& reply) {
  if (reply.status != 0) {
    waiting_ = false;
    if (hooks_.releaseLoginControls) hooks_.releaseLoginControls();
    if (hooks_.popupMessage) hooks_.popupMessage(kAlreadySignedIn);
    return;
  }
  ctx_.info.myProfile.user_id = user_id;
  StartGame();
  ctx_.log.Debug("Logged in");
}

void Login::StartGame() {
  // Copies the running number without raising it, since the profile request belongs to the same
  // attempt as the check.
  const uint64_t attempt = attempt_;
  net_.SendMsg(std::make_unique<ProfileRequest>(
      ctx_,
      [this, attempt](UserManager::UserLogin& reply) {
        if (attempt == attempt_ && waiting_) RecvLogin(reply);
      },
      net_.usernameLogin, appguid_, bundleid_, bundlever_,
      [this, attempt] {
        if (attempt == attempt_ && waiting_) GiveUp();
      }));
}

void Login::RecvLogin(UserManager::UserLogin& reply) {
  // Ends the wait before anything else, so neither Update nor a late failure can give up a login
  // that has succeeded.
  waiting_ = false;
  GlobalInfo& info = ctx_.info;
  ApplyLoginReply(reply, info, ctx_.log);
  Profile& me = info.myProfile;

  net_.SendMsg(std::make_unique<UserManager::GetSpinInfo>(me, me.user_id, ctx_.log));
  GetAiPlayerIdBasedOnLevel(info);

  // An uploaded picture cached here but changed since on the server is stale.
  if (me.avatar_type == "c" && hooks_.loadAvatarFile) {
    if (std::optional<std::vector<uint8_t>> png = hooks_.loadAvatarFile(me.avatar)) {
      std::string bytes(png->begin(), png->end());
      // The checksum is the Base64 text of the file's SHA-1. Without a cached file there is
      // nothing to compare, and a matching file is kept.
      if (net::Base64Encode(net::Sha1(bytes)) != me.avatar_chksum && hooks_.deleteAvatarFile)
        hooks_.deleteAvatarFile(me.avatar);
    }
  }
  // The sign-in road and the picture's kind must agree: a Facebook player whose stored picture is
  // of kind "c" keeps it. The file is saved before the upload, which is given only its name.
  const bool facebookPicture = me.type == static_cast<int32_t>(Profile::ProfileType::Facebook) && me.avatar_type == "f";
  const bool googlePicture = me.type == static_cast<int32_t>(Profile::ProfileType::Google) && me.avatar_type == "g";
  if (facebookPicture || googlePicture) {
    if (hooks_.saveAvatarFile) hooks_.saveAvatarFile(me.avatar, me.avatar_tex);
    if (hooks_.uploadAvatar) hooks_.uploadAvatar(me.avatar);
  }

  // The logged-in flag is set before the heartbeat starts and the lobby opens, so both begin with
  // the login in force. With no makeHeartbeat hook no heartbeat is started.
  if (hooks_.setLoggedIn) hooks_.setLoggedIn();
  if (hooks_.makeHeartbeat) net_.StartOnlineStatus(hooks_.makeHeartbeat);
  if (hooks_.freeCoinSetTime) hooks_.freeCoinSetTime();
  if (hooks_.enterLobby) hooks_.enterLobby();
  ctx_.log.Debug("USER ID " + std::to_string(me.user_id));
  if (hooks_.setOfferWallUserId) hooks_.setOfferWallUserId(std::to_string(me.user_id));
}

// Only checks that both inputs are filled and passes them to onLogin; when both are empty the
// e-mail text is shown.
void Login::LoginWithGameAccount(const std::string& email, const std::string& password) {
  if (!email.empty() && !password.empty()) {
    if (hooks_.onLogin) hooks_.onLogin(email, password);
    return;
  }
  if (hooks_.popupMessage)
    hooks_.popupMessage(email.empty() ? "Please input your email address" : "Please input your Password");
}

void Login::OnCreateAccount() {
  if (hooks_.loadScene) hooks_.loadScene("CreateAccount");
}

// dt is in seconds. Outside a login the call does nothing, so it can run every frame.
void Login::Update(double dt) {
  if (!waiting_) return;
  waited_ += dt;
  // A small tolerance: 1000 frames of 0.02 s must make exactly 20 s.
  if (waited_ + 1e-9 >= kReplyTimeoutSeconds) GiveUp();
}

void Login::GiveUp() {
  waiting_ = false;
  // Raising the number makes callbacks still on their way stale, so a late reply cannot log the
  // player in after the popup has said there is no connection.
  ++attempt_;
  ctx_.log.Warning("Login: the game server did not answer the login; given up");
  if (hooks_.releaseLoginControls) hooks_.releaseLoginControls();
  if (hooks_.popupMessage) hooks_.popupMessage(kNoConnection);
}

}  // namespace pool
