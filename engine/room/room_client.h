#pragma once
// The game's side of the room service: one connection with the game's
// version, the lobby's room list, at most one room at a time, and remote calls
// addressed by (view id, name). Everything the service says is queued and
// handed to the game only inside Poll, which the game calls once a frame on
// its main thread; the room state read through room() moves in step with the
// events Poll hands out.
//
// Two clients implement it: TcpRoomClient (a real roomserver over TCP) and
// LocalRoomClient (a LocalRoomHub in this process, for tests that run two
// devices in one process).

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/room/room_values.h"

namespace pool {
class Log;
}

namespace pool::room {

enum class ConnectionState {
  Initial,       ///< never asked to connect
  Connecting,    ///< the hello is on its way
  Connected,     ///< in the lobby or in a room
  Disconnected,  ///< lost or refused; retried every reconnect interval after the first Connect
};

enum class RoomEventKind {
  Connected,          ///< the service accepted the hello
  ConnectFailed,      ///< text: why (refused, unreachable)
  Disconnected,       ///< text: why; the room, if any, is gone
  JoinedLobby,        ///< after Connected and after LeftRoom
  RoomListChanged,    ///< roomList() changed
  CreatedRoom,        ///< roomName; JoinedRoom follows at once
  CreateFailed,       ///< roomName, text
  JoinedRoom,         ///< roomName; held calls follow as CallReceived
  JoinFailed,         ///< roomName, text
  LeftRoom,           ///< roomName; JoinedLobby follows
  PlayerEntered,      ///< player
  PlayerLeft,         ///< player, as it was
  MasterSwitched,     ///< player: the new master
  PropertiesChanged,  ///< keys changed; player: who set them
  RoomStateChanged,   ///< the player limit, open or visible flag changed
  CallReceived,       ///< call
  RequestRefused,     ///< text: which request and why
  RoomsFound,         ///< roomName: the prefix asked for; rooms: the answer
};

/// "Connected", "CallReceived", ...
const char* EventKindName(RoomEventKind kind);

struct RoomEvent {
  RoomEventKind kind = RoomEventKind::Connected;
  std::string roomName;
  std::string text;
  RoomPlayer player;
  std::vector<std::string> keys;
  RemoteCall call;
  std::vector<RoomListing> rooms;
};

/// The room this client is in, as far as the events handed out so far tell.
struct RoomState {
  std::string name;
  int32_t localActor = 0;
  int32_t masterActor = 0;
  int playerLimit = 0;
  bool open = true;
  bool visible = true;
  std::vector<RoomPlayer> players;  ///< in actor order, the local player included
  RoomProperties properties;

  int playerCount() const { return static_cast<int>(players.size()); }
  bool IsMaster() const { return localActor == masterActor; }
  const RoomPlayer* Find(int32_t actor) const;
  const RoomValue* Property(const std::string& key) const;
};

/// Checks the wire form of a registered custom type; a call carrying bytes it
/// refuses is dropped (and logged) instead of handed to the game.
using CustomTypeCheck = std::function<bool(std::span<const uint8_t> bytes)>;

struct RoomClientOptions {
  /// Seconds between connection attempts while disconnected (after the first Connect).
  double reconnectInterval = 5;
  /// Seconds without a Poll (the app in the background) before the connection is given up.
  double backgroundTimeout = 45;
  /// Seconds between the send cycles that carry queued requests and calls; Flush sends at once.
  double sendInterval = 0.05;
  /// TCP: a ping this often keeps the connection alive.
  double keepAliveInterval = 2;
  /// TCP: this long without a word from the service, the connection is taken as dead.
  double silenceTimeout = 15;
  /// TCP: an attempt that has not connected in this time fails.
  double connectTimeout = 10;
  /// Requests and calls waiting for the next send cycle; one more is refused.
  size_t maxQueuedMessages = 10000;
  /// Bytes received and not yet polled; past this the connection is given up.
  size_t maxInboxBytes = 32u << 20;
  /// Where the client writes; null: a log of its own on stderr.
  Log* log = nullptr;
  /// Seconds on a steady clock; empty: the system's steady clock. The TCP client
  /// also reads it on its I/O thread, so it must be safe to call from there.
  std::function<double()> clock;
};

class RoomClient {
 public:
  using EventHandler = std::function<void(const RoomEvent&)>;

  virtual ~RoomClient() = default;

  // ---- connection ----
  /// Connects with the game's version ("1.0"); false when already connecting or connected.
  virtual bool Connect(const std::string& gameVersion) = 0;
  /// Closes the connection and stops reconnecting until the next Connect.
  virtual void Disconnect() = 0;
  virtual ConnectionState state() const = 0;
  /// Connected, in no room and not on the way into or out of one.
  virtual bool ReadyForRoom() const = 0;
  /// Who this is to the other players; sent with every later call. False for an id or
  /// nickname the service would refuse (control characters, too long).
  virtual bool SetIdentity(const std::string& userId, const std::string& nickname) = 0;
  virtual const std::string& userId() const = 0;
  virtual const std::string& nickname() const = 0;
  /// Seconds without a Poll before the connection is given up (45 by default).
  virtual void SetBackgroundTimeout(double seconds) = 0;

  // ---- lobby ----
  /// The visible rooms, in the order the service made them (empty inside a room).
  virtual const std::vector<RoomListing>& roomList() const = 0;
  /// Asks for the visible rooms whose name begins with `prefix`, in name order;
  /// answered by RoomsFound, inside a room as well. False when not connected or
  /// for a prefix the service would refuse.
  virtual bool FindRooms(const std::string& prefix) = 0;

  // ---- rooms: each answers with an event; false when it cannot be asked now ----
  virtual bool CreateRoom(const std::string& name, const RoomSetup& options) = 0;
  virtual bool JoinRoom(const std::string& name) = 0;
  virtual bool JoinOrCreateRoom(const std::string& name, const RoomSetup& options) = 0;
  virtual bool LeaveRoom() = 0;
  /// The current room; null outside one.
  virtual const RoomState* room() const = 0;
  virtual bool SetRoomProperties(const RoomProperties& values) = 0;
  /// The master's changes of the room; the service refuses them from anyone else.
  virtual bool SetPlayerLimit(int playerLimit) = 0;
  virtual bool SetOpen(bool open) = 0;
  virtual bool SetVisible(bool visible) = 0;
  /// Asks to become the room's master; MasterSwitched follows.
  virtual bool MakeMeMaster() = 0;

  // ---- remote calls ----
  /// Makes a custom type usable in calls and properties.
  virtual void RegisterCustomType(uint8_t code, std::string name, CustomTypeCheck check) = 0;
  /// Sends a call to the view `viewId` named `name` on the target devices.
  /// One sender's calls arrive in the order sent. False outside a room, or for
  /// an argument of an unregistered custom type, or a call too large for a frame.
  virtual bool Call(int32_t viewId, const std::string& name, CallTarget target, Hold hold,
                    std::vector<RoomValue> args) = 0;
  /// Sends what is queued now instead of at the next send cycle.
  virtual void Flush() = 0;

  // ---- frame ----
  /// Hands every event received since the last Poll to `handler`, in order, on
  /// the caller's thread; then runs the send cycle and the reconnect check.
  virtual void Poll(const EventHandler& handler) = 0;
};

}  // namespace pool::room
