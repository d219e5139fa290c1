#pragma once
// One fuzz input through both decoders: a stream of bytes from up to four
// clients into the room service, or a stream from the service into a client's
// mirror. Whatever the bytes, nothing may crash, a malformed frame may change
// nothing, the service's rules must hold after every message, and everything
// the service sends must fit a frame and read back as sent.
//
// Used by the bounded random-input test (room_fuzz_test.cpp) and, built with
// clang, by the libFuzzer program (room_fuzz_main.cpp).

#include <functional>
#include <span>
#include <string>

#include "core/log.h"
#include "engine/room/room_client_base.h"
#include "engine/room/room_service.h"

namespace pool::room::fuzzing {

using Failure = std::function<void(const std::string&)>;

/// A client with no transport: its mirror alone, fed what a service would send.
class MirrorOnlyClient final : public RoomClientBase {
 public:
  explicit MirrorOnlyClient(Log& log) : RoomClientBase(Options(log)) {}
  ~MirrorOnlyClient() override { Shutdown(); }

  /// The local player and the master are players of the room; actors in order.
  std::string CheckInvariants() const {
    const RoomState* r = room();
    if (!r) return {};
    if (!r->Find(r->localActor)) return "the local player is not in the room";
    if (!r->Find(r->masterActor)) return "the master is not in the room";
    for (size_t i = 1; i < r->players.size(); ++i) {
      if (r->players[i - 1].actor >= r->players[i].actor) return "players out of actor order";
    }
    return {};
  }

 protected:
  void OpenLink(uint64_t, msg::Hello) override {}
  void SendOnLink(uint64_t, std::vector<ClientMessage>) override {}
  void CloseLink(uint64_t) override {}

 private:
  static RoomClientOptions Options(Log& log) {
    RoomClientOptions o;
    o.log = &log;
    o.clock = [] { return 0.0; };
    return o;
  }
};

/// Checks every message the service sends: it fits a frame and reads back as sent.
class CheckingOutput final : public RoomServiceOutput {
 public:
  explicit CheckingOutput(const Failure& fail) : fail_(fail) {}
  void Send(PeerId peer, const ServerMessage& m) override {
    std::vector<uint8_t> frame;
    AppendFrame(1, m, frame);
    if (frame.size() > kMaxFrameBytes + 4) return fail_("the service sent " + MessageTypeName(TypeOf(m)) + " past a frame");
    FrameReader reader;
    reader.Append(frame);
    ServerMessage back;
    if (reader.Next(&back) != FrameReader::Result::Message) {
      return fail_("the service sent a " + MessageTypeName(TypeOf(m)) + " its clients refuse: " + reader.error());
    }
    if (!(back == m)) return fail_("the service's " + MessageTypeName(TypeOf(m)) + " reads back otherwise");
    (void)peer;
  }
  void Close(PeerId peer, const std::string&) override { closed.push_back(peer); }
  std::vector<PeerId> closed;

 private:
  const Failure& fail_;
};

constexpr int kFuzzPeers = 4;

/// The service side: [peer][length][bytes...] chunks, each appended to that peer's stream.
inline void FuzzService(std::span<const uint8_t> data, const Failure& fail) {
  Log log;
  log.SetSink([](LogLevel, const std::string&) {});
  CheckingOutput out(fail);
  RoomServiceLimits limits;
  limits.maxRooms = 4;
  limits.maxPlayersPerRoom = 3;
  limits.maxHeldCalls = 8;
  limits.maxProperties = 4;
  RoomService service(limits, out, log);
  FrameReader readers[kFuzzPeers];
  bool open[kFuzzPeers];
  double now = 0;
  for (int p = 0; p < kFuzzPeers; ++p) {
    service.Opened(p + 1, now);
    open[p] = true;
  }
  auto check = [&](const char* when) {
    if (auto broken = service.CheckInvariants(); !broken.empty()) fail(std::string(when) + ": " + broken);
  };
  auto closedByService = [&](int p) {
    for (PeerId id : out.closed)
      if (id == static_cast<PeerId>(p + 1)) return true;
    return false;
  };
  size_t pos = 0;
  while (pos + 2 <= data.size()) {
    int p = data[pos] % kFuzzPeers;
    size_t len = std::min<size_t>(data[pos + 1], data.size() - pos - 2);
    auto chunk = data.subspan(pos + 2, len);
    pos += 2 + len;
    if (!open[p]) continue;
    readers[p].Append(chunk);
    ClientMessage m;
    FrameReader::Result r;
    std::string lastGood = service.StateText();
    while ((r = readers[p].Next(&m)) == FrameReader::Result::Message) {
      service.Handle(p + 1, m, now);
      now += 0.25;
      check("after a message");
      lastGood = service.StateText();
      if (closedByService(p)) {
        open[p] = false;
        break;
      }
    }
    if (open[p] && r == FrameReader::Result::Malformed) {
      // The frame was refused whole: nothing of it reached the rooms.
      if (service.StateText() != lastGood) fail("a malformed frame changed the service: " + readers[p].error());
      service.Closed(p + 1, "malformed", now);
      open[p] = false;
      check("after a malformed frame");
    }
    service.Tick(now);
    check("after a tick");
  }
}

/// The client side: the service's byte stream into a client that has just connected.
inline void FuzzClient(std::span<const uint8_t> data, const Failure& fail) {
  Log log;
  log.SetSink([](LogLevel, const std::string&) {});
  MirrorOnlyClient client(log);
  client.RegisterCustomType(84, "table", [](std::span<const uint8_t> b) { return b.size() == 12; });
  client.Connect("1.0");
  FrameReader reader;
  // Chunks of 1 to 16 bytes, so frames also arrive in pieces.
  size_t pos = 0, step = 1;
  std::string lastGood = client.StateText();
  while (pos < data.size()) {
    size_t len = std::min(step, data.size() - pos);
    reader.Append(data.subspan(pos, len));
    pos += len;
    step = step % 16 + 1;
    ServerMessage m;
    FrameReader::Result r;
    while ((r = reader.Next(&m)) == FrameReader::Result::Message) {
      client.Apply(m, [](const RoomEvent&) {});
      if (auto broken = client.CheckInvariants(); !broken.empty()) fail(broken);
      lastGood = client.StateText();
    }
    if (r == FrameReader::Result::Malformed) {
      if (client.StateText() != lastGood) fail("a malformed frame changed the client: " + reader.error());
      return;
    }
  }
}

/// The first byte chooses the side: even, the service; odd, a client.
inline void FuzzOneInput(std::span<const uint8_t> data, const Failure& fail) {
  if (data.empty()) return;
  if (data[0] % 2 == 0) {
    FuzzService(data.subspan(1), fail);
  } else {
    FuzzClient(data.subspan(1), fail);
  }
}

}  // namespace pool::room::fuzzing
