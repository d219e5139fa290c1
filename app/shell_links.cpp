/*
 * Decides which addresses may go to the system's opener, and links the login check to the request
 * hub. OpenURL asks LinkRefusal first, which tests length and characters, then the scheme, and
 * leaves the host and port of web addresses to HostRefusal. Both checks return the reason for
 * refusing, or an empty string to accept. ConnectHub fills two callbacks that keep a pointer to
 * the Net, so it must outlive their use.
 */
#include "app/shell_links.h"

#include <array>
#include <memory>

#include "core/log.h"
#include "server/net_base.h"
#include "server/user_requests.h"

namespace pool {

namespace {

constexpr size_t kMaxLinkLength = 2048;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Lower(s[i]) != prefix[i]) return false;
  return true;
}

// The characters a URL may hold as written (unreserved, reserved, and "%" for escapes).
bool UrlChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos;
}

// The host of "//host[:port]..." after the scheme: letters, digits, dots and hyphens,
// or a bracketed IPv6 address; a user part ("user@host") is refused, as it hides the host.
std::string HostRefusal(std::string_view rest) {
  if (rest.substr(0, 2) != "//") return "no \"//\" after the scheme";
  rest.remove_prefix(2);
  const size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  if (authority.find('@') != std::string_view::npos) return "a user part before the host";
  std::string_view host = authority;
  if (!host.empty() && host.front() == '[') {
    const size_t close = host.find(']');
    // A position of 1 means empty brackets, "[]".
    if (close == std::string_view::npos || close == 1) return "a malformed IPv6 host";
    for (char c : host.substr(1, close - 1))
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':'))
        return "a malformed IPv6 host";
    host = host.substr(close + 1);
    if (!host.empty() && host.front() != ':') return "a malformed IPv6 host";
    authority = host;  // what is left is the port
    host = "ip6";
  } else {
    const size_t colon = host.find(':');
    // From here on `authority` holds only the port with its colon, or nothing when there is no
    // colon.
    authority = colon == std::string_view::npos ? std::string_view() : host.substr(colon);
    host = host.substr(0, colon);
  }
  if (host.empty()) return "no host";
  for (char c : host)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
      return "a host with characters a host name cannot hold";
  if (host.front() == '-' || host.front() == '.') return "a host that does not start with a letter or digit";
  if (!authority.empty()) {
    // ":port", 1 to 5 digits.
    std::string_view port = authority.substr(1);
    // A lone colon, as in "host:/", leaves an empty port and is refused.
    if (port.empty() || port.size() > 5) return "a malformed port";
    for (char c : port)
      if (c < '0' || c > '9') return "a malformed port";
  }
  return {};
}

}  // namespace

std::string LinkRefusal(std::string_view url) {
  if (url.empty()) return "empty address";
  if (url.size() > kMaxLinkLength) return "address longer than 2048 characters";
  // Runs before the schemes are told apart, so store and mail links are held to the same
  // characters as web pages.
  for (char c : url)
    if (!UrlChar(c)) return "a character a URL cannot hold as written (space, control, quote or non-ASCII byte)";
  if (StartsWithNoCase(url, "https:")) return HostRefusal(url.substr(6));
  if (StartsWithNoCase(url, "http:")) return HostRefusal(url.substr(5));
  if (StartsWithNoCase(url, "market:")) {
    std::string_view rest = url.substr(7);
    if (rest.substr(0, 2) != "//" || rest.size() == 2) return "a store address without a page";
    return {};
  }
  if (StartsWithNoCase(url, "mailto:")) {
    // "mailto:" is 7 characters long; the size test comes first so that url[7] is read only when
    // it exists.
    if (url.size() == 7 || url[7] == '?') return "a mail link without an address";
    return {};
  }
  return "not an http, https, market or mailto address";
}

bool ShellLinks::OpenURL(const std::string& url, Log& log) {
  const std::string why = LinkRefusal(url);
  if (!why.empty()) {
    // The address itself may be hostile text: only its length goes to the log.
    log.Warning("link refused (" + why + "), " + std::to_string(url.size()) + " characters");
    return false;
  }
  // Recorded before the opener is tried, so the list also keeps addresses that no opener took.
  openedLinks.push_back(url);
  if (!openInSystem) {
    log.Info("link: no system opener on this device; not opened: " + url);
    return false;
  }
  if (!openInSystem(url)) {
    log.Warning("link: the system could not open " + url);
    return false;
  }
  return true;
}

void ShellLinks::ConnectHub(Net& net) {
  Net* hub = &net;
  getOnlineStatus = [hub](const std::string& username, const std::string& appguid,
                          std::function<void(int32_t)> onReply) {
    // The reply callback is moved into the request's own handler, which passes on just the status.
    hub->SendMsg(std::make_unique<UserManager::GetOnlineStatus>(
        [onReply = std::move(onReply)](UserManager::GetOnlineStatus& reply) { onReply(reply.status); }, username,
        appguid));
  };
  // Asks the hub at each call, so a later login shows without connecting again.
  usernameLogin = [hub] { return hub->usernameLogin; };
}

}  // namespace pool
