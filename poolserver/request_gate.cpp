#include "poolserver/request_gate.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace pool::poolserver {

namespace {

constexpr size_t kReadChunk = 16 * 1024;
/// After a refusal the connection is read and dropped for a moment, so the
/// client sees the answer rather than a reset; never for long, never much.
constexpr std::chrono::milliseconds kLingerTime{1000};
constexpr size_t kLingerBytes = 1024 * 1024;

const char* StatusText(int status) {
  switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: return "Error";
  }
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

void Address(int fd, bool peer, std::string& ip, int& port) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  int rc = peer ? getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len)
                : getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  if (rc != 0) return;
  char text[INET6_ADDRSTRLEN] = {};
  if (addr.ss_family == AF_INET) {
    auto* a = reinterpret_cast<sockaddr_in*>(&addr);
    inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
    port = ntohs(a->sin_port);
  } else if (addr.ss_family == AF_INET6) {
    auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
    inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
    port = ntohs(a->sin6_port);
  }
  ip = text;
}

}  // namespace

// One connection. Owned by the event thread while a request arrives, by one
// worker while it is served; never by both.
struct RequestGate::Conn {
  int fd = -1;
  SSL* ssl = nullptr;
  bool handshaken = false;
  std::string in;           ///< bytes read and not yet served
  size_t scanned = 0;       ///< bytes of `in` searched for the end of the head
  size_t request_size = 0;  ///< head and body, once the head is whole
  bool started = false;     ///< a byte of the next request has arrived
  bool closing = false;     ///< refused: read and dropped until closed
  size_t drained = 0;
  bool watched = false;     ///< in the poll set
  int served = 0;
  Clock::time_point deadline;
  std::string remote_ip, local_ip;
  int remote_port = 0, local_port = 0;
};

// The request as one stream for the library: reads come from the buffered
// request, writes go to the connection, waiting for it at most the write time.
class RequestGate::BufferStream final : public httplib::Stream {
 public:
  BufferStream(Conn& c, std::string_view request, std::chrono::milliseconds write_timeout)
      : c_(c), request_(request), write_timeout_(write_timeout) {}

  bool is_readable() const override { return at_ < request_.size(); }
  bool is_writable() const override { return !failed_; }
  ssize_t read(char* ptr, size_t size) override {
    size_t n = std::min(size, request_.size() - at_);
    std::memcpy(ptr, request_.data() + at_, n);
    at_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    const auto until = Clock::now() + write_timeout_;
    size_t put = 0;
    while (put < size && !failed_) {
      short wait_for = POLLOUT;
      if (c_.ssl) {
        int n = SSL_write(c_.ssl, ptr + put, static_cast<int>(std::min<size_t>(size - put, 1 << 20)));
        if (n > 0) {
          put += static_cast<size_t>(n);
          continue;
        }
        int error = SSL_get_error(c_.ssl, n);
        if (error == SSL_ERROR_WANT_READ) {
          wait_for = POLLIN;
        } else if (error != SSL_ERROR_WANT_WRITE) {
          failed_ = true;
          break;
        }
      } else {
        ssize_t n = ::send(c_.fd, ptr + put, size - put, MSG_NOSIGNAL);
        if (n > 0) {
          put += static_cast<size_t>(n);
          continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
          failed_ = true;
          break;
        }
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      pollfd p{c_.fd, wait_for, 0};
      if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) failed_ = true;
    }
    return failed_ ? -1 : static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = c_.remote_ip;
    port = c_.remote_port;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = c_.local_ip;
    port = c_.local_port;
  }
  socket_t socket() const override { return c_.fd; }
  bool failed() const { return failed_; }

 private:
  Conn& c_;
  std::string_view request_;
  size_t at_ = 0;
  std::chrono::milliseconds write_timeout_;
  bool failed_ = false;
};

RequestGate::RequestGate(GateLimits limits, int workers, ssl_ctx_st* tls, Serve serve,
                         std::function<std::string()> date, Log& log)
    : limits_(std::move(limits)), tls_(tls), serve_(std::move(serve)), date_(std::move(date)), log_(log) {
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = wake_;
  epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev);
  // Named, so a profile or a process list tells the server's threads apart.
  loop_ = std::thread([this] {
    pthread_setname_np(pthread_self(), "gate-loop");
    Loop();
  });
  workers = std::max(1, workers);
  // Free workers kept for requests on other connections.
  max_lingering_ = workers - std::max(2, workers / 8);
  for (int i = 0; i < workers; ++i) {
    workers_.emplace_back([this] {
      pthread_setname_np(pthread_self(), "gate-worker");
      Worker();
    });
  }
}

RequestGate::~RequestGate() {
  Stop();
  if (wake_ >= 0) ::close(wake_);
  if (epoll_ >= 0) ::close(epoll_);
}

void RequestGate::Stop() {
  if (stopping_.exchange(true)) {
    if (loop_.joinable()) loop_.join();
    for (auto& w : workers_) {
      if (w.joinable()) w.join();
    }
    return;
  }
  uint64_t one = 1;
  (void)!::write(wake_, &one, sizeof one);
  { std::lock_guard lock(ready_mutex_); }  // a worker between its check and its wait sees the flag
  ready_cv_.notify_all();
  if (loop_.joinable()) loop_.join();
  for (auto& w : workers_) w.join();
  // What workers handed back while the loop was ending, and requests never served.
  std::vector<std::unique_ptr<Conn>> left;
  {
    std::lock_guard lock(incoming_mutex_);
    left.swap(incoming_);
  }
  {
    std::lock_guard lock(ready_mutex_);
    for (auto& c : ready_) left.push_back(std::move(c));
    ready_.clear();
  }
  for (auto& c : left) Close(std::move(c));
}

void RequestGate::Admit(int fd) {
  auto c = std::make_unique<Conn>();
  c->fd = fd;
  if (stopping_ || open_ >= limits_.max_connections) {
    // Answered at once, without reading: the client learns it may come back.
    std::string reply = "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n";
    if (date_) reply += "Date: " + date_() + "\r\n";
    reply += "\r\n";
    (void)!::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    return;
  }
  ++open_;
  int flags = fcntl(fd, F_GETFL, 0);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  int yes = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  Address(fd, true, c->remote_ip, c->remote_port);
  Address(fd, false, c->local_ip, c->local_port);
  if (tls_) {
    c->ssl = SSL_new(tls_);
    if (!c->ssl || SSL_set_fd(c->ssl, fd) != 1) {
      Close(std::move(c));
      return;
    }
    SSL_set_mode(c->ssl, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  }
  // The first request (and the handshake) must come within the request time.
  c->deadline = Clock::now() + limits_.request_deadline;
  {
    std::lock_guard lock(incoming_mutex_);
    incoming_.push_back(std::move(c));
  }
  uint64_t one = 1;
  (void)!::write(wake_, &one, sizeof one);
}

void RequestGate::Loop() {
  epoll_event events[64];
  while (!stopping_) {
    int n = epoll_wait(epoll_, events, 64, 100);
    for (int i = 0; i < n; ++i) {
      int fd = events[i].data.fd;
      if (fd == wake_) {
        uint64_t count = 0;
        (void)!::read(wake_, &count, sizeof count);
        continue;
      }
      auto it = conns_.find(fd);
      if (it != conns_.end()) Advance(it->second);
      if (it != conns_.end() && !it->second) conns_.erase(it);
    }
    TakeIncoming();
    CheckDeadlines();
  }
  for (auto& [fd, c] : conns_) {
    if (c) Close(std::move(c));
  }
  conns_.clear();
}

void RequestGate::TakeIncoming() {
  std::vector<std::unique_ptr<Conn>> taken;
  {
    std::lock_guard lock(incoming_mutex_);
    taken.swap(incoming_);
  }
  for (auto& c : taken) {
    int fd = c->fd;
    auto& slot = conns_[fd];
    slot = std::move(c);
    // A kept-alive connection may already hold the start of its next request.
    Advance(slot);
    if (!slot) conns_.erase(fd);
  }
}

void RequestGate::Watch(Conn& c, bool writable) {
  epoll_event ev{};
  ev.events = writable ? EPOLLOUT : EPOLLIN;
  ev.data.fd = c.fd;
  if (epoll_ctl(epoll_, c.watched ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, c.fd, &ev) == 0) c.watched = true;
}

void RequestGate::Forget(Conn& c) {
  if (c.watched) epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
  c.watched = false;
}

void RequestGate::Hold(Conn& c, std::string_view bytes) {
  c.in.append(bytes);
  buffered_ += bytes.size();
}

void RequestGate::Release(Conn& c, size_t bytes) {
  bytes = std::min(bytes, c.in.size());
  c.in.erase(0, bytes);
  buffered_ -= bytes;
  // A kept-alive connection does not go on holding the room of a large
  // request it sent once: only the bytes held count against the limit.
  if (c.in.capacity() > 4 * kReadChunk && c.in.size() <= kReadChunk) c.in.shrink_to_fit();
}

void RequestGate::Close(std::unique_ptr<Conn> c) {
  if (!c) return;
  if (c->watched && !stopping_) Forget(*c);
  if (c->ssl) {
    SSL_shutdown(c->ssl);
    SSL_free(c->ssl);
  }
  buffered_ -= c->in.size();
  ::shutdown(c->fd, SHUT_RDWR);
  ::close(c->fd);
  --open_;
}

void RequestGate::Refuse(Conn& c, int status, const char* reason) {
  log_.Warning(std::string("poolserver: ") + std::to_string(status) + " from " + c.remote_ip + ": " + reason);
  std::string reply = "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) +
                      "\r\nContent-Type: text/plain\r\nContent-Length: 11\r\nConnection: close\r\n";
  if (date_) reply += "Date: " + date_() + "\r\n";
  reply += "\r\nbad request";
  if (c.ssl) {
    if (c.handshaken) SSL_write(c.ssl, reply.data(), static_cast<int>(reply.size()));
  } else {
    (void)!::send(c.fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(c.fd, SHUT_WR);
  }
  Release(c, c.in.size());
  c.closing = true;
  c.deadline = Clock::now() + kLingerTime;
  // Whoever reads the connection next drains it, watched by the event thread.
}

void RequestGate::Advance(std::unique_ptr<Conn>& slot) {
  Conn& c = *slot;
  if (c.ssl && !c.handshaken) {
    ERR_clear_error();
    int r = SSL_accept(c.ssl);
    if (r == 1) {
      c.handshaken = true;
    } else {
      int error = SSL_get_error(c.ssl, r);
      if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
        Watch(c, error == SSL_ERROR_WANT_WRITE);
      } else {
        Close(std::move(slot));  // not TLS, or a failed handshake
      }
      return;
    }
  }
  // A kept-alive connection may bring the next request (or its start) back
  // already read.
  if (!c.closing && c.request_size == 0 && !c.in.empty()) Parse(c);
  char buffer[kReadChunk];
  for (;;) {
    // A request already whole goes to a worker before anything more is read.
    if (!c.closing && c.request_size > 0 && c.in.size() >= c.request_size) break;
    size_t want = sizeof buffer;
    if (!c.closing) {
      size_t need = c.request_size > 0 ? c.request_size - c.in.size() : limits_.max_head_bytes + 1 - c.in.size();
      want = std::min(want, std::max<size_t>(need, 1));
    }
    ssize_t n = 0;
    bool wait_writable = false;
    if (c.ssl) {
      ERR_clear_error();
      int r = SSL_read(c.ssl, buffer, static_cast<int>(want));
      if (r > 0) {
        n = r;
      } else {
        int error = SSL_get_error(c.ssl, r);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
          wait_writable = error == SSL_ERROR_WANT_WRITE;
          n = -2;
        } else {
          n = error == SSL_ERROR_ZERO_RETURN ? 0 : -1;
        }
      }
    } else {
      n = ::recv(c.fd, buffer, want, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) n = -2;
    }
    if (n == -2) {
      Watch(c, wait_writable);
      return;
    }
    if (n <= 0) {
      Close(std::move(slot));  // the client went away
      return;
    }
    if (c.closing) {
      c.drained += static_cast<size_t>(n);
      if (c.drained > kLingerBytes) {
        Close(std::move(slot));
        return;
      }
      continue;
    }
    if (!c.started) {
      c.started = true;
      c.deadline = Clock::now() + limits_.request_deadline;
    }
    Hold(c, std::string_view(buffer, static_cast<size_t>(n)));
    if (!Parse(c)) continue;  // refused: from now on only drained
  }
  // Whole: a worker serves it; the connection leaves the poll set meanwhile.
  Forget(c);
  {
    std::lock_guard lock(ready_mutex_);
    ready_.push_back(std::move(slot));
  }
  ready_cv_.notify_one();
}

bool RequestGate::Parse(Conn& c) {
  if (c.request_size > 0) return true;
  // Blank lines before a request line are skipped, as HTTP allows.
  size_t blank = 0;
  while (c.in.compare(blank, 2, "\r\n") == 0) blank += 2;
  if (blank > 0) {
    Release(c, blank);
    c.scanned = 0;
  }
  size_t from = c.scanned >= 3 ? c.scanned - 3 : 0;
  size_t end = c.in.find("\r\n\r\n", from);
  c.scanned = c.in.size();
  if (end == std::string::npos) {
    if (c.in.size() > limits_.max_head_bytes) {
      Refuse(c, 431, "the request head is too large");
      return false;
    }
    return true;
  }
  size_t head_size = end + 4;
  if (head_size > limits_.max_head_bytes) {
    Refuse(c, 431, "the request head is too large");
    return false;
  }
  std::string_view head(c.in.data(), head_size);
  size_t line_end = head.find("\r\n");
  std::string_view line = head.substr(0, line_end);
  size_t sp1 = line.find(' ');
  size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
  if (sp2 == std::string_view::npos) {
    Refuse(c, 400, "a malformed request line");
    return false;
  }
  std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
  std::string_view path = target.substr(0, target.find('?'));

  bool has_length = false, expect_continue = false;
  size_t length = 0;
  size_t expect_at = 0, expect_len = 0;
  size_t at = line_end + 2;
  while (at < head_size - 2) {
    size_t next = head.find("\r\n", at);
    std::string_view header = head.substr(at, next - at);
    size_t colon = header.find(':');
    if (colon == std::string_view::npos) {
      Refuse(c, 400, "a header without a colon");
      return false;
    }
    std::string_view name = header.substr(0, colon);
    std::string_view value = Trim(header.substr(colon + 1));
    if (EqualsNoCase(name, "Content-Length")) {
      size_t v = 0;
      bool digits = !value.empty() && value.size() <= 18;
      for (char ch : value) {
        digits = digits && ch >= '0' && ch <= '9';
        if (digits) v = v * 10 + static_cast<size_t>(ch - '0');
      }
      if (!digits || (has_length && v != length)) {
        Refuse(c, 400, "a malformed Content-Length");
        return false;
      }
      has_length = true;
      length = v;
    } else if (EqualsNoCase(name, "Transfer-Encoding")) {
      Refuse(c, 411, "a body without a Content-Length");
      return false;
    } else if (EqualsNoCase(name, "Expect") && EqualsNoCase(value, "100-continue")) {
      expect_continue = true;
      expect_at = at;
      expect_len = next + 2 - at;
    }
    at = next + 2;
  }
  const size_t limit = path == limits_.upload_path ? limits_.max_upload_bytes : limits_.max_body_bytes;
  if (length > limit) {
    Refuse(c, 413, "the body is larger than its address allows");
    return false;
  }
  if (buffered_ + (head_size + length - std::min(c.in.size(), head_size + length)) > limits_.max_buffered_bytes) {
    Refuse(c, 503, "too many bytes are waiting already");
    return false;
  }
  if (expect_continue) {
    // The gate answers the expectation itself, so the client sends its body
    // now; the library never sees the header and so never answers it twice.
    c.in.erase(expect_at, expect_len);
    buffered_ -= expect_len;
    head_size -= expect_len;
    if (c.in.size() < head_size + length) {
      static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
      if (c.ssl) {
        SSL_write(c.ssl, kContinue, sizeof kContinue - 1);
      } else {
        (void)!::send(c.fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      }
    }
  }
  c.request_size = head_size + length;
  c.in.reserve(c.request_size);  // room for the body at once, not doubled as it comes
  return true;
}

void RequestGate::CheckDeadlines() {
  auto now = Clock::now();
  if (now < next_scan_) return;
  next_scan_ = now + std::chrono::milliseconds(50);
  for (auto it = conns_.begin(); it != conns_.end();) {
    Conn& c = *it->second;
    if (now < c.deadline) {
      ++it;
      continue;
    }
    if (c.started && !c.closing) {
      Refuse(c, 408, "the request did not arrive in time");
      Watch(c, false);
      ++it;
      continue;
    }
    Close(std::move(it->second));  // idle, or done lingering
    it = conns_.erase(it);
  }
}

void RequestGate::Worker() {
  for (;;) {
    std::unique_ptr<Conn> c;
    {
      std::unique_lock lock(ready_mutex_);
      ready_cv_.wait(lock, [this] { return stopping_ || !ready_.empty(); });
      if (stopping_) return;  // what is left is closed by Stop
      c = std::move(ready_.front());
      ready_.pop_front();
    }
    Serve1(std::move(c));
  }
}

void RequestGate::Serve1(std::unique_ptr<Conn> c) {
  for (;;) {
    const bool last = ++c->served >= limits_.max_requests_per_connection || stopping_;
    bool closed = false;
    bool ok = false;
    bool write_failed = false;
    {
      BufferStream stream(*c, std::string_view(c->in.data(), c->request_size), limits_.write_timeout);
      ok = serve_(stream, last, closed);
      write_failed = stream.failed();
    }
    Release(*c, c->request_size);
    c->request_size = 0;
    c->scanned = 0;
    if (!ok || closed || last || write_failed || stopping_) {
      Close(std::move(c));
      return;
    }
    // Kept alive: the next request (or its start, already read) waits in the
    // loop, unless it comes whole while this worker lingers.
    c->started = !c->in.empty();
    c->deadline = Clock::now() + (c->started ? limits_.request_deadline : limits_.idle_timeout);
    if (!c->started) {
      const Next next = Linger(*c);
      if (next == Next::Serve) continue;
      if (next == Next::Gone) {
        Close(std::move(c));
        return;
      }
    }
    break;
  }
  {
    std::lock_guard lock(incoming_mutex_);
    incoming_.push_back(std::move(c));
  }
  uint64_t one = 1;
  (void)!::write(wake_, &one, sizeof one);
}

RequestGate::Next RequestGate::Linger(Conn& c) {
  // TLS may hold bytes of its own beyond the socket's; the event thread reads those.
  if (c.ssl || limits_.linger.count() <= 0) return Next::Loop;
  {
    std::lock_guard lock(ready_mutex_);
    if (!ready_.empty()) return Next::Loop;
  }
  if (lingering_.fetch_add(1) >= max_lingering_) {
    --lingering_;
    return Next::Loop;
  }
  struct Leave {
    std::atomic<int>& count;
    ~Leave() { --count; }
  } leave{lingering_};
  pollfd p{c.fd, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(limits_.linger.count())) <= 0) return Next::Loop;
  char buffer[kReadChunk];
  for (;;) {
    const size_t need = c.request_size > 0 ? c.request_size - c.in.size() : limits_.max_head_bytes + 1 - c.in.size();
    const ssize_t n = ::recv(c.fd, buffer, std::min(sizeof buffer, std::max<size_t>(need, 1)), 0);
    if (n < 0 && errno == EINTR) continue;
    // Not whole yet: the event thread waits for the rest, within the limits.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Next::Loop;
    if (n <= 0) return Next::Gone;
    if (!c.started) {
      c.started = true;
      c.deadline = Clock::now() + limits_.request_deadline;
    }
    Hold(c, std::string_view(buffer, static_cast<size_t>(n)));
    if (!Parse(c)) return Next::Loop;  // refused: drained there
    if (c.request_size > 0 && c.in.size() >= c.request_size) return Next::Serve;
  }
}

GatedServer::GatedServer(GateLimits limits, int workers, ssl_ctx_st* tls, std::function<std::string()> date,
                         Log& log)
    : gate_(std::move(limits), workers, tls,
            [this](httplib::Stream& stream, bool close, bool& closed) {
              return process_request(stream, close, closed, nullptr);
            },
            std::move(date), log) {
  // The listening thread hands each socket straight to the gate.
  struct Direct final : httplib::TaskQueue {
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
  };
  new_task_queue = [] { return new Direct(); };
}

GatedServer::~GatedServer() { gate_.Stop(); }

bool GatedServer::process_and_close_socket(socket_t sock) {
  gate_.Admit(sock);
  return true;
}

}  // namespace pool::poolserver
