#pragma once
// Server settings: a config file of "key = value" lines ("#" starts a comment),
// then environment variables, which win over the file.
//
//   key            environment              meaning
//   host           POOLSERVER_HOST          address to listen on (127.0.0.1)
//   port           POOLSERVER_PORT          port; 0 picks a free one (8080)
//   data_dir       POOLSERVER_DATA_DIR      folder of the database, avatars, promotion files and the mail outbox
//   master_key     POOL_MASTER_KEY          the signing master key shared with the game (required)
//   tls_cert       POOLSERVER_TLS_CERT      PEM certificate; with tls_key the server speaks HTTPS
//   tls_key        POOLSERVER_TLS_KEY       PEM private key
//   threads        POOLSERVER_THREADS       worker threads that serve requests once they have arrived whole (256)
//   pbkdf2_iterations  POOLSERVER_PBKDF2_ITERATIONS  password hash cost (200000)

#include <map>
#include <optional>
#include <string>

namespace pool::poolserver {

struct Settings {
  std::string host = "127.0.0.1";
  int port = 8080;
  std::string data_dir = "poolserver-data";
  std::string master_key;
  std::string tls_cert;
  std::string tls_key;
  int threads = 256;
  int pbkdf2_iterations = 200000;
};

/// Parses config text into key/value pairs; a line that is neither empty, a comment
/// nor "key = value" gives an error naming its line number.
std::optional<std::map<std::string, std::string>> ParseConfigText(const std::string& text, std::string* error);

/// Applies pairs to settings; bad numbers give an error. Keys the server does not
/// know are left alone: the game reads its own keys from the same file.
bool ApplySettings(const std::map<std::string, std::string>& pairs, Settings* settings, std::string* error);

/// Reads the file (when the path is not empty), then the environment, then checks
/// that the result is usable (a master key of 8 ASCII characters or more, a port
/// in range, both or neither TLS files).
std::optional<Settings> LoadSettings(const std::string& config_path, std::string* error);

}  // namespace pool::poolserver
