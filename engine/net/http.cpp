/*
 * Runs HTTP transfers over one libcurl multi handle, driven by the thread that polls. Start checks
 * the address, sets up an easy handle and files it in active_; Poll moves the handles along, and
 * OnBody and OnHeader fill the HttpTransfer the caller already holds. When libcurl reports an end,
 * Poll settles the state, writes a requested download, and releases the handle. Handles are freed
 * by hand in a fixed order: out of the multi handle, then the easy handle, then its mime data, and
 * the shared cookie store last.
 */
#include "engine/net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace pool::net {
namespace {

// The size test comes first because std::equal reads as many characters from b as a has. The casts
// matter too: std::tolower is undefined for a negative char.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The static flag is shared by all HttpClient objects, so a second client does not initialise
// libcurl again.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct UrlParts {
  std::string scheme, host;
};

// With flags of 0 libcurl does not guess a missing scheme, so "not a url" yields nothing. The
// strings from curl_url_get belong to the caller; both pointers start null because curl_free
// accepts null, which covers a failure of either call.
std::optional<UrlParts> ParseUrl(std::string_view url) {
  CURLU* u = curl_url();
  if (!u) return std::nullopt;
  std::optional<UrlParts> out;
  if (curl_url_set(u, CURLUPART_URL, std::string(url).c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
      out = UrlParts{scheme, host};
    }
    curl_free(scheme);
    curl_free(host);
  }
  curl_url_cleanup(u);
  return out;
}

bool IsLoopbackHost(std::string_view host) {
  if (EqualsNoCase(host, "localhost") || host == "[::1]" || host == "::1") return true;
  // 127.0.0.0/8 in dotted form
  if (host.substr(0, 4) != "127.") return false;
  int dots = 0;
  for (char c : host) {
    if (c == '.') ++dots;
    else if (c < '0' || c > '9') return false;
  }
  return dots == 3;
}

// Where a reply body goes, with its limit (0: none).
struct BodySink {
  std::string* body = nullptr;
  std::size_t limit = 0;
};

// Called once for each piece of the body as it arrives, so the limit is tested against what is
// already stored plus the new piece. With a limit of 10, a total of 10 is kept and a total of 11
// is refused before anything of that piece is appended.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  // Returning less than was given stops the transfer with a write error.
  if (sink->limit > 0 && sink->body->size() + size * count > sink->limit) return 0;
  sink->body->append(data, size * count);
  return size * count;
}

// Receives one header line per call, not null-terminated, with its line ending still on. The split
// is at the first colon, so a value such as "08:49:37" keeps its own.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* headers = static_cast<std::vector<std::pair<std::string, std::string>>*>(user);
  std::string_view line(data, size * count);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  if (line.substr(0, 5) == "HTTP/") {
    headers->clear();  // a new response (after a 100 Continue): only the last one counts
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    headers->emplace_back(std::string(line.substr(0, colon)), std::string(value));
  }
  // Lines that are not stored, such as the blank one ending the headers, must still count as
  // consumed, or libcurl aborts the transfer.
  return size * count;
}

// Escaping keeps a value from being read as more fields: "a b&c=d" becomes "a%20b%26c%3Dd". Since
// each field adds "=", body is non-empty after the first one even if its name is empty, so the "&"
// test holds. A length of 0 makes libcurl call strlen, which gives 0 for an empty std::string.
std::string UrlEncodeForm(CURL* easy, const std::vector<FormField>& fields) {
  std::string body;
  for (const auto& f : fields) {
    if (!body.empty()) body += '&';
    char* name = curl_easy_escape(easy, f.name.data(), static_cast<int>(f.name.size()));
    char* value = curl_easy_escape(easy, f.value.data(), static_cast<int>(f.value.size()));
    body += name ? name : "";
    body += '=';
    body += value ? value : "";
    curl_free(name);
    curl_free(value);
  }
  return body;
}

}  // namespace

// Failed is tested first because a download that could not be written is Failed while its status
// still reads as a success. A running or successful transfer gives an empty text.
std::string HttpTransfer::ErrorText() const {
  if (state == TransferState::Failed) return error;
  if (state == TransferState::Done && status >= 400) return "HTTP " + std::to_string(status);
  return {};
}

std::optional<std::string> HttpTransfer::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (EqualsNoCase(key, name)) return value;
  }
  return std::nullopt;
}

bool IsLoopbackUrl(std::string_view url) {
  auto parts = ParseUrl(url);
  return parts && IsLoopbackHost(parts->host);
}

// What libcurl points into while one transfer runs. Each is held by unique_ptr so that the address
// of sink stays put when active_ grows, and the shared transfer keeps body and headers alive even
// if the caller drops its copy.
struct HttpClient::Active {
  CURL* easy = nullptr;
  curl_mime* mime = nullptr;
  std::shared_ptr<HttpTransfer> transfer;
  std::string downloadPath;
  BodySink sink;
};

HttpClient::HttpClient() {
  GlobalInit();
  multi_ = curl_multi_init();
  // One store for all transfers: a session cookie set by one reply goes with
  // every later request. All transfers run on the polling thread, so the
  // store needs no lock callbacks.
  CURLSH* share = curl_share_init();
  // Cookies are the one thing shared; without a store, transfers still run but with the cookie
  // engine off.
  if (share) curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  share_ = share;
}

HttpClient::~HttpClient() {
  for (auto& a : active_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), a->easy);
    curl_easy_cleanup(a->easy);
    curl_mime_free(a->mime);
  }
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
  // Only once no transfer holds the store any more.
  if (share_) curl_share_cleanup(static_cast<CURLSH*>(share_));
}

std::size_t HttpClient::Running() const { return active_.size(); }

// A refusal returns a transfer that is already Failed and never enters active_, so callers handle
// it like any other finished transfer. The address rules run before any handle exists and need no
// cleanup.
std::shared_ptr<const HttpTransfer> HttpClient::Start(HttpRequest request) {
  auto transfer = std::make_shared<HttpTransfer>();
  auto fail = [&](std::string why) {
    transfer->state = TransferState::Failed;
    transfer->error = std::move(why);
    return transfer;
  };
  auto parts = ParseUrl(request.url);
  if (!parts) return fail("malformed address");
  if (EqualsNoCase(parts->scheme, "http")) {
    // Plain http carries keys and balances in the clear: only on this machine.
    if (!IsLoopbackHost(parts->host)) return fail("plain http is refused for a host other than loopback");
  } else if (!EqualsNoCase(parts->scheme, "https")) {
    return fail("unsupported scheme " + parts->scheme);
  }
  if (!multi_) return fail("HTTP client not initialised");

  auto active = std::make_unique<Active>();
  active->easy = curl_easy_init();
  if (!active->easy) return fail("cannot create a transfer");
  active->transfer = transfer;
  active->downloadPath = std::move(request.downloadPath);
  CURL* easy = active->easy;
  // libcurl copies string options, so request may go away when Start returns. Redirects stay off,
  // libcurl's default, so a reply cannot lead past the host check above; a 3xx simply finishes
  // with its status.
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  // 2 requires the certificate to name the host in the URL, beyond being signed by a trusted
  // issuer.
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile_.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caFile_.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
  // Unlike the strings, the sink and the header list are passed as bare pointers and must outlive
  // the transfer.
  active->sink = {&transfer->body, request.maxBodyBytes};
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &active->sink);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer->headers);
  if (share_) {
    curl_easy_setopt(easy, CURLOPT_SHARE, static_cast<CURLSH*>(share_));
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");  // the cookie engine on, reading no file
  }
  if (!request.cookies.empty()) curl_easy_setopt(easy, CURLOPT_COOKIE, request.cookies.c_str());
  if (request.timeoutSeconds > 0) {
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutSeconds * 1000.0));
  }
  switch (request.method) {
    case HttpMethod::Get:
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
      break;
    case HttpMethod::PostForm: {
      std::string body = UrlEncodeForm(easy, request.fields);
      // The size has to be set before COPYPOSTFIELDS, which copies that many bytes at once. The
      // copy is needed because body ends with this case.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
      curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
      break;
    }
    case HttpMethod::PostMultipart: {
      active->mime = curl_mime_init(easy);
      for (const auto& p : request.parts) {
        curl_mimepart* part = curl_mime_addpart(active->mime);
        curl_mime_name(part, p.name.c_str());
        // The explicit size lets file bytes contain zeros. The part copies the data, but the mime
        // object itself has to live until the easy handle is cleaned up.
        curl_mime_data(part, p.data.data(), p.data.size());
        if (!p.fileName.empty()) curl_mime_filename(part, p.fileName.c_str());
        if (!p.contentType.empty()) curl_mime_type(part, p.contentType.c_str());
      }
      curl_easy_setopt(easy, CURLOPT_MIMEPOST, active->mime);
      break;
    }
  }
  // Active has no destructor that releases its handles, so this path frees them itself.
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    curl_easy_cleanup(easy);
    curl_mime_free(active->mime);
    return fail("cannot start the transfer");
  }
  active_.push_back(std::move(active));
  return transfer;
}

void HttpClient::Poll() {
  if (!multi_ || active_.empty()) return;
  auto* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  curl_multi_perform(multi, &running);
  int left = 0;
  // One perform can end several transfers, so the queue is read until empty. msg does not survive
  // curl_multi_remove_handle, which is why its result is used before the cleanup below.
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    auto it = std::find_if(active_.begin(), active_.end(), [&](const auto& a) { return a->easy == msg->easy_handle; });
    if (it == active_.end()) continue;
    Active& a = **it;
    HttpTransfer& t = *a.transfer;
    // CURLE_OK means that a reply arrived, whatever its status: a 404 ends up Done, not Failed.
    if (msg->data.result == CURLE_OK) {
      curl_easy_getinfo(a.easy, CURLINFO_RESPONSE_CODE, &t.status);
      t.state = TransferState::Done;
      if (t.ok() && !a.downloadPath.empty()) {
        // Written whole under a temporary name first: a reader never sees half a file.
        std::string temp = a.downloadPath + ".part";
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(t.body.data(), static_cast<std::streamsize>(t.body.size()));
        // Closing flushes the stream, so a late write error shows in out before the rename is
        // tried. After a failure the temporary file is removed and Done turns into Failed within
        // the same Poll.
        out.close();
        std::error_code ec;
        if (out) std::filesystem::rename(temp, a.downloadPath, ec);
        if (!out || ec) {
          std::filesystem::remove(temp, ec);
          t.state = TransferState::Failed;
          t.error = "cannot write " + a.downloadPath;
        }
      }
    } else {
      t.state = TransferState::Failed;
      // With a limit set, a write error is taken as OnBody having refused a piece.
      t.error = msg->data.result == CURLE_WRITE_ERROR && a.sink.limit > 0
                    ? "the reply is longer than its limit of " + std::to_string(a.sink.limit) + " bytes"
                    : curl_easy_strerror(msg->data.result);
    }
    curl_multi_remove_handle(multi, a.easy);
    curl_easy_cleanup(a.easy);
    curl_mime_free(a.mime);
    // Erasing destroys the Active that a refers to, so it comes last; the caller's shared pointer
    // keeps the result.
    active_.erase(it);
  }
}

void HttpClient::Wait(int maxMilliseconds) {
  // With nothing running the wait is skipped, as curl_multi_poll would otherwise sleep for the
  // whole time.
  if (multi_ && !active_.empty()) {
    int events = 0;
    curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, maxMilliseconds, &events);
  }
  Poll();
}

}  // namespace pool::net
