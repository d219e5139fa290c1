#pragma once
// What the request classes read and write besides their own fields: the game
// state, the log, and the few app-shell hooks their replies touch. One context
// lives for the run, beside the hub.

#include <cstdint>
#include <functional>
#include <vector>

namespace pool {

class GlobalInfo;
class Log;
class Net;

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
  Net* Hub() const { return net ? net() : nullptr; }
  RequestContext* Context() const { return ctx ? ctx() : nullptr; }
};

}  // namespace pool
