#pragma once
// A forwarding HTTP proxy on loopback in front of a test's game server, which
// can lose the server's replies: a request the test's rule picks reaches the
// server and is answered there, but its reply is cut off on the way back, as
// when a connection drops after the server has done the work.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace pool {

class DroppingProxy {
 public:
  explicit DroppingProxy(int serverPort) : serverPort_(serverPort) {
    auto forward = [this](const httplib::Request& req, httplib::Response& res) { Forward(req, res); };
    server_.Get(".*", forward);
    server_.Post(".*", forward);
    port = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    httplib::Client probe("127.0.0.1", port);
    for (int i = 0; i < 200 && !probe.Get("/"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~DroppingProxy() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  DroppingProxy(const DroppingProxy&) = delete;
  DroppingProxy& operator=(const DroppingProxy&) = delete;

  /// Which requests lose their reply, by their path with its query and their
  /// body; none when empty.
  void DropRepliesOf(std::function<bool(const std::string& target, const std::string& body)> rule) {
    std::lock_guard lock(mutex_);
    rule_ = std::move(rule);
  }
  /// Replies cut off so far.
  int dropped() const { return dropped_.load(); }

  int port = -1;

 private:
  void Forward(const httplib::Request& req, httplib::Response& res) {
    httplib::Client server("127.0.0.1", serverPort_);
    httplib::Headers headers;
    for (const auto& [name, value] : req.headers) {
      if (name == "Host" || name == "Content-Length" || name == "Connection" || name == "REMOTE_ADDR" ||
          name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
        continue;
      headers.emplace(name, value);
    }
    httplib::Result answer = req.method == "POST"
                                 ? server.Post(req.target, headers, req.body, req.get_header_value("Content-Type"))
                                 : server.Get(req.target, headers);
    if (!answer) {
      res.status = 502;
      return;
    }
    bool drop = false;
    {
      std::lock_guard lock(mutex_);
      drop = rule_ && rule_(req.target, req.body);
    }
    res.status = answer->status;
    for (const auto& [name, value] : answer->headers) {
      if (name == "Content-Length" || name == "Content-Type" || name == "Transfer-Encoding" || name == "Connection")
        continue;
      res.headers.emplace(name, value);
    }
    const std::string type = answer->get_header_value("Content-Type");
    if (!drop) {
      res.set_content(answer->body, type.c_str());
      return;
    }
    // The head goes out, the body never does: the connection closes short.
    ++dropped_;
    res.set_content_provider(answer->body.size() + 1, type.c_str(),
                             [](size_t, size_t, httplib::DataSink&) { return false; });
  }

  int serverPort_;
  httplib::Server server_;
  std::thread thread_;
  std::mutex mutex_;
  std::function<bool(const std::string&, const std::string&)> rule_;
  std::atomic<int> dropped_{0};
};

}  // namespace pool
