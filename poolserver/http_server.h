#pragma once
// The game server on HTTP (or HTTPS when a certificate and key are set): routes
// every address the game uses to GameService, hands it the request's cookies,
// sets the cookies a reply carries, and stamps each reply with a "Date" header,
// which the game reads as network time.
//
// Addresses served:
//   GET  /Corvello/index.php/myapp/<endpoint>?...   JSON API
//   POST /checklogin.php, /checkloginsc.php, /register.php, /requestpasswordreset.php
//   GET  /getregistrationform.php                   account scripts (also with "//" before the name)
//   POST /Corvello/myapp/PutSpin                    spin flags
//   GET  /Corvello/download.php?avatar=<name>.png   avatar download
//   POST /Corvello/upload.php                       avatar upload (multipart "fileUpload")
//   GET  /json/promotion_1.json, /json/promotion_2.json
//   GET  /Asset/Android/<name>.bundle, /Asset/Android/manifest.json   asset bundles
//   GET  /json/                                     country lookup stand-in

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "core/log.h"
#include "poolserver/request_gate.h"
#include "poolserver/service.h"
#include "poolserver/settings.h"

struct ssl_ctx_st;

namespace pool::poolserver {

/// The "Date" header text for a time: "Sun, 06 Nov 1994 08:49:37 GMT".
std::string HttpDate(int64_t seconds_since_epoch);

class GameServer {
 public:
  /// Opens the data folder and the database. Throws DbError when that fails.
  /// `limits` are the request gate's (request_gate.h); tests shorten them.
  GameServer(const Settings& settings, Log& log, Clock clock = SystemClock(), GateLimits limits = {});
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  /// Binds the host and port of the settings (port 0: a free one); returns the
  /// port, or -1 when binding or the TLS files failed.
  int Bind();
  /// Serves until Stop; blocks.
  void Run();
  /// Bind, then Run on a thread of its own; returns the port or -1.
  int Start();
  void Stop();

  bool tls() const { return tls_; }
  /// Connections open now: those still sending and those being answered.
  size_t open_connections() const { return http_ ? http_->gate().open_connections() : 0; }

 private:
  void Route();

  Settings settings_;
  Log& log_;
  Clock clock_;
  GameService service_;
  ssl_ctx_st* tls_context_ = nullptr;
  std::unique_ptr<GatedServer> http_;
  std::thread thread_;
  std::atomic<bool> serving_ended_{false};
  bool tls_ = false;
  int listen_socket_ = -1;
};

/// Connections that may wait to be accepted.
constexpr int kListenBacklog = 1024;

}  // namespace pool::poolserver
