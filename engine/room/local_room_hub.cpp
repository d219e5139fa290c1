/*
 * Passes client calls straight into one RoomService and puts its answers into the clients'
 * inboxes. Calls on an open link take mutex_, enter the service and finish with Settle, which
 * drops timed-out or overflowing peers and runs the service's timers. The hub starts no thread of
 * its own, so a timeout is noticed only when some client calls in. A LocalRoomClient holds its
 * connection as a peer id, with 0 for none.
 */
#include "engine/room/local_room_hub.h"

#include <chrono>

namespace pool::room {
namespace {

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Runs while the service is handling a call, so a full inbox is only noted; dropping the peer here
// would call back into service_ before it has finished. Settle does the drop.
void LocalRoomHub::Output::Send(PeerId peer, const ServerMessage& message) {
  auto it = hub_.endpoints_.find(peer);
  if (it == hub_.endpoints_.end()) return;
  if (!it->second.inbox->Push(it->second.gen, message, FrameSize(message))) hub_.overflowed_.push_back(peer);
}

// The service closes this peer itself, so unlike in DropLocked it is not told through Closed.
void LocalRoomHub::Output::Close(PeerId peer, const std::string& reason) {
  auto it = hub_.endpoints_.find(peer);
  if (it == hub_.endpoints_.end()) return;
  it->second.inbox->Lost(it->second.gen, reason);
  hub_.endpoints_.erase(it);
}

LocalRoomHub::LocalRoomHub(RoomServiceLimits limits, Log* log, std::function<double()> clock)
    : clock_(clock ? std::move(clock) : std::function<double()>(SteadySeconds)),
      ownLog_(log ? nullptr : std::make_unique<Log>()),
      log_(log ? *log : *ownLog_),
      output_(*this),
      service_(std::move(limits), output_, log_) {}

LocalRoomHub::~LocalRoomHub() = default;

void LocalRoomHub::SetReachable(bool reachable) {
  std::lock_guard lock(mutex_);
  reachable_ = reachable;
  if (reachable) return;
  // A drop may lead the service to close other peers too, so the loop takes the first remaining
  // endpoint afresh each time.
  double now = clock_();
  while (!endpoints_.empty()) DropLocked(endpoints_.begin()->first, "the room service went away", now);
}

size_t LocalRoomHub::roomCount() const {
  std::lock_guard lock(mutex_);
  return service_.roomCount();
}

std::string LocalRoomHub::StateText() const {
  std::lock_guard lock(mutex_);
  return service_.StateText();
}

PeerId LocalRoomHub::Open(std::shared_ptr<RoomInbox> inbox, uint64_t gen, const msg::Hello& hello) {
  std::lock_guard lock(mutex_);
  if (!reachable_) {
    inbox->Lost(gen, "the room service cannot be reached");
    return 0;
  }
  PeerId peer = nextPeer_++;
  // Registered before the service sees the hello, so that its replies find an inbox.
  endpoints_[peer] = Endpoint{std::move(inbox), gen};
  double now = clock_();
  service_.Opened(peer, now);
  service_.Handle(peer, hello, now);
  Settle(now);
  return peer;
}

void LocalRoomHub::Send(PeerId peer, const std::vector<ClientMessage>& messages) {
  std::lock_guard lock(mutex_);
  double now = clock_();
  for (const auto& m : messages) {
    // Handling one message can close the peer; the rest of its batch is then discarded.
    if (!endpoints_.count(peer)) break;
    service_.Handle(peer, m, now);
  }
  Settle(now);
}

void LocalRoomHub::Close(PeerId peer) {
  std::lock_guard lock(mutex_);
  double now = clock_();
  // Erasing first means a client that hangs up gets no Lost for it, and one already dropped is not
  // reported closed twice.
  if (endpoints_.erase(peer)) service_.Closed(peer, "closed by the client", now);
  Settle(now);
}

void LocalRoomHub::Polled(PeerId peer) {
  std::lock_guard lock(mutex_);
  double now = clock_();
  service_.Heard(peer, now);
  Settle(now);
}

void LocalRoomHub::DropLocked(PeerId peer, const std::string& reason, double now) {
  auto it = endpoints_.find(peer);
  if (it == endpoints_.end()) return;
  it->second.inbox->Lost(it->second.gen, reason);
  endpoints_.erase(it);
  service_.Closed(peer, reason, now);
}

void LocalRoomHub::Settle(double now) {
  // A client not polled for its background timeout is gone, as a silent TCP client would be.
  std::vector<std::pair<PeerId, std::string>> gone;
  // Peers are collected first because DropLocked erases from the map being walked.
  for (const auto& [peer, e] : endpoints_) {
    double timeout = e.inbox->backgroundTimeout();
    if (e.inbox->SincePoll() > timeout) {
      gone.emplace_back(peer, "not polled for " + std::to_string(static_cast<int>(timeout)) + " s (background timeout)");
    }
  }
  for (PeerId peer : std::exchange(overflowed_, {})) gone.emplace_back(peer, "too much unread (incoming queue full)");
  for (const auto& [peer, why] : gone) {
    log_.Warning("local room hub: peer " + std::to_string(peer) + " dropped: " + why);
    DropLocked(peer, why, now);
  }
  service_.Tick(now);
  // Closing peers and running timers can send messages that fill further inboxes. Each round
  // removes the peers it lists, so the repetition ends.
  if (!overflowed_.empty()) Settle(now);
}

RoomClientOptions LocalRoomClient::WithClock(LocalRoomHub& hub, RoomClientOptions options) {
  if (!options.clock) options.clock = hub.clock();
  return options;
}

LocalRoomClient::LocalRoomClient(LocalRoomHub& hub, RoomClientOptions options)
    : RoomClientBase(WithClock(hub, std::move(options))), hub_(hub) {}

// Shutdown must run here: once this destructor is done, virtual calls no longer reach this class's
// CloseLink.
LocalRoomClient::~LocalRoomClient() { Shutdown(); }

void LocalRoomClient::OpenLink(uint64_t gen, msg::Hello hello) {
  if (peer_) hub_.Close(peer_);
  peer_ = hub_.Open(inbox(), gen, hello);
}

void LocalRoomClient::SendOnLink(uint64_t, std::vector<ClientMessage> messages) {
  if (peer_) hub_.Send(peer_, messages);
}

void LocalRoomClient::CloseLink(uint64_t) {
  if (peer_) hub_.Close(peer_);
  peer_ = 0;
}

void LocalRoomClient::BeforePoll() {
  if (peer_) hub_.Polled(peer_);
}

}  // namespace pool::room
