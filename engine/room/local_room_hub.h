#pragma once
// The room service inside this process: one LocalRoomHub is the service, each
// LocalRoomClient one device connected to it. The hub runs the same
// RoomService as roomserver, so rooms, the master, properties and held calls
// follow the same rules; only the transport is a direct call. Delivery still
// waits for each client's Poll, as over TCP.
//
// A client not polled for its background timeout is dropped by the hub, as
// roomserver drops a silent connection. SetReachable(false) is an outage:
// every client loses its connection and attempts fail until it ends.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "core/log.h"
#include "engine/room/room_client_base.h"
#include "engine/room/room_service.h"

namespace pool::room {

class LocalRoomHub {
 public:
  /// `clock`: seconds on a steady clock (a test's own clock may stand in); empty: the system's.
  explicit LocalRoomHub(RoomServiceLimits limits = {}, Log* log = nullptr, std::function<double()> clock = {});
  ~LocalRoomHub();
  LocalRoomHub(const LocalRoomHub&) = delete;
  LocalRoomHub& operator=(const LocalRoomHub&) = delete;

  /// False: an outage (every client disconnected, connects fail); true: back.
  void SetReachable(bool reachable);
  size_t roomCount() const;
  std::string StateText() const;
  /// The hub's clock, for clients that should share it.
  const std::function<double()>& clock() const { return clock_; }

 private:
  friend class LocalRoomClient;

  struct Endpoint {
    std::shared_ptr<RoomInbox> inbox;
    uint64_t gen = 0;
  };
  class Output final : public RoomServiceOutput {
   public:
    explicit Output(LocalRoomHub& hub) : hub_(hub) {}
    void Send(PeerId peer, const ServerMessage& message) override;
    void Close(PeerId peer, const std::string& reason) override;

   private:
    LocalRoomHub& hub_;
  };

  /// A client's link opens: 0 when the hub is unreachable.
  PeerId Open(std::shared_ptr<RoomInbox> inbox, uint64_t gen, const msg::Hello& hello);
  void Send(PeerId peer, const std::vector<ClientMessage>& messages);
  void Close(PeerId peer);
  void Polled(PeerId peer);
  /// Under the lock, after each entry: peers whose inbox overflowed or who were
  /// not polled in time go, then the service's timers run.
  void Settle(double now);
  void DropLocked(PeerId peer, const std::string& reason, double now);

  std::function<double()> clock_;
  std::unique_ptr<Log> ownLog_;
  Log& log_;
  mutable std::mutex mutex_;
  Output output_;
  RoomService service_;
  std::map<PeerId, Endpoint> endpoints_;
  std::vector<PeerId> overflowed_;
  PeerId nextPeer_ = 1;
  bool reachable_ = true;
};

/// One device's client of a LocalRoomHub. The hub must outlive it.
class LocalRoomClient final : public RoomClientBase {
 public:
  /// Uses the hub's clock unless the options bring one.
  explicit LocalRoomClient(LocalRoomHub& hub, RoomClientOptions options = {});
  ~LocalRoomClient() override;

 protected:
  void OpenLink(uint64_t gen, msg::Hello hello) override;
  void SendOnLink(uint64_t gen, std::vector<ClientMessage> messages) override;
  void CloseLink(uint64_t gen) override;
  void BeforePoll() override;

 private:
  static RoomClientOptions WithClock(LocalRoomHub& hub, RoomClientOptions options);
  LocalRoomHub& hub_;
  PeerId peer_ = 0;
};

}  // namespace pool::room
