#pragma once
// An HTTP transport for tests: it keeps every request, and the test finishes
// each transfer by hand with a reply or a failure.

#include <memory>
#include <string>
#include <vector>

#include "engine/net/http.h"

namespace pool {

class FakeHttpTransport : public net::HttpTransport {
 public:
  struct Sent {
    net::HttpRequest request;
    std::shared_ptr<net::HttpTransfer> transfer;
  };
  std::shared_ptr<const net::HttpTransfer> Start(net::HttpRequest request) override {
    auto t = std::make_shared<net::HttpTransfer>();
    sent.push_back({std::move(request), t});
    return t;
  }
  void Poll() override {}

  void Reply(size_t i, std::string body, long status = 200) {
    sent[i].transfer->state = net::TransferState::Done;
    sent[i].transfer->status = status;
    sent[i].transfer->body = std::move(body);
  }
  void Fail(size_t i, std::string error) {
    sent[i].transfer->state = net::TransferState::Failed;
    sent[i].transfer->error = std::move(error);
  }
  /// The value of a form field of request i; "<none>" when it has none.
  std::string Field(size_t i, const std::string& name) const {
    for (const auto& f : sent[i].request.fields)
      if (f.name == name) return f.value;
    return "<none>";
  }
  std::vector<std::string> FieldNames(size_t i) const {
    std::vector<std::string> names;
    for (const auto& f : sent[i].request.fields) names.push_back(f.name);
    return names;
  }
  /// Index of the last request whose address contains `part`; -1 when none.
  int Last(const std::string& part) const {
    for (size_t i = sent.size(); i-- > 0;)
      if (sent[i].request.url.find(part) != std::string::npos) return static_cast<int>(i);
    return -1;
  }

  std::vector<Sent> sent;
};

}  // namespace pool
