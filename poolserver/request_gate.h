#pragma once
// The front of the game server: it reads every request whole, under limits,
// before a worker thread sees it. The HTTP library gives each connection a
// thread of its own that blocks while the client sends, so a few hundred
// clients that send a byte at a time would hold every thread, and its headers
// have no total limit. Here one event thread holds all connections that are
// still sending (non-blocking, one poll set), and a worker only ever serves a
// request that has fully arrived:
//
//  - the request line and headers are at most `max_head_bytes` (431 beyond);
//  - a body needs a Content-Length within the limit of its address (413 at
//    once, without reading it; 400 for a malformed one, 411 for a chunked one);
//  - a request must arrive whole within `request_deadline` of its first byte
//    (408), and an idle kept-alive connection is closed after `idle_timeout`;
//  - at most `max_connections` are open (503 beyond), and the bytes held for
//    requests still arriving stay within `max_buffered_bytes` (503 beyond).
//
// After a reply, the worker watches its connection for a moment (while other
// workers stay free) and serves the next request itself when it comes whole:
// a client sending calls one after another then costs no hand-over to the
// event thread and back. Anything less than a whole request goes back there.
//
// A whole request is then served by the library's own parser and routes, over
// a stream that reads the buffered bytes and writes to the connection. TLS is
// done here too (non-blocking handshake and reads), so the limits hold for
// HTTPS alike.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/log.h"
#include "poolserver/picture.h"

struct ssl_ctx_st;

namespace pool::poolserver {

/// The limits of the request gate; the defaults are the server's.
struct GateLimits {
  /// Request line and headers together, in bytes.
  size_t max_head_bytes = 16 * 1024;
  /// A request body, in bytes: forms and the rest, and the picture upload.
  size_t max_body_bytes = 64 * 1024;
  /// The largest picture stored, with room for its form around it.
  size_t max_upload_bytes = kMaxAvatarBytes + 64 * 1024;
  /// The address whose body may be as large as `max_upload_bytes`.
  std::string upload_path = "/Corvello/upload.php";
  /// From a request's first byte to its last.
  std::chrono::milliseconds request_deadline{10000};
  /// A kept-alive connection with no request under way.
  std::chrono::milliseconds idle_timeout{5000};
  /// Writing one reply.
  std::chrono::milliseconds write_timeout{10000};
  size_t max_connections = 1000;
  size_t max_buffered_bytes = 64u << 20;
  /// Requests served on one connection before it is closed.
  int max_requests_per_connection = 1000;
  /// After a reply, how long its worker watches the connection for the next
  /// request and serves it at once when it comes whole, rather than passing
  /// the connection back to the event thread and the request on to another
  /// worker. Only while no request waits for a worker, and only so many
  /// workers at once that some stay free for the others.
  std::chrono::milliseconds linger{20};
};

class RequestGate {
 public:
  /// Serves one whole request read from `stream`: `close` asks that the
  /// connection end after it; `closed` is set when the request asked for that.
  /// False when the stream failed.
  using Serve = std::function<bool(httplib::Stream& stream, bool close, bool& closed)>;

  /// `tls` (may be null) makes every connection speak TLS with that context.
  /// `date` gives the "Date" header of the gate's own refusals.
  RequestGate(GateLimits limits, int workers, ssl_ctx_st* tls, Serve serve, std::function<std::string()> date,
              Log& log);
  ~RequestGate();
  RequestGate(const RequestGate&) = delete;
  RequestGate& operator=(const RequestGate&) = delete;

  /// Takes an accepted socket; from any thread. The gate closes it in the end.
  void Admit(int fd);
  /// Closes every connection and joins the threads; no request is served after.
  void Stop();

  /// Connections open now (those arriving and those being served).
  size_t open_connections() const { return open_; }

 private:
  struct Conn;
  class BufferStream;
  using Clock = std::chrono::steady_clock;

  void Loop();
  void Worker();
  void TakeIncoming();
  /// Reads what the connection has, and hands it on once a request is whole.
  void Advance(std::unique_ptr<Conn>& slot);
  /// Looks at the bytes so far: false when the request was refused.
  bool Parse(Conn& c);
  void Refuse(Conn& c, int status, const char* reason);
  void Watch(Conn& c, bool writable);
  void Forget(Conn& c);
  void Close(std::unique_ptr<Conn> c);
  void CheckDeadlines();
  void Serve1(std::unique_ptr<Conn> c);
  enum class Next { Serve, Loop, Gone };
  /// After a reply: waits a moment for the connection's next request; Serve
  /// when it has come whole.
  Next Linger(Conn& c);
  void Hold(Conn& c, std::string_view bytes);
  void Release(Conn& c, size_t bytes);

  GateLimits limits_;
  ssl_ctx_st* tls_;
  Serve serve_;
  std::function<std::string()> date_;
  Log& log_;
  int epoll_ = -1;
  int wake_ = -1;
  std::atomic<bool> stopping_{false};
  std::atomic<size_t> open_{0};
  std::atomic<size_t> buffered_{0};
  std::atomic<int> lingering_{0};
  int max_lingering_ = 0;

  // Owned by the event thread.
  std::unordered_map<int, std::unique_ptr<Conn>> conns_;
  Clock::time_point next_scan_{};

  // Connections handed to the event thread (new ones, and kept-alive ones back
  // from a worker).
  std::mutex incoming_mutex_;
  std::vector<std::unique_ptr<Conn>> incoming_;

  // Whole requests waiting for a worker.
  std::mutex ready_mutex_;
  std::condition_variable ready_cv_;
  std::deque<std::unique_ptr<Conn>> ready_;

  std::thread loop_;
  std::vector<std::thread> workers_;
};

/// The library's server with the gate in front: each accepted socket goes to
/// the gate instead of a thread of its own.
class GatedServer : public httplib::Server {
 public:
  GatedServer(GateLimits limits, int workers, ssl_ctx_st* tls, std::function<std::string()> date, Log& log);
  ~GatedServer() override;
  /// Once the listening loop has ended: closes the gate's connections.
  void StopGate() { gate_.Stop(); }
  const RequestGate& gate() const { return gate_; }

 private:
  bool process_and_close_socket(socket_t sock) override;
  RequestGate gate_;
};

}  // namespace pool::poolserver
