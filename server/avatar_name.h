#pragma once
// Avatar names that arrive from another device reach file names and download
// addresses; only the catalogue's built-in names ("0" to "40"), the two
// practice avatars ("-1", "-2") and uploaded pictures ("avatar_" and digits)
// pass, and what passes is still URL-encoded where it goes into an address.

#include <string>
#include <string_view>

namespace pool {

/// True for "0".."40", "-1", "-2" and "avatar_" followed by one to 20 digits.
bool IsSafeAvatarName(std::string_view name);

/// An uploaded picture's name (shown from its downloaded file, not the catalogue).
inline bool IsCustomAvatarName(std::string_view name) { return name.find("avatar") != std::string_view::npos; }

/// `text` with every byte but letters, digits and "-_.~" as %XX.
std::string UrlEncode(std::string_view text);

/// The download address of a safe avatar name under `root` (the server's root
/// with its trailing "/"): root + "download.php?avatar=" + name + ".png". Empty
/// for a name that is not safe.
std::string AvatarDownloadAddress(std::string_view root, std::string_view name);

}  // namespace pool
