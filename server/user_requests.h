#pragma once
// Requests about the player's balances, friends, other players' and computer
// players' profiles, cups, wheel flags and presence (namespace UserManager),
// and the login request. Each class names its endpoint, lists its parameters
// in order, says whether it is signed, declares its reply keys and applies the
// reply in Analysis. Screens that receive a reply are held weakly: a screen
// that has gone is skipped, the game state is updated all the same.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/net_base.h"
#include "server/profile.h"
#include "server/request_context.h"

namespace pool::UserManager {

// ---- Reply records ----------------------------------------------------------------

/// A trophy (status 1 = earned) or, in a cup list, one cup won (status = cup number from 1).
struct Trophy {
  int32_t status = 0;
  void BindJson(JsonFields& f) { f("status", status); }
};
/// One owned catalogue item of a login reply (its position in the catalogue).
struct ShopItem {
  int32_t num = 0;
  void BindJson(JsonFields& f) { f("num", num); }
};
/// One boost count of a login reply; the list position is the boost type.
struct Boosts {
  int32_t quantity = 0;
  void BindJson(JsonFields& f) { f("quantity", quantity); }
};
/// A friend's presence: 0 offline, 1 online, 2 in a match.
struct Status {
  int32_t user_id = 0;
  int32_t status = 0;
  void BindJson(JsonFields& f) {
    f("user_id", user_id);
    f("status", status);
  }
};

class GetCupDetails;
class GetCupInfo;
class GetUserInfo;
class GetFriendOnlineStatus;

// ---- Screens that receive replies ---------------------------------------------------

/// The free-coin button's panel.
class FreeCoinPanel {
 public:
  virtual ~FreeCoinPanel() = default;
  virtual void FreeAddSuccessfull() = 0;
  virtual void FreeAddFailure() = 0;
};
/// The lobby's own profile panel.
class ProfilePanel {
 public:
  virtual ~ProfilePanel() = default;
  virtual void ReceiveCupList(const GetCupDetails& reply) = 0;
};
/// The profile window of any player.
class ProfileWindow {
 public:
  virtual ~ProfileWindow() = default;
  virtual void ReceiveCupList(const GetCupInfo& reply) = 0;
  virtual void GetUserInfo(const UserManager::GetUserInfo& reply) = 0;
};
/// The friends panel.
class FriendsPanel {
 public:
  virtual ~FriendsPanel() = default;
  virtual void OnOnlineStatusReceive(const GetFriendOnlineStatus& reply) = 0;
  /// `found` is null when nobody was found.
  virtual void OnSearchReceive(const Profile* found) = 0;
  /// The search got no usable reply (transport failure or an unreadable reply).
  virtual void OnSearchFailed() {}
};

// ---- Balances --------------------------------------------------------------------------

/// Adds cash on the server; the reply is the new balance. Signed.
class AddCash : public NetDataAnalysisBase {
 public:
  AddCash(RequestContext& ctx, int32_t amount);
  std::string_view endpoint() const override { return "AddCash"; }
  std::vector<std::string> allparams() const override;
  bool queuesDuplicates() const override { return true; }
  void BindJson(JsonFields& f) override;
  bool Analysis(NetIO& nio) override;

  Reported<int32_t> cash;

 private:
  RequestContext& ctx_;
  int32_t amount_;
};

/// Adds coins on the server; the reply is the new balance. Signed. `free` is 1
/// from the free-coin button, whose panel hears of success and failure.
class AddCoin : public NetDataAnalysisBase {
 public:
  AddCoin(RequestContext& ctx, int32_t amount, int32_t free, std::weak_ptr<FreeCoinPanel> panel = {});
  std::string_view endpoint() const override { return "AddCoin"; }
  std::vector<std::string> allparams() const override;
  bool queuesDuplicates() const override { return true; }
  void BindJson(JsonFields& f) override;
  bool Analysis(NetIO& nio) override;
  void Failure() override;

  Reported<int32_t> coin;

 private:
  RequestContext& ctx_;
  int32_t amount_;
  int32_t free_;
  std::weak_ptr<FreeCoinPanel> panel_;
};

/// A Facebook store payment, granted by the server. Signed.
class ProcessFBPurchase : public NetDataAnalysisBase {
 public:
  enum class ItemType { ItemCoin = 1, ItemCash = 2, ItemSpin = 3 };
  ProcessFBPurchase(RequestContext& ctx, ItemType item, int32_t amount, std::string paymentId,
                    std::string signedRequest);
  std::string_view endpoint() const override { return "ProcessFBPurchase"; }
  std::vector<std::string> allparams() const override;
  void BindJson(JsonFields& f) override;
  bool Analysis(NetIO& nio) override;

  Reported<int32_t> value;

 private:
  RequestContext& ctx_;
  ItemType item_;
  int32_t amount_;
  std::string paymentId_;
  std::string signedRequest_;
};

// ---- Friends ----------------------------------------------------------------------------

/// Adds (state 1) or removes (state 2) a friend.
class AddFriend : public NetDataAnalysisBase {
 public:
  AddFriend(int32_t friendId, int32_t state) : friendId_(friendId), state_(state) {}
  std::string_view endpoint() const override { return "AddFriend"; }
  std::vector<std::string> allparams() const override;
  bool Analysis(NetIO& nio) override;

 private:
  int32_t friendId_;
  int32_t state_;
};

/// The presence of every friend.
class GetFriendOnlineStatus : public NetDataAnalysisBase {
 public:
  explicit GetFriendOnlineStatus(std::weak_ptr<FriendsPanel> panel) : panel_(std::move(panel)) {}
  std::string_view endpoint() const override { return "GetFriendOnlineStatus"; }
  std::vector<std::string> allparams() const override { return {}; }
  void BindJson(JsonFields& f) override;
  bool Analysis(NetIO& nio) override;

  std::vector<Status> statusList{Status{}};

 private:
  std::weak_ptr<FriendsPanel> panel_;
};

/// Looks a player up by nickname or public number.
class SearchFriend : public NetDataAnalysisBase {
 public:
  SearchFriend(std::weak_ptr<FriendsPanel> panel, std::string searchText, Log& log)
      : panel_(std::move(panel)), searchText_(std::move(searchText)), log_(log) {}
  std::string_view endpoint() const override { return "SearchFriend"; }
  std::vector<std::string> allparams() const override { return {"searchTxt=" + searchText_}; }
  void BindJson(JsonFields& f) override;
  bool Analysis(NetIO& nio) override;
  void Failure() override;

  /// The player found; nothing when the reply says null.
  std::optional<Profile> searchRes{Profile{}};

 private:
  std::weak_ptr<FriendsPanel> panel_;
  std::string searchText_;
  Log& log_;
};

// ---- Profiles ---------------------------------------------------------------------------

/// The public record of a player that the profile and login replies share.
class PlayerReply : public NetDataAnalysisBase {
 public:
  void BindJson(JsonFields& f) override;

  uint32_t extid = 0;
  std::string NickName;
  int32_t Country = 0, rank = 0, level = 0, point = 0, maxPoint = 0;
  std::string avatar;
  int32_t playCnt = 0, winCnt = 0, tournamentWin = 0, tournamentCnt = 0;
  std::vector<Trophy> trophyList{Trophy{}};
};

/// A computer player's server profile.
class GetAIInfo : public PlayerReply {
 public:
  GetAIInfo(std::function<void(GetAIInfo&)> callback, int32_t aiid) : aiuser_id(aiid), callback_(std::move(callback)) {}
  std::string_view endpoint() const override { return "GetAIInfo"; }
  std::vector<std::string> allparams() const override { return {"aiid=" + std::to_string(aiuser_id)}; }
  void BindJson(JsonFields& f) override;
  bool Analysis(NetIO& nio) override;
  void Failure() override;

  /// No profile came (a failed transfer or an unreadable reply); may be empty.
  std::function<void()> onFailure;

  int32_t aiuser_id;
  int32_t cue = 0, tColor = 0, tPattern = 0, tFrame = 0;

 private:
  std::function<void(GetAIInfo&)> callback_;
};

/// Another human player's profile, for the profile window.
class GetUserInfo : public PlayerReply {
 public:
  /// `openProfileId` is the id of the player whose profile is open.
  GetUserInfo(std::weak_ptr<ProfileWindow> window, int32_t openProfileId)
      : window_(std::move(window)), openProfileId_(openProfileId) {}
  std::string_view endpoint() const override { return "GetUserInfo"; }
  std::vector<std::string> allparams() const override { return {"id=" + std::to_string(openProfileId_)}; }
  void BindJson(JsonFields& f) override;
  bool Analysis(NetIO& nio) override;

  int32_t id = 0;
  std::string avatarChksum;
  std::vector<Trophy> tournamentList{Trophy{}};

 private:
  std::weak_ptr<ProfileWindow> window_;
  int32_t openProfileId_;
};

/// Cups of a player by id: what the three cup requests below share. They
/// differ only in who receives the list.
class CupList : public NetDataAnalysisBase {
 public:
  std::string_view endpoint() const override { return "GetCupInfo"; }
  std::vector<std::string> allparams() const override { return {"id=" + std::to_string(userId_)}; }
  void BindJson(JsonFields& f) override;

  std::vector<Trophy> tournamentList{Trophy{}};

 protected:
  explicit CupList(int32_t userId) : userId_(userId) {}

 private:
  int32_t userId_;
};

/// Cups of a player, for the lobby's own profile panel (nothing sends it).
class GetCupDetails : public CupList {
 public:
  GetCupDetails(std::weak_ptr<ProfilePanel> panel, int32_t userId) : CupList(userId), panel_(std::move(panel)) {}
  bool Analysis(NetIO& nio) override;

 private:
  std::weak_ptr<ProfilePanel> panel_;
};

/// Cups of the player, for the lobby: only their count is kept.
class GetCupDetailsForMenu : public CupList {
 public:
  GetCupDetailsForMenu(RequestContext& ctx, int32_t userId) : CupList(userId), ctx_(ctx) {}
  bool Analysis(NetIO& nio) override;

 private:
  RequestContext& ctx_;
};

/// Cups of a player, for the profile window.
class GetCupInfo : public CupList {
 public:
  GetCupInfo(std::weak_ptr<ProfileWindow> window, int32_t userId) : CupList(userId), window_(std::move(window)) {}
  bool Analysis(NetIO& nio) override;

 private:
  std::weak_ptr<ProfileWindow> window_;
};

/// The four prize-wheel flags of a profile.
class GetSpinInfo : public NetDataAnalysisBase {
 public:
  /// `profile` must outlive the request (the local profile lives for the run).
  GetSpinInfo(Profile& profile, int32_t userId, Log& log) : profile_(profile), userId_(userId), log_(log) {}
  std::string_view endpoint() const override { return "GetSpin"; }
  std::vector<std::string> allparams() const override { return {"id=" + std::to_string(userId_)}; }
  void BindJson(JsonFields& f) override;
  bool Analysis(NetIO& nio) override;

  int32_t spin1 = 0, spin2 = 0, spin3 = 0, spin4 = 0;

 private:
  Profile& profile_;
  int32_t userId_;
  Log& log_;
};

// ---- Presence -------------------------------------------------------------------------

/// Whether an account is online on another device (status not 0).
class GetOnlineStatus : public NetDataAnalysisBase {
 public:
  GetOnlineStatus(std::function<void(GetOnlineStatus&)> callback, std::string username, std::string appguid)
      : callback_(std::move(callback)), username_(std::move(username)), appguid_(std::move(appguid)) {}
  std::string_view endpoint() const override { return "checkstatus"; }
  std::vector<std::string> allparams() const override {
    return {"username=" + username_, "appguid=" + appguid_};
  }
  void BindJson(JsonFields& f) override;
  bool Analysis(NetIO& nio) override;

  int32_t status = 0;

 private:
  std::function<void(GetOnlineStatus&)> callback_;
  std::string username_;
  std::string appguid_;
};

/// The bracket seat reported by the heartbeat during a running tournament match not yet lost.
struct TournamentSeat {
  int32_t pos = 0;
  int32_t t_id = 0;
};

/// The presence heartbeat: presence status (0 none, 1 menus, 2 match), launch
/// GUID and, in a tournament match, the bracket seat.
class OnlineStatus : public NetDataAnalysisBase {
 public:
  OnlineStatus(RequestContext& ctx, int32_t status, std::string appguid, std::optional<TournamentSeat> seat)
      : ctx_(ctx), status_(status), appguid_(std::move(appguid)), seat_(seat) {}
  std::string_view endpoint() const override { return "OnlineStatus"; }
  std::vector<std::string> allparams() const override;
  bool Analysis(NetIO& nio) override;
  void Failure() override;

 private:
  RequestContext& ctx_;
  int32_t status_;
  std::string appguid_;
  std::optional<TournamentSeat> seat_;
};

// ---- Login ------------------------------------------------------------------------------

/// The full profile after the account scripts accepted a login. Constructing
/// it empties the friends list to one blank prototype; the reply fills the
/// list in place.
class UserLogin : public PlayerReply {
 public:
  UserLogin(RequestContext& ctx, std::function<void(UserLogin&)> recvLogin, std::string username,
            std::string appguid, std::string bundleid, std::string bundlever);
  std::string_view endpoint() const override { return "checklogin"; }
  std::vector<std::string> allparams() const override;
  void BindJson(JsonFields& f) override;
  bool Analysis(NetIO& nio) override;

  std::string username;
  int32_t id = 0;
  int32_t coin = 0, cash = 0;
  std::string avatarChksum;
  int32_t cue = 0, tColor = 0, tPattern = 0, tFrame = 0;
  int64_t elapsed = 0;
  std::vector<ShopItem> tableColor{ShopItem{}}, tableFrame{ShopItem{}}, tablePattern{ShopItem{}},
      data_cue{ShopItem{}}, data_avatar{ShopItem{}};
  std::vector<Boosts> boosts{Boosts{}};
  std::vector<Trophy> tournamentList{Trophy{}};
  int32_t aiminid = 0, aimaxid = 0;

 private:
  RequestContext& ctx_;
  std::function<void(UserLogin&)> recvLogin_;
  std::string appguid_, bundleid_, bundlever_;
};

}  // namespace pool::UserManager
