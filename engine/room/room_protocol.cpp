/*
 * Turns room messages into length-prefixed, big-endian frames and reads such frames back out of a
 * byte stream. Going out, AppendFrame takes the type byte from the message's place in its variant,
 * lets a Writer lay down the fields and patches the length in last. Coming in, a FrameReader
 * gathers bytes, checks length, version, sequence and type, and gives the body to the decoder for
 * its side, where a Reader checks fields as it takes them. Field order is agreed by code alone, so
 * writing and decoding must change together. Writers narrow sizes without checking; limits are
 * enforced on reading.
 */
#include "engine/room/room_protocol.h"

#include <bit>
#include <cstring>

namespace pool::room {
namespace {

// Type bytes of values on the wire.
enum ValueTag : uint8_t {
  // These numbers are the wire format, shared by Writer::Value and Reader::Value, so a change cuts
  // off peers that use the old ones. Counting from 1 leaves a zero byte to be refused as an
  // unknown type.
  kTagInt32 = 1,
  kTagInt64 = 2,
  kTagFloat = 3,
  kTagBool = 4,
  kTagString = 5,
  kTagVec2 = 6,
  kTagVec3 = 7,
  kTagCustom = 8,
};

// SetRoomState field flags.
constexpr uint8_t kHasLimit = 1, kHasOpen = 2, kHasVisible = 4;

// Appends big-endian fields to a vector it does not own, after whatever is there already. Counts
// and lengths are cast down to their wire width, so a caller must keep them in range.
class Writer {
 public:
  explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
  void U8(uint8_t v) { out_.push_back(v); }
  void U16(uint16_t v) {
    out_.push_back(static_cast<uint8_t>(v >> 8));
    out_.push_back(static_cast<uint8_t>(v));
  }
  // High byte first: 0x01020304 goes out as 01 02 03 04. The shift is a signed int so that the
  // loop can end by going below 0.
  void U32(uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out_.push_back(static_cast<uint8_t>(v >> s));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void I64(int64_t v) {
    auto u = static_cast<uint64_t>(v);
    for (int s = 56; s >= 0; s -= 8) out_.push_back(static_cast<uint8_t>(u >> s));
  }
  // Sends the bit pattern, so negative zero and NaN arrive unchanged; 1.0f goes out as 3F 80 00
  // 00.
  void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
  void Bool(bool v) { U8(v ? 1 : 0); }
  // The length counts bytes, not characters, and has 16 bits, so a text must stay within 65,535
  // bytes for the length to match what follows it.
  void Text(const std::string& s) {
    U16(static_cast<uint16_t>(s.size()));
    out_.insert(out_.end(), s.begin(), s.end());
  }
  // One tag byte, then the payload that Reader::Value expects for that tag. The last branch serves
  // CustomValue; a new type in the variant needs a branch of its own before it and a tag.
  void Value(const RoomValue& v) {
    std::visit(
        [this](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, int32_t>) {
            // The comma operator runs left to right, so the tag is sure to precede the value. The
            // other writers here rely on the same rule.
            U8(kTagInt32), I32(x);
          } else if constexpr (std::is_same_v<T, int64_t>) {
            U8(kTagInt64), I64(x);
          } else if constexpr (std::is_same_v<T, float>) {
            U8(kTagFloat), F32(x);
          } else if constexpr (std::is_same_v<T, bool>) {
            U8(kTagBool), Bool(x);
          } else if constexpr (std::is_same_v<T, std::string>) {
            U8(kTagString), Text(x);
          } else if constexpr (std::is_same_v<T, Vec2>) {
            U8(kTagVec2), F32(x.x), F32(x.y);
          } else if constexpr (std::is_same_v<T, Vec3>) {
            U8(kTagVec3), F32(x.x), F32(x.y), F32(x.z);
          } else {
            // Code 84 with 12 bytes becomes 08 54 00 0C and then the 12 bytes, 16 in all.
            U8(kTagCustom), U8(x.code), U16(static_cast<uint16_t>(x.bytes.size()));
            out_.insert(out_.end(), x.bytes.begin(), x.bytes.end());
          }
        },
        v);
  }
  void Args(const std::vector<RoomValue>& args) {
    U8(static_cast<uint8_t>(args.size()));
    for (const auto& a : args) Value(a);
  }
  // A one-byte count, then key and value pairs in the map's own order. At most 255 pairs can be
  // counted, and the reader takes no more than kMaxPropertiesPerMessage.
  void Properties(const RoomProperties& p) {
    U8(static_cast<uint8_t>(p.size()));
    for (const auto& [k, v] : p) Text(k), Value(v);
  }
  void Player(const RoomPlayer& p) { I32(p.actor), Text(p.userId), Text(p.nickname); }
  void Options(const RoomSetup& o) { U8(static_cast<uint8_t>(o.playerLimit)), Bool(o.open), Bool(o.visible); }

 private:
  std::vector<uint8_t>& out_;
};

// A cursor over a body it does not copy, so the bytes must outlive it. A read that fails returns
// false and leaves a reason in error(), which lets callers chain reads with && and stop at the
// first bad field. Fields read before the failure are already filled in, so the caller has to
// throw the whole message away.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : b_(bytes) {}

  bool U8(uint8_t* v) {
    if (!Need(1)) return false;
    *v = b_[pos_++];
    return true;
  }
  bool U16(uint16_t* v) {
    if (!Need(2)) return false;
    *v = static_cast<uint16_t>((b_[pos_] << 8) | b_[pos_ + 1]);
    pos_ += 2;
    return true;
  }
  // The upper bytes are widened to uint32_t before shifting; as plain ints, a first byte of 0x80
  // or more would be shifted into the sign bit.
  bool U32(uint32_t* v) {
    if (!Need(4)) return false;
    *v = (uint32_t{b_[pos_]} << 24) | (uint32_t{b_[pos_ + 1]} << 16) | (uint32_t{b_[pos_ + 2]} << 8) | b_[pos_ + 3];
    pos_ += 4;
    return true;
  }
  // The same 32 bits read as two's complement: FF FF FF FF gives -1.
  bool I32(int32_t* v) {
    uint32_t u;
    if (!U32(&u)) return false;
    *v = static_cast<int32_t>(u);
    return true;
  }
  bool I64(int64_t* v) {
    if (!Need(8)) return false;
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u = (u << 8) | b_[pos_ + i];
    pos_ += 8;
    *v = static_cast<int64_t>(u);
    return true;
  }
  // Any bit pattern is accepted, infinities and NaN included.
  bool F32(float* v) {
    uint32_t u;
    if (!U32(&u)) return false;
    *v = std::bit_cast<float>(u);
    return true;
  }
  bool Bool(bool* v) {
    uint8_t u;
    if (!U8(&u)) return false;
    // Other numbers are refused rather than taken as true, so a bool has a single encoding for
    // each value.
    if (u > 1) return Fail("a bool is neither 0 nor 1");
    *v = u == 1;
    return true;
  }
  bool Bytes(size_t n, std::string* s) {
    // Checked before the copy, so a length that claims more than the body holds allocates nothing.
    if (!Need(n)) return false;
    s->assign(reinterpret_cast<const char*>(b_.data() + pos_), n);
    pos_ += n;
    return true;
  }
  /// Free text: any valid UTF-8.
  bool Text(std::string* s) {
    uint16_t n;
    // If the length cannot be read, n is unset; the short circuit keeps Bytes from using it.
    if (!U16(&n) || !Bytes(n, s)) return false;
    if (!IsUtf8(*s)) return Fail("a text is not UTF-8");
    return true;
  }
  /// A name: see CheckName.
  bool Name(std::string* s, size_t maxBytes, bool mayBeEmpty, const char* what) {
    uint16_t n;
    if (!U16(&n)) return false;
    // Tested before the bytes are asked for, so an overlong name is reported as such even when the
    // body also ends early.
    if (n > maxBytes) return Fail(std::string(what) + " is longer than " + std::to_string(maxBytes) + " bytes");
    if (!Bytes(n, s)) return false;
    if (auto why = CheckName(*s, maxBytes, mayBeEmpty, what)) return Fail(*why);
    return true;
  }
  // The result is assigned after the payload has been read in full, so *v keeps its old value on
  // failure.
  bool Value(RoomValue* v) {
    uint8_t tag;
    if (!U8(&tag)) return false;
    switch (tag) {
      case kTagInt32: {
        int32_t x;
        if (!I32(&x)) return false;
        *v = x;
        return true;
      }
      case kTagInt64: {
        int64_t x;
        if (!I64(&x)) return false;
        *v = x;
        return true;
      }
      case kTagFloat: {
        float x;
        if (!F32(&x)) return false;
        *v = x;
        return true;
      }
      case kTagBool: {
        bool x;
        if (!Bool(&x)) return false;
        *v = x;
        return true;
      }
      case kTagString: {
        std::string x;
        if (!Text(&x)) return false;
        *v = std::move(x);
        return true;
      }
      case kTagVec2: {
        Vec2 x;
        if (!F32(&x.x) || !F32(&x.y)) return false;
        *v = x;
        return true;
      }
      case kTagVec3: {
        Vec3 x;
        if (!F32(&x.x) || !F32(&x.y) || !F32(&x.z)) return false;
        *v = x;
        return true;
      }
      case kTagCustom: {
        CustomValue x;
        uint16_t n;
        // Need(n) comes before the copy below, whose iterators must not run past the end of the
        // body.
        if (!U8(&x.code) || !U16(&n) || !Need(n)) return false;
        x.bytes.assign(b_.begin() + static_cast<std::ptrdiff_t>(pos_), b_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
        pos_ += n;
        *v = std::move(x);
        return true;
      }
      default:
        return Fail("unknown value type " + std::to_string(tag));
    }
  }
  bool Args(std::vector<RoomValue>* args) {
    uint8_t n;
    if (!U8(&n)) return false;
    // The count is checked before resize, so it cannot make the vector larger than kMaxArgs.
    if (n > kMaxArgs) return Fail("more than " + std::to_string(kMaxArgs) + " arguments");
    args->resize(n);
    for (auto& a : *args)
      if (!Value(&a)) return false;
    return true;
  }
  bool Properties(RoomProperties* p) {
    uint8_t n;
    if (!U8(&n)) return false;
    if (n > kMaxPropertiesPerMessage) return Fail("too many properties in one message");
    for (int i = 0; i < n; ++i) {
      std::string key;
      RoomValue value;
      if (!Name(&key, kMaxPropertyKeyBytes, false, "a property key") || !Value(&value)) return false;
      // emplace keeps the first value and reports the second. Refusing the message avoids a silent
      // choice between the two.
      if (!p->emplace(std::move(key), std::move(value)).second) return Fail("a property key appears twice");
    }
    return true;
  }
  // Actor numbers start at 1, so 0 and negative numbers are refused wherever an actor is read this
  // way.
  bool Actor(int32_t* a) {
    if (!I32(a)) return false;
    if (*a < 1) return Fail("an actor number below 1");
    return true;
  }
  bool Player(RoomPlayer* p) {
    return Actor(&p->actor) && Name(&p->userId, kMaxUserIdBytes, true, "a user id") &&
           Name(&p->nickname, kMaxNicknameBytes, true, "a nickname");
  }
  // Reads a one-byte number from 0 to 255. Zero is allowed for a new room's options and for the
  // player count in a listing, but not for the limit of a room that exists.
  bool Limit(int* limit, bool mayBeZero) {
    uint8_t n;
    if (!U8(&n)) return false;
    if (n == 0 && !mayBeZero) return Fail("a player limit of 0");
    *limit = n;
    return true;
  }
  bool Options(RoomSetup* o) { return Limit(&o->playerLimit, true) && Bool(&o->open) && Bool(&o->visible); }
  bool RoomName(std::string* s) { return Name(s, kMaxRoomNameBytes, false, "a room name"); }
  bool Reason(std::string* s) {
    if (!Text(s)) return false;
    // Checked after the read, which is bounded anyway by the 16-bit length and the end of the
    // body.
    if (s->size() > kMaxReasonBytes) return Fail("a reason is too long");
    return true;
  }
  bool Listing(RoomListing* l) {
    return RoomName(&l->name) && Limit(&l->players, true) && Limit(&l->playerLimit, false) && Bool(&l->open);
  }

  /// The body is read whole: nothing may follow its last field.
  bool End() {
    if (!error_.empty()) return false;
    if (pos_ != b_.size()) return Fail("bytes past the last field");
    return true;
  }
  // Keeps the first reason, the one nearest the cause, and returns false so that a caller can
  // report and fail in one statement.
  bool Fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
    return false;
  }
  const std::string& error() const { return error_; }

 private:
  bool Need(size_t n) {
    // Subtracting avoids the overflow that pos_ + n could have. It needs pos_ never to exceed the
    // size, which holds because pos_ moves after a successful Need and by the same amount. With 10
    // bytes and pos_ at 8, Need(2) passes and Need(3) fails.
    if (b_.size() - pos_ < n) return Fail("the message ends inside a field");
    return true;
  }
  std::span<const uint8_t> b_;
  size_t pos_ = 0;
  std::string error_;
};

// Gathers several lambdas into one callable for std::visit, which picks the one whose parameter
// matches. A message type without a lambda then fails to compile instead of being written as
// nothing.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// The order of fields in each lambda is the order DecodeClientBody reads them in. Nothing in the
// body names a field, so a change here needs the same change there.
void WriteBody(Writer& w, const ClientMessage& m) {
  std::visit(Overloaded{
                 [&](const msg::Hello& x) { w.Text(x.gameVersion), w.Text(x.userId), w.Text(x.nickname); },
                 [&](const msg::SetIdentity& x) { w.Text(x.userId), w.Text(x.nickname); },
                 [&](const msg::CreateRoom& x) { w.Text(x.name), w.Options(x.options); },
                 [&](const msg::JoinRoom& x) { w.Text(x.name); },
                 [&](const msg::JoinOrCreateRoom& x) { w.Text(x.name), w.Options(x.options); },
                 [&](const msg::LeaveRoom&) {},
                 [&](const msg::SetProperties& x) { w.Properties(x.values); },
                 [&](const msg::SetRoomState& x) {
                   // The flags tell the reader which fields follow, always in the order limit,
                   // open, visible. A limit of 3 and visible set to true, with open left out, give
                   // flags 1 | 4 = 5 and the bytes 05 03 01.
                   uint8_t flags = (x.playerLimit ? kHasLimit : 0) | (x.open ? kHasOpen : 0) | (x.visible ? kHasVisible : 0);
                   w.U8(flags);
                   if (x.playerLimit) w.U8(static_cast<uint8_t>(*x.playerLimit));
                   if (x.open) w.Bool(*x.open);
                   if (x.visible) w.Bool(*x.visible);
                 },
                 [&](const msg::MakeMeMaster&) {},
                 [&](const msg::SendCall& x) {
                   // Target and hold travel as their enum numbers; the decoder knows 0 and 1 for
                   // either.
                   w.I32(x.viewId), w.Text(x.name), w.U8(static_cast<uint8_t>(x.target)),
                       w.U8(static_cast<uint8_t>(x.hold)), w.Args(x.args);
                 },
                 [&](const msg::Ping&) {},
                 [&](const msg::FindRooms& x) { w.Text(x.prefix); },
             },
             m);
}

void WriteBody(Writer& w, const ServerMessage& m) {
  std::visit(Overloaded{
                 [&](const msg::Welcome&) {},
                 [&](const msg::Refused& x) { w.Text(x.reason); },
                 [&](const msg::RoomList& x) {
                   // The decoder refuses more than kMaxListingsPerFrame entries in either part, so
                   // a long list has to go through SplitRoomList first.
                   w.Bool(x.replace);
                   w.U16(static_cast<uint16_t>(x.rooms.size()));
                   for (const auto& r : x.rooms) {
                     w.Text(r.name), w.U8(static_cast<uint8_t>(r.players)), w.U8(static_cast<uint8_t>(r.playerLimit)),
                         w.Bool(r.open);
                   }
                   w.U16(static_cast<uint16_t>(x.removed.size()));
                   for (const auto& n : x.removed) w.Text(n);
                 },
                 [&](const msg::EnteredRoom& x) {
                   const auto& r = x.room;
                   w.Bool(x.created), w.Text(r.name), w.I32(r.localActor), w.I32(r.masterActor);
                   w.U8(static_cast<uint8_t>(r.playerLimit)), w.Bool(r.open), w.Bool(r.visible);
                   // The players must stand in strictly rising actor order, or the decoder refuses
                   // the snapshot.
                   w.U8(static_cast<uint8_t>(r.players.size()));
                   for (const auto& p : r.players) w.Player(p);
                   w.Properties(r.properties);
                 },
                 [&](const msg::CreateFailed& x) { w.Text(x.name), w.Text(x.reason); },
                 [&](const msg::JoinFailed& x) { w.Text(x.name), w.Text(x.reason); },
                 [&](const msg::LeftRoom& x) { w.Text(x.name); },
                 [&](const msg::PlayerEntered& x) { w.Player(x.player); },
                 [&](const msg::PlayerLeft& x) { w.I32(x.actor); },
                 [&](const msg::MasterSwitched& x) { w.I32(x.actor); },
                 [&](const msg::PropertiesChanged& x) { w.I32(x.byActor), w.Properties(x.values); },
                 [&](const msg::RoomStateChanged& x) {
                   w.U8(static_cast<uint8_t>(x.playerLimit)), w.Bool(x.open), w.Bool(x.visible);
                 },
                 [&](const msg::CallDelivered& x) {
                   w.Player(x.call.sender), w.I32(x.call.viewId), w.Text(x.call.name), w.Args(x.call.args);
                 },
                 [&](const msg::RequestRefused& x) { w.U8(static_cast<uint8_t>(x.request)), w.Text(x.reason); },
                 [&](const msg::Pong&) {},
                 [&](const msg::RoomsFound& x) {
                   w.Text(x.prefix);
                   // The decoder caps this count at kMaxListingsPerFrame too, and SplitRoomList
                   // does not handle this message, so whoever fills it must stay within the cap.
                   w.U16(static_cast<uint16_t>(x.rooms.size()));
                   for (const auto& r : x.rooms) {
                     w.Text(r.name), w.U8(static_cast<uint8_t>(r.players)), w.U8(static_cast<uint8_t>(r.playerLimit)),
                         w.Bool(r.open);
                   }
                 },
             },
             m);
}

// Frame layout: four bytes of length, one of version, one of type, four of sequence, then the
// body. The length counts what follows it, so a LeaveRoom, which has no body, has length 6 and
// takes 10 bytes.
template <class M>
void AppendFrameOf(uint32_t sequence, const M& m, std::vector<uint8_t>& out) {
  // An offset rather than a pointer, because writing can move the vector's storage. It also lets
  // frames be appended one after another to the same buffer.
  size_t at = out.size();
  Writer w(out);
  w.U32(0);  // the length, patched below
  w.U8(kProtocolVersion);
  w.U8(static_cast<uint8_t>(TypeOf(m)));
  w.U32(sequence);
  WriteBody(w, m);
  auto length = static_cast<uint32_t>(out.size() - at - 4);
  // Overwrites the placeholder high byte first, with shifts of 24, 16, 8 and 0, to match U32.
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
}

// Accepts the whole run from 1 to FindRooms, so client types must stay in one block with FindRooms
// the highest. A type added above it needs this bound moved.
bool IsClientType(uint8_t t) { return t >= 1 && t <= static_cast<uint8_t>(MessageType::FindRooms); }
bool IsServerType(uint8_t t) {
  return t >= static_cast<uint8_t>(MessageType::Welcome) && t <= static_cast<uint8_t>(MessageType::RoomsFound);
}

}  // namespace

MessageType TypeOf(const ClientMessage& m) {
  static constexpr MessageType kTypes[] = {
      MessageType::Hello,         MessageType::SetIdentity,  MessageType::CreateRoom, MessageType::JoinRoom,
      MessageType::JoinOrCreateRoom, MessageType::LeaveRoom, MessageType::SetProperties, MessageType::SetRoomState,
      MessageType::MakeMeMaster,  MessageType::SendCall,     MessageType::Ping,       MessageType::FindRooms,
  };
  // This catches a missing entry, not a misplaced one: the table is indexed by variant position,
  // so its order must follow the variant's.
  static_assert(std::size(kTypes) == std::variant_size_v<ClientMessage>);
  return kTypes[m.index()];
}

MessageType TypeOf(const ServerMessage& m) {
  // The service's types are numbered in the order of the variant.
  static_assert(std::variant_size_v<ServerMessage> ==
                static_cast<size_t>(MessageType::RoomsFound) - static_cast<size_t>(MessageType::Welcome) + 1);
  // Index 0 is Welcome and the rest count up from there. The assertion above compares sizes, so a
  // swapped pair in the enum or the variant would pass it and mislabel both messages.
  return static_cast<MessageType>(static_cast<uint8_t>(MessageType::Welcome) + m.index());
}

std::string MessageTypeName(MessageType type) {
  // Without a default label, compilers can warn when a new type has no name here. Numbers that
  // match no enumerator drop out of the switch and are named by value.
  switch (type) {
    case MessageType::Hello: return "Hello";
    case MessageType::SetIdentity: return "SetIdentity";
    case MessageType::CreateRoom: return "CreateRoom";
    case MessageType::JoinRoom: return "JoinRoom";
    case MessageType::JoinOrCreateRoom: return "JoinOrCreateRoom";
    case MessageType::LeaveRoom: return "LeaveRoom";
    case MessageType::SetProperties: return "SetProperties";
    case MessageType::SetRoomState: return "SetRoomState";
    case MessageType::MakeMeMaster: return "MakeMeMaster";
    case MessageType::SendCall: return "SendCall";
    case MessageType::Ping: return "Ping";
    case MessageType::FindRooms: return "FindRooms";
    case MessageType::Welcome: return "Welcome";
    case MessageType::Refused: return "Refused";
    case MessageType::RoomList: return "RoomList";
    case MessageType::EnteredRoom: return "EnteredRoom";
    case MessageType::CreateFailed: return "CreateFailed";
    case MessageType::JoinFailed: return "JoinFailed";
    case MessageType::LeftRoom: return "LeftRoom";
    case MessageType::PlayerEntered: return "PlayerEntered";
    case MessageType::PlayerLeft: return "PlayerLeft";
    case MessageType::MasterSwitched: return "MasterSwitched";
    case MessageType::PropertiesChanged: return "PropertiesChanged";
    case MessageType::RoomStateChanged: return "RoomStateChanged";
    case MessageType::CallDelivered: return "CallDelivered";
    case MessageType::RequestRefused: return "RequestRefused";
    case MessageType::Pong: return "Pong";
    case MessageType::RoomsFound: return "RoomsFound";
  }
  return "type " + std::to_string(static_cast<int>(type));
}

void AppendFrame(uint32_t sequence, const ClientMessage& m, std::vector<uint8_t>& out) {
  AppendFrameOf(sequence, m, out);
}
void AppendFrame(uint32_t sequence, const ServerMessage& m, std::vector<uint8_t>& out) {
  AppendFrameOf(sequence, m, out);
}

// Encodes the message into a scratch buffer to measure it, so it costs as much as a real encoding.
// The four length bytes are included, and the sequence given makes no difference, being four bytes
// whatever its value.
size_t FrameSize(const ClientMessage& m) {
  std::vector<uint8_t> out;
  AppendFrame(0, m, out);
  return out.size();
}
size_t FrameSize(const ServerMessage& m) {
  std::vector<uint8_t> out;
  AppendFrame(0, m, out);
  return out.size();
}

// Cuts a list into frames the decoder accepts. Rooms and removed names share one count: with a cap
// of 3, two rooms and two removed names give a frame of two rooms and one name, then a frame with
// the other name. The caller's `replace` goes on the first frame alone, since the later ones add
// to what that one began.
std::vector<msg::RoomList> SplitRoomList(msg::RoomList list) {
  std::vector<msg::RoomList> frames;
  msg::RoomList current;
  current.replace = list.replace;
  size_t count = 0;
  auto push = [&] {
    frames.push_back(std::move(current));
    // A moved-from message has no promised contents, so it is rebuilt before being filled again.
    current = msg::RoomList{};
    count = 0;
  };
  for (auto& r : list.rooms) {
    // Pushed when another entry is waiting, not as soon as the frame is full, so a list of exactly
    // the cap gives one frame and no empty one after it.
    if (count == kMaxListingsPerFrame) push();
    current.rooms.push_back(std::move(r));
    ++count;
  }
  for (auto& n : list.removed) {
    if (count == kMaxListingsPerFrame) push();
    current.removed.push_back(std::move(n));
    ++count;
  }
  // An empty list still gives one frame, so a `replace` with no rooms can tell a client that
  // nothing is left.
  if (count > 0 || frames.empty()) push();
  return frames;
}

// Decodes each character to its code point, because the bit patterns alone do not rule out bad
// forms. E2 82 AC gives 0x20AC, above the 0x800 that three bytes must reach, and passes. Empty
// text is valid.
bool IsUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t n;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      // n is the number of continuation bytes still to come, and cp starts with the payload bits
      // of the lead byte.
      n = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3, cp = c & 0x07;
    } else {
      // A continuation byte with no lead byte before it, or a byte from 0xF8 up, cannot start a
      // character.
      return false;
    }
    if (i + n >= s.size()) return false;  // the sequence is cut off
    for (size_t k = 1; k <= n; ++k) {
      auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // C0 AF, for example, decodes to 0x2F, which fits in one byte and so falls below the 0x80 that
    // two bytes must reach.
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

// Returns the reason a name is refused, or nothing when it passes. The limit is in bytes, so
// characters outside ASCII use it up faster.
std::optional<std::string> CheckName(std::string_view text, size_t maxBytes, bool mayBeEmpty, const char* what) {
  if (text.empty() && !mayBeEmpty) return std::string(what) + " is empty";
  if (text.size() > maxBytes) return std::string(what) + " is longer than " + std::to_string(maxBytes) + " bytes";
  if (!IsUtf8(text)) return std::string(what) + " is not UTF-8";
  // Testing bytes is enough: in valid UTF-8 every byte of a longer character is 0x80 or more, so
  // none can look like a control character. The loop variable is unsigned because as negative
  // chars those bytes would count as below 0x20.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) return std::string(what) + " holds a control character";
  }
  return std::nullopt;
}

// Each case reads its fields in the order WriteBody wrote them and records in `ok` whether all
// were good. A half-filled message may land in `out`, but the check at the end returns nothing in
// that case and puts the reason in *error, which must not be null.
std::optional<ClientMessage> DecodeClientBody(MessageType type, std::span<const uint8_t> body, std::string* error) {
  Reader r(body);
  ClientMessage out;
  bool ok = false;
  switch (type) {
    case MessageType::Hello: {
      msg::Hello m;
      ok = r.Name(&m.gameVersion, kMaxVersionBytes, false, "the game version") &&
           r.Name(&m.userId, kMaxUserIdBytes, true, "the user id") &&
           r.Name(&m.nickname, kMaxNicknameBytes, true, "the nickname");
      out = std::move(m);
      break;
    }
    case MessageType::SetIdentity: {
      msg::SetIdentity m;
      ok = r.Name(&m.userId, kMaxUserIdBytes, true, "the user id") &&
           r.Name(&m.nickname, kMaxNicknameBytes, true, "the nickname");
      out = std::move(m);
      break;
    }
    case MessageType::CreateRoom: {
      msg::CreateRoom m;
      ok = r.RoomName(&m.name) && r.Options(&m.options);
      out = std::move(m);
      break;
    }
    case MessageType::JoinRoom: {
      msg::JoinRoom m;
      ok = r.RoomName(&m.name);
      out = std::move(m);
      break;
    }
    case MessageType::JoinOrCreateRoom: {
      msg::JoinOrCreateRoom m;
      ok = r.RoomName(&m.name) && r.Options(&m.options);
      out = std::move(m);
      break;
    }
    // With no fields to read, the End check below still refuses a body that is not empty.
    case MessageType::LeaveRoom: ok = true, out = msg::LeaveRoom{}; break;
    case MessageType::SetProperties: {
      msg::SetProperties m;
      ok = r.Properties(&m.values);
      // Failing through the Reader stores the reason where the common check at the end looks for
      // it.
      if (ok && m.values.empty()) ok = r.Fail("no properties to set");
      out = std::move(m);
      break;
    }
    case MessageType::SetRoomState: {
      msg::SetRoomState m;
      uint8_t flags = 0;
      ok = r.U8(&flags);
      // At least one field must be named and no unknown bit may be set: both 0 and 8 are refused,
      // as the reader could not tell what an unknown field holds or how long it is.
      if (ok && (flags == 0 || (flags & ~(kHasLimit | kHasOpen | kHasVisible)) != 0)) ok = r.Fail("bad room state fields");
      if (ok && (flags & kHasLimit)) {
        int limit = 0;
        ok = r.Limit(&limit, false);
        m.playerLimit = limit;
      }
      if (ok && (flags & kHasOpen)) {
        bool v = false;
        ok = r.Bool(&v);
        m.open = v;
      }
      if (ok && (flags & kHasVisible)) {
        bool v = false;
        ok = r.Bool(&v);
        m.visible = v;
      }
      out = std::move(m);
      break;
    }
    case MessageType::MakeMeMaster: ok = true, out = msg::MakeMeMaster{}; break;
    case MessageType::SendCall: {
      msg::SendCall m;
      uint8_t target = 0, hold = 0;
      ok = r.I32(&m.viewId) && r.Name(&m.name, kMaxCallNameBytes, false, "a call name") && r.U8(&target) &&
           r.U8(&hold);
      // Both bytes are checked against 0 and 1 before a message carrying them can be returned; the
      // casts below do not check.
      if (ok && target > 1) ok = r.Fail("unknown call target " + std::to_string(target));
      if (ok && hold > 1) ok = r.Fail("unknown hold value " + std::to_string(hold));
      ok = ok && r.Args(&m.args);
      m.target = static_cast<CallTarget>(target);
      m.hold = static_cast<Hold>(hold);
      out = std::move(m);
      break;
    }
    case MessageType::Ping: ok = true, out = msg::Ping{}; break;
    case MessageType::FindRooms: {
      msg::FindRooms m;
      ok = r.Name(&m.prefix, kMaxRoomNameBytes, true, "a room name prefix");
      out = std::move(m);
      break;
    }
    default:
      *error = "no client message has type " + std::to_string(static_cast<int>(type));
      return std::nullopt;
  }
  // End runs only when the fields were good, and it sets a reason of its own, so error() has text
  // on either path.
  if (!ok || !r.End()) {
    *error = MessageTypeName(type) + ": " + r.error();
    return std::nullopt;
  }
  return out;
}

// The same scheme as DecodeClientBody, for messages from the service: `ok` stops the reading, and
// a partly read message is dropped at the end.
std::optional<ServerMessage> DecodeServerBody(MessageType type, std::span<const uint8_t> body, std::string* error) {
  Reader r(body);
  ServerMessage out;
  bool ok = false;
  switch (type) {
    case MessageType::Welcome: ok = true, out = msg::Welcome{}; break;
    case MessageType::Refused: {
      msg::Refused m;
      ok = r.Reason(&m.reason);
      out = std::move(m);
      break;
    }
    case MessageType::RoomList: {
      msg::RoomList m;
      uint16_t n = 0;
      ok = r.Bool(&m.replace) && r.U16(&n);
      // Each part of the list has its own cap here, while SplitRoomList keeps the two together
      // under one, so its frames always pass.
      if (ok && n > kMaxListingsPerFrame) ok = r.Fail("too many rooms in one list frame");
      // `ok` in the loop condition ends the reading at the first bad listing, whatever count the
      // frame claimed.
      for (int i = 0; ok && i < n; ++i) {
        RoomListing l;
        ok = r.Listing(&l);
        m.rooms.push_back(std::move(l));
      }
      if (ok) ok = r.U16(&n);
      if (ok && n > kMaxListingsPerFrame) ok = r.Fail("too many removed rooms in one list frame");
      for (int i = 0; ok && i < n; ++i) {
        std::string name;
        ok = r.RoomName(&name);
        m.removed.push_back(std::move(name));
      }
      out = std::move(m);
      break;
    }
    case MessageType::EnteredRoom: {
      msg::EnteredRoom m;
      auto& s = m.room;
      uint8_t n = 0;
      ok = r.Bool(&m.created) && r.RoomName(&s.name) && r.Actor(&s.localActor) && r.Actor(&s.masterActor) &&
           r.Limit(&s.playerLimit, false) && r.Bool(&s.open) && r.Bool(&s.visible) && r.U8(&n);
      for (int i = 0; ok && i < n; ++i) {
        RoomPlayer p;
        ok = r.Player(&p);
        // Strictly rising, so a repeated actor is refused as well: 1, 3, 3 fails at the third
        // player. `ok` is tested first because a failed read may leave the actor unset.
        if (ok && !s.players.empty() && p.actor <= s.players.back().actor) ok = r.Fail("players out of actor order");
        s.players.push_back(std::move(p));
      }
      ok = ok && r.Properties(&s.properties);
      out = std::move(m);
      break;
    }
    case MessageType::CreateFailed: {
      msg::CreateFailed m;
      ok = r.RoomName(&m.name) && r.Reason(&m.reason);
      out = std::move(m);
      break;
    }
    case MessageType::JoinFailed: {
      msg::JoinFailed m;
      ok = r.RoomName(&m.name) && r.Reason(&m.reason);
      out = std::move(m);
      break;
    }
    case MessageType::LeftRoom: {
      msg::LeftRoom m;
      ok = r.RoomName(&m.name);
      out = std::move(m);
      break;
    }
    case MessageType::PlayerEntered: {
      msg::PlayerEntered m;
      ok = r.Player(&m.player);
      out = std::move(m);
      break;
    }
    case MessageType::PlayerLeft: {
      msg::PlayerLeft m;
      ok = r.Actor(&m.actor);
      out = m;
      break;
    }
    case MessageType::MasterSwitched: {
      msg::MasterSwitched m;
      ok = r.Actor(&m.actor);
      out = m;
      break;
    }
    case MessageType::PropertiesChanged: {
      msg::PropertiesChanged m;
      ok = r.Actor(&m.byActor) && r.Properties(&m.values);
      out = std::move(m);
      break;
    }
    case MessageType::RoomStateChanged: {
      msg::RoomStateChanged m;
      ok = r.Limit(&m.playerLimit, false) && r.Bool(&m.open) && r.Bool(&m.visible);
      out = m;
      break;
    }
    case MessageType::CallDelivered: {
      msg::CallDelivered m;
      auto& c = m.call;
      ok = r.Player(&c.sender) && r.I32(&c.viewId) && r.Name(&c.name, kMaxCallNameBytes, false, "a call name") &&
           r.Args(&c.args);
      out = std::move(m);
      break;
    }
    case MessageType::RequestRefused: {
      msg::RequestRefused m;
      uint8_t request = 0;
      ok = r.U8(&request);
      // A refusal must answer something a client can send, so the number is held to the client
      // range before it is returned as a MessageType.
      if (ok && !IsClientType(request)) ok = r.Fail("a refusal of no known request");
      m.request = static_cast<MessageType>(request);
      ok = ok && r.Reason(&m.reason);
      out = std::move(m);
      break;
    }
    case MessageType::Pong: ok = true, out = msg::Pong{}; break;
    case MessageType::RoomsFound: {
      msg::RoomsFound m;
      uint16_t n = 0;
      ok = r.Name(&m.prefix, kMaxRoomNameBytes, true, "a room name prefix") && r.U16(&n);
      if (ok && n > kMaxListingsPerFrame) ok = r.Fail("too many rooms found in one frame");
      for (int i = 0; ok && i < n; ++i) {
        RoomListing l;
        ok = r.Listing(&l);
        m.rooms.push_back(std::move(l));
      }
      out = std::move(m);
      break;
    }
    default:
      *error = "no service message has type " + std::to_string(static_cast<int>(type));
      return std::nullopt;
  }
  if (!ok || !r.End()) {
    *error = MessageTypeName(type) + ": " + r.error();
    return std::nullopt;
  }
  return out;
}

void FrameReader::Append(std::span<const uint8_t> bytes) {
  if (failed_) return;
  // Drop what was read already before the buffer grows past what one frame needs.
  if (start_ > 0 && start_ == buffer_.size()) {
    // The usual case: everything was read, so the buffer is emptied without moving a byte.
    buffer_.clear();
    start_ = 0;
  } else if (start_ > kMaxFrameBytes) {
    // Unread bytes have to be moved to the front, so this waits until more than one full frame's
    // worth has been read instead of happening on each call.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

// Final for this reader: once a frame is bad there is no marker to find the next one by, so later
// bytes are ignored and Next keeps answering Malformed.
bool FrameReader::Fail(std::string error) {
  failed_ = true;
  error_ = std::move(error);
  return false;
}

// Takes one frame from the front of the buffer. NeedMore consumes nothing, and *out is written on
// Message alone, so callers repeat the call until it answers something else. M decides which
// side's types are allowed.
template <class M>
FrameReader::Result FrameReader::NextMessage(M* out) {
  if (failed_) return Result::Malformed;
  size_t avail = buffer_.size() - start_;
  if (avail < 4) return Result::NeedMore;
  const uint8_t* p = buffer_.data() + start_;
  uint32_t length = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
  // Judged as soon as four bytes are in, so an absurd length is refused at once instead of making
  // the reader wait for and store that much. The lower bound also keeps the body size below from
  // wrapping under 0.
  if (length < kFrameHeaderBytes || length > kMaxFrameBytes) {
    Fail("frame length " + std::to_string(length) + " is outside 6.." + std::to_string(kMaxFrameBytes));
    return Result::Malformed;
  }
  // The version is checked as soon as it has arrived, so a peer of another
  // protocol hears why at once rather than after a frame we cannot read.
  if (avail >= 5 && p[4] != kProtocolVersion) {
    wrongVersion_ = true;
    Fail("protocol version " + std::to_string(p[4]) + " is not " + std::to_string(kProtocolVersion));
    return Result::Malformed;
  }
  // The length does not count its own four bytes: a frame of length 6 is complete at 10.
  if (avail < 4 + size_t{length}) return Result::NeedMore;
  uint8_t type = p[5];
  uint32_t sequence = (uint32_t{p[6]} << 24) | (uint32_t{p[7]} << 16) | (uint32_t{p[8]} << 8) | p[9];
  // Numbers must follow one another without a gap, so a lost, repeated or reordered frame ends the
  // stream here, before its body is decoded.
  if (sequence != expectedSequence_) {
    Fail("sequence " + std::to_string(sequence) + " where " + std::to_string(expectedSequence_) + " was due");
    return Result::Malformed;
  }
  constexpr bool kFromClient = std::is_same_v<M, ClientMessage>;
  if (kFromClient ? !IsClientType(type) : !IsServerType(type)) {
    Fail("no " + std::string(kFromClient ? "client" : "service") + " message has type " + std::to_string(type));
    return Result::Malformed;
  }
  std::span<const uint8_t> body(p + 4 + kFrameHeaderBytes, length - kFrameHeaderBytes);
  std::string why;
  std::optional<M> decoded;
  // Must be chosen at compile time: the two decoders return different types, and the branch not
  // taken would not compile for this M.
  if constexpr (kFromClient) {
    decoded = DecodeClientBody(static_cast<MessageType>(type), body, &why);
  } else {
    decoded = DecodeServerBody(static_cast<MessageType>(type), body, &why);
  }
  if (!decoded) {
    Fail(std::move(why));
    return Result::Malformed;
  }
  *out = std::move(*decoded);
  // The position and the expected number advance here and nowhere earlier, once the frame has been
  // decoded whole.
  lastFrameBytes_ = 4 + size_t{length};
  start_ += 4 + length;
  ++expectedSequence_;
  return Result::Message;
}

// The template is defined in this source file, so these two overloads are what makes it usable
// from elsewhere, one for each direction.
FrameReader::Result FrameReader::Next(ClientMessage* out) { return NextMessage(out); }
FrameReader::Result FrameReader::Next(ServerMessage* out) { return NextMessage(out); }

}  // namespace pool::room
