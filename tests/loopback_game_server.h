#pragma once
// A game server of a test's own: a fresh folder, a free loopback port, a clock
// the test can move on, and the game's settings file that points the game at
// it. The folder goes with the server.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "core/log.h"
#include "engine/net/digest.h"
#include "engine/net/test_certificate.h"
#include "poolserver/database.h"
#include "poolserver/http_server.h"

namespace pool {

struct LoopbackServerOptions {
  std::string masterKey;
  /// The folder's name starts with this, then random letters.
  std::string folderPrefix = "pool_scenario_";
  int threads = 4;
  /// Speaks https with a fresh self-signed certificate (certFile).
  bool tls = false;
};

class LoopbackGameServer {
 public:
  explicit LoopbackGameServer(LoopbackServerOptions options) : options_(std::move(options)) {
    dir = std::filesystem::temp_directory_path() / (options_.folderPrefix + net::HexLower(net::RandomBytes(6)));
    std::filesystem::create_directories(dir / "server");
    if (options_.tls) {
      certFile = (dir / "cert.pem").string();
      settings_.tls_cert = certFile;
      settings_.tls_key = (dir / "key.pem").string();
      net::testing::MakeSelfSignedCertificate(settings_.tls_cert, settings_.tls_key);
    }
    settings_.host = "127.0.0.1";
    settings_.port = 0;
    settings_.data_dir = (dir / "server").string();
    settings_.master_key = options_.masterKey;
    settings_.threads = options_.threads;
    settings_.pbkdf2_iterations = 1000;
    log_.SetSink([](LogLevel, const std::string&) {});
    Start();
  }
  ~LoopbackGameServer() {
    Stop();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  LoopbackGameServer(const LoopbackGameServer&) = delete;
  LoopbackGameServer& operator=(const LoopbackGameServer&) = delete;

  /// Starts (or restarts, on the same port) and waits until it serves: a
  /// server stopped before its listening loop has begun would never stop.
  int Start() {
    server_ = std::make_unique<poolserver::GameServer>(settings_, log_, [this] {
      return static_cast<int64_t>(std::time(nullptr)) + offset.load();
    });
    port = server_->Start();
    if (port <= 0) return port;
    settings_.port = port;  // a restart comes back on the same port
    if (options_.tls) return port;  // the https road is probed by the test's own client
    httplib::Client probe("127.0.0.1", port);
    for (int i = 0; i < 200 && !probe.Get("/"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return port;
  }
  void Stop() {
    if (!server_) return;
    server_->Stop();
    server_.reset();
  }

  /// Writes the game's settings file beside the server's folder and returns
  /// its path; the game keeps its own data in "game" next to it.
  std::string WriteGameConfig() const {
    const std::string path = (dir / "pool.conf").string();
    std::ofstream(path) << "master_key = " << options_.masterKey << "\nserver_scheme = "
                        << (options_.tls ? "https" : "http")
                        << "\nserver_host = 127.0.0.1\nserver_port = " << port << "\n";
    return path;
  }

  /// One column of the player's row in the server's own store.
  int64_t Stored(const std::string& column, int32_t userId) const {
    poolserver::Database db((dir / "server" / "pool.db").string());
    auto row = db.QueryOne("SELECT " + column + " FROM users WHERE id = ?", {int64_t{userId}});
    return row ? row->Int(0) : -1;
  }

  /// How many boosts of a kind the server holds for the player (0 with no row).
  int64_t StoredBoosts(int32_t userId, int kind) const {
    poolserver::Database db((dir / "server" / "pool.db").string());
    auto row = db.QueryOne("SELECT quantity FROM boosts WHERE user_id = ? AND kind = ?", {int64_t{userId}, int64_t{kind}});
    return row ? row->Int(0) : 0;
  }

  /// Changes the player's row in the server's own store, as an earlier run
  /// would have left it: `sql` is run with the user id as its one parameter.
  void Store(const std::string& sql, int32_t userId) const {
    poolserver::Database db((dir / "server" / "pool.db").string());
    db.Exec(sql, {int64_t{userId}});
  }

  int port = -1;
  std::atomic<int64_t> offset{0};  ///< seconds added to the server's clock
  std::filesystem::path dir;
  std::string certFile;

 private:
  LoopbackServerOptions options_;
  poolserver::Settings settings_;
  Log log_;
  std::unique_ptr<poolserver::GameServer> server_;
};

}  // namespace pool
