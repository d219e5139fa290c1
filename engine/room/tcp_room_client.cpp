/*
 * Connects a room client to the service over TCP. The client's calls are posted to an I/O thread,
 * where a Link resolves, connects, sends the hello and then reads, writes and pings. Messages that
 * arrive go to the shared inbox tagged with the link's generation number, and so does the reason
 * when a connection is lost. Link state is touched only on the I/O thread, so it needs no lock.
 * Each pending handler holds a shared pointer to its Link, which can therefore outlive the client
 * that opened it.
 */
#include "engine/room/tcp_room_client.h"

#include <asio.hpp>

#include <array>
#include <chrono>
#include <deque>
#include <thread>

namespace pool::room {

struct RoomIoThread::Impl {
  asio::io_context context;
  // Keeps run() from returning while no socket has work, as before the first link opens.
  asio::executor_work_guard<asio::io_context::executor_type> work{context.get_executor()};
  std::thread thread;
};

RoomIoThread::RoomIoThread() : impl_(std::make_unique<Impl>()) {
  impl_->thread = std::thread([impl = impl_.get()] { impl->context.run(); });
}

// stop() makes run() return without waiting for queued handlers, so a Close posted just before may
// not run; leftover handlers are destroyed with the context. The join must come before impl_ is
// freed, because the thread uses the context inside it.
RoomIoThread::~RoomIoThread() {
  impl_->work.reset();
  impl_->context.stop();
  impl_->thread.join();
}

namespace {

std::chrono::steady_clock::duration Seconds(double s) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

// Bytes waiting to go out before the service is taken as not reading.
constexpr size_t kMaxSendQueueBytes = 8u << 20;

}  // namespace

// One connection attempt and, once connected, the connection. Runs only on the
// I/O thread; the client reaches it by posting. It writes no log line (the
// client may be gone while it winds down): what happened goes to the inbox.
class TcpRoomClient::Link : public std::enable_shared_from_this<Link> {
 public:
  // Copies the three times instead of keeping a reference to the options, which belong to a client
  // that may be gone first.
  Link(asio::io_context& io, std::shared_ptr<RoomInbox> inbox, uint64_t gen, const RoomClientOptions& options)
      : io_(io),
        socket_(io),
        resolver_(io),
        connectTimer_(io),
        keepAliveTimer_(io),
        inbox_(std::move(inbox)),
        gen_(gen),
        keepAliveInterval_(options.keepAliveInterval),
        silenceTimeout_(options.silenceTimeout),
        connectTimeout_(options.connectTimeout) {}

  // shared_from_this needs an owning shared pointer, so this cannot be called from the
  // constructor; OpenLink makes the Link first and then starts it.
  void Start(std::string host, int port, msg::Hello hello) {
    asio::post(io_, [self = shared_from_this(), host = std::move(host), port, hello = std::move(hello)]() mutable {
      self->DoStart(host, port, std::move(hello));
    });
  }
  // Messages are encoded on the I/O thread, so sequence numbers are handed out in the order the
  // frames are queued.
  void Send(std::vector<ClientMessage> messages) {
    asio::post(io_, [self = shared_from_this(), messages = std::move(messages)] {
      for (const auto& m : messages) self->Queue(m);
    });
  }
  void Close() {
    asio::post(io_, [self = shared_from_this()] { self->Shut(); });
  }

 private:
  void DoStart(const std::string& host, int port, msg::Hello hello) {
    if (closed_) return;
    // One timer covers resolving and connecting together, however many addresses are tried.
    connectTimer_.expires_after(Seconds(connectTimeout_));
    connectTimer_.async_wait([self = shared_from_this()](const asio::error_code& ec) {
      // Cancelling does not stop a handler whose timer has already expired, hence the test of
      // connected_ as well.
      if (!ec && !self->connected_) self->Fail("no connection to the room service in time");
    });
    resolver_.async_resolve(
        host, std::to_string(port),
        [self = shared_from_this(), hello = std::move(hello)](const asio::error_code& ec,
                                                              asio::ip::tcp::resolver::results_type results) mutable {
          if (self->closed_) return;
          if (ec) return self->Fail("cannot resolve the room service's host: " + ec.message());
          asio::async_connect(self->socket_, results,
                              [self, hello = std::move(hello)](const asio::error_code& ec, const asio::ip::tcp::endpoint&) {
                                // A connect that had already succeeded can still be reported after
                                // Shut, so closed_ is tested before the link is used.
                                if (self->closed_) return;
                                if (ec) return self->Fail("cannot reach the room service: " + ec.message());
                                self->OnConnected(hello);
                              });
        });
  }

  void OnConnected(const msg::Hello& hello) {
    connected_ = true;
    connectTimer_.cancel();
    asio::error_code ignored;
    // Sends small frames at once instead of letting TCP gather them. The connection works without
    // it, so an error is ignored.
    socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
    // Silence is counted from the moment of connecting, before any message has come.
    lastHeard_ = inbox_->Now();
    // Nothing else is sent before the service's welcome, so the hello is frame 1.
    Queue(hello);
    Read();
    KeepAlive();
  }

  void Queue(const ClientMessage& m) {
    std::vector<uint8_t> frame;
    AppendFrame(nextSequence_++, m, frame);
    Queue(std::move(frame));
  }
  void Queue(std::vector<uint8_t> frame) {
    if (closed_) return;
    // Counts the frames being written as well as those waiting, since Write gives the bytes back
    // only when it completes. Going over 8 MiB ends the connection rather than dropping a frame.
    queuedBytes_ += frame.size();
    queue_.push_back(std::move(frame));
    if (queuedBytes_ > kMaxSendQueueBytes) return Fail("the room service is not reading (send queue full)");
    if (connected_ && !writing_) Write();
  }

  // Only one write runs at a time, as overlapping ones could mix their bytes. Frames queued
  // meanwhile go out together in the next write.
  void Write() {
    writing_ = true;
    std::vector<asio::const_buffer> buffers;
    // The buffers only point at the frames, so sending_ must keep them unchanged until the handler
    // runs.
    sending_ = std::move(queue_);
    queue_.clear();
    for (const auto& f : sending_) buffers.emplace_back(asio::buffer(f));
    asio::async_write(socket_, buffers, [self = shared_from_this()](const asio::error_code& ec, size_t) {
      self->writing_ = false;
      for (const auto& f : self->sending_) self->queuedBytes_ -= f.size();
      self->sending_.clear();
      if (self->closed_) return;
      if (ec) return self->Fail("sending to the room service failed: " + ec.message());
      if (!self->queue_.empty()) self->Write();
    });
  }

  void Read() {
    socket_.async_read_some(asio::buffer(buffer_), [self = shared_from_this()](const asio::error_code& ec, size_t n) {
      if (self->closed_) return;
      if (ec) {
        return self->Fail(ec == asio::error::eof ? "the room service closed the connection"
                                                  : "the connection to the room service broke: " + ec.message());
      }
      self->reader_.Append(std::span(self->buffer_.data(), n));
      ServerMessage m;
      FrameReader::Result r;
      // One read may bring several frames or part of one. The loop takes out the complete
      // messages, and a partial frame waits for later reads.
      while ((r = self->reader_.Next(&m)) == FrameReader::Result::Message) {
        // Only a complete message counts as hearing from the service, not single bytes.
        self->lastHeard_ = self->inbox_->Now();
        if (!self->inbox_->Push(self->gen_, std::move(m), self->reader_.lastFrameBytes())) {
          return self->Fail("too much unread from the room service (incoming queue full)");
        }
      }
      if (r == FrameReader::Result::Malformed) {
        return self->Fail("a malformed message from the room service: " + self->reader_.error());
      }
      self->Read();
    });
  }

  // Both timeouts are checked only when this timer fires, so they are noticed late by up to one
  // interval. With an interval of 10 s and a silence limit of 25 s, silence passes at 10 and 20
  // and fails at 30.
  void KeepAlive() {
    keepAliveTimer_.expires_after(Seconds(keepAliveInterval_));
    keepAliveTimer_.async_wait([self = shared_from_this()](const asio::error_code& ec) {
      if (ec || self->closed_) return;
      double background = self->inbox_->backgroundTimeout();
      if (self->inbox_->SincePoll() > background) {
        return self->Fail("not polled for " + std::to_string(static_cast<int>(background)) + " s (background timeout)");
      }
      if (self->inbox_->Now() - self->lastHeard_ > self->silenceTimeout_) {
        return self->Fail("the room service has been silent for " +
                          std::to_string(static_cast<int>(self->silenceTimeout_)) + " s");
      }
      self->Queue(msg::Ping{});
      self->KeepAlive();
    });
  }

  // Reports the loss once: Shut sets closed_, and later failures return early. A Close from the
  // client goes straight to Shut and reports nothing.
  void Fail(const std::string& reason) {
    if (closed_) return;
    inbox_->Lost(gen_, reason);
    Shut();
  }

  // Cancelled handlers still run, see closed_ and return; the Link is freed when the last of them
  // lets go.
  void Shut() {
    if (closed_) return;
    closed_ = true;
    asio::error_code ignored;
    resolver_.cancel();
    connectTimer_.cancel();
    keepAliveTimer_.cancel();
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
  }

  asio::io_context& io_;
  asio::ip::tcp::socket socket_;
  asio::ip::tcp::resolver resolver_;
  asio::steady_timer connectTimer_;
  asio::steady_timer keepAliveTimer_;
  std::shared_ptr<RoomInbox> inbox_;
  const uint64_t gen_;
  const double keepAliveInterval_, silenceTimeout_, connectTimeout_;
  FrameReader reader_;
  std::array<uint8_t, 16 * 1024> buffer_{};
  std::deque<std::vector<uint8_t>> queue_, sending_;
  size_t queuedBytes_ = 0;
  uint32_t nextSequence_ = 1;
  bool connected_ = false;
  bool writing_ = false;
  bool closed_ = false;
  double lastHeard_ = 0;
};

TcpRoomClient::TcpRoomClient(RoomAddress address, RoomClientOptions options, std::shared_ptr<RoomIoThread> io)
    : RoomClientBase(std::move(options)),
      address_(std::move(address)),
      io_(io ? std::move(io) : std::make_shared<RoomIoThread>()) {}

// Shutdown is called here because the base's destructor could no longer reach this class's
// overrides, such as CloseLink.
TcpRoomClient::~TcpRoomClient() {
  Shutdown();
  link_.reset();
}

// The old link is closed but not waited for. What it already put in the inbox carries its own
// generation number, which tells it from the new link's messages.
void TcpRoomClient::OpenLink(uint64_t gen, msg::Hello hello) {
  if (link_) link_->Close();
  link_ = std::make_shared<Link>(io_->impl().context, inbox(), gen, options());
  link_->Start(address_.host, address_.port, std::move(hello));
}

// Without a link the messages are dropped.
void TcpRoomClient::SendOnLink(uint64_t, std::vector<ClientMessage> messages) {
  if (link_) link_->Send(std::move(messages));
}

void TcpRoomClient::CloseLink(uint64_t) {
  if (link_) link_->Close();
  link_.reset();
}

}  // namespace pool::room
