// poolserver under load on loopback, beside a bare cpp-httplib server with
// the same settings answering a fixed JSON of the same size (the baseline: what
// the HTTP layer alone costs). For an unsigned read ("GetSpin") and a signed
// credit ("AddCoin") at 1, 50 and 200 game clients, each on its own keep-alive
// connection sending one request at a time. The two servers are measured in
// interleaved rounds in one run, so the machine's load falls on both alike.
//
// Rows: requests_per_second, p50_ms, p99_ms and errors; the poolserver rows
// add ratio_to_baseline (its requests per second over the baseline's). A first
// row times the disk's own sync (p50_ms, p99_ms), which every credit waits for.
// POOL_BENCH_SECONDS sets the seconds each server is loaded per row (6).

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "poolserver/http_server.h"
#include "poolserver/test_client.h"

namespace {

namespace fs = std::filesystem;
using namespace pool::poolserver;

enum Kind { kRead = 0, kCredit = 1 };
constexpr int kRounds = 3;

/// Requests of one server under one load, latencies sorted.
struct Sample {
  int64_t requests = 0;
  int64_t errors = 0;
  double seconds = 0;
  std::vector<double> latencies_ms;

  double RequestsPerSecond() const { return seconds > 0 ? requests / seconds : 0; }
  double PercentileMs(double p) const {
    if (latencies_ms.empty()) return 0;
    return latencies_ms[static_cast<size_t>(p * static_cast<double>(latencies_ms.size() - 1))];
  }
};

/// One game client: the request it repeats on its own keep-alive connection.
struct Client {
  int port = 0;
  std::string request;  ///< the whole GET, head and cookies
  bool ready = false;
};

/// The game client's own connection, for logging in.
std::unique_ptr<httplib::Client> Connect(int port) {
  auto cli = std::make_unique<httplib::Client>("127.0.0.1", port);
  cli->set_keep_alive(true);
  cli->set_connection_timeout(10, 0);
  cli->set_read_timeout(10, 0);
  return cli;
}

/// A game client's connection while a round runs.
struct Connection {
  const Client* client = nullptr;
  int fd = -1;
  std::string in;
  std::chrono::steady_clock::time_point sent;
  bool waiting = false;
};

int Dial(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  int yes = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  return fd;
}

bool SendAll(int fd, const std::string& bytes) {
  size_t put = 0;
  while (put < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + put, bytes.size() - put, MSG_NOSIGNAL);
    if (n <= 0) return false;
    put += static_cast<size_t>(n);
  }
  return true;
}

/// How a reply held in `in` stands: 0 not whole yet, -1 malformed, else its
/// size; `status` and `close` are read from its head.
ssize_t ReplySize(const std::string& in, int& status, bool& close) {
  const size_t end = in.find("\r\n\r\n");
  if (end == std::string::npos) return 0;
  const std::string_view head(in.data(), end + 2);
  if (head.size() < 12 || head.substr(0, 5) != "HTTP/") return -1;
  status = std::atoi(in.c_str() + 9);
  size_t length = 0;
  close = false;
  for (size_t at = head.find("\r\n") + 2; at < head.size();) {
    const size_t next = head.find("\r\n", at);
    std::string line(head.substr(at, next - at));
    std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return std::tolower(c); });
    if (line.rfind("content-length:", 0) == 0) length = std::strtoul(line.c_str() + 15, nullptr, 10);
    if (line.rfind("connection:", 0) == 0 && line.find("close") != std::string::npos) close = true;
    at = next + 2;
  }
  const size_t whole = end + 4 + length;
  return in.size() >= whole ? static_cast<ssize_t>(whole) : 0;
}

/// Every client sends its request, one at a time, for `seconds`. A few
/// threads drive all connections from poll sets, as a load tool does, so the
/// clients' own threads take little of the machine from the servers.
void RunRound(const std::vector<Client>& clients, double seconds, Sample& into) {
  const size_t drivers = std::min<size_t>(clients.size(), 4);
  std::mutex mutex;
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::duration<double>(seconds);
  std::vector<std::thread> threads;
  for (size_t d = 0; d < drivers; ++d) {
    threads.emplace_back([&, d] {
      std::vector<double> latencies;
      int64_t errors = 0;
      const int poll = ::epoll_create1(EPOLL_CLOEXEC);
      std::vector<Connection> conns;
      for (size_t c = d; c < clients.size(); c += drivers) {
        if (!clients[c].ready) {
          ++errors;
          continue;
        }
        conns.emplace_back();
        conns.back().client = &clients[c];
      }
      auto open = [&](Connection& c) {
        c.fd = Dial(c.client->port);
        if (c.fd < 0) return false;
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.ptr = &c;
        return ::epoll_ctl(poll, EPOLL_CTL_ADD, c.fd, &ev) == 0;
      };
      auto drop = [&](Connection& c) {
        if (c.fd >= 0) ::close(c.fd);
        c.fd = -1;
        c.in.clear();
        c.waiting = false;
      };
      auto send = [&](Connection& c) {
        if (std::chrono::steady_clock::now() >= deadline) return;
        c.sent = std::chrono::steady_clock::now();
        if ((c.fd < 0 && !open(c)) || !SendAll(c.fd, c.client->request)) {
          ++errors;
          drop(c);
          return;
        }
        c.waiting = true;
      };
      for (Connection& c : conns) send(c);
      epoll_event events[64];
      char buffer[16 * 1024];
      for (;;) {
        size_t waiting = 0;
        for (const Connection& c : conns) waiting += c.waiting ? 1 : 0;
        if (waiting == 0) break;
        const int n = ::epoll_wait(poll, events, 64, 100);
        for (int i = 0; i < n; ++i) {
          Connection& c = *static_cast<Connection*>(events[i].data.ptr);
          const ssize_t got = ::recv(c.fd, buffer, sizeof buffer, 0);
          if (got <= 0) {
            ++errors;
            drop(c);
            send(c);
            continue;
          }
          c.in.append(buffer, static_cast<size_t>(got));
          int status = 0;
          bool close = false;
          const ssize_t size = ReplySize(c.in, status, close);
          if (size == 0) continue;
          latencies.push_back(
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - c.sent).count());
          if (size < 0 || status != 200) ++errors;
          c.in.erase(0, size < 0 ? c.in.size() : static_cast<size_t>(size));
          c.waiting = false;
          // The server ends a connection after its share of requests; the
          // client dials again, as the game's HTTP client does.
          if (close || size < 0) drop(c);
          send(c);
        }
      }
      for (Connection& c : conns) drop(c);
      ::close(poll);
      std::lock_guard lock(mutex);
      into.requests += static_cast<int64_t>(latencies.size());
      into.errors += errors;
      into.latencies_ms.insert(into.latencies_ms.end(), latencies.begin(), latencies.end());
    });
  }
  for (auto& t : threads) t.join();
  into.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// The GET of `path` with `headers`, as an HTTP client sends it.
std::string Request(int port, const std::string& path, const httplib::Headers& headers) {
  std::string r = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                  "\r\nAccept: */*\r\nConnection: keep-alive\r\n";
  for (const auto& [name, value] : headers) r += name + ": " + value + "\r\n";
  return r + "\r\n";
}

/// The bare server: cpp-httplib on its own thread pool (a worker per open
/// connection, as many as the settings' threads) with the library settings
/// GameServer gives it, one route that answers `body` to every API address.
class BareServer {
 public:
  BareServer(const Settings& settings, std::string body) : body_(std::move(body)) {
    const int threads = settings.threads;
    http_.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    http_.set_payload_max_length(1024 * 1024);
    http_.set_read_timeout(10, 0);
    http_.set_write_timeout(10, 0);
    http_.set_keep_alive_max_count(1000);
    http_.set_tcp_nodelay(true);
    http_.set_socket_options([this](socket_t sock) {
      int yes = 1;
      ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
      socket_ = sock;
    });
    http_.set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
      if (!res.has_header("Date")) res.set_header("Date", HttpDate(std::time(nullptr)));
      res.set_header("X-Content-Type-Options", "nosniff");
    });
    http_.Get(R"(/Corvello/index\.php/myapp/([A-Za-z]+))",
              [this](const httplib::Request&, httplib::Response& res) { res.set_content(body_, "application/json"); });
  }
  ~BareServer() {
    http_.stop();
    if (thread_.joinable()) thread_.join();
  }
  int Start() {
    const int port = http_.bind_to_any_port("127.0.0.1");
    if (port <= 0) return -1;
    if (socket_ >= 0) ::listen(socket_, kListenBacklog);
    thread_ = std::thread([this] { http_.listen_after_bind(); });
    while (!http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port;
  }

 private:
  std::string body_;
  httplib::Server http_;
  std::thread thread_;
  int socket_ = -1;
};

struct Measured {
  Sample bare, pool;
  std::string error;
};

/// Both servers under one load, in interleaved rounds; measured once per load
/// (its two rows read the same run).
const Measured& Measure(Kind kind, int clients) {
  static std::map<std::pair<int, int>, Measured> done;
  auto key = std::make_pair(static_cast<int>(kind), clients);
  if (auto it = done.find(key); it != done.end()) return it->second;
  Measured& m = done[key];

  double seconds = 6;
  if (const char* env = std::getenv("POOL_BENCH_SECONDS")) seconds = std::max(0.3, std::atof(env));
  const fs::path dir = fs::temp_directory_path() / ("poolserver_bench_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  Settings settings;
  settings.port = 0;
  settings.data_dir = dir.string();
  settings.master_key = "BENCHKEY";
  settings.pbkdf2_iterations = 1000;
  pool::Log log;
  log.SetLevel(pool::LogLevel::Error);
  {
    GameServer server(settings, log);
    const int port = server.Start();
    // The bare server's reply: the size of poolserver's to the same call.
    BareServer bare(settings, kind == kRead ? R"({"spin1":0,"spin2":0,"spin3":0,"spin4":0})" : R"({"coin":100000})");
    const int bare_port = bare.Start();
    if (port <= 0 || bare_port <= 0) {
      m.error = "cannot listen on loopback";
      std::error_code ec;
      fs::remove_all(dir, ec);
      return m;
    }
    std::vector<Client> pool_clients(static_cast<size_t>(clients)), bare_clients(static_cast<size_t>(clients));
    {
      // Each game client logs in as a new guest, side by side.
      std::vector<std::thread> logins;
      for (int c = 0; c < clients; ++c) {
        logins.emplace_back([&, c] {
          auto http = Connect(port);
          testing::Launch launch = testing::GuestLogin(*http);
          const std::string path =
              kind == kRead ? testing::Address("GetSpin", {{"id", std::to_string(launch.user_id)}}, 0)
                            : testing::Address("AddCoin", {{"value", "1"}, {"free", "0"}}, launch.user_id,
                                               settings.master_key, launch.guid);
          pool_clients[static_cast<size_t>(c)] = Client{port, Request(port, path, launch.Cookies()), launch.user_id > 0};
          bare_clients[static_cast<size_t>(c)] = Client{bare_port, Request(bare_port, path, launch.Cookies()), true};
        });
      }
      for (auto& t : logins) t.join();
    }
    for (int round = 0; round < kRounds; ++round) {
      // Each server goes first in turn.
      if (round % 2 == 0) {
        RunRound(bare_clients, seconds / kRounds, m.bare);
        RunRound(pool_clients, seconds / kRounds, m.pool);
      } else {
        RunRound(pool_clients, seconds / kRounds, m.pool);
        RunRound(bare_clients, seconds / kRounds, m.bare);
      }
    }
  }
  fs::remove_all(dir);
  std::sort(m.bare.latencies_ms.begin(), m.bare.latencies_ms.end());
  std::sort(m.pool.latencies_ms.begin(), m.pool.latencies_ms.end());
  return m;
}

void BM_Load(benchmark::State& state, Kind kind, int clients, bool poolserver) {
  const Measured& m = Measure(kind, clients);
  if (!m.error.empty()) {
    state.SkipWithError(m.error.c_str());
    return;
  }
  const Sample& s = poolserver ? m.pool : m.bare;
  for (auto _ : state) state.SetIterationTime(s.seconds);
  state.counters["requests_per_second"] = s.RequestsPerSecond();
  state.counters["p50_ms"] = s.PercentileMs(0.50);
  state.counters["p99_ms"] = s.PercentileMs(0.99);
  state.counters["errors"] = static_cast<double>(s.errors);
  if (poolserver && m.bare.RequestsPerSecond() > 0)
    state.counters["ratio_to_baseline"] = s.RequestsPerSecond() / m.bare.RequestsPerSecond();
}

/// The disk's own sync time where the benchmark's data folder is: every credit
/// waits for at least one such sync, so its p99 is the floor of theirs.
void BM_DiskSync(benchmark::State& state) {
  const fs::path file = fs::temp_directory_path() / ("poolserver_bench_sync_" + std::to_string(::getpid()));
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    state.SkipWithError("cannot make a file to sync");
    return;
  }
  const std::string page(8192, 'x');
  std::vector<double> ms;
  for (auto _ : state) {
    for (int i = 0; i < 200; ++i) {
      if (::write(fd, page.data(), page.size()) != static_cast<ssize_t>(page.size())) break;
      const auto t0 = std::chrono::steady_clock::now();
      ::fdatasync(fd);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
  }
  ::close(fd);
  fs::remove(file);
  std::sort(ms.begin(), ms.end());
  Sample sample;
  sample.latencies_ms = ms;
  state.counters["p50_ms"] = sample.PercentileMs(0.50);
  state.counters["p99_ms"] = sample.PercentileMs(0.99);
}

const bool registered = [] {
  benchmark::RegisterBenchmark("DiskSync", BM_DiskSync)->Iterations(1)->Unit(benchmark::kMillisecond);
  for (Kind kind : {kRead, kCredit}) {
    for (int clients : {1, 50, 200}) {
      for (bool poolserver : {false, true}) {
        const std::string name = std::string(kind == kRead ? "GetSpin" : "AddCoin") +
                                 "/clients:" + std::to_string(clients) + (poolserver ? "/poolserver" : "/baseline");
        benchmark::RegisterBenchmark(name.c_str(), BM_Load, kind, clients, poolserver)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
      }
    }
  }
  return true;
}();

}  // namespace
