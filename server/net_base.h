#pragma once
// The request hub: every call of the game server's API is a request object
// handed to `SendMsg`. The hub turns it into one GET address (parameters joined
// by "&", the checksum of a signed request, "userId" last), keeps it in a table
// of pending requests keyed by that full address, polls the transfers once a
// frame in `RecvMsg` and hands each finished one to its request: `Analysis`
// with the reply, or `Failure` after a transport error. Main thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/http.h"
#include "server/json_analysis.h"
#include "server/net_settings.h"

namespace pool {

class Log;

/// One request's address and query while it is sent, or one reply.
class NetIO {
 public:
  /// A sending wrapper: `url` is the endpoint address, `msg` starts empty.
  explicit NetIO(std::string url) : url(std::move(url)) {}
  /// A reply wrapper over the reply body, with its filler.
  NetIO(std::string url, std::string body, Log* log)
      : url(std::move(url)), msg(std::move(body)), jsonAnalysis(std::make_unique<JsonAnalysis>(msg, log)) {}

  std::string url;
  std::string msg;
  std::unique_ptr<JsonAnalysis> jsonAnalysis;

  /// Appends one "name=value" item, after an "&" unless `msg` is empty. The
  /// value (after the first "=") is percent-encoded, so that no value can add
  /// or change parameters; an empty item still adds its "&".
  void AddParam(std::string_view item);

  /// Fills `target` from the reply; false when the filling stopped (logged).
  template <class R>
  bool ReadJsonValue(R& target) {
    return jsonAnalysis ? jsonAnalysis->Fill(target) : true;
  }

  void release() { msg.clear(); }
};

/// Percent-encodes a URL query value: UTF-8 bytes, letters, digits and "-_.~" unchanged.
std::string EncodeQueryValue(std::string_view value);

/// Base of every game-server request.
class NetDataAnalysisBase {
 public:
  virtual ~NetDataAnalysisBase() = default;

  int32_t flag = 0;    ///< filled from replies; the hub never reads it
  std::string reason;  ///< filled from replies; the hub never reads it
  bool sec = false;    ///< sign this request

  /// The endpoint name, appended to the API base path.
  virtual std::string_view endpoint() const = 0;
  /// True for the older bracket API, whose base path is `t_urlbase`.
  virtual bool tournamentApp() const { return false; }
  /// The items of the query, "name=value" each, in order; an item may be empty.
  virtual std::vector<std::string> allparams() const = 0;
  /// Called with the reply: fill, then apply. The hub ignores the result.
  virtual bool Analysis(NetIO& nio) = 0;
  /// Called when the transfer failed; nothing by default.
  virtual void Failure() {}
  /// True for requests whose identical copies each count (credits): a copy
  /// made while the first is pending is queued instead of dropped.
  virtual bool queuesDuplicates() const { return false; }

  /// The reply keys this record takes; derived records bind theirs after these.
  virtual void BindJson(JsonFields& f);

  /// The full endpoint address.
  std::string url(const NetSettings& settings) const {
    return (tournamentApp() ? settings.t_urlbase() : settings.urlbase()) + std::string(endpoint());
  }
};

enum class ResultCodeType { None = 0, Success = 1, Server_Connect_Error = 2 };

/// One pending HTTP transfer.
class Protocol_Base {
 public:
  std::shared_ptr<const net::HttpTransfer> www;
  std::string url;        ///< the full address
  std::string className;  ///< the request's endpoint address, for the log
  ResultCodeType resultCode = ResultCodeType::None;
  std::string resultValue;

  /// Looks at the transfer; sets the result once it has finished.
  void Update(Log& log);
};

/// The full GET address of `request`: endpoint address, "?", the parameters,
/// "&chksum=" and the checksum when signed, "&userId=" and the id last; with no
/// parameter text just "?userId=" and the id, never signed.
std::string BuildAddress(const NetDataAnalysisBase& request, const NetSettings& settings,
                         std::string_view launchKey, int32_t userId);

class NetBase {
 public:
  /// `instanceID` is the launch GUID; the launch key is derived from it once.
  NetBase(net::HttpTransport& transport, NetSettings settings, std::string instanceID, Log& log);
  virtual ~NetBase() = default;

  /// Where the current user id comes from (the local profile's user_id); 0 until set.
  std::function<int32_t()> userId;
  /// The app shell's loading overlay; may stay empty.
  std::function<void(bool)> showLoading;

  /// Builds, signs and starts the request. An identical address still pending
  /// drops it silently, except for crediting requests, which wait their turn.
  void SendMsg(std::unique_ptr<NetDataAnalysisBase> request);
  /// Once a frame: polls every transfer, newest first, and dispatches the finished ones.
  void RecvMsg();

  const NetSettings& settings() const { return settings_; }
  const std::string& instanceID() const { return instanceID_; }
  /// The checksum of `text` under this launch's signing key (for signed posts).
  std::string Sign(std::string_view text) const;

  /// Pending requests by full address.
  std::map<std::string, std::unique_ptr<NetDataAnalysisBase>> analysisDict;
  /// Pending transfers, oldest first.
  std::vector<std::unique_ptr<Protocol_Base>> protocolList;
  /// The last finished transfer and its reply wrapper.
  std::unique_ptr<Protocol_Base> res;
  std::optional<NetIO> nio;

 protected:
  void SendProtocol(const std::string& fullAddress, const std::string& className);
  Log& log_;

 private:
  net::HttpTransport& transport_;
  NetSettings settings_;
  std::string instanceID_;
  std::string launchKey_;
  /// Crediting requests waiting for an identical one to finish, by full address.
  std::map<std::string, std::deque<std::unique_ptr<NetDataAnalysisBase>>> queued_;
};

/// The hub of the run, with the login fields of the account screens and the
/// presence heartbeat.
class Net : public NetBase {
 public:
  using NetBase::NetBase;

  /// The server root, where the account scripts live.
  std::string url() const { return settings().root(); }

  std::string guiMessage;
  std::string usernameLogin;
  std::string passwordLogin;
  std::string nicknameLogin;
  int32_t countryLogin = -1;
  std::string emailPasswordRecovery;

  /// Seconds between two presence reports.
  static constexpr double kOnlineStatusPeriod = 8.0;
  /// Starts the heartbeat: `makeReport` builds each report, the first 8 s from now.
  void StartOnlineStatus(std::function<std::unique_ptr<NetDataAnalysisBase>()> makeReport);
  void StopOnlineStatus();
  bool onlineStatusRunning() const { return static_cast<bool>(makeReport_); }
  /// Advances the heartbeat clock by `dt` seconds (engine time).
  void Update(double dt);

 private:
  std::function<std::unique_ptr<NetDataAnalysisBase>()> makeReport_;
  double sinceReport_ = 0;
};

}  // namespace pool
