#pragma once
// The one object of the app that talks to the room service: it connects at
// start and keeps the connection alive, runs the random one-against-one
// search, creates, joins and leaves the rooms of friend and tournament
// matches, exchanges the profiles, and turns the service's events into calls
// on whatever screens exist now (the hooks; an empty hook is a screen that
// does not exist). Calls addressed to other views (the table's aim and shot
// messages) are handed to `onMatchCall` untouched.
//
// Plain C++ on the room client; RoomManagerComponent keeps it on an object
// that lives across scenes and runs it in the frame loop.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/log.h"
#include "engine/component.h"
#include "engine/room/room_client.h"
#include "rules/player.h"
#include "server/global_info.h"

namespace pool {

/// What the manager calls on the screens around it; each may be empty.
struct RoomManagerHooks {
  // The match screens.
  std::function<void()> syncFrame;                    ///< CueController.SyncFrame with no packet
  std::function<void()> gamePlaySetOpponentProfile;   ///< the match screen's own profile message
  std::function<void()> setFound;                     ///< SearchOponentAnimation.SetFound
  std::function<void(const std::string& scene)> loadScene;
  // The connection watchdog.
  std::function<void()> handlePlayerDisconnected;
  std::function<void(bool)> handleRoomDisconnected;
  // The tournament bracket.
  std::function<void()> JoinTournament;
  std::function<void()> OnPlayerConnected;
  std::function<void()> OnPlayerDisconnected;
  std::function<void()> OnRoomServiceDisconnected;
  std::function<void()> JoinTournamentFailed;
  std::function<void(bool isLocal)> OnMasterClient;
  /// Every call for the bracket's view (RoomManager::kChartViewId), as it arrived.
  std::function<void(const room::RemoteCall&)> onChartCall;
  /// Tournament.IsMatch: the current tournament round is a match against a person.
  std::function<bool()> isTournamentMatch;
  /// A friend match's arriving profile (its user id and nickname): false makes
  /// the manager leave the room instead of starting the match. Empty: any.
  std::function<bool(int32_t userId, const std::string& nickname)> acceptFriendProfile;
  /// Every call for another view, as it arrived.
  std::function<void(const room::RemoteCall&)> onMatchCall;
};

class RoomManager {
 public:
  /// The manager's networked view.
  static constexpr int32_t kViewId = 900;
  /// The tournament chart's networked view: the bracket's seats, ids, starts and results.
  static constexpr int32_t kChartViewId = 910;
  /// Seconds between connection checks.
  static constexpr double kCheckInterval = 5;
  /// Seconds between looks at the lobby while a join-or-create waits for it.
  static constexpr double kLobbyPoll = 0.2;
  /// Seconds between looks at the tier's rooms while alone in a random room
  /// this device made: two searches at the same moment each make one.
  static constexpr double kRecheckInterval = 0.5;
  /// Longest nickname a profile message may carry (the room service's own limit).
  static constexpr size_t kMaxProfileNicknameBytes = 64;
  /// A random room's name prefix: "room" + tier + "_". The separator keeps tier 1
  /// apart from tiers 10 to 18.
  static std::string RandomRoomPrefix(int tier);

  /// The client, the rules state and the game state outlive the manager.
  RoomManager(room::RoomClient& client, Player& player, GlobalInfo& info, Log& log);

  // ---- life ----
  /// Start-up: background timeout 45 s, connects unless it ever did (or `noPhysics`),
  /// and schedules the connection check every 5 s, first after 5 s.
  void Start(double now, bool noPhysics = false);
  /// Once a frame: hands the service's events out, runs the connection check and a
  /// waiting join-or-create.
  void Update(double now);

  // ---- rooms ----
  void Room1vs1();
  void JoinOrCreateRoom(const std::string& roomName, int playerCnt);
  void JoinRoom(const std::string& roomName);
  void CreateRoom(const std::string& roomName, int playerCnt);
  void LeftRoom();
  /// Joins or creates at once, without waiting for the lobby.
  void JoinGameRoom(const std::string& roomName, int playerCnt);
  /// Sends the local profile to the other players, held for later joiners, and flushes.
  void SetOpponentProfile();
  bool IsJoinFailed() const { return joinFailed; }
  /// The search over every tier: joins the first random room of any tier with a
  /// free seat and takes its tier as the stake; with none it looks again every
  /// second until one appears. No screen starts it.
  void Room1vs1_V();
  /// A lobby-wide search is running.
  bool LobbySearching() const { return lobbySearch_.has_value(); }
  /// The tier of a random room's name ("room" + tier + "_" + GUID); none for other names.
  static std::optional<int> RandomRoomTier(const std::string& name);

  // ---- receiving ----
  /// One event of the service (Update hands them here; tests may too).
  void OnEvent(const room::RoomEvent& event);
  /// The manager's own profile message. False (logged, nothing changed) for a
  /// message of the wrong shape.
  bool OnOpponentProfile(const room::RemoteCall& call);

  // ---- state ----
  bool isFirstShot = false;
  bool BreakByAi = false;
  bool aiConnected = false;
  bool joinFailed = false;
  bool connectFailed = false;
  const std::string mConnectionSetting = "1.0";
  RoomManagerHooks hooks;

  room::RoomClient& client() { return client_; }
  /// A join-or-create waits for the lobby.
  bool JoinWaiting() const { return pending_.has_value(); }
  /// The room this device leaves its own random room for; empty when none.
  const std::string& movingTo() const { return moveTo_; }

 private:
  struct PendingJoin {
    std::string name;
    int players = 0;
    double nextLook = 0;
  };
  bool Mode(GameType t) const { return info_.game_type == static_cast<int32_t>(t); }
  bool TournamentMatch() const;
  void Check(double now);
  void OnJoinedRoom();
  void OnPlayerEntered();
  void CloseWhenFull();
  /// The prefix of the random room this device made and is alone in; empty otherwise.
  std::string LonePrefix() const;
  void Recheck(double now);
  void OnRoomsFound(const room::RoomEvent& e);

  room::RoomClient& client_;
  Player& player_;
  GlobalInfo& info_;
  Log& log_;
  bool started_ = false;
  double nextCheck_ = -1;
  double lastNow_ = 0;
  std::optional<PendingJoin> pending_;
  // When the lobby-wide search looks next; none when it does not run.
  std::optional<double> lobbySearch_;
  // When the tier's rooms are looked at next while alone in a made random room.
  std::optional<double> recheckAt_;
  // The lower-named room this device moves to once it has left its own; the join
  // under way to it.
  std::string moveTo_, moveJoin_;
  void LobbySearchStep(double now);
};

/// The room manager on an object kept across scenes: one per app. A second copy
/// removes its own object when it is created.
class RoomManagerComponent : public Component {
 public:
  /// `client` is the device's room client (it outlives the component).
  RoomManagerComponent(room::RoomClient& client, bool noPhysics = false);

  /// The live manager; null when none.
  static RoomManager* Find(Engine& engine);
  RoomManager* manager() { return manager_.get(); }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnRemove() override;

 private:
  room::RoomClient& client_;
  bool noPhysics_;
  std::unique_ptr<RoomManager> manager_;
};

}  // namespace pool
