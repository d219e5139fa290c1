// roomserver's relay on loopback: 2,000 clients in 1,000 two-player rooms,
// each sending calls to its partner at a fixed rate for 5 s
// (POOL_BENCH_SECONDS overrides). The clients are bare protocol speakers on
// four I/O threads, so the figures are the relay's: the time from a call
// leaving its sender to its arrival at the partner (p50_us, p99_us) and the
// calls delivered a second (msgs_per_s).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <asio.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "engine/room/room_protocol.h"
#include "roomserver/room_server.h"

namespace {

using asio::ip::tcp;
using namespace pool::room;

// Steady clock, so a change of wall-clock time cannot distort a latency. Sender and receiver live
// in this one process, which makes a stamp taken on one thread comparable with a reading on
// another.
int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct Thread;

// One client connection. Once the I/O threads run, a peer is touched just by handlers of its own
// Thread, so its fields need no lock. Handlers keep a reference to it, so it must stay at one
// address while operations are outstanding.
struct Peer {
  Thread* thread = nullptr;
  int index = 0;
  tcp::socket socket;
  FrameReader reader;
  std::array<uint8_t, 16 * 1024> buffer{};
  // New frames gather in pending while sending is being written; the buffer under an asynchronous
  // write must not change or move.
  std::vector<uint8_t> pending, sending;
  bool writing = false;
  uint32_t sequence = 1;
  int playersInRoom = 0;
  int64_t nextSendNs = 0;
  explicit Peer(asio::io_context& io) : socket(io) {}
};

// One I/O thread and the peers it runs; its figures are its own until the end.
struct Thread {
  // Declared first and so destroyed last: the timer and the peers' sockets must go before the
  // io_context they use.
  asio::io_context io;
  asio::steady_timer timer{io};
  std::vector<std::unique_ptr<Peer>> peers;
  std::vector<int64_t> latenciesNs;
  int64_t delivered = 0;
  // Atomic because the benchmark's main thread reads or sets these while the I/O thread runs. The
  // plain figures above are read by the main thread only after the join.
  std::atomic<int> ready{0};
  std::atomic<bool> measuring{false}, sending{false};
  int64_t intervalNs = 0;
  std::thread thread;

  // Appends the message as a frame under the peer's next sequence number and starts a write if
  // none is running. During a write the frame just waits in pending, and the completion handler
  // picks it up.
  void Send(Peer& p, const ClientMessage& m) {
    AppendFrame(p.sequence++, m, p.pending);
    if (!p.writing) Write(p);
  }
  void Write(Peer& p) {
    if (p.pending.empty()) return;
    p.writing = true;
    // After the swap pending is the cleared old buffer, so frames added during this write go out
    // together in the next one.
    std::swap(p.sending, p.pending);
    asio::async_write(p.socket, asio::buffer(p.sending), [this, &p](const asio::error_code& ec, size_t) {
      p.writing = false;
      p.sending.clear();
      if (!ec) Write(p);
    });
  }
  void Read(Peer& p) {
    p.socket.async_read_some(asio::buffer(p.buffer), [this, &p](const asio::error_code& ec, size_t n) {
      if (ec) return;
      // A read may end inside a frame or hold several. The reader keeps what was appended, the
      // loop takes out whole messages, and the next read starts only after that, so the buffer is
      // not overwritten while in use.
      p.reader.Append(std::span(p.buffer.data(), n));
      ServerMessage m;
      while (p.reader.Next(&m) == FrameReader::Result::Message) OnMessage(p, m);
      Read(p);
    });
  }
  void OnMessage(Peer& p, const ServerMessage& m) {
    if (std::holds_alternative<msg::Welcome>(m)) {
      // Peers 0 and 1 share bench_0, peers 2 and 3 bench_1, and so on. Clients are dealt to
      // threads in turn, so partners sit on different threads.
      Send(p, msg::JoinOrCreateRoom{"bench_" + std::to_string(p.index / 2), RoomSetup{2, true, false}});
    } else if (const auto* e = std::get_if<msg::EnteredRoom>(&m)) {
      p.playersInRoom = static_cast<int>(e->room.players.size());
      // Each client is counted once, when it sees its room reach two players: the second to arrive
      // here, the first through PlayerEntered below. A full room therefore adds 2.
      if (p.playersInRoom == 2) ++ready;
    } else if (std::holds_alternative<msg::PlayerEntered>(m)) {
      if (++p.playersInRoom == 2) ++ready;
    } else if (const auto* c = std::get_if<msg::CallDelivered>(&m)) {
      if (!measuring || c->call.args.empty()) return;
      if (const auto* sent = std::get_if<int64_t>(&c->call.args[0])) {
        // The first argument is the sender's NowNs() stamp, so the difference is the one-way time
        // through the relay.
        latenciesNs.push_back(NowNs() - *sent);
        ++delivered;
      }
    }
  }
  void Tick() {
    timer.expires_after(std::chrono::microseconds(500));
    timer.async_wait([this](const asio::error_code& ec) {
      if (ec) return;
      if (sending) {
        int64_t now = NowNs();
        for (auto& p : peers) {
          // Advancing by the interval rather than from now holds the average rate: a tick that
          // comes 25 ms late at a 10 ms interval sends the calls it missed. The stamp is taken at
          // the actual send, so timer delay does not count as latency.
          while (now >= p->nextSendNs) {
            Send(*p, msg::SendCall{1, "Tick", CallTarget::Others, Hold::No, {int64_t{NowNs()}}});
            p->nextSendNs += intervalNs;
          }
        }
      }
      Tick();
    });
  }
};

// One iteration starts a server, connects the clients, waits for full rooms, warms up for a
// second, measures, and then takes everything down. Only the measured window is reported as time.
void BM_RoomRelay(benchmark::State& state) {
  const int clients = static_cast<int>(state.range(0));
  const double rate = static_cast<double>(state.range(1));
  double seconds = 5;
  if (const char* env = std::getenv("POOL_BENCH_SECONDS")) seconds = std::atof(env);
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  // Both ends of every connection are in this process, hence two descriptors per client: 2,000
  // clients ask for 4,256, capped at the hard limit.
  limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, std::max<rlim_t>(limit.rlim_cur, 2 * clients + 256));
  setrlimit(RLIMIT_NOFILE, &limit);

  for (auto _ : state) {
    pool::Log log;
    log.SetLevel(pool::LogLevel::Error);
    pool::roomserver::Settings settings;
    settings.port = 0;
    settings.maxConnections = clients + 16;
    pool::roomserver::RoomServer server(settings, log);
    int port = server.Start();
    if (port < 0) return state.SkipWithError("cannot listen on loopback");

    constexpr int kThreads = 4;
    std::vector<std::unique_ptr<Thread>> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.push_back(std::make_unique<Thread>());
      // The gap between one client's calls: 100 ms at rate 10, 10 ms at rate 100.
      threads.back()->intervalNs = static_cast<int64_t>(1e9 / rate);
    }
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
    for (int i = 0; i < clients; ++i) {
      Thread& t = *threads[i % kThreads];
      auto peer = std::make_unique<Peer>(t.io);
      peer->thread = &t;
      peer->index = i;
      peer->socket.connect(endpoint);
      peer->socket.set_option(tcp::no_delay(true));
      // The first write and read are started before any I/O thread runs; their handlers wait for
      // io.run(), so the setup here needs no locking.
      t.Send(*peer, msg::Hello{"1.0", std::to_string(i), "bench"});
      t.Read(*peer);
      // Moves the pointer, not the Peer, so the references held by the pending handlers stay
      // valid.
      t.peers.push_back(std::move(peer));
    }
    for (auto& t : threads) {
      t->Tick();
      t->thread = std::thread([&t = *t] { t.io.run(); });
    }
    auto readyCount = [&] {
      int n = 0;
      for (auto& t : threads) n += t->ready;
      return n;
    };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (readyCount() < clients && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (readyCount() < clients) return state.SkipWithError("not every client reached its room");

    // Spread the first sends over one interval; measure after a short warm-up.
    int64_t start = NowNs();
    for (auto& t : threads) {
      // Posted so that nextSendNs is written on the thread that reads it, and before sending is
      // set; with nextSendNs still 0, Tick would try to catch up from the clock's origin. At a 100
      // ms interval, client 1,000 of 2,000 starts 50 ms in.
      asio::post(t->io, [&t = *t, start, clients] {
        for (auto& p : t.peers) p->nextSendNs = start + (p->index * t.intervalNs) / clients;
        t.sending = true;
      });
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (auto& t : threads) t->measuring = true;
    int64_t measureStart = NowNs();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    for (auto& t : threads) t->measuring = false;
    int64_t measureEnd = NowNs();
    for (auto& t : threads) {
      t->sending = false;
      t->io.stop();
      // The join must come before the figures are merged, since latenciesNs and delivered are not
      // atomic.
      t->thread.join();
    }

    std::vector<int64_t> all;
    int64_t delivered = 0;
    for (auto& t : threads) {
      all.insert(all.end(), t->latenciesNs.begin(), t->latenciesNs.end());
      delivered += t->delivered;
    }
    std::sort(all.begin(), all.end());
    auto percentileUs = [&](double q) {
      // Takes the sample at the truncated rank: with 4 samples, q = 0.5 gives 1.5 and so index 1.
      // No samples gives 0.
      return all.empty() ? 0.0 : all[static_cast<size_t>(q * static_cast<double>(all.size() - 1))] / 1000.0;
    };
    double elapsed = static_cast<double>(measureEnd - measureStart) / 1e9;
    state.SetIterationTime(elapsed);
    state.counters["clients"] = clients;
    state.counters["p50_us"] = percentileUs(0.50);
    state.counters["p99_us"] = percentileUs(0.99);
    state.counters["msgs_per_s"] = static_cast<double>(delivered) / elapsed;
    threads.clear();
    server.Stop();
  }
}
// 10 calls a second per client is the load test's rate; 100 a second shows the headroom.
BENCHMARK(BM_RoomRelay)->Args({2000, 10})->Args({2000, 100})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
