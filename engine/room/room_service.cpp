/*
 * Turns each client message into changes of the peer and room tables and sends the answers through
 * the output it was given. A peer starts with Opened and must pass Greet; from then on Handle
 * routes its messages by type, and the peer is either in one room or in the lobby. Enter and Leave
 * move it between the two, and Leave has to run while the peer's entry still exists. Room members
 * are told of changes at once, while the lobby hears of them in batches: a change only notes the
 * room's name, and Tick turns the noted names into one update.
 */
#include "engine/room/room_service.h"

#include <algorithm>
#include <sstream>

#include "core/log.h"

namespace pool::room {
namespace {

// Bytes a property adds to a room snapshot.
size_t PropertyBytes(const std::string& key, const RoomValue& value) {
  // Measured as the size of a change message with this one property less the size of the same
  // message with none, so the cost of the frame itself cancels out.
  msg::PropertiesChanged one;
  one.byActor = 1;
  one.values.emplace(key, value);
  return FrameSize(one) - FrameSize(msg::PropertiesChanged{1, {}});
}

}  // namespace

RoomService::RoomService(RoomServiceLimits limits, RoomServiceOutput& output, Log& log)
    : limits_(std::move(limits)), out_(output), log_(log) {
  // Brings the setting into 1..kMaxPlayersPerRoom, so the later checks can compare against it
  // alone: a configured 0 becomes 1.
  limits_.maxPlayersPerRoom = std::clamp(limits_.maxPlayersPerRoom, 1, kMaxPlayersPerRoom);
}

RoomService::~RoomService() = default;

void RoomService::Opened(PeerId id, double now) {
  Peer& peer = peers_[id];
  peer = Peer{};
  peer.lastHeard = now;
}

void RoomService::Heard(PeerId id, double now) {
  if (auto it = peers_.find(id); it != peers_.end()) it->second.lastHeard = now;
}

// Any message counts as a sign of life, refused ones too. Greet and Drop may erase the peer's
// entry, after which the `peer` reference is dead; the branches that call them do nothing more
// with it.
void RoomService::Handle(PeerId id, const ClientMessage& message, double now) {
  auto it = peers_.find(id);
  if (it == peers_.end()) return;  // already dropped; its last bytes are of no account
  Peer& peer = it->second;
  peer.lastHeard = now;

  if (!peer.greeted) {
    if (const auto* hello = std::get_if<msg::Hello>(&message)) {
      Greet(id, peer, *hello);
    } else {
      Drop(id, "the first message must be Hello, not " + MessageTypeName(TypeOf(message)), now);
    }
    return;
  }

  std::visit(
      [&](const auto& m) {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, msg::Hello>) {
          Drop(id, "a second Hello", now);
        } else if constexpr (std::is_same_v<T, msg::SetIdentity>) {
          // Nobody is told of the change. It shows in what PlayerOf builds from now on, while
          // calls already held keep the sender's old identity.
          peer.userId = m.userId;
          peer.nickname = m.nickname;
        } else if constexpr (std::is_same_v<T, msg::CreateRoom>) {
          // Create does not look at whether the peer is in a room, so its callers must.
          if (peer.room) {
            out_.Send(id, msg::CreateFailed{m.name, "already in a room"});
          } else {
            Create(id, peer, m.name, m.options);
          }
        } else if constexpr (std::is_same_v<T, msg::JoinRoom>) {
          Join(id, peer, m.name);
        } else if constexpr (std::is_same_v<T, msg::JoinOrCreateRoom>) {
          // A peer already in a room also goes to Join, which answers with "already in a room". A
          // room that exists but is full or closed fails the join; no other is created in its
          // place.
          if (!peer.room && rooms_.count(m.name) == 0) {
            Create(id, peer, m.name, m.options);
          } else {
            Join(id, peer, m.name);
          }
        } else if constexpr (std::is_same_v<T, msg::LeaveRoom>) {
          if (!peer.room) return Refuse(id, MessageType::LeaveRoom, "not in a room");
          // Copied first, because Leave clears peer.room and destroys the room when this was its
          // last member.
          std::string name = peer.room->name;
          Leave(peer, now);
          out_.Send(id, msg::LeftRoom{name});
          EnterLobby(id);
        } else if constexpr (std::is_same_v<T, msg::SetProperties>) {
          SetProperties(id, peer, m);
        } else if constexpr (std::is_same_v<T, msg::SetRoomState>) {
          SetRoomState(id, peer, m);
        } else if constexpr (std::is_same_v<T, msg::MakeMeMaster>) {
          // MakeMaster uses peer.room without a check, so the check is made here.
          if (!peer.room) return Refuse(id, MessageType::MakeMeMaster, "not in a room");
          MakeMaster(peer);
        } else if constexpr (std::is_same_v<T, msg::SendCall>) {
          Call(id, peer, m);
        } else if constexpr (std::is_same_v<T, msg::Ping>) {
          out_.Send(id, msg::Pong{});
        } else if constexpr (std::is_same_v<T, msg::FindRooms>) {
          Find(id, m.prefix);
        }
      },
      message);
}

void RoomService::Greet(PeerId id, Peer& peer, const msg::Hello& hello) {
  if (hello.gameVersion != limits_.gameVersion) {
    std::string reason = "game version " + hello.gameVersion + " is not served here (" + limits_.gameVersion + " is)";
    log_.Info("room service: peer " + std::to_string(id) + " refused: " + reason);
    out_.Send(id, msg::Refused{reason});
    // `peer` refers into this entry and must not be used past here. The entry goes before Close,
    // as the output expects of a forgotten peer.
    peers_.erase(id);
    out_.Close(id, reason);
    return;
  }
  peer.greeted = true;
  peer.userId = hello.userId;
  peer.nickname = hello.nickname;
  out_.Send(id, msg::Welcome{});
  EnterLobby(id);
}

// Checks everything before it makes anything, so a failed request leaves no trace in either room
// index. The peer must not be in a room already.
void RoomService::Create(PeerId id, Peer& peer, const std::string& name, const RoomSetup& options) {
  std::string why;
  if (rooms_.count(name)) {
    why = "a room of that name exists";
  } else if (rooms_.size() >= static_cast<size_t>(limits_.maxRooms)) {
    why = "the service holds its most rooms";
  } else if (options.playerLimit > limits_.maxPlayersPerRoom) {
    why = "the player limit is above " + std::to_string(limits_.maxPlayersPerRoom);
  }
  if (!why.empty()) {
    out_.Send(id, msg::CreateFailed{name, why});
    return;
  }
  auto room = std::make_unique<Room>();
  room->name = name;
  // Numbers are never reused, so a room created again under an old name is listed after the older
  // ones.
  room->order = nextOrder_++;
  // A limit of 0 asks for the largest the service allows.
  room->playerLimit = options.playerLimit == 0 ? limits_.maxPlayersPerRoom : options.playerLimit;
  room->open = options.open;
  room->visible = options.visible;
  // The reference stays good after the move below: only the pointer changes hands, the Room stays
  // where it is.
  Room& r = *room;
  roomsInOrder_[r.order] = &r;
  rooms_.emplace(name, std::move(room));
  log_.Debug("room service: peer " + std::to_string(id) + " created room " + name);
  Enter(id, peer, r, true);
}

void RoomService::Join(PeerId id, Peer& peer, const std::string& name) {
  std::string why;
  auto it = rooms_.find(name);
  // The order matters: the last two tests use the iterator, which the test before them has shown
  // to be valid.
  if (peer.room) {
    why = "already in a room";
  } else if (it == rooms_.end()) {
    why = "no room of that name";
  } else if (!it->second->open) {
    why = "the room is closed";
  } else if (it->second->members.size() >= static_cast<size_t>(it->second->playerLimit)) {
    why = "the room is full";
  }
  if (!why.empty()) {
    out_.Send(id, msg::JoinFailed{name, why});
    return;
  }
  Enter(id, peer, *it->second, false);
}

// Shared end of Create and Join, which have made all the checks.
void RoomService::Enter(PeerId id, Peer& peer, Room& room, bool created) {
  lobby_.erase(id);
  peer.room = &room;
  // Actor numbers only grow and are not given out again within a room. Appending each newcomer
  // therefore keeps the members in actor order, which Leave relies on to pick a master.
  peer.actor = room.nextActor++;
  Member self{id, peer.actor};
  if (created) room.master = peer.actor;
  // Told before the newcomer is added, so only the others get it; the newcomer finds itself in the
  // player list of its snapshot.
  Broadcast(room, msg::PlayerEntered{PlayerOf(self)});
  room.members.push_back(self);
  changedListings_.insert(room.name);

  msg::EnteredRoom entered;
  entered.created = created;
  auto& s = entered.room;
  s.name = room.name;
  s.localActor = peer.actor;
  s.masterActor = room.master;
  s.playerLimit = room.playerLimit;
  s.open = room.open;
  s.visible = room.visible;
  for (const auto& m : room.members) s.players.push_back(PlayerOf(m));
  s.properties = room.properties;
  out_.Send(id, entered);
  // Held calls follow the join, in the order they were sent.
  for (const auto& call : room.held) out_.Send(id, call);
}

// Does nothing for a peer without a room. It neither answers the leaving peer nor puts it in the
// lobby; that is up to the caller.
void RoomService::Leave(Peer& peer, double now) {
  Room* room = peer.room;
  if (!room) return;
  int32_t actor = peer.actor;
  peer.room = nullptr;
  peer.actor = 0;
  std::erase_if(room->members, [&](const Member& m) { return m.actor == actor; });
  // Noted while the room still exists, since the name may go with it below.
  changedListings_.insert(room->name);
  if (room->members.empty()) {
    log_.Debug("room service: room " + room->name + " is empty and goes");
    // This index goes first, because erasing from rooms_ destroys the Room along with its
    // properties and held calls.
    roomsInOrder_.erase(room->order);
    rooms_.erase(room->name);
    return;
  }
  if (room->master == actor) {
    // The role goes to the lowest actor still heard from; when all are silent, to the lowest.
    // It moves before the leave is told, so the master is always a player of the room.
    const Member* next = nullptr;
    for (const auto& m : room->members) {
      // With inactiveAfter at 10 and now at 100, a member last heard at 85 is passed over (15 s)
      // and one heard at 91 is taken (9 s).
      if (now - peers_.at(m.peer).lastHeard <= limits_.inactiveAfter) {
        next = &m;
        break;
      }
    }
    if (!next) next = &room->members.front();
    room->master = next->actor;
    Broadcast(*room, msg::MasterSwitched{room->master});
  }
  Broadcast(*room, msg::PlayerLeft{actor});
}

// Any member may set properties. The limits are tested on a merged copy, so a refusal leaves the
// room as it was. With 63 of 64 properties held, a message with one known and one new key fits;
// two new keys make 65 and are refused whole.
void RoomService::SetProperties(PeerId id, Peer& peer, const msg::SetProperties& m) {
  if (!peer.room) return Refuse(id, MessageType::SetProperties, "not in a room");
  Room& room = *peer.room;
  RoomProperties merged = room.properties;
  for (const auto& [k, v] : m.values) merged[k] = v;
  size_t bytes = 0;
  for (const auto& [k, v] : merged) bytes += PropertyBytes(k, v);
  if (merged.size() > limits_.maxProperties || bytes > limits_.maxPropertyBytes) {
    return Refuse(id, MessageType::SetProperties, "the room holds its most properties");
  }
  room.properties = std::move(merged);
  room.propertyBytes = bytes;
  // Only the values sent go out, not the merged set, and the sender gets them too.
  Broadcast(room, msg::PropertiesChanged{peer.actor, m.values});
}

void RoomService::SetRoomState(PeerId id, Peer& peer, const msg::SetRoomState& m) {
  if (!peer.room) return Refuse(id, MessageType::SetRoomState, "not in a room");
  Room& room = *peer.room;
  if (room.master != peer.actor) return Refuse(id, MessageType::SetRoomState, "only the master changes the room");
  // Both refusals come before the first write, so a request is applied whole or not at all.
  if (m.playerLimit) {
    if (*m.playerLimit > limits_.maxPlayersPerRoom) {
      return Refuse(id, MessageType::SetRoomState,
                    "the player limit is above " + std::to_string(limits_.maxPlayersPerRoom));
    }
    // With four players a limit of 4 is accepted and makes the room full, while 3 is refused. Zero
    // is refused as well, since the master is in the room; here it does not mean the service's
    // largest limit as it does in Create.
    if (static_cast<size_t>(*m.playerLimit) < room.members.size()) {
      return Refuse(id, MessageType::SetRoomState, "the player limit is below the players in the room");
    }
    room.playerLimit = *m.playerLimit;
  }
  if (m.open) room.open = *m.open;
  if (m.visible) room.visible = *m.visible;
  changedListings_.insert(room.name);
  Broadcast(room, msg::RoomStateChanged{room.playerLimit, room.open, room.visible});
}

// Any member may take the role without the old master's consent. Asking again as master is
// silently ignored.
void RoomService::MakeMaster(Peer& peer) {
  Room& room = *peer.room;
  if (room.master == peer.actor) return;
  room.master = peer.actor;
  Broadcast(room, msg::MasterSwitched{room.master});
}

void RoomService::Call(PeerId id, Peer& peer, const msg::SendCall& m) {
  if (!peer.room) return Refuse(id, MessageType::SendCall, "not in a room");
  Room& room = *peer.room;
  msg::CallDelivered delivered;
  // The identity is copied into the call, so a held call still names its sender after that peer
  // has left or changed its nickname.
  delivered.call.sender = RoomPlayer{peer.actor, peer.userId, peer.nickname};
  delivered.call.viewId = m.viewId;
  delivered.call.name = m.name;
  delivered.call.args = m.args;
  // Measured in the delivered form, with the sender in it, because that is the frame that members
  // and later joiners receive.
  size_t bytes = FrameSize(delivered);
  if (bytes > kMaxFrameBytes) return Refuse(id, MessageType::SendCall, "the call is too large");
  // A call that cannot be held is not delivered to anyone either. Held calls are not removed one
  // by one, so a room that reaches a limit refuses further holds for the rest of its life.
  if (m.hold == Hold::Yes) {
    if (room.held.size() >= limits_.maxHeldCalls || room.heldBytes + bytes > limits_.maxHeldBytes) {
      log_.Warning("room service: room " + room.name + " holds its most calls; " + m.name + " refused");
      return Refuse(id, MessageType::SendCall, "the room holds its most calls");
    }
    room.held.push_back(delivered);
    room.heldBytes += bytes;
  }
  Broadcast(room, delivered, m.target == CallTarget::Others ? id : 0);
}

void RoomService::Find(PeerId id, const std::string& prefix) {
  // The rooms are kept in name order: those of the prefix lie together from its lower bound.
  msg::RoomsFound found{prefix, {}};
  // For the prefix "ab" the walk starts at the first name not below "ab" and stops at one such as
  // "ac". Hidden rooms are stepped over and do not count towards the cap.
  for (auto it = rooms_.lower_bound(prefix);
       it != rooms_.end() && found.rooms.size() < kMaxListingsPerFrame && it->first.starts_with(prefix); ++it) {
    if (it->second->visible) found.rooms.push_back(ListingOf(*it->second));
  }
  out_.Send(id, found);
}

void RoomService::Refuse(PeerId id, MessageType request, std::string reason) {
  out_.Send(id, msg::RequestRefused{request, std::move(reason)});
}

// The connection is already gone, so unlike Drop this does not call the output's Close. An unknown
// id is ignored.
void RoomService::Closed(PeerId id, const std::string& why, double now) {
  auto it = peers_.find(id);
  if (it == peers_.end()) return;
  log_.Debug("room service: peer " + std::to_string(id) + " gone: " + why);
  Leave(it->second, now);
  lobby_.erase(id);
  peers_.erase(it);
}

// The room is left before the entry is erased, because a change of master looks up the remaining
// peers and Leave needs this one's room and actor. Close comes last, when no table names the peer
// any more.
void RoomService::Drop(PeerId id, const std::string& reason, double now) {
  auto it = peers_.find(id);
  if (it == peers_.end()) return;
  log_.Warning("room service: peer " + std::to_string(id) + " dropped: " + reason);
  Leave(it->second, now);
  lobby_.erase(id);
  peers_.erase(it);
  out_.Close(id, reason);
}

void RoomService::Tick(double now) {
  // Sweeps at most once a second, however often Tick is called. A clock that has gone back also
  // sweeps, which resets lastSweep_ instead of waiting for the old time to come round.
  if (now - lastSweep_ >= 1.0 || now < lastSweep_) {
    lastSweep_ = now;
    // Collected first, since Drop erases from peers_ and would invalidate the loop's iterator.
    std::vector<PeerId> silent;
    for (const auto& [id, peer] : peers_) {
      if (now - peer.lastHeard > limits_.idleTimeout) silent.push_back(id);
    }
    for (PeerId id : silent) {
      Drop(id, "silent for more than " + std::to_string(static_cast<int>(limits_.idleTimeout)) + " s", now);
    }
  }
  // Comes after the sweep, so rooms emptied by it are in this same update.
  FlushLobby();
}

// Gives the peer the whole list, marked to replace what it had; later changes reach it through
// FlushLobby.
void RoomService::EnterLobby(PeerId id) {
  lobby_.insert(id);
  msg::RoomList list;
  list.replace = true;
  for (const auto& [order, room] : roomsInOrder_) {
    if (room->visible) list.rooms.push_back(ListingOf(*room));
  }
  for (auto& frame : SplitRoomList(std::move(list))) out_.Send(id, frame);
}

// The names form a set and listings are read only now, so a room that three players joined since
// the last flush is sent once, with its present count. A room that has become hidden is handled
// like one that is gone.
void RoomService::FlushLobby() {
  if (changedListings_.empty()) return;
  msg::RoomList update;
  std::vector<const Room*> changed;
  for (const auto& name : changedListings_) {
    auto it = rooms_.find(name);
    if (it != rooms_.end() && it->second->visible) {
      changed.push_back(it->second.get());
      listed_.insert(name);
    } else if (listed_.erase(name)) {
      update.removed.push_back(name);  // only what the lobby was shown has to go
    }
  }
  changedListings_.clear();
  if (changed.empty() && update.removed.empty()) return;
  // The names came in alphabetical order; the lobby gets rooms in creation order.
  std::sort(changed.begin(), changed.end(), [](const Room* a, const Room* b) { return a->order < b->order; });
  for (const Room* r : changed) update.rooms.push_back(ListingOf(*r));
  // Tested only after listed_ is brought up to date: removals are sent only for names in it, and
  // peers who enter the lobby later depend on that too.
  if (lobby_.empty()) return;
  auto frames = SplitRoomList(std::move(update));
  for (PeerId id : lobby_) {
    for (const auto& frame : frames) out_.Send(id, frame);
  }
}

// An `except` of 0 leaves nobody out, which presumes that no transport numbers a peer 0.
void RoomService::Broadcast(const Room& room, const ServerMessage& message, PeerId except) {
  for (const auto& m : room.members) {
    if (m.peer != except) out_.Send(m.peer, message);
  }
}

RoomPlayer RoomService::PlayerOf(const Member& m) const {
  // at() throws if the entry is missing, so a member's peer must stay in peers_ until it has left
  // the room.
  const Peer& p = peers_.at(m.peer);
  return RoomPlayer{m.actor, p.userId, p.nickname};
}

// Does not carry the visible flag; callers leave hidden rooms out themselves.
RoomListing RoomService::ListingOf(const Room& room) const {
  return RoomListing{room.name, static_cast<int>(room.members.size()), room.playerLimit, room.open};
}

std::string RoomService::StateText() const {
  std::ostringstream out;
  // peers_ has no fixed order, so it is sorted by id here; rooms_ is already sorted by name.
  std::map<PeerId, const Peer*> peers;
  for (const auto& [id, p] : peers_) peers[id] = &p;
  for (const auto& [id, p] : peers) {
    out << "peer " << id << (p->greeted ? " greeted" : " waiting") << " user=" << p->userId
        << " nick=" << p->nickname << " room=" << (p->room ? p->room->name : "-") << " actor=" << p->actor
        << (lobby_.count(id) ? " lobby" : "") << "\n";
  }
  for (const auto& [name, r] : rooms_) {
    out << "room " << name << " order=" << r->order << " max=" << r->playerLimit << " open=" << r->open
        << " visible=" << r->visible << " master=" << r->master << " next=" << r->nextActor << "\n";
    for (const auto& m : r->members) out << "  member " << m.actor << " peer " << m.peer << "\n";
    for (const auto& [k, v] : r->properties) out << "  property " << k << " = " << ValueText(v) << "\n";
    for (const auto& c : r->held) {
      out << "  held " << c.call.viewId << " " << c.call.name << " from " << c.call.sender.actor << " args "
          << c.call.args.size() << "\n";
    }
  }
  out << "changed listings " << changedListings_.size() << " listed " << listed_.size() << "\n";
  return out.str();
}

std::string RoomService::CheckInvariants() const {
  if (rooms_.size() != roomsInOrder_.size()) return "the two room indexes differ";
  for (const auto& [name, r] : rooms_) {
    if (r->members.empty()) return "room " + name + " is empty";
    if (r->members.size() > static_cast<size_t>(r->playerLimit)) return "room " + name + " is over its limit";
    bool masterThere = false;
    int32_t last = 0;
    for (const auto& m : r->members) {
      masterThere = masterThere || m.actor == r->master;
      // Starting from 0, this demands numbers from 1 upwards, strictly rising and below nextActor:
      // 2, 5 with nextActor 6 passes, 5, 2 does not.
      if (m.actor <= last || m.actor >= r->nextActor) return "room " + name + " has actors out of order";
      last = m.actor;
      auto p = peers_.find(m.peer);
      // Compares the peer's pointer with this very Room, so a peer that points at another room is
      // caught even though its entry exists.
      if (p == peers_.end() || p->second.room != r.get() || p->second.actor != m.actor) {
        return "room " + name + " has a member that is not there";
      }
    }
    if (!masterThere) return "room " + name + " has no master among its members";
    if (r->held.size() > limits_.maxHeldCalls || r->heldBytes > limits_.maxHeldBytes) return "room " + name + " holds too much";
  }
  for (const auto& [id, p] : peers_) {
    if (p.room && rooms_.count(p.room->name) == 0) return "a peer is in a room that is gone";
    if (p.room && lobby_.count(id)) return "a peer is in a room and in the lobby";
    if (!p.greeted && (p.room || lobby_.count(id))) return "a peer that has not said hello is somewhere";
  }
  for (PeerId id : lobby_)
    if (!peers_.count(id)) return "the lobby holds a peer that is gone";
  return {};
}

}  // namespace pool::room
