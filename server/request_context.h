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

}  // namespace pool
