#pragma once
// HTTP transfers for the game: GET with a text reply, form POST, multipart
// upload and file download, started at once and finished by polling, so the
// frame loop never waits on the network.
//
// `HttpClient` runs them over libcurl's multi interface: `Poll` is called once
// a frame and moves every transfer along without blocking. https always checks
// the server certificate; plain http is refused for any host but loopback.
// Cookies a server sets are kept for the client's life (one launch of the
// game) and shared by all its transfers, as a browser keeps a session; they
// are never written to disk.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pool::net {

enum class HttpMethod {
  Get,            ///< GET; the reply body is kept as text
  PostForm,       ///< POST of application/x-www-form-urlencoded `fields`
  PostMultipart,  ///< POST of multipart/form-data `parts`, in order
};

/// One name=value field of a form POST.
struct FormField {
  std::string name;
  std::string value;
};

/// One part of a multipart POST: a text field, or a file when `fileName` is set.
struct MultipartPart {
  std::string name;
  std::string data;         ///< the field's text or the file's bytes
  std::string fileName;     ///< empty for a text field
  std::string contentType;  ///< for a file, e.g. "image/png"
};

struct HttpRequest {
  std::string url;
  HttpMethod method = HttpMethod::Get;
  std::vector<FormField> fields;      ///< PostForm only
  std::vector<MultipartPart> parts;   ///< PostMultipart only
  std::string downloadPath;           ///< when set, a successful body is also written to this file
  double timeoutSeconds = 0;          ///< whole-transfer limit; 0 waits without limit
  /// The reply body's limit in bytes; a longer body fails the transfer. 0: no limit.
  std::size_t maxBodyBytes = 0;
  /// "name=value" pairs joined by "; " sent as cookies on this request only,
  /// beside the ones the client keeps; for a secret the caller keeps itself.
  std::string cookies;
};

enum class TransferState { Running, Done, Failed };

/// One transfer as the poller sees it. Written only by the transport's Poll.
struct HttpTransfer {
  TransferState state = TransferState::Running;
  long status = 0;      ///< HTTP status once Done
  std::string body;     ///< the reply body once Done
  std::vector<std::pair<std::string, std::string>> headers;  ///< reply headers, in order
  std::string error;    ///< why it Failed

  bool finished() const { return state != TransferState::Running; }
  /// Finished with a reply whose status is below 400.
  bool ok() const { return state == TransferState::Done && status < 400; }
  /// The transport failure, or "HTTP " and the status for an error reply.
  std::string ErrorText() const;
  /// The first reply header of that name, compared without letter case.
  std::optional<std::string> Header(std::string_view name) const;
};

/// What the request hub and the loaders need of an HTTP client.
class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  /// Starts a transfer; it may already be Failed when the request is refused.
  virtual std::shared_ptr<const HttpTransfer> Start(HttpRequest request) = 0;
  /// Moves every running transfer along without blocking.
  virtual void Poll() = 0;
};

/// True for a URL whose host is the loopback interface (127.0.0.0/8, ::1, localhost).
bool IsLoopbackUrl(std::string_view url);

class HttpClient final : public HttpTransport {
 public:
  HttpClient();
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  std::shared_ptr<const HttpTransfer> Start(HttpRequest request) override;
  void Poll() override;

  /// Trusts the certificates in this PEM file (instead of the system's store).
  void SetCaFile(std::string path) { caFile_ = std::move(path); }
  /// Transfers still running.
  std::size_t Running() const;
  /// Polls, waiting up to `maxMilliseconds` for network activity first; for
  /// programs without a frame loop (tests, tools).
  void Wait(int maxMilliseconds);

 private:
  struct Active;
  void* multi_ = nullptr;
  void* share_ = nullptr;  ///< the cookie store every transfer of this client uses
  std::string caFile_;
  std::vector<std::unique_ptr<Active>> active_;
};

}  // namespace pool::net
