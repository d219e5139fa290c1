/*
 * Turns account requests into ordered "key=value" strings and carries the server's replies back
 * into the game. BindJson ties reply keys to members, ReadJsonValue reads the reply into them, and
 * Analysis then hands the result to the game state, a screen or a callback. The read has to come
 * first: after an unreadable reply no balance is changed and no success handler runs.
 * RequestContext, Log and the wheel's Profile are held by plain reference, so they must outlive
 * the requests that use them.
 */
#include "server/user_requests.h"

#include "core/log.h"
#include "server/global_info.h"
#include "server/profile_json.h"

namespace pool::UserManager {
namespace {

// The int64_t parameter takes the int32_t members without loss; Item("value", 500) gives
// "value=500".
std::string Item(const char* name, int64_t value) { return std::string(name) + "=" + std::to_string(value); }

}  // namespace

// ---- AddCash -----------------------------------------------------------------------------

AddCash::AddCash(RequestContext& ctx, int32_t amount) : ctx_(ctx), amount_(amount) { sec = true; }

std::vector<std::string> AddCash::allparams() const { return {Item("value", amount_)}; }

void AddCash::BindJson(JsonFields& f) {
  NetDataAnalysisBase::BindJson(f);
  // Reported keeps presence apart from the value, so Analysis can store a true balance of 0, which
  // a bare int32_t could not tell from a missing key.
  f("cash", cash);
}

bool AddCash::Analysis(NetIO& nio) {
  if (!nio.ReadJsonValue(*this)) return true;
  // The reply is the new balance; without it the balance stays as it was.
  if (cash.present) ctx_.info.cash = cash.value;
  ctx_.RefreshCurrencyBar();
  return true;
}

// ---- AddCoin -----------------------------------------------------------------------------

AddCoin::AddCoin(RequestContext& ctx, int32_t amount, int32_t free, std::weak_ptr<FreeCoinPanel> panel)
    : ctx_(ctx), amount_(amount), free_(free), panel_(std::move(panel)) {
  sec = true;
}

std::vector<std::string> AddCoin::allparams() const { return {Item("value", amount_), Item("free", free_)}; }

void AddCoin::BindJson(JsonFields& f) {
  NetDataAnalysisBase::BindJson(f);
  f("coin", coin);
}

bool AddCoin::Analysis(NetIO& nio) {
  if (!nio.ReadJsonValue(*this)) return true;
  // The balance is replaced, not added to: with 300 coins in hand, a reply of 800 to a request for
  // 500 stores 800. It is set before the bar and the panel are called, so both can already read
  // the new amount.
  if (coin.present) ctx_.info.coin = coin.value;
  ctx_.RefreshCurrencyBar();
  // lock() keeps the panel alive for the length of the call; the constructor's default empty
  // pointer gives null and is passed over.
  if (auto panel = panel_.lock()) panel->FreeAddSuccessfull();
  return true;
}

void AddCoin::Failure() {
  if (auto panel = panel_.lock()) panel->FreeAddFailure();
}

// ---- ProcessFBPurchase ---------------------------------------------------------------------

ProcessFBPurchase::ProcessFBPurchase(RequestContext& ctx, ItemType item, int32_t amount, std::string paymentId,
                                     std::string signedRequest)
    : ctx_(ctx), item_(item), amount_(amount), paymentId_(std::move(paymentId)), signedRequest_(std::move(signedRequest)) {
  sec = true;
}

std::vector<std::string> ProcessFBPurchase::allparams() const {
  // The enumerator travels as its number, so ItemCash is sent as "item=2"; renumbering ItemType
  // would change what the server is told.
  return {Item("item", static_cast<int>(item_)), Item("value", amount_), "paymentId=" + paymentId_,
          "signedRequest=" + signedRequest_};
}

void ProcessFBPurchase::BindJson(JsonFields& f) {
  NetDataAnalysisBase::BindJson(f);
  f("value", value);
}

bool ProcessFBPurchase::Analysis(NetIO& nio) {
  if (!nio.ReadJsonValue(*this)) return true;
  if (value.present) {
    // The reply uses one key for either balance, so item_ decides where it goes. ItemCoin with a
    // value of 5000 sets coin to 5000 and leaves cash alone; ItemSpin matches neither branch and
    // changes no balance.
    if (item_ == ItemType::ItemCash) ctx_.info.cash = value.value;
    if (item_ == ItemType::ItemCoin) ctx_.info.coin = value.value;
  }
  ctx_.RefreshCurrencyBar();
  return true;
}

// ---- Friends ---------------------------------------------------------------------------------

std::vector<std::string> AddFriend::allparams() const { return {Item("id", friendId_), Item("state", state_)}; }

bool AddFriend::Analysis(NetIO& nio) {
  // This class binds no reply keys of its own and the result of the read is not used; the local
  // friends list is not changed here.
  nio.ReadJsonValue(*this);
  return true;
}

void GetFriendOnlineStatus::BindJson(JsonFields& f) {
  NetDataAnalysisBase::BindJson(f);
  f("statusList", statusList);
}

bool GetFriendOnlineStatus::Analysis(NetIO& nio) {
  if (!nio.ReadJsonValue(*this)) return true;
  if (auto panel = panel_.lock()) panel->OnOnlineStatusReceive(*this);
  return true;
}

void SearchFriend::BindJson(JsonFields& f) {
  NetDataAnalysisBase::BindJson(f);
  f("searchRes", searchRes);
}

bool SearchFriend::Analysis(NetIO& nio) {
  if (!nio.ReadJsonValue(*this)) {
    // Without this the panel's spinner would stay and no further search could start.
    if (auto panel = panel_.lock()) panel->OnSearchFailed();
    return true;
  }
  if (auto panel = panel_.lock()) {
    log_.Debug(nio.msg);
    // The pointer aims into this request's own member, so a panel that wants to keep the profile
    // must copy it while the request still exists.
    panel->OnSearchReceive(searchRes ? &*searchRes : nullptr);
  }
  return true;
}

void SearchFriend::Failure() {
  if (auto panel = panel_.lock()) panel->OnSearchFailed();
}

// ---- Profiles -----------------------------------------------------------------------------------

void PlayerReply::BindJson(JsonFields& f) {
  // GetAIInfo, GetUserInfo and UserLogin call this binder before adding their own keys, so a key
  // added or renamed here changes all three replies.
  NetDataAnalysisBase::BindJson(f);
  f("extid", extid);
  f("NickName", NickName);
  f("Country", Country);
  f("rank", rank);
  f("level", level);
  f("point", point);
  f("maxPoint", maxPoint);
  f("avatar", avatar);
  f("playCnt", playCnt);
  f("winCnt", winCnt);
  f("tournamentWin", tournamentWin);
  f("tournamentCnt", tournamentCnt);
  f("trophyList", trophyList);
}

void GetAIInfo::BindJson(JsonFields& f) {
  PlayerReply::BindJson(f);
  // aiuser_id starts as the id asked for and is bound to the reply as well. allparams reads the
  // same member, so parameters built after the read would carry the id the server sent.
  f("aiuser_id", aiuser_id);
  f("cue", cue);
  f("tColor", tColor);
  f("tPattern", tPattern);
  f("tFrame", tFrame);
}

bool GetAIInfo::Analysis(NetIO& nio) {
  if (!nio.ReadJsonValue(*this)) {
    // One Analysis call runs either onFailure or callback_, not both. Each is tested first because
    // calling an empty std::function throws.
    if (onFailure) onFailure();
    return true;
  }
  if (callback_) callback_(*this);
  return true;
}

void GetAIInfo::Failure() {
  if (onFailure) onFailure();
}

void GetUserInfo::BindJson(JsonFields& f) {
  PlayerReply::BindJson(f);
  f("id", id);
  f("avatarChksum", avatarChksum);
  f("tournamentList", tournamentList);
}

bool GetUserInfo::Analysis(NetIO& nio) {
  if (!nio.ReadJsonValue(*this)) return true;
  if (auto window = window_.lock()) window->GetUserInfo(*this);
  return true;
}

void CupList::BindJson(JsonFields& f) {
  NetDataAnalysisBase::BindJson(f);
  f("tournamentList", tournamentList);
}

bool GetCupDetails::Analysis(NetIO& nio) {
  if (!nio.ReadJsonValue(*this)) return true;
  if (auto panel = panel_.lock()) panel->ReceiveCupList(*this);
  return true;
}

bool GetCupDetailsForMenu::Analysis(NetIO& nio) {
  if (!nio.ReadJsonValue(*this)) return true;
  // Only the length of the list matters: three cups give {0, 0, 0}, and the status numbers that
  // were read are dropped.
  if (ctx_.setCupStatus) ctx_.setCupStatus(std::vector<int32_t>(tournamentList.size(), 0));
  return true;
}

bool GetCupInfo::Analysis(NetIO& nio) {
  if (!nio.ReadJsonValue(*this)) return true;
  if (auto window = window_.lock()) window->ReceiveCupList(*this);
  return true;
}

void GetSpinInfo::BindJson(JsonFields& f) {
  NetDataAnalysisBase::BindJson(f);
  f("spin1", spin1);
  f("spin2", spin2);
  f("spin3", spin3);
  f("spin4", spin4);
}

bool GetSpinInfo::Analysis(NetIO& nio) {
  if (!nio.ReadJsonValue(*this)) return true;
  // The four flags are passed on together, in wheel order; after an unreadable reply this line is
  // not reached and the profile keeps the flags it had.
  profile_.SetSpinInfo(spin1, spin2, spin3, spin4, log_);
  return true;
}

// ---- Presence ---------------------------------------------------------------------------------------

void GetOnlineStatus::BindJson(JsonFields& f) {
  NetDataAnalysisBase::BindJson(f);
  f("status", status);
}

bool GetOnlineStatus::Analysis(NetIO& nio) {
  if (!nio.ReadJsonValue(*this)) return true;
  // A status of 0 means not online elsewhere and is also the member's starting value, so the
  // callback must not run on a reply that could not be read.
  if (callback_) callback_(*this);
  return true;
}

// The list has four entries in every case, which keeps the positions fixed. A seat with pos 3 and
// t_id 17 ends it with "tpos=3" and "tid=17".
std::vector<std::string> OnlineStatus::allparams() const {
  // Outside a running tournament match the two seat entries stay, empty.
  return {Item("status", status_), "appguid=" + appguid_, seat_ ? Item("tpos", seat_->pos) : std::string(),
          seat_ ? Item("tid", seat_->t_id) : std::string()};
}

bool OnlineStatus::Analysis(NetIO& nio) {
  if (!nio.ReadJsonValue(*this)) return true;
  // The heartbeat doubles as a connection check: a readable reply reports true here, and Failure
  // reports false.
  if (ctx_.serverReachable) ctx_.serverReachable(true);
  return true;
}

void OnlineStatus::Failure() {
  if (ctx_.serverReachable) ctx_.serverReachable(false);
}

// ---- Login ---------------------------------------------------------------------------------------------

UserLogin::UserLogin(RequestContext& ctx, std::function<void(UserLogin&)> recvLogin, std::string username_,
                     std::string appguid, std::string bundleid, std::string bundlever)
    : username(std::move(username_)),
      ctx_(ctx),
      recvLogin_(std::move(recvLogin)),
      appguid_(std::move(appguid)),
      bundleid_(std::move(bundleid)),
      bundlever_(std::move(bundlever)) {
  // The reply's friends go straight into the game state, filled over one blank prototype.
  ctx_.info.friends.assign(1, Profile{});
}

std::vector<std::string> UserLogin::allparams() const {
  return {"username=" + username, "appguid=" + appguid_, "bundleid=" + bundleid_, "bundlever=" + bundlever_};
}

void UserLogin::BindJson(JsonFields& f) {
  PlayerReply::BindJson(f);
  f("id", id);
  f("coin", coin);
  f("cash", cash);
  f("avatarChksum", avatarChksum);
  f("cue", cue);
  f("tColor", tColor);
  f("tPattern", tPattern);
  f("tFrame", tFrame);
  f("elapsed", elapsed);
  f("tableColor", tableColor);
  f("tableFrame", tableFrame);
  f("tablePattern", tablePattern);
  f("data_cue", data_cue);
  f("data_avatar", data_avatar);
  f("boosts", boosts);
  f("tournamentList", tournamentList);
  // This key is bound to the game state itself, not to a member, so the friends are already in
  // place when recvLogin_ runs. The other keys stay in this object for the callback to apply.
  f("friends", ctx_.info.friends);
  f("aiminid", aiminid);
  f("aimaxid", aimaxid);
}

bool UserLogin::Analysis(NetIO& nio) {
  if (!nio.ReadJsonValue(*this)) return true;
  // The callback gets the request by reference and must copy whatever it needs beyond the
  // request's life.
  if (recvLogin_) recvLogin_(*this);
  return true;
}

}  // namespace pool::UserManager
