// The network side of roomserver against connections that misbehave: a
// malformed frame, another protocol, a silent or a non-reading client, one
// connection too many. Each is closed on its own; the other clients go on.

#include "roomserver/room_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <random>

#include "engine/room/room_protocol.h"
#include "engine/room/room_test_support.h"
#include "engine/room/tcp_room_client.h"

namespace pool::roomserver {
namespace {

using room::testing::Device;
using room::testing::PollUntil;
using K = room::RoomEventKind;

/// A bare TCP connection that speaks bytes, not the client's protocol.
class RawPeer {
 public:
  explicit RawPeer(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    // A read gives up after 100 ms, so ReadUntilClosed gets back to its deadline even when the
    // server sends nothing.
    timeval tv{0, 100 * 1000};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  }
  ~RawPeer() { close(fd_); }
  bool connected() const { return connected_; }
  // The result is dropped on purpose: the server may already have closed the connection, which is
  // what some tests are after.
  void Send(const std::vector<uint8_t>& bytes) { (void)!write(fd_, bytes.data(), bytes.size()); }
  // The caller numbers the frames itself, starting at 1, as each test here does.
  void Send(uint32_t sequence, const room::ClientMessage& m) {
    std::vector<uint8_t> frame;
    room::AppendFrame(sequence, m, frame);
    Send(frame);
  }
  /// Reads until the server closes the connection (true) or `seconds` pass (false).
  bool ReadUntilClosed(double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    uint8_t buf[4096];
    while (std::chrono::steady_clock::now() < end) {
      ssize_t n = read(fd_, buf, sizeof buf);
      if (n == 0) return true;
      if (n > 0) received.insert(received.end(), buf, buf + n);
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return true;  // reset counts as closed
    }
    return false;
  }
  /// The service's messages received so far.
  std::vector<room::ServerMessage> Messages() const {
    // Parses everything received from the start on each call, with a reader of its own; an
    // incomplete frame at the end is left out.
    room::FrameReader reader;
    reader.Append(received);
    std::vector<room::ServerMessage> out;
    room::ServerMessage m;
    while (reader.Next(&m) == room::FrameReader::Result::Message) out.push_back(m);
    return out;
  }
  std::vector<uint8_t> received;

 private:
  int fd_ = -1;
  bool connected_ = false;
};

class RoomServerTest : public ::testing::Test {
 protected:
  void Start(Settings s = {}) {
    // The sink is called on the server's thread while the test reads the lines on its own, hence
    // the mutex here and in Logged.
    log.SetSink([this](LogLevel, const std::string& line) {
      std::lock_guard lock(linesMutex);
      lines.push_back(line);
    });
    s.host = "127.0.0.1";
    s.port = 0;
    server = std::make_unique<RoomServer>(s, log);
    port = server->Start();
    ASSERT_GT(port, 0);
  }
  bool Logged(const std::string& part) {
    std::lock_guard lock(linesMutex);
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  Device NewDevice(const std::string& nickname) {
    room::RoomClientOptions o;
    o.log = &clientLog;
    o.sendInterval = 0;
    Device d{std::make_unique<room::TcpRoomClient>(room::RoomAddress{"127.0.0.1", port}, o), {}};
    d->SetIdentity("", nickname);
    d->Connect("1.0");
    return d;
  }
  /// Two devices in one room.
  void Pair(Device& a, Device& b, const std::string& name) {
    ASSERT_TRUE(PollUntil({&a, &b}, [&] { return a->ReadyForRoom() && b->ReadyForRoom(); }));
    ASSERT_TRUE(a->CreateRoom(name, room::RoomSetup{4, true, true}));
    ASSERT_TRUE(PollUntil({&a}, [&] { return a->room() != nullptr; }));
    ASSERT_TRUE(b->JoinRoom(name));
    // Waits for both sides. Ann has to know of Bob too before a test goes on to have them call
    // each other.
    ASSERT_TRUE(PollUntil({&a, &b}, [&] { return b->room() != nullptr && a.Saw(K::PlayerEntered); }));
  }

  // The server is declared after the logs, the mutex and the lines its sink writes to, so it is
  // destroyed first and its thread is joined while they still exist.
  Log log, clientLog;
  std::mutex linesMutex;
  std::vector<std::string> lines;
  std::unique_ptr<RoomServer> server;
  int port = 0;
};

TEST_F(RoomServerTest, AMalformedFrameClosesOnlyItsOwnConnection) {
  Start();
  clientLog.SetSink([](LogLevel, const std::string&) {});
  Device a = NewDevice("Ann"), b = NewDevice("Bob");
  Pair(a, b, "room1_calm");

  RawPeer rogue(port);
  ASSERT_TRUE(rogue.connected());
  // A well-formed greeting first, so that the frame after it is turned down for its empty name and
  // not for coming from a stranger; the logged text confirms the reason.
  rogue.Send(1, room::msg::Hello{"1.0", "", "Rogue"});
  rogue.Send({0, 0, 0, 8, 1, static_cast<uint8_t>(room::MessageType::JoinRoom), 0, 0, 0, 2, 0, 0});  // sequence 2, empty name
  EXPECT_TRUE(rogue.ReadUntilClosed(5));
  EXPECT_TRUE(Logged("malformed message, closed: JoinRoom: a room name is empty"));

  // The room was made before the rogue came. A call that still gets from Ann to Bob shows that
  // neither the room nor their connections suffered.
  ASSERT_TRUE(a->Call(1, "StillHere", room::CallTarget::Others, room::Hold::No, {}));
  ASSERT_TRUE(PollUntil({&a, &b}, [&] { return b.Calls().size() == 1; }));
  EXPECT_FALSE(a.Saw(K::Disconnected));
}

TEST_F(RoomServerTest, RandomBytesNeverTakeTheServerDown) {
  Start();
  clientLog.SetSink([](LogLevel, const std::string&) {});
  // A fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(19);
  for (int i = 0; i < 50; ++i) {
    RawPeer rogue(port);
    // Between 0 and 299 bytes, so a peer may also connect and leave without sending anything. Each
    // one closes at the end of its round.
    std::vector<uint8_t> junk(random() % 300);
    for (auto& b : junk) b = static_cast<uint8_t>(random());
    rogue.Send(junk);
  }
  Device a = NewDevice("Ann"), b = NewDevice("Bob");
  Pair(a, b, "room1_after_junk");
}

TEST_F(RoomServerTest, AnotherProtocolVersionHearsWhyBeforeTheConnectionCloses) {
  Start();
  RawPeer other(port);
  other.Send({0, 0, 0, 6, 9, 1, 0, 0, 0, 1});
  EXPECT_TRUE(other.ReadUntilClosed(5));
  auto messages = other.Messages();
  // The server closes only after its queue has gone out, so the refusal is complete by the time
  // the connection ends. It is also the only message: no welcome comes before it.
  ASSERT_EQ(messages.size(), 1u);
  const auto* refused = std::get_if<room::msg::Refused>(&messages[0]);
  ASSERT_NE(refused, nullptr);
  // The number comes from kProtocolVersion, so this text has to change along with it.
  EXPECT_EQ(refused->reason, "protocol version 1 is served here");
}

TEST_F(RoomServerTest, ASilentConnectionIsDroppedAfterTheIdleTimeout) {
  Settings s;
  s.limits.idleTimeout = 1;
  Start(s);
  RawPeer quiet(port);
  quiet.Send(1, room::msg::Hello{"1.0", "", "Quiet"});
  auto begin = std::chrono::steady_clock::now();
  EXPECT_TRUE(quiet.ReadUntilClosed(5));
  // A little less than the full second, because the clock here starts after the greeting was sent
  // and the server may have begun counting earlier.
  EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(900));
  EXPECT_TRUE(Logged("silent for more than 1 s"));
}

TEST_F(RoomServerTest, AClientThatDoesNotReadIsDroppedPastItsQueueBound) {
  Settings s;
  // Small enough that three unsent blocks of 30000 bytes pass it, once the kernel's buffers are
  // full.
  s.maxQueueBytes = 64 * 1024;
  Start(s);
  clientLog.SetSink([](LogLevel, const std::string&) {});
  Device a = NewDevice("Ann");
  ASSERT_TRUE(PollUntil({&a}, [&] { return a->ReadyForRoom(); }));
  ASSERT_TRUE(a->CreateRoom("room1_flood", room::RoomSetup{2, true, true}));
  ASSERT_TRUE(PollUntil({&a}, [&] { return a->room() != nullptr; }));
  RawPeer sleeper(port);
  sleeper.Send(1, room::msg::Hello{"1.0", "", "Sleeper"});
  sleeper.Send(2, room::msg::JoinRoom{"room1_flood"});
  ASSERT_TRUE(PollUntil({&a}, [&] { return a.Saw(K::PlayerEntered); }));
  // Far more than the kernel's buffers hold, sent while the sleeper reads nothing
  // (at a pace Ann's own connection carries).
  const std::string block(30000, 'x');
  // At most 2000 blocks, 60 MB in all. The loop ends early once the sleeper is dropped, or if Ann
  // loses her own connection, which the last check reports as a failure.
  for (int i = 0; i < 2000 && !a.Saw(K::PlayerLeft) && !a.Saw(K::Disconnected); ++i) {
    a->Call(1, "Flood", room::CallTarget::Others, room::Hold::No, {block});
    // Needed in every round: the loop's conditions look at the events that this poll collects.
    a.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The lambda runs only when the wait fails; it then adds Ann's events and the server's log lines
  // to the message.
  ASSERT_TRUE(PollUntil({&a}, [&] { return a.Saw(K::PlayerLeft); })) << [&] {
    std::string all;
    for (auto k : a.Kinds()) all += std::string(room::EventKindName(k)) + " ";
    std::lock_guard lock(linesMutex);
    for (const auto& l : lines) all += "\n" + l;
    return all;
  }();
  EXPECT_TRUE(Logged("send queue full"));
  EXPECT_FALSE(a.Saw(K::Disconnected));
}

TEST_F(RoomServerTest, OneConnectionPastTheLimitIsRefused) {
  Settings s;
  s.maxConnections = 2;
  Start(s);
  clientLog.SetSink([](LogLevel, const std::string&) {});
  Device a = NewDevice("Ann"), b = NewDevice("Bob");
  // Both must be in the lobby before the third connects; otherwise the order of arrival could make
  // Ann or Bob the one refused.
  ASSERT_TRUE(PollUntil({&a, &b}, [&] { return a->ReadyForRoom() && b->ReadyForRoom(); }));
  Device c = NewDevice("Cid");
  ASSERT_TRUE(PollUntil({&a, &b, &c}, [&] { return c.Saw(K::ConnectFailed); }));
  EXPECT_NE(c.Of(K::ConnectFailed)[0].text.find("the room service is full"), std::string::npos);
  EXPECT_TRUE(a->ReadyForRoom());
}

}  // namespace
}  // namespace pool::roomserver
