#pragma once
// The device secret of this install's guest account. The game server gives it
// (as the cookie "guest_secret") when it makes the guest account, and asks for
// it at every later guest login of that account, so the guest name alone opens
// nothing. It is kept in a file in the game's data folder that only its owner
// may read, as one line: the guest name, a blank, the secret.

#include <optional>
#include <string>
#include <string_view>

namespace pool {

class Log;

struct GuestSecret {
  std::string username;  ///< "Guest" and the user id
  std::string secret;    ///< 64 lowercase hexadecimal digits
};

/// The cookie name the game server gives the secret under.
inline constexpr std::string_view kGuestSecretCookie = "guest_secret";

/// Reads the file; nothing (logged, unless the file is simply missing) when it
/// cannot be read or does not hold one well-formed line. A file that others
/// may read is narrowed to 0600. The secret is protected in `log`.
std::optional<GuestSecret> ReadGuestSecret(const std::string& path, Log& log);

/// Writes the file whole (a temporary file of mode 0600, then renamed over the
/// old one); false, logged, when it cannot.
bool WriteGuestSecret(const std::string& path, const GuestSecret& secret, Log& log);

/// The value of the cookie `name` in a "Set-Cookie" header value; nothing when
/// the header sets another cookie.
std::optional<std::string> SetCookieValue(std::string_view header, std::string_view name);

/// True for 64 lowercase hexadecimal digits, the form of a secret.
bool IsGuestSecret(std::string_view text);

}  // namespace pool
