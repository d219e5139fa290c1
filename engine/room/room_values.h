#pragma once
// What travels through the room service: the typed values of remote-call
// arguments and room properties, the players of a room, the lobby's room list,
// and one remote call as its receiver sees it.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "core/math.h"

namespace pool::room {

/// A value of a type the game registered with the room client: its code and
/// its wire form. The room service relays the bytes without reading them.
struct CustomValue {
  uint8_t code = 0;
  std::vector<uint8_t> bytes;
  bool operator==(const CustomValue&) const = default;
};

/// One remote-call argument or room property value.
using RoomValue = std::variant<int32_t, int64_t, float, bool, std::string, Vec2, Vec3, CustomValue>;

/// Room properties by key ("MasterActive" = true).
using RoomProperties = std::map<std::string, RoomValue>;

/// Who receives a remote call.
enum class CallTarget : uint8_t {
  All = 0,     ///< every player of the room, the sender included
  Others = 1,  ///< every player but the sender
};

/// Whether the room keeps a call for players who join later.
enum class Hold : uint8_t {
  No = 0,
  Yes = 1,  ///< replayed in order to each later joiner, after its join
};

/// A player in a room: the room's number for it (1, 2, ... in order of
/// joining, never reused in one room) and the identity its client gave.
struct RoomPlayer {
  int32_t actor = 0;
  std::string userId;
  std::string nickname;
  bool operator==(const RoomPlayer&) const = default;
};

/// A room as the lobby lists it.
struct RoomListing {
  std::string name;
  int players = 0;
  int playerLimit = 0;
  bool open = true;
  bool operator==(const RoomListing&) const = default;
};

/// How a room is made.
struct RoomSetup {
  /// Most players at once; 0 asks for the service's largest room.
  int playerLimit = 0;
  bool open = true;     ///< others may join
  bool visible = true;  ///< the lobby lists it
  bool operator==(const RoomSetup&) const = default;
};

/// One remote call as it arrives: addressed by the networked view's id and the
/// operation's name, with the sender as the room knows it.
struct RemoteCall {
  RoomPlayer sender;
  int32_t viewId = 0;
  std::string name;
  std::vector<RoomValue> args;
  bool operator==(const RemoteCall&) const = default;
};

/// The name of a value's type, for log lines ("int32", "vec3", "custom 84").
std::string ValueTypeName(const RoomValue& value);
/// The type and the value, for log lines and state dumps ("bool true", "vec2 (1, 2)").
std::string ValueText(const RoomValue& value);

}  // namespace pool::room
