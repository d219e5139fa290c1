// Random input, bounded, for the room service's and the client's decoders:
// well-formed random messages (so the rules are walked deep), the same with
// bytes flipped, cut or added, and plain noise. Runs under the sanitizers; the
// libFuzzer program feeds the same entry point without bounds.

#include "engine/room/room_fuzz_input.h"

#include <gtest/gtest.h>

#include <random>

namespace pool::room {
namespace {

using Rng = std::mt19937;

// A number from 0 to n - 1; n must be above 0. Taking the remainder of the raw generator output
// keeps the numbers the same with every standard library, which the standard distributions do not
// promise.
int Pick(Rng& rng, int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

// Few names, so that random creates, joins and leaves often meet in the same room.
std::string Name(Rng& rng) {
  static const char* const kNames[] = {"a", "b", "room1_x", "TRoom", "Challenge"};
  return kNames[Pick(rng, 5)];
}

RoomValue Value(Rng& rng) {
  switch (Pick(rng, 8)) {
    case 0: return static_cast<int32_t>(rng());
    // The shift carries the value past 32 bits, so the upper bytes of the 64-bit field are used
    // too.
    case 1: return static_cast<int64_t>(rng()) << 20;
    case 2: return static_cast<float>(Pick(rng, 1000)) / 7.0f;
    case 3: return Pick(rng, 2) == 1;
    case 4: return std::string(Pick(rng, 40), 'f');
    case 5: return Vec2{1, -2};
    case 6: return Vec3{0.5f, 0, 3};
    // FuzzClient registers code 84 for exactly 12 bytes. Lengths run from 0 to 13, so both fitting
    // and unfitting values turn up, and code 7 is a type the client does not know.
    default: return CustomValue{static_cast<uint8_t>(Pick(rng, 2) ? 84 : 7), std::vector<uint8_t>(Pick(rng, 14))};
  }
}

RoomSetup Options(Rng& rng) { return RoomSetup{Pick(rng, 5), Pick(rng, 4) != 0, Pick(rng, 4) != 0}; }

ClientMessage RandomClientMessage(Rng& rng) {
  switch (Pick(rng, 13)) {
    case 0: return msg::Hello{"1.0", "u", "n"};
    case 1: return msg::SetIdentity{"u" + std::to_string(Pick(rng, 9)), "nick"};
    case 2: return msg::CreateRoom{Name(rng), Options(rng)};
    case 3: return msg::JoinRoom{Name(rng)};
    case 4: return msg::JoinOrCreateRoom{Name(rng), Options(rng)};
    case 5: return msg::LeaveRoom{};
    case 6: {
      msg::SetProperties m;
      // Six possible keys against the four properties FuzzService allows, so the limit is reached
      // as well as plain overwriting.
      for (int i = 0, n = 1 + Pick(rng, 3); i < n; ++i) m.values["k" + std::to_string(Pick(rng, 6))] = Value(rng);
      return m;
    }
    case 7: {
      msg::SetRoomState m;
      if (Pick(rng, 2)) m.playerLimit = 1 + Pick(rng, 4);
      // `open` is filled in whenever the limit was left out, because the decoder refuses a
      // SetRoomState that carries no field.
      if (Pick(rng, 2) || !m.playerLimit) m.open = Pick(rng, 2) == 1;
      if (Pick(rng, 2)) m.visible = Pick(rng, 2) == 1;
      return m;
    }
    case 8: return msg::MakeMeMaster{};
    case 11: return msg::FindRooms{Pick(rng, 2) ? "room" : Name(rng)};
    case 9:
    case 10: {
      msg::SendCall m{Pick(rng, 3) * 450, "Call" + std::to_string(Pick(rng, 3)),
                      Pick(rng, 2) ? CallTarget::All : CallTarget::Others, Pick(rng, 2) ? Hold::Yes : Hold::No, {}};
      for (int i = 0, n = Pick(rng, 5); i < n; ++i) m.args.push_back(Value(rng));
      return m;
    }
    default: return msg::Ping{};
  }
}

RoomPlayer Player(Rng& rng) { return RoomPlayer{1 + Pick(rng, 4), "u", "p"}; }

ServerMessage RandomServerMessage(Rng& rng) {
  switch (Pick(rng, 16)) {
    case 0: return msg::Welcome{};
    case 1: return msg::Refused{"no"};
    case 2: return msg::RoomList{Pick(rng, 2) == 1, {{Name(rng), Pick(rng, 3), 1 + Pick(rng, 3), true}}, {Name(rng)}};
    case 3: {
      msg::EnteredRoom m;
      m.created = Pick(rng, 2) == 1;
      m.room.name = Name(rng);
      m.room.localActor = 1 + Pick(rng, 3);
      m.room.masterActor = 1 + Pick(rng, 3);
      m.room.playerLimit = 1 + Pick(rng, 4);
      // Players go in by rising actor number, as the decoder demands. Each is left out one time in
      // three, so a snapshot can decode well and still lack its local player or master, say
      // localActor 2 with players 1 and 3; the mirror has to cope with that.
      for (int a = 1; a <= 3; ++a)
        if (Pick(rng, 3)) m.room.players.push_back({a, "", ""});
      return m;
    }
    case 4: return msg::CreateFailed{Name(rng), "taken"};
    case 5: return msg::JoinFailed{Name(rng), "full"};
    case 6: return msg::LeftRoom{Name(rng)};
    case 7: return msg::PlayerEntered{Player(rng)};
    case 8: return msg::PlayerLeft{1 + Pick(rng, 4)};
    case 9: return msg::MasterSwitched{1 + Pick(rng, 4)};
    case 10: return msg::PropertiesChanged{1 + Pick(rng, 4), {{"MasterActive", Value(rng)}}};
    case 11: return msg::RoomStateChanged{1 + Pick(rng, 4), Pick(rng, 2) == 1, Pick(rng, 2) == 1};
    case 12: return msg::CallDelivered{{Player(rng), 900, "f", {Value(rng), Value(rng)}}};
    case 13: return msg::RequestRefused{MessageType::SendCall, "no"};
    case 14: return msg::RoomsFound{Pick(rng, 2) ? "room" : "", {{Name(rng), Pick(rng, 3), 1 + Pick(rng, 3), true}}};
    default: return msg::Pong{};
  }
}

// Flips, cuts or adds bytes now and then, so the decoders see near-misses.
void Mutate(Rng& rng, std::vector<uint8_t>& frame) {
  // Three draws in 24 change the frame, so seven frames in eight arrive whole and the stream gets
  // deep before it breaks.
  switch (Pick(rng, 24)) {
    // The mask is 1 to 255, never 0, so the byte really changes.
    case 0: frame[Pick(rng, static_cast<int>(frame.size()))] ^= static_cast<uint8_t>(1 + Pick(rng, 255)); break;
    // The new size is below the old one, so at least one byte goes, and perhaps the whole frame.
    case 1: frame.resize(Pick(rng, static_cast<int>(frame.size()))); break;
    case 2: frame.insert(frame.begin() + Pick(rng, static_cast<int>(frame.size())), static_cast<uint8_t>(rng())); break;
    default: break;
  }
}

// The leading 0 sends the input to FuzzService. Each peer counts its own sequence from 1, since
// its FrameReader refuses a gap, and opens with a Hello.
std::vector<uint8_t> ServiceInput(Rng& rng) {
  std::vector<uint8_t> input{0};
  uint32_t sequence[fuzzing::kFuzzPeers] = {1, 1, 1, 1};
  for (int i = 0, n = 10 + Pick(rng, 40); i < n; ++i) {
    int p = Pick(rng, fuzzing::kFuzzPeers);
    ClientMessage m = sequence[p] == 1 ? ClientMessage{msg::Hello{Pick(rng, 10) ? "1.0" : "0.9", "u", "n"}}
                                       : RandomClientMessage(rng);
    std::vector<uint8_t> frame;
    AppendFrame(sequence[p]++, m, frame);
    Mutate(rng, frame);
    // A chunk's length is one byte, so a longer frame is split: 600 bytes travel as 255, 255 and
    // 90.
    for (size_t at = 0; at < frame.size(); at += 255) {
      size_t len = std::min<size_t>(255, frame.size() - at);
      input.push_back(static_cast<uint8_t>(p));
      input.push_back(static_cast<uint8_t>(len));
      input.insert(input.end(), frame.begin() + static_cast<std::ptrdiff_t>(at),
                   frame.begin() + static_cast<std::ptrdiff_t>(at + len));
    }
  }
  return input;
}

// The leading 1 sends the input to FuzzClient. Frames follow one another without chunk headers, as
// FuzzClient cuts the stream into pieces itself.
std::vector<uint8_t> ClientInput(Rng& rng) {
  std::vector<uint8_t> input{1};
  uint32_t sequence = 1;
  for (int i = 0, n = 5 + Pick(rng, 40); i < n; ++i) {
    ServerMessage m = i == 0 && Pick(rng, 10) ? ServerMessage{msg::Welcome{}} : RandomServerMessage(rng);
    std::vector<uint8_t> frame;
    AppendFrame(sequence++, m, frame);
    Mutate(rng, frame);
    input.insert(input.end(), frame.begin(), frame.end());
  }
  return input;
}

std::vector<uint8_t> Noise(Rng& rng) {
  std::vector<uint8_t> input(1 + Pick(rng, 400));
  for (auto& b : input) b = static_cast<uint8_t>(rng());
  return input;
}

TEST(RoomFuzz, RandomInputBreaksNoRuleAndAMalformedFrameChangesNothing) {
  // A fixed seed, so a failing run can be repeated.
  Rng rng(2026);
  int failures = 0;
  fuzzing::Failure fail = [&](const std::string& what) {
    // Five reports are enough to work from; the rest are just counted for the check at the end.
    if (++failures <= 5) ADD_FAILURE() << what;
  };
  for (int i = 0; i < 1500; ++i) {
    fuzzing::FuzzOneInput(ServiceInput(rng), fail);
    fuzzing::FuzzOneInput(ClientInput(rng), fail);
    fuzzing::FuzzOneInput(Noise(rng), fail);
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace pool::room
