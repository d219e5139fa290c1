#pragma once
// How the match screens talk to the same screens on the other device: each
// networked screen has a fixed view id, and a call goes out only in an online
// match (a room client is present and in a room). Received calls are checked
// by their receivers before use; a call of the wrong shape is logged and
// dropped.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/log.h"
#include "engine/room/room_client.h"

namespace pool {

/// The networked views of the match scene.
namespace match_views {
/// The match HUD: group balls, messages, pocket calls, chat, boosts, the result.
inline constexpr int32_t kGamePlayUI = 901;
/// The pause handler: the opponent's pause and return.
inline constexpr int32_t kPauseManager = 902;
/// The rematch agreement of the result popup.
inline constexpr int32_t kPlayAgainManager = 903;
}  // namespace match_views

struct MatchRoomLink {
  room::RoomClient* client = nullptr;  ///< null: no room service on this device
  Log* log = nullptr;

  /// In a room, so that calls reach someone.
  bool InRoom() const { return client != nullptr && client->room() != nullptr; }

  /// Sends `name` to the other players on `view`; `held` keeps it for a later
  /// joiner; `flush` sends at once. False (logged) when it could not go.
  bool Send(int32_t view, const std::string& name, std::vector<room::RoomValue> args = {}, bool held = true,
            bool flush = false) const {
    if (!InRoom()) return false;
    const bool sent = client->Call(view, name, room::CallTarget::Others, held ? room::Hold::Yes : room::Hold::No,
                                   std::move(args));
    if (!sent && log) log->Warning("match: " + name + " could not be sent");
    if (sent && flush) client->Flush();
    return sent;
  }
};

/// A received call carries exactly `count` arguments; otherwise it is logged as dropped.
inline bool CallHasArgs(const room::RemoteCall& call, size_t count, Log* log) {
  if (call.args.size() == count) return true;
  if (log)
    log->Warning("match: dropped " + call.name + " with " + std::to_string(call.args.size()) +
                 " arguments (expected " + std::to_string(count) + ")");
  return false;
}

/// Argument `i` of a received call as a T; null when it is of another type.
template <class T>
const T* CallArg(const room::RemoteCall& call, size_t i) {
  return i < call.args.size() ? std::get_if<T>(&call.args[i]) : nullptr;
}

/// The receivers of the match scene's networked views on this device. Each
/// screen adds its receiver when it starts and removes it when it goes; a call
/// no receiver takes is left to whoever handled calls before.
class MatchCallRouter {
 public:
  using Receiver = std::function<bool(const room::RemoteCall&)>;
  /// Adds a receiver for `view`; the returned key removes it.
  int Add(int32_t view, Receiver receiver) {
    receivers_.push_back({++lastKey_, view, std::move(receiver)});
    return lastKey_;
  }
  void Remove(int key) {
    std::erase_if(receivers_, [key](const Entry& e) { return e.key == key; });
  }
  /// True when a receiver took the call.
  bool Dispatch(const room::RemoteCall& call) const {
    // A copy: a receiver may end its screen, and with it its entry.
    const std::vector<Entry> receivers = receivers_;
    for (const Entry& e : receivers)
      if (e.view == call.viewId && e.receiver(call)) return true;
    return false;
  }

 private:
  struct Entry {
    int key;
    int32_t view;
    Receiver receiver;
  };
  std::vector<Entry> receivers_;
  int lastKey_ = 0;
};

}  // namespace pool
