/*
 * Finds or creates rooms for two players, exchanges profiles with the opponent and turns the room
 * service's events into calls on hooks set by the game. Join-or-create requests and lobby searches
 * are only noted when asked for; Update delivers the pending events first and then acts on the
 * timers that have come due. A player alone in a random room keeps asking for others of the same
 * tier and may move to one, by leaving, waiting for the left event and then joining. The component
 * at the end keeps one such manager per engine across scenes.
 */
#include "match/room_manager.h"

#include "engine/engine.h"
#include "engine/net/digest.h"
#include "server/avatar_name.h"
#include "server/profile.h"

namespace pool {

namespace {

using room::RoomEventKind;
using room::RoomValue;

// Null stands for both a missing argument and one of another type, so a caller needs a single
// check per argument.
template <class T>
const T* Arg(const room::RemoteCall& call, size_t i) {
  return i < call.args.size() ? std::get_if<T>(&call.args[i]) : nullptr;
}

}  // namespace

// RandomRoomTier reads this form back, so the two must change together.
std::string RoomManager::RandomRoomPrefix(int tier) { return "room" + std::to_string(tier) + "_"; }

RoomManager::RoomManager(room::RoomClient& client, Player& player, GlobalInfo& info, Log& log)
    : client_(client), player_(player), info_(info), log_(log) {
  // The check accepts a payload by its length alone; its contents are read later, in
  // OnOpponentProfile.
  client_.RegisterCustomType(Profile::TableInfo::kTypeCode, "Profile.TableInfo",
                             [](std::span<const uint8_t> bytes) { return bytes.size() == Profile::TableInfo::kWireSize; });
}

// An unset hook counts as no tournament match.
bool RoomManager::TournamentMatch() const {
  return Mode(GameType::Tournament) && hooks.isTournamentMatch && hooks.isTournamentMatch();
}

// Connects only from the initial state and with physics on. Otherwise nextCheck_ keeps its value,
// and Update takes a negative one as no connection checks.
void RoomManager::Start(double now, bool noPhysics) {
  started_ = true;
  client_.SetBackgroundTimeout(45);
  if (client_.state() == room::ConnectionState::Initial && !noPhysics) {
    client_.Connect(mConnectionSetting);
    nextCheck_ = now + kCheckInterval;
  }
  if (client_.nickname().empty())
    client_.SetIdentity(std::to_string(info_.myProfile.user_id), info_.myProfile.Nickname);
}

// Events come first, so a timer that one of them sets can fire in the same pass. During the poll
// lastNow_ still holds the previous update's time, which makes a deadline set to it due at once.
// The 1e-9 absorbs rounding in the summed times.
void RoomManager::Update(double now) {
  client_.Poll([this](const room::RoomEvent& e) { OnEvent(e); });
  if (nextCheck_ >= 0 && now + 1e-9 >= nextCheck_) {
    nextCheck_ = now + kCheckInterval;
    Check(now);
  }
  if (pending_ && now + 1e-9 >= pending_->nextLook) {
    if (client_.ReadyForRoom()) {
      // Taken out of pending_ before the request, so a refused request is logged and not repeated.
      PendingJoin join = std::move(*pending_);
      pending_.reset();
      if (!client_.JoinOrCreateRoom(join.name, room::RoomSetup{join.players, true, true}))
        log_.Warning("room: join or create of " + join.name + " could not be asked");
    } else {
      pending_->nextLook = now + kLobbyPoll;
    }
  }
  if (lobbySearch_ && now + 1e-9 >= *lobbySearch_) LobbySearchStep(now);
  if (recheckAt_ && now + 1e-9 >= *recheckAt_) Recheck(now);
  lastNow_ = now;
}

// A connection still being made is left alone unless a failure was reported; in the other
// unconnected states a new connect is asked for. The log calls those states Disconnected,
// whichever they are.
void RoomManager::Check(double) {
  const room::ConnectionState s = client_.state();
  if (s == room::ConnectionState::Connected) return;
  if (s != room::ConnectionState::Connecting || connectFailed) {
    log_.Debug(std::string("Not connected. Check console output. Detailed connection state: ") +
               (s == room::ConnectionState::Connecting ? "Connecting" : "Disconnected"));
    client_.Connect(mConnectionSetting);
  }
}

// Searches the stake tier in bet_index and joins the first open listed room with a free place.
// With none listed it asks for a new room, whose GUID keeps its name apart from other searchers'
// rooms.
void RoomManager::Room1vs1() {
  joinFailed = false;
  aiConnected = false;
  const std::string prefix = RandomRoomPrefix(info_.bet_index);
  for (const room::RoomListing& r : client_.roomList()) {
    // The name must begin with the whole prefix: "room1_" is not in "room12_...".
    if (r.name.compare(0, prefix.size(), prefix) == 0 && r.players < 2 && r.open) {
      JoinRoom(r.name);
      return;
    }
  }
  JoinOrCreateRoom(prefix + net::NewGuid(), 2);
}

// Gives the tier's prefix while this player waits alone in a random 1v1 room, else an empty
// string, which callers read as "stop searching". A filled moveTo_ means a move is already under
// way. The tier comes from the room's name, not from bet_index.
std::string RoomManager::LonePrefix() const {
  const room::RoomState* r = client_.room();
  if (!r || !Mode(GameType::Player1Vs1) || aiConnected || r->playerCount() != 1 || !moveTo_.empty()) return {};
  const std::optional<int> tier = RandomRoomTier(r->name);
  return tier ? RandomRoomPrefix(*tier) : std::string();
}

// Asks again every kRecheckInterval and switches its own timer off once the player is no longer
// alone.
void RoomManager::Recheck(double now) {
  const std::string prefix = LonePrefix();
  if (prefix.empty()) {
    recheckAt_.reset();
    return;
  }
  // The lobby's list does not reach a player in a room: the service is asked.
  if (!client_.FindRooms(prefix)) log_.Warning("room: the rooms of " + prefix + " could not be asked for");
  recheckAt_ = now + kRecheckInterval;
}

void RoomManager::OnRoomsFound(const room::RoomEvent& e) {
  const std::string prefix = LonePrefix();
  // The answer may arrive late, after an opponent came or the player went to another tier's room;
  // it is then ignored.
  if (prefix.empty() || e.roomName != prefix) return;
  const std::string& own = client_.room()->name;
  // Of two lone searchers only the one in the higher-named room moves, to the
  // lowest-named open room of the tier, so they never cross.
  const room::RoomListing* lowest = nullptr;
  for (const room::RoomListing& r : e.rooms) {
    // Skips the player's own room, which the answer can contain, and rooms that are closed or
    // full.
    if (r.name == own || !r.open || r.players >= r.playerLimit) continue;
    if (!lowest || r.name < lowest->name) lowest = &r;
  }
  // With searchers in "room3_a" and "room3_b", the one in b finds a lower name and moves, while
  // the one in a finds only a higher name and stays.
  if (!lowest || lowest->name >= own) return;
  const std::string target = lowest->name;
  log_.Info("room: " + target + " waits in the same tier; leaving " + own + " for it");
  // LeftRoom clears moveTo_, so the target is set after it; the other order would lose the move.
  // The join itself waits for the LeftRoom event.
  LeftRoom();
  moveTo_ = target;
}

// Searches rooms of any tier, where Room1vs1 keeps to bet_index. The deadline is already past, so
// the next Update takes the first step.
void RoomManager::Room1vs1_V() {
  joinFailed = false;
  aiConnected = false;
  lobbySearch_ = lastNow_;
}

std::optional<int> RoomManager::RandomRoomTier(const std::string& name) {
  // "room" + tier + "_" + GUID: the tier is every digit up to the separator.
  constexpr std::string_view kRoom = "room";
  if (name.compare(0, kRoom.size(), kRoom) != 0) return std::nullopt;
  const size_t sep = name.find('_', kRoom.size());
  // Refuses a missing separator, an empty tier and more than three digits, which also keeps the
  // sum below small. "room12_x" has its separator at 6 and gives 12; "room_x" has it at 4 and is
  // refused.
  if (sep == std::string::npos || sep == kRoom.size() || sep - kRoom.size() > 3) return std::nullopt;
  int tier = 0;
  for (size_t i = kRoom.size(); i < sep; ++i) {
    if (name[i] < '0' || name[i] > '9') return std::nullopt;
    tier = tier * 10 + (name[i] - '0');
  }
  return tier;
}

// Never creates a room: it repeats each second until the client is ready and an open random room
// is listed.
void RoomManager::LobbySearchStep(double now) {
  if (!client_.ReadyForRoom()) {
    lobbySearch_ = now + 1;
    return;
  }
  for (const room::RoomListing& r : client_.roomList()) {
    const std::optional<int> tier = RandomRoomTier(r.name);
    if (tier && r.players < 2 && r.open) {
      // The stake follows the room found, so bet_index must change before the join.
      info_.bet_index = *tier;
      lobbySearch_.reset();
      JoinRoom(r.name);
      return;
    }
  }
  // No open random room of any tier yet: look again in a second, for as long as it takes.
  lobbySearch_ = now + 1;
}

// Holds one request at a time, a newer one replacing the older. It is due at the next Update,
// which looks again every kLobbyPoll until the client is ready.
void RoomManager::JoinOrCreateRoom(const std::string& roomName, int playerCnt) {
  pending_ = PendingJoin{roomName, playerCnt, lastNow_};
}

// Asks at once, without the wait for readiness that JoinOrCreateRoom goes through.
void RoomManager::JoinGameRoom(const std::string& roomName, int playerCnt) {
  client_.JoinOrCreateRoom(roomName, room::RoomSetup{playerCnt, true, true});
}

void RoomManager::JoinRoom(const std::string& roomName) {
  if (!client_.JoinRoom(roomName)) log_.Warning("room: join of " + roomName + " could not be asked");
  // The role is set with the request, before the service has answered. The join-or-create paths
  // leave player_type as it is.
  player_.player_type = PLAYER_TYPE::SLAVE;
}

void RoomManager::CreateRoom(const std::string& roomName, int playerCnt) {
  if (!client_.CreateRoom(roomName, room::RoomSetup{playerCnt, true, true}))
    log_.Warning("room: creation of " + roomName + " could not be asked");
  player_.player_type = PLAYER_TYPE::MASTER;
}

// Drops a waiting join, the search for other rooms and a move in progress, so none of them acts
// after the leave. Friend and tournament matches keep their player_type.
void RoomManager::LeftRoom() {
  if (!Mode(GameType::FriendMatch) && !TournamentMatch()) player_.player_type = PLAYER_TYPE::STANDALONE;
  pending_.reset();
  recheckAt_.reset();
  moveTo_.clear();
  moveJoin_.clear();
  client_.LeaveRoom();
}

// Sends this player's own profile, to become the opponent's on the other side. The order and types
// of the eight arguments must match what OnOpponentProfile reads.
void RoomManager::SetOpponentProfile() {
  const Profile& p = info_.myProfile;
  room::CustomValue table{Profile::TableInfo::kTypeCode, {}};
  Profile::TableInfo::Serialize(table.bytes, p.table);
  std::vector<RoomValue> args{p.Nickname, p.user_id, p.level, p.point, p.maxPoint, p.avatar, p.cue_id, table};
  if (!client_.Call(kViewId, "OnOpponentProfile", room::CallTarget::Others, room::Hold::Yes, std::move(args)))
    log_.Warning("room: the profile could not be sent (no room)");
  client_.Flush();
}

// Checks the whole message before writing any of it, so a refused one leaves opponentProfile
// untouched. Returns true only when the profile was taken.
bool RoomManager::OnOpponentProfile(const room::RemoteCall& call) {
  const auto* name = Arg<std::string>(call, 0);
  const auto* userId = Arg<int32_t>(call, 1);
  const auto* level = Arg<int32_t>(call, 2);
  const auto* point = Arg<int32_t>(call, 3);
  const auto* maxPoint = Arg<int32_t>(call, 4);
  const auto* avatar = Arg<std::string>(call, 5);
  const auto* cueId = Arg<int32_t>(call, 6);
  const auto* table = Arg<room::CustomValue>(call, 7);
  std::optional<Profile::TableInfo> look;
  // The type code is compared before the bytes are read; another code leaves `look` empty, and the
  // shape check below then refuses the message.
  if (table && table->code == Profile::TableInfo::kTypeCode) look = Profile::TableInfo::Deserialize(table->bytes, log_);
  if (call.args.size() != 8 || !name || !userId || !level || !point || !maxPoint || !avatar || !cueId || !look) {
    log_.Warning("room: a profile message of the wrong shape from actor " + std::to_string(call.sender.actor) +
                 " was dropped");
    return false;
  }
  // The limit is on bytes, not characters, so a name in a multi-byte encoding reaches it with
  // fewer letters.
  if (name->size() > kMaxProfileNicknameBytes) {
    log_.Warning("room: a profile message with a nickname of " + std::to_string(name->size()) +
                 " bytes was dropped");
    return false;
  }
  // A friend match is played only against the player the challenge names.
  if (Mode(GameType::FriendMatch) && hooks.acceptFriendProfile && !hooks.acceptFriendProfile(*userId, *name)) {
    log_.Warning("room: the profile of user " + std::to_string(*userId) +
                 " is not the friend of this challenge; the room is left");
    LeftRoom();
    return false;
  }
  Profile& o = info_.opponentProfile;
  o.Nickname = *name;
  o.level = *level;
  o.user_id = *userId;
  o.point = *point;
  o.maxPoint = *maxPoint;
  // The avatar name goes into a cached file's name and a download address.
  if (IsSafeAvatarName(*avatar)) {
    o.avatar = *avatar;
  } else {
    log_.Warning("room: the opponent's avatar name is not one the game knows; the first avatar is shown");
    o.avatar = "0";
  }
  o.cue_id = *cueId;
  o.table = *look;
  log_.Info("Friend Challenge or Tournament Real Match " + o.Nickname);
  if (TournamentMatch()) {
    const room::RoomState* r = client_.room();
    // Only the joiner answers. If the master answered too, each profile would call forth another
    // without end.
    if (r && !r->IsMaster()) SetOpponentProfile();
    if (hooks.setFound) hooks.setFound();
  } else if (hooks.loadScene) {
    hooks.loadScene("Game0");
  }
  return true;
}

// A tournament match does nothing here, since its profiles are exchanged when the second player
// enters. A friend match sends its profile on entry, whichever side this is.
void RoomManager::OnJoinedRoom() {
  if (Mode(GameType::TournamentChart)) {
    if (hooks.JoinTournament) hooks.JoinTournament();
    return;
  }
  if (TournamentMatch()) return;
  // aiConnected can be set while a join is still on its way, so the room is left again on arrival.
  if (aiConnected) {
    LeftRoom();
    return;
  }
  CloseWhenFull();
  if (Mode(GameType::FriendMatch)) SetOpponentProfile();
}

// Runs on joining and again on a player's entry. Once the room is neither open nor visible,
// further calls send nothing.
void RoomManager::CloseWhenFull() {
  const room::RoomState* r = client_.room();
  // Only the master may change the room; the joiner that fills it cannot, so the
  // master does it when the second player enters.
  if (r && r->playerCount() >= 2 && r->IsMaster() && (r->open || r->visible)) {
    client_.SetOpen(false);
    client_.SetVisible(false);
  }
}

void RoomManager::OnPlayerEntered() {
  if (Mode(GameType::TournamentChart)) {
    if (hooks.OnPlayerConnected) hooks.OnPlayerConnected();
    return;
  }
  // The player already in the room sends first; the profile's arrival makes the joiner reply.
  if (TournamentMatch()) {
    if (hooks.syncFrame) hooks.syncFrame();
    SetOpponentProfile();
    return;
  }
  if (aiConnected) {
    LeftRoom();
    return;
  }
  CloseWhenFull();
  const room::RoomState* r = client_.room();
  // Only the master passes its frame on, so the two sides do not overwrite each other's table.
  if (r && r->IsMaster()) {
    if (hooks.syncFrame) hooks.syncFrame();
    else log_.Info("null reference cuecontroller");
    if (hooks.gamePlaySetOpponentProfile) hooks.gamePlaySetOpponentProfile();
  }
}

void RoomManager::OnEvent(const room::RoomEvent& e) {
  const bool chart = Mode(GameType::TournamentChart);
  switch (e.kind) {
    case RoomEventKind::JoinedLobby:
      // Start sets the identity only when there is none, so a nickname changed since then is
      // brought up to date here.
      if (client_.nickname() != info_.myProfile.Nickname)
        client_.SetIdentity(std::to_string(info_.myProfile.user_id), info_.myProfile.Nickname);
      break;
    case RoomEventKind::JoinedRoom:
      // The move has succeeded, so a later join failure must not be taken for a failure of that
      // move.
      moveJoin_.clear();
      OnJoinedRoom();
      break;
    case RoomEventKind::CreatedRoom:
      // Three separate cases: a bracket room is marked with MasterActive, a room made after
      // aiConnected was set is left, and a lone random room starts its search for others.
      if (chart) client_.SetRoomProperties({{"MasterActive", RoomValue{true}}});
      else if (!Mode(GameType::Tournament) && aiConnected) LeftRoom();
      // Another search may have made a room of the tier at the same moment.
      else if (!LonePrefix().empty()) recheckAt_ = lastNow_;
      break;
    case RoomEventKind::RoomsFound:
      OnRoomsFound(e);
      break;
    case RoomEventKind::LeftRoom:
      if (!moveTo_.empty()) {
        // exchange empties moveTo_ while moveJoin_ keeps the name, so that a JoinFailed event can
        // be matched to this move.
        moveJoin_ = std::exchange(moveTo_, {});
        JoinRoom(moveJoin_);
      }
      break;
    case RoomEventKind::PlayerEntered:
      OnPlayerEntered();
      break;
    case RoomEventKind::PlayerLeft:
      if (chart) {
        if (hooks.OnPlayerDisconnected) hooks.OnPlayerDisconnected();
      } else if (hooks.handlePlayerDisconnected) {
        hooks.handlePlayerDisconnected();
      }
      break;
    case RoomEventKind::Disconnected:
      if (chart) {
        if (hooks.OnRoomServiceDisconnected) hooks.OnRoomServiceDisconnected();
      } else if (hooks.handleRoomDisconnected) {
        hooks.handleRoomDisconnected(false);
      }
      break;
    case RoomEventKind::ConnectFailed:
      connectFailed = true;
      break;
    case RoomEventKind::JoinFailed:
      // Breaks out before joinFailed is set, so a failed move looks like a search still running
      // and not like a failed one.
      if (!moveJoin_.empty() && e.roomName == moveJoin_) {
        // The room it moved to filled first (or went): a search of its own again.
        moveJoin_.clear();
        log_.Info("room: " + e.roomName + " could not be joined (" + e.text + "); searching again");
        Room1vs1();
        break;
      }
      joinFailed = true;
      if (chart && hooks.JoinTournamentFailed) hooks.JoinTournamentFailed();
      break;
    case RoomEventKind::MasterSwitched:
      if (hooks.OnMasterClient) {
        const room::RoomState* r = client_.room();
        // The hook receives true when this client is the new master, and false also when there is
        // no room.
        hooks.OnMasterClient(r && e.player.actor == r->localActor);
      }
      break;
    case RoomEventKind::CallReceived:
      // The view id decides who gets the call: the manager itself, the tournament chart or, for
      // other ids, the running match.
      if (e.call.viewId == kViewId) {
        if (e.call.name == "OnOpponentProfile") OnOpponentProfile(e.call);
        else log_.Warning("room: unknown call " + e.call.name + " on the manager's view was dropped");
      } else if (e.call.viewId == kChartViewId) {
        if (hooks.onChartCall) hooks.onChartCall(e.call);
        else log_.Info("room: a bracket call " + e.call.name + " with no chart open was dropped");
      } else if (hooks.onMatchCall) {
        hooks.onMatchCall(e.call);
      }
      break;
    default:
      log_.Debug(std::string("room: ") + room::EventKindName(e.kind));
      break;
  }
}

// ---- the component ----------------------------------------------------------------

namespace {
// Kept in the engine's context, so there is one instance per engine and not one per process.
struct RoomManagerSlot {
  RoomManagerComponent* instance = nullptr;
};
// Microseconds to seconds, the unit of the manager's deadlines: 1500000 gives 1.5.
double Now(Engine& e) { return static_cast<double>(e.clock().micros()) / 1e6; }
}  // namespace

RoomManagerComponent::RoomManagerComponent(room::RoomClient& client, bool noPhysics)
    : client_(client), noPhysics_(noPhysics) {}

// Null until a component has been created and again after it is removed, so callers must check.
RoomManager* RoomManagerComponent::Find(Engine& engine) {
  RoomManagerComponent* c = engine.Context<RoomManagerSlot>().instance;
  return c ? c->manager() : nullptr;
}

void RoomManagerComponent::OnCreate() {
  RoomManagerSlot& slot = engine().Context<RoomManagerSlot>();
  // A second component, as when a scene holding one loads again, removes its own object and never
  // makes a manager. That is why the frame methods test manager_.
  if (slot.instance && slot.instance != this) {
    engine().Remove(object());
    return;
  }
  slot.instance = this;
  engine().KeepAcrossScenes(object());
  manager_ = std::make_unique<RoomManager>(client_, engine().Context<Player>(), engine().Context<GlobalInfo>(),
                                           engine().log());
}

// Start runs here and not in OnCreate, so the other objects' creation can finish before the
// connection is opened.
void RoomManagerComponent::OnFirstFrame() {
  if (manager_) manager_->Start(Now(engine()), noPhysics_);
}

void RoomManagerComponent::OnFrame() {
  if (manager_) manager_->Update(Now(engine()));
}

void RoomManagerComponent::OnRemove() {
  RoomManagerSlot& slot = engine().Context<RoomManagerSlot>();
  // A removed duplicate must not clear the slot that still points at the first component.
  if (slot.instance == this) slot.instance = nullptr;
}

}  // namespace pool
