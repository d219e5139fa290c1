#pragma once
// Test doubles for the request hub: a transport whose transfers the test ends
// by hand, and a fixture with a hub over it.

#include <memory>
#include <string>
#include <vector>

#include "core/log.h"
#include "engine/net/http.h"
#include "server/net_base.h"

namespace pool::testing {

class FakeTransport : public net::HttpTransport {
 public:
  struct Started {
    net::HttpRequest request;
    std::shared_ptr<net::HttpTransfer> transfer;
  };
  std::shared_ptr<const net::HttpTransfer> Start(net::HttpRequest request) override {
    auto t = std::make_shared<net::HttpTransfer>();
    started.push_back({std::move(request), t});
    return t;
  }
  void Poll() override { ++polls; }

  /// Ends the transfer started for `url` (the first still running) with a reply.
  void Reply(const std::string& url, std::string body, long status = 200) {
    for (auto& s : started) {
      if (s.request.url == url && !s.transfer->finished()) {
        s.transfer->state = net::TransferState::Done;
        s.transfer->status = status;
        s.transfer->body = std::move(body);
        return;
      }
    }
    throw std::logic_error("no running transfer for " + url);
  }
  /// Ends the transfer started for `url` with a transport failure.
  void Fail(const std::string& url) {
    for (auto& s : started) {
      if (s.request.url == url && !s.transfer->finished()) {
        s.transfer->state = net::TransferState::Failed;
        s.transfer->error = "Couldn't connect to server";
        return;
      }
    }
    throw std::logic_error("no running transfer for " + url);
  }
  std::vector<std::string> urls() const {
    std::vector<std::string> out;
    for (const auto& s : started) out.push_back(s.request.url);
    return out;
  }

  std::vector<Started> started;
  int polls = 0;
};

inline NetSettings TestSettings() {
  NetSettings s;
  s.scheme = "https";
  s.host = "game.test";
  s.masterKey = "TESTKEY1";
  return s;
}

inline constexpr const char* kTestGuid = "00112233-4455-6677-8899-aabbccddeeff";
inline constexpr const char* kBase = "https://game.test/Corvello/index.php/myapp/";

/// A hub over a fake transport with user id 7 and a log that is kept.
struct HubFixture {
  HubFixture() : net(transport, TestSettings(), kTestGuid, log) {
    log.SetSink([this](LogLevel, const std::string& line) { lines.push_back(line); });
    net.userId = [this] { return userId; };
  }
  bool Logged(const std::string& text) const {
    for (const auto& l : lines) {
      if (l.find(text) != std::string::npos) return true;
    }
    return false;
  }
  FakeTransport transport;
  Log log;
  std::vector<std::string> lines;
  int32_t userId = 7;
  Net net;
};

}  // namespace pool::testing
