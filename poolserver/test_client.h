#pragma once
// A small game-side client for the server's tests, load test and benchmark:
// builds API addresses the way the game does (values percent-encoded, the
// checksum of a signed call, "userId" last) and walks the login road.

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <stb_image_write.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/digest.h"

namespace pool::poolserver::testing {

inline const std::string kApi = "/Corvello/index.php/myapp/";

/// The "Cookie" header for the given values; no header for none.
inline httplib::Headers CookieHeaders(const std::string& session, const std::string& guest_secret = "") {
  std::string value;
  if (!session.empty()) value = "session=" + session;
  if (!guest_secret.empty()) value += (value.empty() ? "" : "; ") + std::string("guest_secret=") + guest_secret;
  if (value.empty()) return {};
  return {{"Cookie", value}};
}

/// One logged-in launch of the game, with the cookies its HTTP client keeps.
struct Launch {
  int user_id = 0;
  std::string username;
  std::string guid;
  std::string session;       ///< the session cookie the account script set
  std::string guest_secret;  ///< a guest's device secret, set when the account was made

  httplib::Headers Cookies() const { return CookieHeaders(session, guest_secret); }
};

/// The value of the cookie `name` that a reply sets; empty when it sets none.
inline std::string SetCookie(const httplib::Response& res, const std::string& name) {
  const size_t n = res.get_header_value_count("Set-Cookie");
  for (size_t i = 0; i < n; ++i) {
    std::string header = res.get_header_value("Set-Cookie", i);
    if (header.rfind(name + "=", 0) != 0) continue;
    size_t end = header.find(';');
    return header.substr(name.size() + 1, end == std::string::npos ? std::string::npos : end - name.size() - 1);
  }
  return {};
}

inline std::string Encode(const std::string& value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

using Params = std::vector<std::pair<std::string, std::string>>;

/// The parameter text: name=encoded value items joined by "&".
inline std::string QueryText(const Params& params) {
  std::string msg;
  for (const auto& [name, value] : params) {
    if (!msg.empty()) msg += "&";
    msg += name + "=" + Encode(value);
  }
  return msg;
}

/// The address of an API call; signed when `master_key` is not empty.
inline std::string Address(const std::string& endpoint, const Params& params, int user_id,
                           const std::string& master_key = "", const std::string& guid = "") {
  std::string msg = QueryText(params);
  std::string address = kApi + endpoint + "?";
  if (msg.empty()) return address + "userId=" + std::to_string(user_id);
  address += msg;
  if (!master_key.empty()) address += "&chksum=" + net::SignQuery(master_key, guid, msg);
  return address + "&userId=" + std::to_string(user_id);
}

/// One plain TCP connection to the server, for what no HTTP client sends:
/// requests cut short, sent a byte at a time, or far too large.
class RawConnection {
 public:
  explicit RawConnection(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) Close();
  }
  ~RawConnection() { Close(); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool ok() const { return fd_ >= 0; }
  /// Sends all of `bytes`; false once the server has closed or reset.
  bool Send(std::string_view bytes) {
    while (fd_ >= 0 && !bytes.empty()) {
      ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return fd_ >= 0;
  }
  /// What the server sends within `wait` (until it closes, or `until` appears).
  std::string Read(std::chrono::milliseconds wait, std::string_view until = {}) {
    std::string got;
    auto end = std::chrono::steady_clock::now() + wait;
    while (fd_ >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      pollfd p{fd_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      char buffer[4096];
      ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
      if (!until.empty() && got.find(until) != std::string::npos) break;
    }
    return got;
  }
  /// True when the server has closed the connection (a read sees its end).
  bool ClosedByServer(std::chrono::milliseconds wait) {
    pollfd p{fd_, POLLIN, 0};
    if (fd_ < 0 || ::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return false;
    char c;
    return ::recv(fd_, &c, 1, MSG_PEEK) <= 0;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

/// The status of the first reply in `reply` ("HTTP/1.1 431 ..."); 0 for none.
inline int StatusOf(std::string_view reply) {
  if (reply.substr(0, 9) != "HTTP/1.1 " || reply.size() < 12) return 0;
  return std::atoi(std::string(reply.substr(9, 3)).c_str());
}

/// A real PNG of w x h pixels, as the game encodes its pictures.
inline std::string PngPicture(int w, int h) {
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7);
  std::string out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), size); },
      &out, w, h, 4, pixels.data(), w * 4);
  return out;
}

/// Form-encodes fields for an account script or the spin post.
inline std::string FormBody(const Params& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += "&";
    body += Encode(name) + "=" + Encode(value);
  }
  return body;
}

inline httplib::Result PostForm(httplib::Client& cli, const std::string& path, const Params& fields,
                               const httplib::Headers& headers = {}) {
  return cli.Post(path, headers, FormBody(fields), "application/x-www-form-urlencoded");
}

inline const std::string kFieldSeparator = "$#@(_fields_separator_*&%^";
inline const std::string kPartSeparator = "$#@(_field_name_value_separator_*&%^";

/// The registration upload text for an e-mail account.
inline std::string NewAccountInfo(const std::string& email, const std::string& password_hash,
                                  const std::string& nickname, const std::string& country = "5") {
  Params fields = {{"username", email}, {"email", email},     {"password", password_hash},
                   {"NickName", nickname}, {"Country", country}, {"type", "0"}};
  std::string text;
  for (const auto& [name, value] : fields) {
    if (!text.empty()) text += kFieldSeparator;
    text += name + kPartSeparator + value;
  }
  return text;
}

/// The end of every login road: the presence check and the login request.
/// Returns the "checklogin" reply (status and body).
inline std::pair<int, std::string> FinishLogin(httplib::Client& cli, Launch& launch) {
  auto status = cli.Get(Address("checkstatus", {{"username", launch.username}, {"appguid", launch.guid}}, 0),
                        launch.Cookies());
  if (!status || status->status != 200) return {status ? status->status : -1, ""};
  auto reply = cli.Get(Address("checklogin",
                               {{"username", launch.username},
                                {"appguid", launch.guid},
                                {"bundleid", "com.example.pool"},
                                {"bundlever", "1.0"}},
                               launch.user_id),
                       launch.Cookies());
  if (!reply) return {-1, ""};
  return {reply->status, reply->body};
}

/// The e-mail login script for a new launch: its user id and session cookie,
/// not yet bound (user_id 0 when the script refused).
inline Launch ScriptLogin(httplib::Client& cli, const std::string& email, const std::string& password = "secret") {
  Launch launch;
  auto id = PostForm(cli, "//checklogin.php?&requiredForMobile=2",
                     {{"username", email}, {"password", net::Sha512HexUpper(password)}});
  if (!id || id->status != 200 || std::atoi(id->body.c_str()) <= 0) return launch;
  launch.username = email;
  launch.guid = net::NewGuid();
  launch.user_id = std::atoi(id->body.c_str());
  launch.session = SetCookie(*id, "session");
  return launch;
}

/// Registers an e-mail account and logs it in; user_id 0 when a step failed.
inline Launch RegisterAndLogin(httplib::Client& cli, const std::string& email, const std::string& password = "secret") {
  std::string hash = net::Sha512HexUpper(password);
  auto reg = PostForm(cli, "//register.php?&requiredForMobile=1",
                      {{"newAccountInfo", NewAccountInfo(email, hash, "Nick")}, {"requireEmailActivation", "false"}});
  if (!reg || reg->body.find("success") == std::string::npos) return Launch{};
  Launch launch = ScriptLogin(cli, email, password);
  if (launch.user_id > 0 && FinishLogin(cli, launch).first != 200) launch.user_id = 0;
  return launch;
}

/// The social login script for a guest: a new one when `known` has no name,
/// else the same guest again with the device secret it holds. The reply's
/// cookies are taken into the launch; user_id 0 when the script refused.
inline Launch GuestScript(httplib::Client& cli, const Launch& known = {}) {
  Launch launch;
  auto id = PostForm(cli, "//checkloginsc.php?",
                     {{"type", "3"}, {"username", known.username}, {"nickname", known.username}, {"country", "-1"}},
                     CookieHeaders("", known.guest_secret));
  if (!id || id->status != 200 || std::atoi(id->body.c_str()) <= 0) return launch;
  launch.user_id = std::atoi(id->body.c_str());
  launch.username = "Guest" + id->body;
  launch.guid = net::NewGuid();
  launch.session = SetCookie(*id, "session");
  launch.guest_secret = known.guest_secret.empty() ? SetCookie(*id, "guest_secret") : known.guest_secret;
  return launch;
}

/// A first guest login; user_id 0 when a step failed.
inline Launch GuestLogin(httplib::Client& cli) {
  Launch launch = GuestScript(cli);
  if (launch.user_id > 0 && FinishLogin(cli, launch).first != 200) launch.user_id = 0;
  return launch;
}

}  // namespace pool::poolserver::testing
