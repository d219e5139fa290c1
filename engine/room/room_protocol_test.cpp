/*
 * Exercises the wire protocol from both ends. Well-formed messages go through AppendFrame into a
 * byte vector and come back through a FrameReader fed in pieces, and the result must equal the
 * input. Broken frames are assembled byte by byte with small helpers, because the encoder is not
 * the tool for producing them, and each must yield no message and a reason containing an expected
 * phrase. The remaining tests pin the reader's state after a failure, the UTF-8 check and the
 * splitting of long room lists.
 */
#include "engine/room/room_protocol.h"

#include <gtest/gtest.h>

#include <limits>

namespace pool::room {
namespace {

// One value of each wire form, shared by the SendCall and CallDelivered samples so that both
// directions carry them all. The extremes matter: the smallest int64 and the negative numbers show
// that sign bits survive the unsigned big-endian form.
const std::vector<RoomValue> kEveryValue = {
    int32_t{-7},
    int64_t{std::numeric_limits<int64_t>::min()},
    1.5f,
    true,
    std::string("(1,2,3)*(4,5,6)"),
    Vec2{0.25f, -3.0f},
    Vec3{1, 2, 3},
    CustomValue{84, {0, 0, 0, 1, 255, 255, 255, 255, 255, 255, 255, 255}},
};

// Holds at least one sample for each alternative of ClientMessage. A new alternative is not picked
// up by itself: without a sample here the round trip does not cover it.
std::vector<ClientMessage> EveryClientMessage() {
  // The two SetRoomState samples set complementary optionals, so a field left out must come back
  // unset, while `open = false` must come back as a present false.
  msg::SetRoomState limitOnly;
  limitOnly.playerLimit = 3;
  msg::SetRoomState flags;
  flags.open = false;
  flags.visible = true;
  return {
      msg::Hello{"1.0", "1234", "Ann"},
      msg::SetIdentity{"", "Bob"},
      msg::CreateRoom{"room3_a", RoomSetup{2, true, false}},
      msg::JoinRoom{"Challenge x"},
      msg::JoinOrCreateRoom{"TRoom7", RoomSetup{0, false, true}},
      msg::LeaveRoom{},
      msg::SetProperties{{{"MasterActive", true}, {"t", int64_t{5}}}},
      limitOnly,
      flags,
      msg::MakeMeMaster{},
      msg::SendCall{900, "OnOpponentProfile", CallTarget::Others, Hold::Yes, kEveryValue},
      msg::SendCall{-1, "SyncFrame", CallTarget::All, Hold::No, {}},
      msg::Ping{},
      msg::FindRooms{"room3_"},
      msg::FindRooms{""},
  };
}

std::vector<ServerMessage> EveryServerMessage() {
  // Players are listed in rising actor order because the reader refuses any other. The second has
  // an empty user id and nickname, which a snapshot may carry.
  msg::RoomSnapshot snap{"room1_x", 2, 1, 2, true, false, {{1, "10", "Ann"}, {2, "", ""}}, {{"MasterActive", true}}};
  return {
      msg::Welcome{},
      msg::Refused{"game version 0.9 is not served here"},
      msg::RoomList{true, {{"a", 1, 2, true}, {"b", 2, 2, false}}, {}},
      msg::RoomList{false, {}, {"a"}},
      msg::EnteredRoom{true, snap},
      msg::CreateFailed{"a", "a room of that name exists"},
      msg::JoinFailed{"a", "the room is full"},
      msg::LeftRoom{"a"},
      msg::PlayerEntered{{3, "u", "Ünï"}},
      msg::PlayerLeft{3},
      msg::MasterSwitched{2},
      msg::PropertiesChanged{2, {{"k", Vec3{1, 2, 3}}}},
      msg::RoomStateChanged{1, false, false},
      msg::CallDelivered{{{1, "10", "Ann"}, 900, "OnOpponentProfile", kEveryValue}},
      msg::RequestRefused{MessageType::SetRoomState, "only the master changes the room"},
      msg::Pong{},
      msg::RoomsFound{"room3_", {{"room3_a", 1, 2, true}, {"room3_b", 2, 2, false}}},
      msg::RoomsFound{"", {}},
  };
}

// Feeds `bytes` to a fresh reader in pieces of `chunk` bytes and collects what it decodes. `chunk`
// must be above 0 or the loop never advances. On a malformed frame it stops, keeps the messages
// read before it and stores the reason. A stream that merely ends early leaves `error` untouched.
template <class M>
std::vector<M> ReadAll(const std::vector<uint8_t>& bytes, size_t chunk, std::string* error = nullptr) {
  FrameReader reader;
  std::vector<M> out;
  for (size_t at = 0; at < bytes.size(); at += chunk) {
    // The last piece may be shorter: 10 bytes in chunks of 7 arrive as 7 and then 3. Next is then
    // called until it stops returning messages, since one piece can complete several frames.
    reader.Append(std::span(bytes).subspan(at, std::min(chunk, bytes.size() - at)));
    M m;
    FrameReader::Result r;
    while ((r = reader.Next(&m)) == FrameReader::Result::Message) out.push_back(m);
    if (r == FrameReader::Result::Malformed) {
      if (error) *error = reader.error();
      break;
    }
  }
  return out;
}

TEST(RoomProtocol, EveryMessageReadsBackAsWritten) {
  // The smallest frame takes 10 bytes (4 of length, 6 of header), so chunks of 1 and 7 split every
  // frame, header included, while 1 << 20 delivers the whole stream at once.
  for (size_t chunk : {size_t{1}, size_t{7}, size_t{1} << 20}) {
    std::vector<uint8_t> wire;
    auto clientMessages = EveryClientMessage();
    // Sequences start at 1 because the reader expects that of a new connection. The service
    // messages below start at 1 again, as ReadAll makes a new reader for them.
    for (size_t i = 0; i < clientMessages.size(); ++i) AppendFrame(static_cast<uint32_t>(i + 1), clientMessages[i], wire);
    EXPECT_EQ(ReadAll<ClientMessage>(wire, chunk), clientMessages) << "chunk " << chunk;

    wire.clear();
    auto serverMessages = EveryServerMessage();
    for (size_t i = 0; i < serverMessages.size(); ++i) AppendFrame(static_cast<uint32_t>(i + 1), serverMessages[i], wire);
    EXPECT_EQ(ReadAll<ServerMessage>(wire, chunk), serverMessages) << "chunk " << chunk;
  }
}

TEST(RoomProtocol, FrameSizeIsTheWrittenSize) {
  for (const auto& m : EveryServerMessage()) {
    std::vector<uint8_t> wire;
    AppendFrame(1, m, wire);
    // The size counts the 4-byte length field too, since AppendFrame writes it into `wire`.
    EXPECT_EQ(FrameSize(m), wire.size()) << MessageTypeName(TypeOf(m));
  }
}

// A frame's bytes after the length field, for building broken frames.
std::vector<uint8_t> Frame(uint8_t version, uint8_t type, uint32_t sequence, std::vector<uint8_t> body) {
  std::vector<uint8_t> out;
  // The length counts the header and body but not its own 4 bytes, which are also written to the
  // result. With Text("a") as body that is 6 + 3 = 9, and 13 bytes in all.
  uint32_t length = static_cast<uint32_t>(6 + body.size());
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(length >> s));
  out.push_back(version);
  out.push_back(type);
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(sequence >> s));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// A text field in wire form: "a" becomes 0, 1, 'a'. Nothing is checked, so bad UTF-8 and overlong
// names pass through to the reader.
std::vector<uint8_t> Text(std::string_view s) {
  std::vector<uint8_t> out{static_cast<uint8_t>(s.size() >> 8), static_cast<uint8_t>(s.size())};
  for (char c : s) out.push_back(static_cast<uint8_t>(c));
  return out;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// One table row: `what` labels a failing case, `bytes` is the complete input including any length
// field.
struct BrokenFrame {
  const char* what;
  std::vector<uint8_t> bytes;
  const char* error;  // a part of the reader's reason
};

TEST(RoomProtocol, MalformedClientFramesAreRefusedWithAReason) {
  const uint8_t kJoin = static_cast<uint8_t>(MessageType::JoinRoom);
  const uint8_t kCall = static_cast<uint8_t>(MessageType::SendCall);
  const uint8_t kState = static_cast<uint8_t>(MessageType::SetRoomState);
  const uint8_t kProps = static_cast<uint8_t>(MessageType::SetProperties);
  // A SendCall body up to its argument count: view id 3 * 256 + 132 = 900, the name, target 1 and
  // hold 0. Each case appends the count and the arguments.
  const std::vector<uint8_t> callHead = Join({{0, 0, 3, 132}, Text("SyncFrame"), {1, 0}});
  // The count byte says 65, one above kMaxArgs, and 65 well-formed bools (type 4, value 1) follow,
  // so only the number of arguments is wrong.
  std::vector<uint8_t> tooManyArgs = Join({callHead, {65}});
  for (int i = 0; i < 65; ++i) tooManyArgs.insert(tooManyArgs.end(), {4, 1});
  // Each row breaks one rule and keeps the rest valid, so the phrase shows which check fired. The
  // first two write the length by hand, as Frame always computes a matching one: 5 is below the 6
  // header bytes, and 0, 1, 0, 1 is 65537, one above kMaxFrameBytes. In the cut-off custom value,
  // type 8 and code 84 are followed by a length of 12 but just 2 bytes.
  const BrokenFrame kCases[] = {
      {"a length below the header", {0, 0, 0, 5, 1, 4}, "outside"},
      {"a length past the largest frame", {0, 1, 0, 1, 1, 4}, "outside"},
      {"another protocol version", Frame(2, kJoin, 1, Text("a")), "protocol version 2"},
      {"a sequence out of order", Frame(1, kJoin, 2, Text("a")), "sequence 2 where 1"},
      {"a type no message has", Frame(1, 200, 1, {}), "type 200"},
      {"a service message from a client", Frame(1, 64, 1, {}), "type 64"},
      {"a field cut off", Frame(1, kJoin, 1, {0, 5, 'a'}), "ends inside"},
      {"bytes past the last field", Frame(1, kJoin, 1, Join({Text("a"), {0}})), "past the last field"},
      {"an empty room name", Frame(1, kJoin, 1, Text("")), "empty"},
      {"a control character in a room name", Frame(1, kJoin, 1, Text("a\nb")), "control character"},
      {"a room name that is not UTF-8", Frame(1, kJoin, 1, Text("\xC3\x28")), "UTF-8"},
      {"a room name past its length", Frame(1, kJoin, 1, Text(std::string(129, 'r'))), "longer than 128"},
      {"a bool of 2", Frame(1, kCall, 1, Join({callHead, {1, 4, 2}})), "neither 0 nor 1"},
      {"an unknown value type", Frame(1, kCall, 1, Join({callHead, {1, 9}})), "unknown value type 9"},
      {"a call target of 2",
       Frame(1, kCall, 1, Join({{0, 0, 0, 1}, Text("f"), {2, 0, 0}})), "unknown call target"},
      {"more than 64 arguments", Frame(1, kCall, 1, tooManyArgs), "more than 64"},
      {"a custom value cut off", Frame(1, kCall, 1, Join({callHead, {1, 8, 84, 0, 12, 1, 2}})), "ends inside"},
      {"a room state with no field", Frame(1, kState, 1, {0}), "room state fields"},
      {"a room state limit of 0", Frame(1, kState, 1, {1, 0}), "limit of 0"},
      {"a property key twice",
       Frame(1, kProps, 1, Join({{2}, Text("k"), {4, 1}, Text("k"), {4, 0}})), "appears twice"},
      {"no properties", Frame(1, kProps, 1, {0}), "no properties"},
      {"a control character in a room name prefix",
       Frame(1, static_cast<uint8_t>(MessageType::FindRooms), 1, Text("room\t")), "control character"},
  };
  for (const auto& c : kCases) {
    std::string error;
    auto got = ReadAll<ClientMessage>(c.bytes, 1 << 20, &error);
    EXPECT_TRUE(got.empty()) << c.what;
    // This also catches a reader that only waits for more bytes: the reason then stays empty and
    // the phrase is not found.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

TEST(RoomProtocol, MalformedServiceFramesAreRefused) {
  const uint8_t kEntered = static_cast<uint8_t>(MessageType::EnteredRoom);
  const uint8_t kList = static_cast<uint8_t>(MessageType::RoomList);
  const uint8_t kLeft = static_cast<uint8_t>(MessageType::PlayerLeft);
  const uint8_t kFound = static_cast<uint8_t>(MessageType::RoomsFound);
  // The count 1, 1 is 257, one above kMaxListingsPerFrame, with no listings behind it, so the
  // count has to be refused before entries are read. In the last case the snapshot announces two
  // players and gives actor 2 before actor 1.
  const BrokenFrame kCases[] = {
      {"more found rooms than a frame holds", Frame(1, kFound, 1, Join({Text("r"), {1, 1}})), "too many rooms found"},
      {"a client message from the service", Frame(1, 1, 1, Join({Text("1.0"), Text(""), Text("")})), "type 1"},
      {"an actor number of 0", Frame(1, kLeft, 1, {0, 0, 0, 0}), "below 1"},
      {"a listing with a limit of 0", Frame(1, kList, 1, Join({{1, 0, 1}, Text("a"), {0, 0, 1}, {0, 0}})), "limit of 0"},
      {"players out of actor order",
       Frame(1, kEntered, 1,
             Join({{0}, Text("r"), {0, 0, 0, 2, 0, 0, 0, 2, 2, 1, 1, 2}, {0, 0, 0, 2}, Text(""), Text(""),
                   {0, 0, 0, 1}, Text(""), Text(""), {0}})),
       "out of actor order"},
  };
  for (const auto& c : kCases) {
    std::string error;
    auto got = ReadAll<ServerMessage>(c.bytes, 1 << 20, &error);
    EXPECT_TRUE(got.empty()) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

TEST(RoomProtocol, AReaderStaysFailedAfterAMalformedFrame) {
  // The empty room name makes the first frame malformed, while the Ping behind it is valid and has
  // the right sequence. The second Next must still fail rather than skip ahead to it.
  std::vector<uint8_t> wire = Frame(1, static_cast<uint8_t>(MessageType::JoinRoom), 1, Text(""));
  AppendFrame(2, ClientMessage{msg::Ping{}}, wire);
  FrameReader reader;
  reader.Append(wire);
  ClientMessage m;
  EXPECT_EQ(reader.Next(&m), FrameReader::Result::Malformed);
  EXPECT_EQ(reader.Next(&m), FrameReader::Result::Malformed);
  EXPECT_FALSE(reader.wrongVersion());
}

TEST(RoomProtocol, AnotherVersionIsToldApartAsSoonAsItsByteArrives) {
  FrameReader reader;
  // The length announces 40 bytes, but only the version byte 9 has come. The reader must judge the
  // version before waiting for the rest, which a peer with another protocol might never send in a
  // form it understands.
  const uint8_t head[] = {0, 0, 0, 40, 9};
  reader.Append(head);
  ServerMessage m;
  EXPECT_EQ(reader.Next(&m), FrameReader::Result::Malformed);
  EXPECT_TRUE(reader.wrongVersion());
}

TEST(RoomProtocol, Utf8Check) {
  struct Case {
    const char* text;
    bool ok;
  };
  // The refused texts are, in order: a lead byte without its continuation, an overlong form of
  // '/', the surrogate U+D800, U+110000 just past the last code point, a lone continuation byte
  // and a three-byte form cut short.
  const Case kCases[] = {
      {"plain", true},          {"\xC3\xBC", true},         {"\xE2\x82\xAC", true}, {"\xF0\x9F\x8E\xB1", true},
      {"\xC3", false},          {"\xC0\xAF", false},        {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false},
      {"\x80", false},          {"\xE2\x82", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsUtf8(c.text), c.ok) << c.text;
}

TEST(RoomProtocol, ALongRoomListTakesSeveralFramesThatEachFit) {
  msg::RoomList list;
  list.replace = true;
  // The entry count forces the split here, not the size: 600 rooms at 256 per frame give 256, 256
  // and 88, and names of at most 107 bytes keep 256 entries well below 64 KiB.
  for (int i = 0; i < 600; ++i) list.rooms.push_back({"room" + std::string(100, 'x') + std::to_string(i), 1, 2, true});
  list.removed = {"gone"};
  auto frames = SplitRoomList(list);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_TRUE(frames[0].replace);
  EXPECT_FALSE(frames[1].replace);
  size_t rooms = 0;
  for (const auto& f : frames) {
    // The 4 is the length field, which FrameSize includes and kMaxFrameBytes does not.
    EXPECT_LE(FrameSize(ServerMessage{f}), kMaxFrameBytes + 4);
    rooms += f.rooms.size();
  }
  EXPECT_EQ(rooms, 600u);
  // The removed name travels in the last frame, after all the rooms.
  EXPECT_EQ(frames[2].removed, std::vector<std::string>{"gone"});
}

}  // namespace
}  // namespace pool::room
