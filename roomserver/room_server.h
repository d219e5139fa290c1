#pragma once
// The room service on TCP: accepts connections, reads their frames, hands the
// well-formed messages to RoomService and writes what it answers. One thread
// runs everything, so the rooms need no lock and every sender's calls keep
// their order. A malformed frame closes its own connection (and is logged);
// the others go on. A client that does not read what is sent to it is dropped
// once its queue passes the settings' bound.

#include <atomic>
#include <memory>
#include <thread>

#include "core/log.h"
#include "roomserver/settings.h"

namespace pool::roomserver {

class RoomServer {
 public:
  RoomServer(Settings settings, Log& log);
  ~RoomServer();
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  /// Binds the settings' host and port (port 0: a free one); returns the port, or -1.
  int Bind();
  /// Serves until Stop; blocks.
  void Run();
  /// Bind, then Run on a thread of its own; returns the port or -1.
  int Start();
  /// Closes every connection and ends Run; safe from any thread, and more than once.
  void Stop();

  int port() const { return port_; }
  /// Connections open now (read from any thread).
  int connections() const { return connections_.load(); }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::thread thread_;
  int port_ = -1;
  std::atomic<int> connections_{0};
};

}  // namespace pool::roomserver
