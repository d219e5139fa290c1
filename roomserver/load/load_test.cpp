// 2,000 real TCP room clients in 1,000 two-player rooms on loopback, each
// sending 10 calls a second to its partner for 20 s (POOL_LOAD_SECONDS
// overrides): every call arrives, in the order it was sent.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/room/tcp_room_client.h"
#include "roomserver/room_server.h"

namespace pool::roomserver {
namespace {

using namespace std::chrono;
using room::RoomEvent;
using room::RoomEventKind;

// Must stay even: clients i and i ^ 1 share a room.
constexpr int kClients = 2000;
constexpr int kIoThreads = 4;
constexpr double kRate = 10;  // calls a second, per client

/// Each client and the server's end of it take a descriptor; make room for both.
void RaiseOpenFileLimit(rlim_t wanted) {
  // Raises the soft limit as far as the hard limit allows and reports nothing, so the caller reads
  // the limit again to see what it got.
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  if (limit.rlim_cur >= wanted) return;
  limit.rlim_cur = std::min(wanted, limit.rlim_max);
  setrlimit(RLIMIT_NOFILE, &limit);
}

// One client's side of a pair. The partner's `sent` is compared with this `expected`, so a pair is
// complete when each matches the other.
struct Peer {
  std::unique_ptr<room::TcpRoomClient> client;
  int32_t sent = 0;      ///< calls sent so far (their numbers are 0 .. sent-1)
  int32_t expected = 0;  ///< the partner's next call number
  int outOfOrder = 0;
  int lost = 0;  ///< disconnects and refusals
  double nextSend = 0;
};

// Seconds on the steady clock, which clock adjustments do not move; only differences between two
// readings mean anything.
double Now() { return duration<double>(steady_clock::now().time_since_epoch()).count(); }

TEST(RoomLoad, TwoThousandClientsLoseAndReorderNothing) {
  double seconds = 20;
  if (const char* env = std::getenv("POOL_LOAD_SECONDS")) seconds = std::atof(env);
  RaiseOpenFileLimit(2 * kClients + 256);
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  // Asks for 4256 descriptors above but accepts 4064, which is two per client and 64 for
  // everything else.
  ASSERT_GE(limit.rlim_cur, static_cast<rlim_t>(2 * kClients + 64)) << "too few file descriptors for the load";

  Log log;
  log.SetLevel(LogLevel::Error);
  Settings settings;
  settings.port = 0;
  settings.maxConnections = kClients + 16;
  RoomServer server(settings, log);
  int port = server.Start();
  ASSERT_GT(port, 0);

  // The clients share four I/O threads, 500 on each, instead of running one apiece.
  std::vector<std::shared_ptr<room::RoomIoThread>> io;
  for (int i = 0; i < kIoThreads; ++i) io.push_back(std::make_shared<room::RoomIoThread>());
  std::vector<Peer> peers(kClients);
  room::RoomClientOptions options;
  options.log = &log;
  for (int i = 0; i < kClients; ++i) {
    peers[i].client = std::make_unique<room::TcpRoomClient>(room::RoomAddress{"127.0.0.1", port}, options, io[i % kIoThreads]);
    peers[i].client->SetIdentity(std::to_string(i), "load" + std::to_string(i));
    peers[i].client->Connect("1.0");
  }

  auto pollAll = [&] {
    for (int i = 0; i < kClients; ++i) {
      Peer& p = peers[i];
      p.client->Poll([&](const RoomEvent& e) {
        if (e.kind == RoomEventKind::CallReceived && e.call.args.size() == 2) {
          int32_t number = std::get<int32_t>(e.call.args[1]);
          // The second argument is the sender's call number. After a mismatch the count resumes
          // from the number received, so one gap is counted once: 0, 1, 3, 4 gives a single error,
          // at 3.
          if (number != p.expected) ++p.outOfOrder;
          p.expected = number + 1;
        } else if (e.kind == RoomEventKind::Disconnected || e.kind == RoomEventKind::ConnectFailed ||
                   e.kind == RoomEventKind::RequestRefused || e.kind == RoomEventKind::JoinFailed ||
                   e.kind == RoomEventKind::CreateFailed) {
          ++p.lost;
        }
      });
    }
  };
  // Polls every client until `done` holds or time runs out. The last check after the loop also
  // catches a condition met by the final poll.
  auto waitFor = [&](auto done, double limitSeconds) {
    double end = Now() + limitSeconds;
    while (!done() && Now() < end) {
      pollAll();
      std::this_thread::sleep_for(milliseconds(2));
    }
    return done();
  };
  auto all = [&](auto pred) {
    // `pred` is captured by value because the returned lambda outlives this call; `peers` lives as
    // long as the test.
    return [&peers, pred] {
      for (const auto& p : peers)
        if (!pred(p)) return false;
      return true;
    };
  };

  ASSERT_TRUE(waitFor(all([](const Peer& p) { return p.client->ReadyForRoom(); }), 60)) << "not every client connected";
  // Even clients create and odd ones join, so clients 6 and 7 both use "load_3".
  for (int i = 0; i < kClients; i += 2) {
    ASSERT_TRUE(peers[i].client->CreateRoom("load_" + std::to_string(i / 2), room::RoomSetup{2, true, false}));
  }
  // Every room must exist before anyone joins it by name.
  ASSERT_TRUE(waitFor([&] {
    for (int i = 0; i < kClients; i += 2)
      if (!peers[i].client->room()) return false;
    return true;
  }, 60));
  for (int i = 1; i < kClients; i += 2) ASSERT_TRUE(peers[i].client->JoinRoom("load_" + std::to_string(i / 2)));
  // Both members must see two players before sending starts, as a call to the others needs someone
  // there to receive it.
  ASSERT_TRUE(waitFor(all([](const Peer& p) { return p.client->room() && p.client->room()->playerCount() == 2; }), 60));

  // Sends spread over each tenth of a second, so the load is even.
  double start = Now();
  // Start offsets run from 0 to 99 ms in 1 ms steps with 20 clients on each; client 250 starts 50
  // ms in.
  for (int i = 0; i < kClients; ++i) peers[i].nextSend = start + (i % 100) / (100 * kRate);
  double end = start + seconds;
  while (Now() < end) {
    double now = Now();
    for (int i = 0; i < kClients; ++i) {
      Peer& p = peers[i];
      if (now >= p.nextSend) {
        // The post-increment sends the number before counting it, so the first call carries 0, the
        // partner's initial `expected`.
        p.client->Call(1, "Tick", room::CallTarget::Others, room::Hold::No, {int32_t{i}, p.sent++});
        // Adding to the planned time, not to `now`, keeps the average rate: a client that falls
        // behind sends one call per pass until it has caught up.
        p.nextSend += 1 / kRate;
      }
    }
    // Receiving goes on between sends, so arrived calls do not pile up until the end.
    pollAll();
    std::this_thread::sleep_for(milliseconds(1));
  }
  // Taken before the drain, so the printed rate covers the sending phase alone.
  double sendSeconds = Now() - start;
  bool drained = waitFor([&] {
    // i ^ 1 flips the lowest bit and so names the partner, 6 for 7 and 7 for 6. The two numbers
    // are equal once the last call received was number sent - 1.
    for (int i = 0; i < kClients; ++i)
      if (peers[i].expected != peers[i ^ 1].sent) return false;
    return true;
  }, 30);

  long long sent = 0;
  int outOfOrder = 0, lost = 0, short_ = 0;
  for (int i = 0; i < kClients; ++i) {
    sent += peers[i].sent;
    outOfOrder += peers[i].outOfOrder;
    lost += peers[i].lost;
    if (peers[i].expected != peers[i ^ 1].sent) ++short_;
  }
  EXPECT_TRUE(drained) << short_ << " clients did not get every call of their partner";
  EXPECT_EQ(outOfOrder, 0);
  EXPECT_EQ(lost, 0);
  // At the default 20 seconds the plan is 400,000 calls, and at least 360,000 must have been sent
  // for the load to count.
  EXPECT_GE(sent, static_cast<long long>(kClients * kRate * seconds * 0.9)) << "the senders fell behind";
  std::printf("room load: %d clients, %lld calls in %.1f s (%.0f a second), all delivered in order: %s\n", kClients,
              sent, sendSeconds, sent / sendSeconds, drained && outOfOrder == 0 ? "yes" : "no");
  // Clients go first, then the test's hold on their I/O threads, while the server and the log are
  // still alive.
  peers.clear();
  io.clear();
}

}  // namespace
}  // namespace pool::roomserver
