#pragma once
// The room service itself, apart from any transport: connections (peers) say
// hello with the game's version, wait in the lobby with its room list, and
// create, join and leave rooms by name (and look up the rooms of a name prefix
// from inside a room too); a room has a master, a player limit,
// open and visible flags, properties and the calls it holds for later joiners.
//
// roomserver runs it behind TCP; the in-process hub runs it behind direct
// calls, so both variants of the client meet the same rules. Not thread-safe:
// its owner calls it from one thread (or under one lock).

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/room/room_protocol.h"

namespace pool {
class Log;
}

namespace pool::room {

/// A connection as the service knows it; numbered by its transport.
using PeerId = uint64_t;

struct RoomServiceLimits {
  /// The game version a client must give; others are refused.
  std::string gameVersion = "1.0";
  int maxRooms = 10000;
  /// The largest player limit a room may have (at most kMaxPlayersPerRoom).
  int maxPlayersPerRoom = 64;
  /// Calls one room holds for later joiners, and their bytes on the wire.
  size_t maxHeldCalls = 20000;
  size_t maxHeldBytes = 8u << 20;
  /// Properties of one room, and their bytes on the wire (so a room's snapshot fits one frame).
  size_t maxProperties = 64;
  size_t maxPropertyBytes = 16u << 10;
  /// Seconds a peer may stay silent before it is dropped (the background timeout).
  double idleTimeout = 45;
  /// Seconds of silence after which a member is passed over when the master role moves.
  double inactiveAfter = 10;
};

/// Where the service's messages go.
class RoomServiceOutput {
 public:
  virtual ~RoomServiceOutput() = default;
  virtual void Send(PeerId peer, const ServerMessage& message) = 0;
  /// Ends the peer's connection once what was sent to it has gone out. The
  /// service has already forgotten the peer; no Closed call is due for it.
  virtual void Close(PeerId peer, const std::string& reason) = 0;
};

class RoomService {
 public:
  RoomService(RoomServiceLimits limits, RoomServiceOutput& output, Log& log);
  ~RoomService();
  RoomService(const RoomService&) = delete;
  RoomService& operator=(const RoomService&) = delete;

  /// A new connection; it must say Hello first. `now` is in seconds on any steady clock.
  void Opened(PeerId peer, double now);
  /// One whole, well-formed message of a peer.
  void Handle(PeerId peer, const ClientMessage& message, double now);
  /// The peer's connection is gone (closed by it, lost, or malformed): it leaves its room.
  void Closed(PeerId peer, const std::string& why, double now);
  /// The peer was heard from without a message (in-process clients polling).
  void Heard(PeerId peer, double now);
  /// Drops peers silent past the idle timeout and sends the lobby its room list changes.
  void Tick(double now);

  size_t roomCount() const { return rooms_.size(); }
  size_t peerCount() const { return peers_.size(); }
  const RoomServiceLimits& limits() const { return limits_; }
  /// Every peer and room in a fixed order: equal texts mean equal states.
  std::string StateText() const;
  /// What must always hold (each room has members and a master among them, no
  /// more players than its limit, peers and rooms point at each other); the
  /// first broken rule, or empty.
  std::string CheckInvariants() const;

 private:
  struct Member {
    PeerId peer = 0;
    int32_t actor = 0;
  };
  struct Room {
    std::string name;
    uint64_t order = 0;  ///< creation order: the lobby lists rooms in it
    int playerLimit = 0;
    bool open = true;
    bool visible = true;
    int32_t nextActor = 1;
    int32_t master = 0;
    std::vector<Member> members;  ///< in actor order
    RoomProperties properties;
    size_t propertyBytes = 0;
    std::vector<msg::CallDelivered> held;
    size_t heldBytes = 0;
  };
  struct Peer {
    bool greeted = false;
    std::string userId, nickname;
    Room* room = nullptr;
    int32_t actor = 0;
    double lastHeard = 0;
  };

  void Greet(PeerId id, Peer& peer, const msg::Hello& hello);
  void Create(PeerId id, Peer& peer, const std::string& name, const RoomSetup& options);
  void Join(PeerId id, Peer& peer, const std::string& name);
  void Enter(PeerId id, Peer& peer, Room& room, bool created);
  void Leave(Peer& peer, double now);
  void SetProperties(PeerId id, Peer& peer, const msg::SetProperties& m);
  void SetRoomState(PeerId id, Peer& peer, const msg::SetRoomState& m);
  void MakeMaster(Peer& peer);
  void Call(PeerId id, Peer& peer, const msg::SendCall& m);
  void Find(PeerId id, const std::string& prefix);
  void Refuse(PeerId id, MessageType request, std::string reason);
  void Drop(PeerId id, const std::string& reason, double now);
  void EnterLobby(PeerId id);
  void Broadcast(const Room& room, const ServerMessage& message, PeerId except = 0);
  RoomPlayer PlayerOf(const Member& m) const;
  RoomListing ListingOf(const Room& room) const;
  void FlushLobby();

  RoomServiceLimits limits_;
  RoomServiceOutput& out_;
  Log& log_;
  std::unordered_map<PeerId, Peer> peers_;
  std::map<std::string, std::unique_ptr<Room>> rooms_;
  std::map<uint64_t, Room*> roomsInOrder_;
  uint64_t nextOrder_ = 1;
  std::set<PeerId> lobby_;
  std::set<std::string> changedListings_;
  std::set<std::string> listed_;  ///< the rooms the lobby was last told of
  double lastSweep_ = 0;
};

}  // namespace pool::room
