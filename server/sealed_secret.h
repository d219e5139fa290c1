#pragma once
// Secrets at rest (the remembered password): sealed with AES-256-GCM under a
// per-install key kept in a file that only its owner may read. A sealed text is
// useless without that file, and any change to it is detected on opening.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/log.h"

namespace pool {

class InstallKey {
 public:
  /// Reads the key file at `path`, first making it (32 random bytes, mode 0600)
  /// when it does not exist. A file that others may read is narrowed to 0600; a
  /// file of the wrong size or kind gives no key, logged.
  static std::optional<InstallKey> LoadOrCreate(const std::string& path, Log& log);

  /// A key from its bytes (tests; a key moved between processes).
  explicit InstallKey(const std::array<unsigned char, 32>& bytes) : key_(bytes) {}
  InstallKey(const InstallKey&) = default;
  InstallKey& operator=(const InstallKey&) = default;
  ~InstallKey();

  /// The sealed text of `plain`: "gcm1:" and the Base64 of nonce, cipher text and
  /// tag. `label` (the preference key) is bound in, so a sealed value cannot be
  /// moved to another key.
  std::string Seal(std::string_view plain, std::string_view label) const;
  /// The plain text of a sealed text; empty when it was not sealed under this
  /// key and label or has been changed.
  std::optional<std::string> Open(std::string_view sealed, std::string_view label) const;

  /// True when the text has the sealed form (it may still fail to open).
  static bool LooksSealed(std::string_view text);

 private:
  std::array<unsigned char, 32> key_;
};

}  // namespace pool
