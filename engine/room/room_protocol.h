#pragma once
// The room service's wire protocol, shared by roomserver and its clients.
//
// Every message is one frame:
//   u32 length      bytes that follow, 6 .. kMaxFrameBytes
//   u8  version     kProtocolVersion
//   u8  type        a MessageType
//   u32 sequence    1 for the first frame of a connection in each direction, then +1
//   ... body        the message's fields, in the order of its struct below
// Integers are big-endian; floats are IEEE-754 bits as u32; a bool is one byte
// 0 or 1; a text is u16 length + UTF-8 bytes; a value is a type byte + its
// form (a custom value: code byte + u16 length + bytes). A frame that breaks
// any of this, or holds bytes past its last field, is malformed: its
// connection is closed and nothing of it is applied.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/room/room_values.h"

namespace pool::room {

// ---- limits ----
constexpr uint8_t kProtocolVersion = 1;
/// Largest frame after its length field, in bytes.
constexpr uint32_t kMaxFrameBytes = 64 * 1024;
/// Bytes before the body: version, type, sequence.
constexpr uint32_t kFrameHeaderBytes = 6;
constexpr size_t kMaxRoomNameBytes = 128;
constexpr size_t kMaxUserIdBytes = 64;
constexpr size_t kMaxNicknameBytes = 64;
constexpr size_t kMaxCallNameBytes = 64;
constexpr size_t kMaxPropertyKeyBytes = 64;
constexpr size_t kMaxReasonBytes = 256;
constexpr size_t kMaxVersionBytes = 32;
constexpr size_t kMaxArgs = 64;
constexpr size_t kMaxPropertiesPerMessage = 64;
/// Room list entries in one frame; a longer list takes several frames.
constexpr size_t kMaxListingsPerFrame = 256;
/// Players in one room snapshot: the largest room the protocol carries.
constexpr int kMaxPlayersPerRoom = 255;

enum class MessageType : uint8_t {
  // client to service
  Hello = 1,
  SetIdentity = 2,
  CreateRoom = 3,
  JoinRoom = 4,
  JoinOrCreateRoom = 5,
  LeaveRoom = 6,
  SetProperties = 7,
  SetRoomState = 8,
  MakeMeMaster = 9,
  SendCall = 10,
  Ping = 11,
  FindRooms = 12,
  // service to client
  Welcome = 64,
  Refused = 65,
  RoomList = 66,
  EnteredRoom = 67,
  CreateFailed = 68,
  JoinFailed = 69,
  LeftRoom = 70,
  PlayerEntered = 71,
  PlayerLeft = 72,
  MasterSwitched = 73,
  PropertiesChanged = 74,
  RoomStateChanged = 75,
  CallDelivered = 76,
  RequestRefused = 77,
  Pong = 78,
  RoomsFound = 79,
};

// ---- client to service ----
namespace msg {

/// First frame of a connection: the game's version and who this is.
struct Hello {
  std::string gameVersion, userId, nickname;
  bool operator==(const Hello&) const = default;
};
/// A new user id or nickname for later calls and rooms.
struct SetIdentity {
  std::string userId, nickname;
  bool operator==(const SetIdentity&) const = default;
};
struct CreateRoom {
  std::string name;
  RoomSetup options;
  bool operator==(const CreateRoom&) const = default;
};
struct JoinRoom {
  std::string name;
  bool operator==(const JoinRoom&) const = default;
};
struct JoinOrCreateRoom {
  std::string name;
  RoomSetup options;
  bool operator==(const JoinOrCreateRoom&) const = default;
};
struct LeaveRoom {
  bool operator==(const LeaveRoom&) const = default;
};
/// Sets (adds or replaces) room properties; the others stay.
struct SetProperties {
  RoomProperties values;
  bool operator==(const SetProperties&) const = default;
};
/// The master changes the player limit, the open or the visible flag.
struct SetRoomState {
  std::optional<int> playerLimit;
  std::optional<bool> open, visible;
  bool operator==(const SetRoomState&) const = default;
};
struct MakeMeMaster {
  bool operator==(const MakeMeMaster&) const = default;
};
struct SendCall {
  int32_t viewId = 0;
  std::string name;
  CallTarget target = CallTarget::Others;
  Hold hold = Hold::No;
  std::vector<RoomValue> args;
  bool operator==(const SendCall&) const = default;
};
struct Ping {
  bool operator==(const Ping&) const = default;
};
/// Asks for the visible rooms whose name begins with `prefix`, in a room or in
/// the lobby (the lobby's list reaches only players outside a room).
struct FindRooms {
  std::string prefix;
  bool operator==(const FindRooms&) const = default;
};

// ---- service to client ----

/// The hello was accepted: the client is connected and in the lobby.
struct Welcome {
  bool operator==(const Welcome&) const = default;
};
/// The connection is refused (wrong version, service full); it closes after this.
struct Refused {
  std::string reason;
  bool operator==(const Refused&) const = default;
};
/// Lobby list change: with `replace` the list is exactly `rooms` (first frame of
/// a full list; later frames of it add); otherwise `rooms` are added or updated
/// in place and `removed` names leave.
struct RoomList {
  bool replace = false;
  std::vector<RoomListing> rooms;
  std::vector<std::string> removed;
  bool operator==(const RoomList&) const = default;
};
/// The room as its new member sees it.
struct RoomSnapshot {
  std::string name;
  int32_t localActor = 0;
  int32_t masterActor = 0;
  int playerLimit = 0;
  bool open = true;
  bool visible = true;
  std::vector<RoomPlayer> players;  ///< in order of actor number
  RoomProperties properties;
  bool operator==(const RoomSnapshot&) const = default;
};
/// The client is in the room (`created`: it made it); held calls follow.
struct EnteredRoom {
  bool created = false;
  RoomSnapshot room;
  bool operator==(const EnteredRoom&) const = default;
};
struct CreateFailed {
  std::string name, reason;
  bool operator==(const CreateFailed&) const = default;
};
struct JoinFailed {
  std::string name, reason;
  bool operator==(const JoinFailed&) const = default;
};
/// The client left its room and is back in the lobby.
struct LeftRoom {
  std::string name;
  bool operator==(const LeftRoom&) const = default;
};
struct PlayerEntered {
  RoomPlayer player;
  bool operator==(const PlayerEntered&) const = default;
};
struct PlayerLeft {
  int32_t actor = 0;
  bool operator==(const PlayerLeft&) const = default;
};
struct MasterSwitched {
  int32_t actor = 0;
  bool operator==(const MasterSwitched&) const = default;
};
struct PropertiesChanged {
  int32_t byActor = 0;
  RoomProperties values;
  bool operator==(const PropertiesChanged&) const = default;
};
struct RoomStateChanged {
  int playerLimit = 0;
  bool open = true;
  bool visible = true;
  bool operator==(const RoomStateChanged&) const = default;
};
struct CallDelivered {
  RemoteCall call;
  bool operator==(const CallDelivered&) const = default;
};
/// A request the service did not carry out (not the master, not in a room, ...).
struct RequestRefused {
  MessageType request = MessageType::Ping;
  std::string reason;
  bool operator==(const RequestRefused&) const = default;
};
struct Pong {
  bool operator==(const Pong&) const = default;
};
/// The answer to FindRooms: the visible rooms of the prefix in name order, the
/// lowest kMaxListingsPerFrame names when there are more.
struct RoomsFound {
  std::string prefix;
  std::vector<RoomListing> rooms;
  bool operator==(const RoomsFound&) const = default;
};

}  // namespace msg

using ClientMessage = std::variant<msg::Hello, msg::SetIdentity, msg::CreateRoom, msg::JoinRoom, msg::JoinOrCreateRoom,
                                   msg::LeaveRoom, msg::SetProperties, msg::SetRoomState, msg::MakeMeMaster,
                                   msg::SendCall, msg::Ping, msg::FindRooms>;
using ServerMessage =
    std::variant<msg::Welcome, msg::Refused, msg::RoomList, msg::EnteredRoom, msg::CreateFailed, msg::JoinFailed,
                 msg::LeftRoom, msg::PlayerEntered, msg::PlayerLeft, msg::MasterSwitched, msg::PropertiesChanged,
                 msg::RoomStateChanged, msg::CallDelivered, msg::RequestRefused, msg::Pong, msg::RoomsFound>;

MessageType TypeOf(const ClientMessage& m);
MessageType TypeOf(const ServerMessage& m);
/// "Hello", "CallDelivered", ...; "type N" for a number no message has.
std::string MessageTypeName(MessageType type);

// ---- encoding ----

/// Appends one whole frame (length field included) to `out`.
void AppendFrame(uint32_t sequence, const ClientMessage& m, std::vector<uint8_t>& out);
void AppendFrame(uint32_t sequence, const ServerMessage& m, std::vector<uint8_t>& out);
/// Bytes of the frame AppendFrame would write.
size_t FrameSize(const ClientMessage& m);
size_t FrameSize(const ServerMessage& m);

/// Splits a room list into frames that each fit: the first keeps `replace`.
std::vector<msg::RoomList> SplitRoomList(msg::RoomList list);

// ---- checks shared by the decoder and the senders ----

/// A name the service keys on (room, user id, nickname, call, property key):
/// valid UTF-8 of 1 .. maxBytes bytes (0 .. maxBytes when `mayBeEmpty`) with no
/// control characters. Returns the reason it is not, or nothing.
std::optional<std::string> CheckName(std::string_view text, size_t maxBytes, bool mayBeEmpty, const char* what);
/// Valid UTF-8.
bool IsUtf8(std::string_view text);

// ---- decoding ----

/// Reads frames out of a byte stream as it arrives: checks the length, the
/// version and the sequence, and decodes the body. After the first error it
/// stays failed (the connection is to be closed).
class FrameReader {
 public:
  enum class Result { Message, NeedMore, Malformed };

  /// Adds received bytes.
  void Append(std::span<const uint8_t> bytes);
  /// The next whole message of a client (for the service) or of the service (for a client).
  Result Next(ClientMessage* out);
  Result Next(ServerMessage* out);
  /// Why the stream is malformed.
  const std::string& error() const { return error_; }
  /// The version byte of the failed frame differed from ours (the peer speaks another protocol).
  bool wrongVersion() const { return wrongVersion_; }
  /// Bytes received and not yet read as frames.
  size_t pending() const { return buffer_.size() - start_; }
  /// Bytes of the frame the last Next returned, its length field included.
  size_t lastFrameBytes() const { return lastFrameBytes_; }

 private:
  template <class M>
  Result NextMessage(M* out);
  bool Fail(std::string error);

  std::vector<uint8_t> buffer_;
  size_t start_ = 0;
  uint32_t expectedSequence_ = 1;
  size_t lastFrameBytes_ = 0;
  bool failed_ = false;
  bool wrongVersion_ = false;
  std::string error_;
};

/// Decodes one frame body (after the header); nothing and a reason when it is malformed.
std::optional<ClientMessage> DecodeClientBody(MessageType type, std::span<const uint8_t> body, std::string* error);
std::optional<ServerMessage> DecodeServerBody(MessageType type, std::span<const uint8_t> body, std::string* error);

}  // namespace pool::room
