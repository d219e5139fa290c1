/*
 * Moves framed room messages between TCP sockets and a RoomService, all on the thread that runs
 * one io_context. Bytes from Read pass through a session's FrameReader into service.Handle, and
 * the service answers through Send and Close, which end in Queue and Write. A session lives in the
 * `sessions` map until Shut erases it; read and write handlers check that map, since they can run
 * after their session has ended. Bind must succeed before Run, because it starts the accept and
 * tick chains that keep io.run from returning. Stop posts StopNow to that thread and then joins
 * it.
 */
#include "roomserver/room_server.h"

#include <asio.hpp>

#include <array>
#include <chrono>
#include <map>

#include "engine/room/room_protocol.h"
#include "engine/room/room_service.h"

namespace pool::roomserver {

using asio::ip::tcp;
using room::PeerId;

namespace {

// Every time handed to the service comes from here, so all share one epoch. The steady clock does
// not jump when the system time is set, which would upset the timeouts.
double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// How often the service's timers run: the lobby's list changes go out at this pace.
constexpr auto kTickInterval = std::chrono::milliseconds(20);

}  // namespace

struct RoomServer::Impl final : room::RoomServiceOutput {
  struct Session {
    PeerId id = 0;
    tcp::socket socket;
    std::string remote;
    room::FrameReader reader;
    std::array<uint8_t, 16 * 1024> buffer{};
    std::vector<uint8_t> pending;  ///< frames waiting for the write under way
    std::vector<uint8_t> sending;  ///< the write under way
    bool writing = false;
    bool closing = false;           ///< close once what is queued has gone out
    bool knownToService = true;     ///< the service still counts this peer
    uint32_t nextSequence = 1;
    explicit Session(asio::io_context& io) : socket(io) {}
  };

  Impl(Settings s, Log& l, std::atomic<int>& count)
      : settings(std::move(s)), log(l), connections(count), acceptor(io), tick(io), service(settings.limits, *this, l) {}

  // ---- RoomServiceOutput ----
  void Send(PeerId peer, const room::ServerMessage& message) override {
    auto it = sessions.find(peer);
    // A closing session takes nothing more from the service, so the frames already queued, such as
    // a refusal, stay the last ones the client gets.
    if (it == sessions.end() || it->second->closing) return;
    Queue(it->second, message);
  }
  void Close(PeerId peer, const std::string& reason) override {
    auto it = sessions.find(peer);
    if (it == sessions.end()) return;
    log.Info("roomserver: connection " + std::to_string(peer) + " from " + it->second->remote + " closed: " + reason);
    // The service itself asked for the close, so Gone must not report it back through
    // service.Closed.
    it->second->knownToService = false;
    CloseAfterWrites(it->second);
  }

  void Queue(const std::shared_ptr<Session>& s, const room::ServerMessage& message) {
    room::AppendFrame(s->nextSequence++, message, s->pending);
    // The new frame is counted, and so is the whole write under way until it completes. With a
    // bound of 65536, two unsent frames of 30000 bytes fit and a third passes it.
    if (s->pending.size() + s->sending.size() > settings.maxQueueBytes) {
      // Not here: the service is in the middle of a call into this output.
      s->closing = true;
      asio::post(io, [this, id = s->id] { Gone(id, "it does not read what is sent to it (send queue full)", true); });
      return;
    }
    if (!s->writing) Write(s);
  }

  void Write(const std::shared_ptr<Session>& s) {
    if (s->pending.empty()) {
      if (s->closing) Shut(s);
      return;
    }
    s->writing = true;
    // async_write reads `sending` until its handler runs, so that buffer must not change
    // meanwhile; new frames go to `pending`. `sending` was cleared by the last handler, so the
    // swap leaves `pending` empty.
    std::swap(s->sending, s->pending);
    // The handler holds `s`, which keeps the socket and the buffer alive even if the session is
    // erased from the map in the meantime.
    asio::async_write(s->socket, asio::buffer(s->sending), [this, s](const asio::error_code& ec, size_t) {
      s->writing = false;
      s->sending.clear();
      if (!sessions.count(s->id)) return;
      if (ec) return Gone(s->id, "sending failed: " + ec.message(), false);
      Write(s);
    });
  }

  void CloseAfterWrites(const std::shared_ptr<Session>& s) {
    s->closing = true;
    // With a write under way nothing is done here: its handler calls Write again, which sends the
    // rest and shuts the session once `pending` is empty.
    if (!s->writing) Write(s);
  }

  void Shut(const std::shared_ptr<Session>& s) {
    asio::error_code ignored;
    s->socket.shutdown(tcp::socket::shutdown_both, ignored);
    s->socket.close(ignored);
    if (sessions.erase(s->id)) connections = static_cast<int>(sessions.size());
  }

  /// The connection ends at once; the service hears of it when it still counts the peer.
  void Gone(PeerId id, const std::string& why, bool warn) {
    auto it = sessions.find(id);
    if (it == sessions.end()) return;
    auto s = it->second;
    if (warn) {
      log.Warning("roomserver: connection " + std::to_string(id) + " from " + s->remote + " dropped: " + why);
    } else {
      log.Debug("roomserver: connection " + std::to_string(id) + " from " + s->remote + " ended: " + why);
    }
    if (s->knownToService) {
      // Cleared before the call, so that nothing the service does in response can make it hear of
      // the same end twice.
      s->knownToService = false;
      service.Closed(id, why, SteadySeconds());
    }
    Shut(s);
  }

  void Accept() {
    acceptor.async_accept([this](const asio::error_code& ec, tcp::socket socket) {
      if (ec) {
        if (ec == asio::error::operation_aborted) return;
        log.Warning("roomserver: accept failed: " + ec.message());
        return Accept();
      }
      auto s = std::make_shared<Session>(io);
      s->socket = std::move(socket);
      s->id = nextPeer++;
      asio::error_code ignored;
      s->socket.set_option(tcp::no_delay(true), ignored);
      auto remote = s->socket.remote_endpoint(ignored);
      s->remote = remote.address().to_string() + ":" + std::to_string(remote.port());
      // Taken before the session is added: with a limit of 2 and two sessions open, the third is
      // one too many. It still goes into the map, because sending the refusal and shutting it both
      // work from there.
      bool full = sessions.size() >= static_cast<size_t>(settings.maxConnections);
      sessions[s->id] = s;
      connections = static_cast<int>(sessions.size());
      if (full) {
        log.Warning("roomserver: connection from " + s->remote + " refused: the service is full");
        s->knownToService = false;
        Queue(s, room::msg::Refused{"the room service is full"});
        CloseAfterWrites(s);
      } else {
        service.Opened(s->id, SteadySeconds());
        Read(s);
      }
      Accept();
    });
  }

  void Read(const std::shared_ptr<Session>& s) {
    s->socket.async_read_some(asio::buffer(s->buffer), [this, s](const asio::error_code& ec, size_t n) {
      if (!sessions.count(s->id) || s->closing) return;
      if (ec) return Gone(s->id, ec == asio::error::eof ? "closed by the client" : ec.message(), false);
      s->reader.Append(std::span(s->buffer.data(), n));
      double now = SteadySeconds();
      room::ClientMessage m;
      room::FrameReader::Result r;
      while ((r = s->reader.Next(&m)) == room::FrameReader::Result::Message) {
        service.Handle(s->id, m, now);
        if (!sessions.count(s->id) || s->closing) return;  // the service dropped it
      }
      if (r == room::FrameReader::Result::Malformed) {
        log.Warning("roomserver: connection " + std::to_string(s->id) + " from " + s->remote +
                    ": malformed message, closed: " + s->reader.error());
        if (s->knownToService) {
          s->knownToService = false;
          service.Closed(s->id, "malformed message", now);
        }
        if (s->reader.wrongVersion()) {
          // Must be queued before CloseAfterWrites, which shuts a session with nothing to send at
          // once.
          Queue(s, room::msg::Refused{"protocol version " + std::to_string(room::kProtocolVersion) + " is served here"});
        }
        CloseAfterWrites(s);
        return;
      }
      Read(s);
    });
  }

  void Tick() {
    tick.expires_after(kTickInterval);
    tick.async_wait([this](const asio::error_code& ec) {
      if (ec) return;
      service.Tick(SteadySeconds());
      Tick();
    });
  }

  void StopNow() {
    asio::error_code ignored;
    // Closing the acceptor first ends the accept chain with operation_aborted, so no session is
    // added while the loop below empties the map. Gone erases the entry it is given, so the loop
    // ends.
    acceptor.close(ignored);
    tick.cancel();
    while (!sessions.empty()) Gone(sessions.begin()->first, "the server stops", false);
    io.stop();
  }

  Settings settings;
  Log& log;
  std::atomic<int>& connections;
  asio::io_context io;
  tcp::acceptor acceptor;
  asio::steady_timer tick;
  room::RoomService service;
  std::map<PeerId, std::shared_ptr<Session>> sessions;
  PeerId nextPeer = 1;
  std::atomic<bool> stopped{false};
};

RoomServer::RoomServer(Settings settings, Log& log)
    : impl_(std::make_unique<Impl>(std::move(settings), log, connections_)) {}

RoomServer::~RoomServer() { Stop(); }

int RoomServer::Bind() {
  auto& im = *impl_;
  asio::error_code ec;
  auto address = asio::ip::make_address(im.settings.host, ec);
  if (ec) {
    im.log.Error("roomserver: " + im.settings.host + " is not an address: " + ec.message());
    return -1;
  }
  tcp::endpoint endpoint(address, static_cast<unsigned short>(im.settings.port));
  im.acceptor.open(endpoint.protocol(), ec);
  // Lets a restarted server bind its old port while closed connections of the previous one still
  // linger in the system.
  if (!ec) im.acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) im.acceptor.bind(endpoint, ec);
  if (!ec) im.acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    im.log.Error("roomserver: cannot listen on " + im.settings.host + ":" + std::to_string(im.settings.port) + ": " +
                 ec.message());
    asio::error_code ignored;
    im.acceptor.close(ignored);
    return -1;
  }
  port_ = im.acceptor.local_endpoint().port();
  im.Accept();
  im.Tick();
  return port_;
}

void RoomServer::Run() {
  if (impl_->stopped) return;
  impl_->io.run();
}

int RoomServer::Start() {
  int port = Bind();
  if (port < 0) return port;
  thread_ = std::thread([this] { Run(); });
  return port;
}

void RoomServer::Stop() {
  // The exchange makes sure StopNow is posted once, however often Stop is called. The raw pointer
  // holds because the destructor joins the thread before `impl_` goes.
  if (!impl_->stopped.exchange(true)) asio::post(impl_->io, [im = impl_.get()] { im->StopNow(); });
  if (thread_.joinable()) thread_.join();
}

}  // namespace pool::roomserver
