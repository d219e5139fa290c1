#pragma once
// What both room clients share: the room state mirror, the events, the
// outgoing queue and its send cycle, the custom types, the reconnect timer.
// A transport below it opens, feeds and closes links; each link has a number
// (its generation), so what a link that was already given up still delivers is
// left unread.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "core/log.h"
#include "engine/room/room_client.h"
#include "engine/room/room_protocol.h"

namespace pool::room {

/// Messages received for a client and not yet polled; filled from any thread.
class RoomInbox {
 public:
  RoomInbox(size_t maxBytes, std::function<double()> clock, double backgroundTimeout);

  /// Queues a message of link `gen`; false when the inbox is full (the link is to be given up).
  bool Push(uint64_t gen, ServerMessage message, size_t bytes);
  /// Link `gen` is gone, for `reason`; always queued.
  void Lost(uint64_t gen, std::string reason);

  struct Item {
    uint64_t gen = 0;
    std::optional<ServerMessage> message;  ///< empty: the link was lost
    std::string lost;
  };
  std::vector<Item> Take();

  double Now() const { return clock_(); }
  void MarkPolled() { lastPoll_.store(Now(), std::memory_order_relaxed); }
  /// Seconds since the game last polled.
  double SincePoll() const { return Now() - lastPoll_.load(std::memory_order_relaxed); }
  void SetBackgroundTimeout(double s) { backgroundTimeout_.store(s, std::memory_order_relaxed); }
  double backgroundTimeout() const { return backgroundTimeout_.load(std::memory_order_relaxed); }

 private:
  std::mutex mutex_;
  std::vector<Item> items_;
  size_t bytes_ = 0;
  const size_t maxBytes_;
  const std::function<double()> clock_;
  std::atomic<double> lastPoll_;
  std::atomic<double> backgroundTimeout_;
};

class RoomClientBase : public RoomClient {
 public:
  explicit RoomClientBase(RoomClientOptions options);
  ~RoomClientBase() override;

  bool Connect(const std::string& gameVersion) override;
  void Disconnect() override;
  ConnectionState state() const override { return state_; }
  bool ReadyForRoom() const override;
  bool SetIdentity(const std::string& userId, const std::string& nickname) override;
  const std::string& userId() const override { return userId_; }
  const std::string& nickname() const override { return nickname_; }
  void SetBackgroundTimeout(double seconds) override;

  const std::vector<RoomListing>& roomList() const override { return roomList_; }
  bool FindRooms(const std::string& prefix) override;

  bool CreateRoom(const std::string& name, const RoomSetup& options) override;
  bool JoinRoom(const std::string& name) override;
  bool JoinOrCreateRoom(const std::string& name, const RoomSetup& options) override;
  bool LeaveRoom() override;
  const RoomState* room() const override { return room_ ? &*room_ : nullptr; }
  bool SetRoomProperties(const RoomProperties& values) override;
  bool SetPlayerLimit(int playerLimit) override;
  bool SetOpen(bool open) override;
  bool SetVisible(bool visible) override;
  bool MakeMeMaster() override;

  void RegisterCustomType(uint8_t code, std::string name, CustomTypeCheck check) override;
  bool Call(int32_t viewId, const std::string& name, CallTarget target, Hold hold,
            std::vector<RoomValue> args) override;
  void Flush() override;

  void Poll(const EventHandler& handler) override;

  /// Applies one message of the service to the mirror, as Poll does, and hands
  /// its events to `handler`. A message that does not fit the state (a player
  /// who is already there, a call outside a room) is logged and changes nothing.
  void Apply(const ServerMessage& message, const EventHandler& handler);
  /// The mirror in a fixed form: equal texts mean equal states.
  std::string StateText() const;

 protected:
  // ---- the transport's part ----
  /// Starts link `gen`: connect, then send `hello` as its first message.
  virtual void OpenLink(uint64_t gen, msg::Hello hello) = 0;
  /// Sends on link `gen`, in order.
  virtual void SendOnLink(uint64_t gen, std::vector<ClientMessage> messages) = 0;
  /// Ends link `gen`; nothing it still delivers is read.
  virtual void CloseLink(uint64_t gen) = 0;
  /// At the start of each Poll, before the inbox is read.
  virtual void BeforePoll() {}

  /// Call from the derived destructor: ends the link while the transport still exists.
  void Shutdown();

  const RoomClientOptions& options() const { return options_; }
  const std::shared_ptr<RoomInbox>& inbox() const { return inbox_; }
  Log& log() const { return *log_; }

 private:
  void StartAttempt();
  void GiveUpLink(const std::string& reason, const EventHandler& handler);
  bool Queue(ClientMessage message, const char* what);
  bool RoomRequestAllowed(const std::string& name, const char* what) const;
  bool CustomValueOk(const RoomValue& value, std::string* why) const;
  void Emit(const EventHandler& handler, RoomEvent event);
  void SendNow();

  RoomClientOptions options_;
  std::unique_ptr<Log> ownLog_;
  Log* log_;
  std::shared_ptr<RoomInbox> inbox_;

  ConnectionState state_ = ConnectionState::Initial;
  uint64_t gen_ = 0;
  bool autoReconnect_ = false;
  bool roomOpPending_ = false;
  double lastAttempt_ = 0;
  double lastSend_ = 0;
  std::string gameVersion_;
  std::string userId_, nickname_;
  std::vector<RoomListing> roomList_;
  std::optional<RoomState> room_;
  std::vector<ClientMessage> outbox_;
  std::vector<RoomEvent> localEvents_;
  struct CustomType {
    std::string name;
    CustomTypeCheck check;
  };
  std::map<uint8_t, CustomType> customTypes_;
};

}  // namespace pool::room
