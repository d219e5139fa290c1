#pragma once
// The room client over TCP to a real roomserver. Its socket lives on an I/O
// thread (its own, or one shared by many clients, as in load tests); what
// arrives is queued for Poll. While connected it pings every keep-alive
// interval; it gives the connection up when the game has not polled for the
// background timeout, or when the service has been silent too long.

#include <memory>
#include <string>

#include "engine/room/room_client_base.h"

namespace pool::room {

/// A thread that runs the sockets of one or more TCP room clients.
class RoomIoThread {
 public:
  RoomIoThread();
  /// Stops the thread; clients on it must be gone first.
  ~RoomIoThread();
  RoomIoThread(const RoomIoThread&) = delete;
  RoomIoThread& operator=(const RoomIoThread&) = delete;

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

/// Where roomserver listens.
struct RoomAddress {
  std::string host;
  int port = 0;
};

class TcpRoomClient final : public RoomClientBase {
 public:
  /// `io`: the thread for the socket; null makes one for this client alone.
  explicit TcpRoomClient(RoomAddress address, RoomClientOptions options = {}, std::shared_ptr<RoomIoThread> io = nullptr);
  ~TcpRoomClient() override;

  const RoomAddress& address() const { return address_; }

 protected:
  void OpenLink(uint64_t gen, msg::Hello hello) override;
  void SendOnLink(uint64_t gen, std::vector<ClientMessage> messages) override;
  void CloseLink(uint64_t gen) override;

 private:
  class Link;
  RoomAddress address_;
  std::shared_ptr<RoomIoThread> io_;
  std::shared_ptr<Link> link_;
};

}  // namespace pool::room
