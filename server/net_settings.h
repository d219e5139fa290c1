#pragma once
// Where the game server is and the signing master key: from a config file of
// "key = value" lines ("#" starts a comment; the file may be shared with the
// game server, whose keys are ignored here), then environment variables, which
// win. Never in the code, never in the log.
//
//   key            environment          meaning
//   server_scheme  POOL_SERVER_SCHEME   "https" (default), or "http" for a loopback host only
//   server_host    POOL_SERVER_HOST     host name or address of the game server (required)
//   server_port    POOL_SERVER_PORT     port; 0 (default) is the scheme's own
//   master_key     POOL_MASTER_KEY      signing master key shared with the server (required,
//                                       8 or more printable ASCII characters)
//   ca_file        POOL_CA_FILE         PEM certificates to trust instead of the system's
//   web_root       POOL_WEB_ROOT        where the promotion files are ("/json/..." below it);
//                                       the server root by default
//   time_url       POOL_TIME_URL        address whose reply "date" header is network time;
//                                       the server root by default
//   game_app_id    POOL_GAME_APP_ID     the game's own application identifier; an app with
//                                       another identifier reads sibling_promotion_file
//   sibling_promotion_file  POOL_SIBLING_PROMOTION_FILE  that file's name below "/json/"
// web_root and time_url follow server_scheme's rule: https, or http for loopback only.
//   room_host      POOL_ROOM_HOST       host of the room service (roomserver); empty: no online play
//   room_port      POOL_ROOM_PORT       its port (required with room_host)

#include <functional>
#include <optional>
#include <string>

namespace pool {

class Log;

struct NetSettings {
  std::string scheme = "https";
  std::string host;
  int port = 0;
  std::string masterKey;
  std::string caFile;
  /// The promotion files' root, ending in "/"; empty: root().
  std::string webRoot;
  /// The network-time address; empty: root().
  std::string timeUrl;
  /// The game's application identifier; empty: the running app's own.
  std::string gameAppId;
  /// The sibling app's promotion file name.
  std::string siblingPromotionFile = "promotion_1.json";
  /// Where the room service listens; roomHost empty when none is set.
  std::string roomHost;
  int roomPort = 0;

  /// The server root: scheme "://" host [":" port] "/"; the account scripts live here.
  std::string root() const;
  /// The API base path: root + "Corvello/index.php/myapp/".
  std::string urlbase() const;
  /// The older bracket API: root + "Corvello/index.php/tournamentapp/".
  std::string t_urlbase() const;
  /// webRoot, or root() when it is not set.
  std::string promotionRoot() const;
  /// timeUrl, or root() when it is not set.
  std::string timeAddress() const;
};

/// Reads the settings from `configPath` (skipped when empty) and the
/// environment (`getenv`, the process's by default). A bad or missing value is
/// logged and gives nothing. The master key is protected in `log` at once.
std::optional<NetSettings> LoadNetSettings(const std::string& configPath, Log& log,
                                           const std::function<const char*(const char*)>& getenv = {});

}  // namespace pool
