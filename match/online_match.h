#pragma once
// The table's aim and shot messages between the two devices of an online
// match. The device whose player is to move (MASTER) sends its cue every 6th
// frame when it moved, the strike's frame, every sync frame its worker makes
// and, after the rules ran, the final frame with the verdict; the watching
// device (SLAVE) moves the remote cue, replays the shot with its own
// simulation, adopts the sync frames and applies the verdict.
//
// Everything from the other device is checked before it touches the table:
// frame texts must parse, the enumerations must be in range, and shot and
// verdict messages count only from the match opponent while this device
// watches. Anything else is logged and dropped.

#include <cstdint>
#include <string>

#include "core/log.h"
#include "engine/room/room_client.h"
#include "rules/player.h"
#include "shot/cue_controller.h"
#include "shot/cue_shot_checker.h"

namespace pool {

class OnlineMatch {
 public:
  /// The networked views of the cue controller and the shot executor.
  static constexpr int32_t kCueViewId = 1;
  static constexpr int32_t kShotViewId = 2;
  /// A cue value must move this much (vector length) to be sent again.
  static constexpr float kCueSyncMin = 0.1f;

  /// All of it outlives the link. Attaches to the executor's strike and verdict and
  /// to the controller's cue sync and table messages.
  OnlineMatch(room::RoomClient& client, CueController& cue, CueShotChecker& checker, Player& player,
              PhysicsContext& table, Log& log);
  ~OnlineMatch();
  OnlineMatch(const OnlineMatch&) = delete;
  OnlineMatch& operator=(const OnlineMatch&) = delete;

  /// Once a frame after the table's loop: the shooter's sync frames go out.
  void Update(double now);
  /// A call for the table's views. False: not one of its messages, or refused (logged).
  bool Receive(const room::RemoteCall& call);

  // ---- senders (and, with the same names, receivers) ----
  /// The cue, when it moved since the last send (shooter).
  void SerializeCue();
  /// The cue ball in hand and the cue, when they moved (shooter).
  void SerializeCueWithWhiteBall();
  /// Sends the whole table (the master at the opponent's arrival).
  void SyncFrame();

  /// Messages refused so far.
  int dropped() const { return dropped_; }

 private:
  bool FromOpponent(const room::RemoteCall& call) const;
  bool Drop(const room::RemoteCall& call, const std::string& why);
  bool Send(int32_t view, const std::string& name, std::vector<room::RoomValue> args, bool hold);
  void ApplyCue(const room::RemoteCall& call, bool withBall);
  void SendVerdict(Frame& frame);

  room::RoomClient& client_;
  CueController& cue_;
  CueShotChecker& checker_;
  Player& player_;
  PhysicsContext& table_;
  Log& log_;
  double now_ = 0;
  int dropped_ = 0;
};

}  // namespace pool
