/*
 * Keeps a local copy of the room service's state and turns the service's messages into events,
 * leaving the connection itself to a derived transport. Outgoing requests are checked, held in the
 * outbox by Queue, and passed to SendOnLink in batches by Poll or Flush. Incoming messages are
 * pushed by the transport into the mutex-guarded RoomInbox; Poll takes them out and Apply changes
 * the local state before it emits the matching event. gen_ rises when a link is started and again
 * when it is dropped, so Poll can tell and skip items that belong to an earlier link.
 */
#include "engine/room/room_client_base.h"

#include <algorithm>
#include <chrono>
#include <sstream>

namespace pool::room {
namespace {

// The default clock. It is steady, so setting the system time cannot stretch or cut an interval;
// its zero point is arbitrary, and only differences between two readings mean anything.
double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Gathers several lambdas into one callable, so that std::visit picks the lambda by the type held
// in the variant.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
// Deduces the base list from the lambdas, whose types cannot be written out.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

const char* EventKindName(RoomEventKind kind) {
  // There is no default case, so a compiler that checks switches over enums can point out a kind
  // added without a name here.
  switch (kind) {
    case RoomEventKind::Connected: return "Connected";
    case RoomEventKind::ConnectFailed: return "ConnectFailed";
    case RoomEventKind::Disconnected: return "Disconnected";
    case RoomEventKind::JoinedLobby: return "JoinedLobby";
    case RoomEventKind::RoomListChanged: return "RoomListChanged";
    case RoomEventKind::CreatedRoom: return "CreatedRoom";
    case RoomEventKind::CreateFailed: return "CreateFailed";
    case RoomEventKind::JoinedRoom: return "JoinedRoom";
    case RoomEventKind::JoinFailed: return "JoinFailed";
    case RoomEventKind::LeftRoom: return "LeftRoom";
    case RoomEventKind::PlayerEntered: return "PlayerEntered";
    case RoomEventKind::PlayerLeft: return "PlayerLeft";
    case RoomEventKind::MasterSwitched: return "MasterSwitched";
    case RoomEventKind::PropertiesChanged: return "PropertiesChanged";
    case RoomEventKind::RoomStateChanged: return "RoomStateChanged";
    case RoomEventKind::CallReceived: return "CallReceived";
    case RoomEventKind::RequestRefused: return "RequestRefused";
    case RoomEventKind::RoomsFound: return "RoomsFound";
  }
  // Reached only by a value that is none of the enumerators, such as a bad cast.
  return "?";
}

// The pointer goes into `players` and is good only until that vector changes or the room is reset;
// copy the player to keep it longer. Null when the actor is not in the room.
const RoomPlayer* RoomState::Find(int32_t actor) const {
  for (const auto& p : players)
    if (p.actor == actor) return &p;
  return nullptr;
}

// Null means the key is not set. The pointer refers to the stored value and ends with the entry or
// the room.
const RoomValue* RoomState::Property(const std::string& key) const {
  auto it = properties.find(key);
  return it == properties.end() ? nullptr : &it->second;
}

// ---- inbox ----

RoomInbox::RoomInbox(size_t maxBytes, std::function<double()> clock, double backgroundTimeout)
    : maxBytes_(maxBytes), clock_(std::move(clock)), lastPoll_(clock_()), backgroundTimeout_(backgroundTimeout) {}

// The size is whatever the transport counts for the message. A message that brings the total
// exactly to maxBytes_ still goes in; one byte more and nothing is queued or counted.
bool RoomInbox::Push(uint64_t gen, ServerMessage message, size_t bytes) {
  std::lock_guard lock(mutex_);
  if (bytes_ + bytes > maxBytes_) return false;
  bytes_ += bytes;
  items_.push_back(Item{gen, std::move(message), {}});
  return true;
}

// Adds nothing to bytes_ and ignores the limit, so a full inbox can still report the end of its
// link. It queues behind the messages that came earlier, which are therefore applied first.
void RoomInbox::Lost(uint64_t gen, std::string reason) {
  std::lock_guard lock(mutex_);
  items_.push_back(Item{gen, std::nullopt, std::move(reason)});
}

std::vector<RoomInbox::Item> RoomInbox::Take() {
  std::lock_guard lock(mutex_);
  // Reset under the same lock that empties the queue, so a Push from another thread is counted
  // either wholly before or wholly after the take.
  bytes_ = 0;
  // Moving the whole queue out lets the caller run handlers without the lock, while the transport
  // goes on pushing into a fresh vector.
  return std::exchange(items_, {});
}

// ---- client ----

RoomClientBase::RoomClientBase(RoomClientOptions options) : options_(std::move(options)) {
  // Must come before the inbox is made: RoomInbox calls the clock in its constructor, and calling
  // an empty std::function throws.
  if (!options_.clock) options_.clock = SteadySeconds;
  if (options_.log) {
    log_ = options_.log;
  } else {
    ownLog_ = std::make_unique<Log>();
    log_ = ownLog_.get();
  }
  // Shared, so a transport can hold on to the inbox independently of this object's lifetime.
  inbox_ = std::make_shared<RoomInbox>(options_.maxInboxBytes, options_.clock, options_.backgroundTimeout);
}

RoomClientBase::~RoomClientBase() = default;

// CloseLink is pure virtual here, and by the time the base destructor runs the derived part is
// gone, so this cannot be left to ~RoomClientBase. It queues no event and leaves the mirror as it
// is.
void RoomClientBase::Shutdown() {
  if (state_ == ConnectionState::Connecting || state_ == ConnectionState::Connected) CloseLink(gen_);
  ++gen_;
  state_ = ConnectionState::Disconnected;
}

bool RoomClientBase::Connect(const std::string& gameVersion) {
  // Both other states go on, so a Connect while waiting to reconnect starts an attempt at once
  // instead of sitting out the interval.
  if (state_ == ConnectionState::Connecting || state_ == ConnectionState::Connected) return false;
  if (auto why = CheckName(gameVersion, kMaxVersionBytes, false, "the game version")) {
    log_->Error("room client: " + *why);
    return false;
  }
  gameVersion_ = gameVersion;
  // Set before the outcome is known, so a first attempt that fails is retried by Poll too.
  autoReconnect_ = true;
  StartAttempt();
  return true;
}

// Shared by Connect and the reconnect check in Poll. The new number comes first, so anything an
// older link left in the inbox no longer matches.
void RoomClientBase::StartAttempt() {
  ++gen_;
  state_ = ConnectionState::Connecting;
  lastAttempt_ = options_.clock();
  outbox_.clear();
  roomOpPending_ = false;
  // Restarts the idle time that SincePoll measures; otherwise a game that had not polled for a
  // while before Connect would begin the new link with that time already counted.
  inbox_->MarkPolled();
  // The hello takes the identity stored at this moment, so one set while disconnected goes out
  // with the next attempt.
  OpenLink(gen_, msg::Hello{gameVersion_, userId_, nickname_});
}

void RoomClientBase::Disconnect() {
  // Cleared ahead of the early return: a Disconnect while waiting between attempts still stops the
  // retries, though it then gives no event.
  autoReconnect_ = false;
  if (state_ != ConnectionState::Connecting && state_ != ConnectionState::Connected) return;
  CloseLink(gen_);
  // Messages of the closed link may already be in the inbox; the new number makes Poll pass over
  // them.
  ++gen_;
  state_ = ConnectionState::Disconnected;
  room_.reset();
  roomList_.clear();
  outbox_.clear();
  roomOpPending_ = false;
  RoomEvent e;
  e.kind = RoomEventKind::Disconnected;
  e.text = "disconnected by the game";
  // There is no handler to call here, so the event waits for the next Poll, which hands it out
  // before reading the inbox. After a quick Disconnect and Connect the game thus sees Disconnected
  // before the new Connected.
  localEvents_.push_back(std::move(e));
}

// roomOpPending_ covers the time between a queued create, join or leave and its answer, so two of
// them cannot overlap.
bool RoomClientBase::ReadyForRoom() const {
  return state_ == ConnectionState::Connected && !room_ && !roomOpPending_;
}

bool RoomClientBase::SetIdentity(const std::string& userId, const std::string& nickname) {
  auto why = CheckName(userId, kMaxUserIdBytes, true, "the user id");
  if (!why) why = CheckName(nickname, kMaxNicknameBytes, true, "the nickname");
  // Both names are checked before either is stored, so a refusal leaves the old pair whole.
  if (why) {
    log_->Error("room client: " + *why);
    return false;
  }
  userId_ = userId;
  nickname_ = nickname;
  if (state_ == ConnectionState::Connected) Queue(msg::SetIdentity{userId, nickname}, "SetIdentity");
  return true;
}

void RoomClientBase::SetBackgroundTimeout(double seconds) {
  // The copy in options_ is for this object; the one in the inbox is atomic, so a transport thread
  // can read it there.
  options_.backgroundTimeout = seconds;
  inbox_->SetBackgroundTimeout(seconds);
}

// Only checks. The callers set roomOpPending_ themselves, once Queue has taken the request.
bool RoomClientBase::RoomRequestAllowed(const std::string& name, const char* what) const {
  if (!ReadyForRoom()) {
    log_->Warning(std::string("room client: ") + what + " " + name + " asked outside the lobby");
    return false;
  }
  if (auto why = CheckName(name, kMaxRoomNameBytes, false, "the room name")) {
    log_->Error(std::string("room client: ") + what + ": " + *why);
    return false;
  }
  return true;
}

bool RoomClientBase::CreateRoom(const std::string& name, const RoomSetup& options) {
  if (!RoomRequestAllowed(name, "CreateRoom")) return false;
  // Here 0 passes, while SetPlayerLimit demands at least 1.
  if (options.playerLimit < 0 || options.playerLimit > kMaxPlayersPerRoom) {
    log_->Error("room client: CreateRoom: player limit " + std::to_string(options.playerLimit) + " out of range");
    return false;
  }
  if (!Queue(msg::CreateRoom{name, options}, "CreateRoom")) return false;
  // Set only after Queue accepts. If it were set first and the queue were full, no request would
  // go out, no answer would clear the flag, and ReadyForRoom would stay false until the link
  // ended.
  roomOpPending_ = true;
  return true;
}

bool RoomClientBase::JoinRoom(const std::string& name) {
  if (!RoomRequestAllowed(name, "JoinRoom")) return false;
  if (!Queue(msg::JoinRoom{name}, "JoinRoom")) return false;
  roomOpPending_ = true;
  return true;
}

bool RoomClientBase::JoinOrCreateRoom(const std::string& name, const RoomSetup& options) {
  if (!RoomRequestAllowed(name, "JoinOrCreateRoom")) return false;
  if (options.playerLimit < 0 || options.playerLimit > kMaxPlayersPerRoom) {
    log_->Error("room client: JoinOrCreateRoom: player limit out of range");
    return false;
  }
  if (!Queue(msg::JoinOrCreateRoom{name, options}, "JoinOrCreateRoom")) return false;
  roomOpPending_ = true;
  return true;
}

// Skips RoomRequestAllowed and leaves roomOpPending_ alone, since a search may run inside a room
// and beside a pending join. Queue makes the connection check.
bool RoomClientBase::FindRooms(const std::string& prefix) {
  if (auto why = CheckName(prefix, kMaxRoomNameBytes, true, "the room name prefix")) {
    log_->Error("room client: FindRooms: " + *why);
    return false;
  }
  return Queue(msg::FindRooms{prefix}, "FindRooms");
}

// room_ stays set until the service's LeftRoom is applied, so room events keep arriving and calls
// can still be queued in between.
bool RoomClientBase::LeaveRoom() {
  if (!room_ || roomOpPending_) return false;
  if (!Queue(msg::LeaveRoom{}, "LeaveRoom")) return false;
  roomOpPending_ = true;
  return true;
}

// The whole set is checked before anything is queued, so one bad entry sends none. The mirror does
// not change here; it follows when PropertiesChanged comes back.
bool RoomClientBase::SetRoomProperties(const RoomProperties& values) {
  if (!room_) return false;
  if (values.empty() || values.size() > kMaxPropertiesPerMessage) {
    log_->Error("room client: SetRoomProperties takes 1 to " + std::to_string(kMaxPropertiesPerMessage) + " values");
    return false;
  }
  for (const auto& [key, value] : values) {
    std::string why;
    if (auto bad = CheckName(key, kMaxPropertyKeyBytes, false, "a property key")) why = *bad;
    // Looks at the value only if the key passed, so the first problem is the one logged.
    if (why.empty() && !CustomValueOk(value, &why)) why = "property " + key + ": " + why;
    if (!why.empty()) {
      log_->Error("room client: SetRoomProperties: " + why);
      return false;
    }
  }
  return Queue(msg::SetProperties{values}, "SetRoomProperties");
}

bool RoomClientBase::SetPlayerLimit(int playerLimit) {
  // The role is judged from the mirror, which may lag behind the service. The new limit shows in
  // room() only once RoomStateChanged has been applied.
  if (!room_ || !room_->IsMaster() || playerLimit < 1 || playerLimit > kMaxPlayersPerRoom) return false;
  msg::SetRoomState m;
  m.playerLimit = playerLimit;
  return Queue(m, "SetPlayerLimit");
}

bool RoomClientBase::SetOpen(bool open) {
  if (!room_ || !room_->IsMaster()) return false;
  msg::SetRoomState m;
  m.open = open;
  return Queue(m, "SetOpen");
}

bool RoomClientBase::SetVisible(bool visible) {
  if (!room_ || !room_->IsMaster()) return false;
  msg::SetRoomState m;
  m.visible = visible;
  return Queue(m, "SetVisible");
}

// Unlike the setters above, this is open to a player who is not the master.
bool RoomClientBase::MakeMeMaster() {
  if (!room_) return false;
  return Queue(msg::MakeMeMaster{}, "MakeMeMaster");
}

// Registering a code again replaces its name and check. The table is used both for what is sent
// and for calls received, so a type must be registered before the first call that carries it is
// polled.
void RoomClientBase::RegisterCustomType(uint8_t code, std::string name, CustomTypeCheck check) {
  customTypes_[code] = CustomType{std::move(name), std::move(check)};
}

// Writes `why` only when it returns false; Call relies on that and looks at the text alone. Values
// that are not custom always pass.
bool RoomClientBase::CustomValueOk(const RoomValue& value, std::string* why) const {
  const auto* c = std::get_if<CustomValue>(&value);
  if (!c) return true;
  auto it = customTypes_.find(c->code);
  if (it == customTypes_.end()) {
    *why = "custom type " + std::to_string(c->code) + " is not registered";
    return false;
  }
  // A type registered with an empty check takes any bytes.
  if (it->second.check && !it->second.check(c->bytes)) {
    *why = "a " + it->second.name + " (custom type " + std::to_string(c->code) + ") that does not read";
    return false;
  }
  return true;
}

bool RoomClientBase::Call(int32_t viewId, const std::string& name, CallTarget target, Hold hold,
                          std::vector<RoomValue> args) {
  if (!room_) {
    log_->Warning("room client: call " + name + " outside a room is dropped");
    return false;
  }
  std::string why;
  if (auto bad = CheckName(name, kMaxCallNameBytes, false, "the call name")) why = *bad;
  if (why.empty() && args.size() > kMaxArgs) why = "more than " + std::to_string(kMaxArgs) + " arguments";
  // Stops at the first problem, so `why` keeps the earliest reason.
  for (const auto& a : args) {
    if (!why.empty()) break;
    CustomValueOk(a, &why);
  }
  // Takes over `args`, so the size check below has to read them from `m`.
  msg::SendCall m{viewId, name, target, hold, std::move(args)};
  if (why.empty()) {
    // The service adds the sender; the delivered frame must still fit.
    msg::CallDelivered delivered{RemoteCall{RoomPlayer{room_->localActor, userId_, nickname_}, viewId, name, m.args}};
    if (FrameSize(delivered) > kMaxFrameBytes) why = "the call is too large for one frame";
  }
  if (!why.empty()) {
    log_->Error("room client: call " + name + " not sent: " + why);
    return false;
  }
  return Queue(std::move(m), "Call");
}

// The last gate for outgoing messages other than the hello: it needs the Connected state, so
// nothing is stored up for a later link.
bool RoomClientBase::Queue(ClientMessage message, const char* what) {
  if (state_ != ConnectionState::Connected) return false;
  // With the default limit of 10000, a message that finds 9999 waiting goes in, and one that finds
  // 10000 is refused.
  if (outbox_.size() >= options_.maxQueuedMessages) {
    log_->Error(std::string("room client: ") + what + " refused: " + std::to_string(outbox_.size()) +
                " messages already wait to be sent");
    return false;
  }
  outbox_.push_back(std::move(message));
  return true;
}

void RoomClientBase::Flush() {
  if (state_ == ConnectionState::Connected) SendNow();
}

void RoomClientBase::SendNow() {
  // Noted even when nothing waits, so a Flush also restarts the interval for the next cycle.
  lastSend_ = options_.clock();
  if (outbox_.empty()) return;
  // The outbox is left empty before the transport takes the batch, which keeps the order in which
  // the requests were queued.
  SendOnLink(gen_, std::exchange(outbox_, {}));
}

void RoomClientBase::Emit(const EventHandler& handler, RoomEvent event) {
  // Poll may be given an empty handler: the state still moves on, and the events are lost.
  if (handler) handler(event);
}

// The order matters: local events first, then the inbox, then sending, so that requests made
// inside a handler can go out in the same Poll.
void RoomClientBase::Poll(const EventHandler& handler) {
  inbox_->MarkPolled();
  // Anything the transport pushes in this hook is taken and applied in this same Poll.
  BeforePoll();
  // The list is swapped out first because a handler may call Disconnect, which appends to
  // localEvents_; that event then waits for the next Poll instead of disturbing this loop.
  for (auto& e : std::exchange(localEvents_, {})) Emit(handler, std::move(e));
  for (auto& item : inbox_->Take()) {
    // A handler may have disconnected or reconnected: what the old link sent is stale.
    if (item.gen != gen_) continue;
    if (item.message) {
      Apply(*item.message, handler);
    } else {
      GiveUpLink(item.lost, handler);
    }
  }
  double now = options_.clock();
  // With an interval of 0.05 and a last send at 10.00, a Poll at 10.03 holds the queue and one at
  // 10.06 sends it. After a longer silence the first request leaves in the Poll that finds it.
  if (state_ == ConnectionState::Connected && !outbox_.empty() && now - lastSend_ >= options_.sendInterval) SendNow();
  // With an interval of 5, an attempt begun at 100 that fails at 103 is repeated from 105, while a
  // connection lost at 200 is retried from 205.
  if (state_ == ConnectionState::Disconnected && autoReconnect_ && now - lastAttempt_ >= options_.reconnectInterval) {
    log_->Info("room client: connecting again");
    StartAttempt();
  }
}

void RoomClientBase::GiveUpLink(const std::string& reason, const EventHandler& handler) {
  // Read before state_ is overwritten; it decides the event kind, the log text and the retry time.
  bool wasConnecting = state_ == ConnectionState::Connecting;
  // CloseLink needs the number of the link being ended, so it runs before the increment.
  CloseLink(gen_);
  ++gen_;
  state_ = ConnectionState::Disconnected;
  // Attempts keep their pace from when each began; a lost connection waits a whole interval.
  if (!wasConnecting) lastAttempt_ = options_.clock();
  room_.reset();
  roomList_.clear();
  outbox_.clear();
  roomOpPending_ = false;
  log_->Warning(std::string("room client: ") + (wasConnecting ? "could not connect: " : "disconnected: ") + reason);
  RoomEvent e;
  e.kind = wasConnecting ? RoomEventKind::ConnectFailed : RoomEventKind::Disconnected;
  e.text = reason;
  // Comes last, with the state fully reset, so the handler may call Connect at once.
  Emit(handler, std::move(e));
}

void RoomClientBase::Apply(const ServerMessage& message, const EventHandler& handler) {
  auto drop = [&](const std::string& why) {
    log_->Warning("room client: " + MessageTypeName(TypeOf(message)) + " dropped: " + why);
  };
  auto event = [](RoomEventKind kind) {
    RoomEvent e;
    e.kind = kind;
    return e;
  };
  // Before the welcome, only the two possible answers to the hello get through.
  if (state_ != ConnectionState::Connected && !std::holds_alternative<msg::Welcome>(message) &&
      !std::holds_alternative<msg::Refused>(message)) {
    return drop("not connected");
  }
  // There is no catch-all lambda, so a new ServerMessage type does not compile until it is handled
  // here.
  std::visit(
      Overloaded{
          [&](const msg::Welcome&) {
            if (state_ != ConnectionState::Connecting) return drop("a second welcome");
            state_ = ConnectionState::Connected;
            // Starts the send interval at the welcome, so requests made in the Connected handler
            // wait one interval unless the game calls Flush.
            lastSend_ = options_.clock();
            Emit(handler, event(RoomEventKind::Connected));
            Emit(handler, event(RoomEventKind::JoinedLobby));
          },
          [&](const msg::Refused& m) {
            // With no link there is nothing to give up; this can happen when Apply is called
            // directly.
            if (state_ != ConnectionState::Connecting && state_ != ConnectionState::Connected) return;
            GiveUpLink("refused: " + m.reason, handler);
          },
          [&](const msg::RoomList& m) {
            if (room_) return drop("a room list while in a room");
            // Without `replace` the message is a change to the present list. From A, B, C,
            // removing B and listing A and D gives A, C, D: A is updated in its place and D goes
            // to the end.
            if (m.replace) roomList_.clear();
            for (const auto& name : m.removed) {
              std::erase_if(roomList_, [&](const RoomListing& l) { return l.name == name; });
            }
            for (const auto& listing : m.rooms) {
              auto it = std::find_if(roomList_.begin(), roomList_.end(),
                                     [&](const RoomListing& l) { return l.name == listing.name; });
              if (it != roomList_.end()) {
                *it = listing;
              } else {
                roomList_.push_back(listing);
              }
            }
            Emit(handler, event(RoomEventKind::RoomListChanged));
          },
          [&](const msg::EnteredRoom& m) {
            if (room_) return drop("entered a room while in one");
            const auto& s = m.room;
            // Filled by position, so the order here must match the fields of RoomState. It is
            // built aside and checked first, so a bad message leaves room_ untouched.
            RoomState info{s.name, s.localActor, s.masterActor, s.playerLimit, s.open, s.visible, s.players,
                          s.properties};
            // Sets up the rule that the local player and the master are among the players; the
            // PlayerLeft and MasterSwitched cases below keep it.
            if (!info.Find(s.localActor) || !info.Find(s.masterActor)) {
              return drop("the local player or the master is not among the players");
            }
            room_ = std::move(info);
            roomOpPending_ = false;
            // Emptied without a RoomListChanged; JoinedRoom is the game's sign that the list is
            // gone.
            roomList_.clear();
            if (m.created) {
              RoomEvent e = event(RoomEventKind::CreatedRoom);
              e.roomName = s.name;
              Emit(handler, std::move(e));
            }
            RoomEvent e = event(RoomEventKind::JoinedRoom);
            // Taken from the message, not from room_, which the CreatedRoom handler may have reset
            // by disconnecting.
            e.roomName = s.name;
            Emit(handler, std::move(e));
          },
          [&](const msg::CreateFailed& m) {
            if (room_) return drop("a failed create while in a room");
            // Cleared before the event, so the handler can ask for another room straight away.
            roomOpPending_ = false;
            RoomEvent e = event(RoomEventKind::CreateFailed);
            e.roomName = m.name;
            e.text = m.reason;
            Emit(handler, std::move(e));
          },
          [&](const msg::JoinFailed& m) {
            if (room_) return drop("a failed join while in a room");
            roomOpPending_ = false;
            RoomEvent e = event(RoomEventKind::JoinFailed);
            e.roomName = m.name;
            e.text = m.reason;
            Emit(handler, std::move(e));
          },
          [&](const msg::LeftRoom& m) {
            if (!room_ || room_->name != m.name) return drop("left a room it is not in");
            // The handler of LeftRoom already sees room() as null. The room list stays empty until
            // the next RoomList is applied.
            room_.reset();
            roomOpPending_ = false;
            RoomEvent e = event(RoomEventKind::LeftRoom);
            e.roomName = m.name;
            Emit(handler, std::move(e));
            Emit(handler, event(RoomEventKind::JoinedLobby));
          },
          [&](const msg::PlayerEntered& m) {
            if (!room_) return drop("outside a room");
            if (room_->Find(m.player.actor)) return drop("actor " + std::to_string(m.player.actor) + " is there");
            auto& players = room_->players;
            // Finds the first player with a higher actor number, which keeps the list sorted: 4
            // entering 1, 3, 5 goes before 5, and 6 goes to the end.
            auto at = std::find_if(players.begin(), players.end(),
                                   [&](const RoomPlayer& p) { return p.actor > m.player.actor; });
            players.insert(at, m.player);
            RoomEvent e = event(RoomEventKind::PlayerEntered);
            e.roomName = room_->name;
            e.player = m.player;
            Emit(handler, std::move(e));
          },
          [&](const msg::PlayerLeft& m) {
            if (!room_) return drop("outside a room");
            const RoomPlayer* p = room_->Find(m.actor);
            // The local player's own departure comes as LeftRoom, never as PlayerLeft.
            if (!p || m.actor == room_->localActor) return drop("actor " + std::to_string(m.actor) + " is not there");
            // The service has to send MasterSwitched first; otherwise masterActor would name
            // someone no longer in the list.
            if (m.actor == room_->masterActor) return drop("the master leaving before the role moved");
            RoomEvent e = event(RoomEventKind::PlayerLeft);
            e.roomName = room_->name;
            // Copied before the erase, because `p` points into the vector that is about to change.
            e.player = *p;
            std::erase_if(room_->players, [&](const RoomPlayer& q) { return q.actor == m.actor; });
            Emit(handler, std::move(e));
          },
          [&](const msg::MasterSwitched& m) {
            if (!room_) return drop("outside a room");
            const RoomPlayer* p = room_->Find(m.actor);
            if (!p) return drop("actor " + std::to_string(m.actor) + " is not there");
            room_->masterActor = m.actor;
            RoomEvent e = event(RoomEventKind::MasterSwitched);
            e.roomName = room_->name;
            e.player = *p;
            Emit(handler, std::move(e));
          },
          [&](const msg::PropertiesChanged& m) {
            if (!room_) return drop("outside a room");
            RoomEvent e = event(RoomEventKind::PropertiesChanged);
            e.roomName = room_->name;
            if (const RoomPlayer* p = room_->Find(m.byActor)) {
              e.player = *p;
            } else {
              e.player.actor = m.byActor;  // it may have left since
            }
            // Merges: keys in the message are added or overwritten, and the others keep their
            // values.
            for (const auto& [k, v] : m.values) {
              room_->properties[k] = v;
              e.keys.push_back(k);
            }
            Emit(handler, std::move(e));
          },
          [&](const msg::RoomStateChanged& m) {
            if (!room_) return drop("outside a room");
            room_->playerLimit = m.playerLimit;
            room_->open = m.open;
            room_->visible = m.visible;
            RoomEvent e = event(RoomEventKind::RoomStateChanged);
            e.roomName = room_->name;
            Emit(handler, std::move(e));
          },
          [&](const msg::CallDelivered& m) {
            if (!room_) return drop("call " + m.call.name + " outside a room");
            std::string why;
            // One argument that fails its check drops the whole call, so a handler never gets a
            // partial one.
            for (const auto& a : m.call.args) {
              if (!CustomValueOk(a, &why)) {
                return drop("call " + m.call.name + " from actor " + std::to_string(m.call.sender.actor) +
                            " carries " + why);
              }
            }
            RoomEvent e = event(RoomEventKind::CallReceived);
            e.roomName = room_->name;
            // The sender comes with the call and is not looked up among the players, so a call
            // from someone who has already left is still handed over.
            e.player = m.call.sender;
            e.call = m.call;
            Emit(handler, std::move(e));
          },
          [&](const msg::RequestRefused& m) {
            RoomEvent e = event(RoomEventKind::RequestRefused);
            e.text = MessageTypeName(m.request) + ": " + m.reason;
            if (room_) e.roomName = room_->name;
            // Frees the client to ask again while it is still in the room. Refused creates and
            // joins clear the flag through CreateFailed and JoinFailed instead.
            if (m.request == MessageType::LeaveRoom) roomOpPending_ = false;
            log_->Info("room client: refused: " + e.text);
            Emit(handler, std::move(e));
          },
          [&](const msg::Pong&) {},
          [&](const msg::RoomsFound& m) {
            for (const auto& l : m.rooms) {
              // One name that does not fit discards the whole answer. The comparison is exact: for
              // the prefix "ab", "abc" fits and "Abc" does not.
              if (!l.name.starts_with(m.prefix)) return drop("found room " + l.name + " is not of prefix " + m.prefix);
            }
            RoomEvent e = event(RoomEventKind::RoomsFound);
            e.roomName = m.prefix;
            e.rooms = m.rooms;
            Emit(handler, std::move(e));
          },
      },
      message);
}

std::string RoomClientBase::StateText() const {
  // Indexed by the value of ConnectionState, so the texts must keep the enum's order, and a new
  // state needs an entry here or the index runs past the end.
  static const char* const kStates[] = {"initial", "connecting", "connected", "disconnected"};
  std::ostringstream out;
  // Link number, timers and queued messages are not part of the text, so two clients can match
  // while those differ.
  out << "state " << kStates[static_cast<int>(state_)] << " pending " << roomOpPending_ << " user " << userId_
      << " nick " << nickname_ << "\n";
  // Written in list order, so the same rooms in another order give a different text.
  for (const auto& l : roomList_) {
    out << "listing " << l.name << " " << l.players << "/" << l.playerLimit << " open " << l.open << "\n";
  }
  if (room_) {
    const auto& r = *room_;
    out << "room " << r.name << " local " << r.localActor << " master " << r.masterActor << " max " << r.playerLimit
        << " open " << r.open << " visible " << r.visible << "\n";
    for (const auto& p : r.players) out << "  player " << p.actor << " " << p.userId << " " << p.nickname << "\n";
    for (const auto& [k, v] : r.properties) out << "  property " << k << " = " << ValueText(v) << "\n";
  }
  return out.str();
}

}  // namespace pool::room
