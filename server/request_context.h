#pragma once
// What the request classes read and write besides their own fields: the game
// state, the log, and the few app-shell hooks their replies touch. One context
// lives for the run, beside the hub.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pool {

class GlobalInfo;
class Log;
class Net;
namespace net {
class HttpTransport;
}

struct RequestContext {
  GlobalInfo& info;
  Log& log;
  /// Rewrites the old-style currency bar from the balances, when that bar exists.
  std::function<void()> refreshCurrencyBar;
  /// Replaces the app's cup status array (the lobby profile reads only its length).
  std::function<void(std::vector<int32_t>)> setCupStatus;
  /// Presence heartbeat outcome: true when the server answered, false after a
  /// failed transfer (the match watchdog pauses a running match then).
  std::function<void(bool reachable)> serverReachable;

  void RefreshCurrencyBar() const {
    if (refreshCurrencyBar) refreshCurrencyBar();
  }
};

/// The device's request hub and its context, for the match screens that send
/// requests of their own. Each is looked up when a request goes out (the
/// account services may stop and start again); null while they are not running.
struct GameServerLink {
  std::function<Net*()> net;
  std::function<RequestContext*()> ctx;
  /// The HTTP client the requests use (a picture upload goes with the login's
  /// session), and the server root ("scheme://host[:port]/").
  std::function<net::HttpTransport*()> http;
  std::function<std::string()> root;
  Net* Hub() const { return net ? net() : nullptr; }
  RequestContext* Context() const { return ctx ? ctx() : nullptr; }
  net::HttpTransport* Http() const { return http ? http() : nullptr; }
  std::string Root() const { return root ? root() : std::string(); }
};


/// The device's avatar picture cache and upload, as the login reply uses them;
/// filled by the picture screens when they start (each may be empty).
struct AvatarFileLink {
  std::function<std::optional<std::vector<uint8_t>>(const std::string& name)> load;
  std::function<void(const std::string& name)> remove;
  std::function<void(const std::string& name, const std::vector<uint8_t>& png)> save;
  std::function<void(const std::string& name)> upload;
};

}  // namespace pool
