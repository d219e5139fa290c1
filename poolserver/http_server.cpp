#include "poolserver/http_server.h"

#include <httplib.h>
#include <openssl/ssl.h>

#include <sys/socket.h>

#include <chrono>
#include <ctime>

namespace pool::poolserver {

namespace {

void Send(httplib::Response& res, const Reply& reply) {
  res.status = reply.status;
  res.set_content(reply.body, reply.content_type.c_str());
  for (const std::string& cookie : reply.cookies) res.set_header("Set-Cookie", cookie);
}

Caller CallerOf(const httplib::Request& req) {
  std::vector<std::string> headers;
  auto [from, to] = req.headers.equal_range("Cookie");
  for (auto it = from; it != to; ++it) headers.push_back(it->second);
  return ParseCookies(headers);
}

// The query exactly as it travelled: the request target after the first "?".
std::string RawQuery(const httplib::Request& req) {
  size_t q = req.target.find('?');
  return q == std::string::npos ? std::string() : req.target.substr(q + 1);
}

bool IsForm(const httplib::Request& req) {
  return req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0;
}

}  // namespace

std::string HttpDate(int64_t seconds) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[40];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[tm.tm_wday], tm.tm_mday,
                kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

namespace {

// TLS 1.2 and newer, with the given certificate chain and key; null when they
// cannot be used.
SSL_CTX* MakeTlsContext(const std::string& cert, const std::string& key) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (!ctx) return nullptr;
  SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
  SSL_CTX_set_options(ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
  if (SSL_CTX_use_certificate_chain_file(ctx, cert.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx, key.c_str(), SSL_FILETYPE_PEM) != 1 || SSL_CTX_check_private_key(ctx) != 1) {
    SSL_CTX_free(ctx);
    return nullptr;
  }
  return ctx;
}

}  // namespace

GameServer::GameServer(const Settings& settings, Log& log, Clock clock, GateLimits limits)
    : settings_(settings), log_(log), clock_(clock), service_(settings, log, clock) {
  log_.Protect(settings_.master_key);
  if (!settings_.tls_cert.empty()) {
    tls_context_ = MakeTlsContext(settings_.tls_cert, settings_.tls_key);
    tls_ = tls_context_ != nullptr;
    if (!tls_) {
      log_.Error("poolserver: the TLS certificate or key cannot be used");
      return;
    }
  }
  http_ = std::make_unique<GatedServer>(std::move(limits), settings_.threads, tls_context_,
                                        [this] { return HttpDate(clock_()); }, log_);
  Route();
}

GameServer::~GameServer() {
  Stop();
  http_.reset();
  if (tls_context_) SSL_CTX_free(tls_context_);
}

void GameServer::Route() {
  httplib::Server& s = *http_;
  // The gate in front has read every request whole and within its limits; the
  // library's own limits only stand behind them.
  s.set_payload_max_length(1024 * 1024);
  s.set_keep_alive_max_count(1000);
  // Headers and body go out in separate writes; without this each reply waits
  // for the peer's delayed acknowledgement.
  s.set_tcp_nodelay(true);
  // The library listens with a backlog of 5, which drops connections when many
  // clients arrive at once; the socket is kept here so Bind can widen it.
  s.set_socket_options([this](socket_t sock) {
    // Not the library's default options: they add SO_REUSEPORT, which lets a
    // second server bind the same port and take half of the connections.
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listen_socket_ = sock;
  });

  // Every reply, errors included, carries network time.
  s.set_post_routing_handler([this](const httplib::Request&, httplib::Response& res) {
    if (!res.has_header("Date")) res.set_header("Date", HttpDate(clock_()));
    // Every reply is of the type it names; no reader is to guess another.
    res.set_header("X-Content-Type-Options", "nosniff");
  });
  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty()) res.set_content("error", "text/plain");
  });
  s.set_exception_handler([this](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    log_.Error("poolserver: a request failed inside the server");
    res.status = 500;
    res.set_content("server error", "text/plain");
    if (!res.has_header("Date")) res.set_header("Date", HttpDate(clock_()));
  });

  s.Get(R"(/Corvello/index\.php/myapp/([A-Za-z]+))", [this](const httplib::Request& req, httplib::Response& res) {
    Send(res, service_.Api(req.matches[1].str(), RawQuery(req), CallerOf(req)));
  });

  // The game puts the script after the web root's "/", so the path may start "//".
  auto script = [this](const httplib::Request& req, httplib::Response& res) {
    std::string name = req.matches[1].str();
    Form form;
    if (!req.body.empty()) {
      auto parsed = IsForm(req) ? ParseForm(req.body) : std::nullopt;
      if (!parsed) return Send(res, Reply{400, "bad request", "text/plain"});
      form = std::move(*parsed);
    }
    Send(res, service_.AccountScript(name, form, CallerOf(req)));
  };
  s.Post(R"(/+(checklogin\.php|checkloginsc\.php|register\.php|requestpasswordreset\.php))", script);
  s.Get(R"(/+(getregistrationform\.php))", script);
  s.Post(R"(/+(getregistrationform\.php))", script);

  s.Post("/Corvello/myapp/PutSpin", [this](const httplib::Request& req, httplib::Response& res) {
    auto form = IsForm(req) ? ParseForm(req.body) : std::nullopt;
    if (!form) return Send(res, Reply{400, "bad request", "text/plain"});
    Send(res, service_.PutSpin(*form, CallerOf(req)));
  });

  s.Get("/Corvello/download.php", [this](const httplib::Request& req, httplib::Response& res) {
    if (req.params.size() != 1 || !req.has_param("avatar")) return Send(res, Reply{400, "bad request", "text/plain"});
    Send(res, service_.DownloadAvatar(req.get_param_value("avatar")));
  });

  s.Post("/Corvello/upload.php", [this](const httplib::Request& req, httplib::Response& res) {
    if (!req.has_file("fileUpload")) return Send(res, Reply{400, "bad request", "text/plain"});
    const httplib::MultipartFormData file = req.get_file_value("fileUpload");
    Send(res, service_.UploadAvatar(file.filename, file.content, CallerOf(req)));
  });

  s.Get(R"(/json/(promotion_[12]\.json))", [this](const httplib::Request& req, httplib::Response& res) {
    Send(res, service_.PromotionFile(req.matches[1].str()));
  });
  s.Get(R"(/Asset/Android/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
    Send(res, service_.AssetFile(req.matches[1].str()));
  });
  s.Get("/json/", [this](const httplib::Request& req, httplib::Response& res) {
    Send(res, service_.GeoIp(req.remote_addr));
  });
}

int GameServer::Bind() {
  if (!http_) return -1;
  int port = -1;
  if (settings_.port == 0) {
    port = http_->bind_to_any_port(settings_.host);
  } else if (http_->bind_to_port(settings_.host, settings_.port)) {
    port = settings_.port;
  }
  if (port > 0 && listen_socket_ >= 0) ::listen(listen_socket_, kListenBacklog);
  return port;
}

void GameServer::Run() {
  if (http_) http_->listen_after_bind();
}

int GameServer::Start() {
  int port = Bind();
  if (port < 0) return port;
  // The socket listens from Bind on, so a client that connects before the
  // thread accepts simply waits in the backlog.
  serving_ended_ = false;
  thread_ = std::thread([this] {
    Run();
    serving_ended_ = true;
  });
  return port;
}

void GameServer::Stop() {
  if (thread_.joinable()) {
    // The library's stop does nothing before its loop has begun, and the loop
    // would then never end: wait for it to begin (or to have failed).
    while (!http_->is_running() && !serving_ended_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (http_) http_->stop();
  if (thread_.joinable()) thread_.join();
  // Only now: no socket can be accepted any more.
  if (http_) http_->StopGate();
}

}  // namespace pool::poolserver
