#pragma once
// Stores the local player's four prize-wheel flags on the game server: one form
// post, nothing read back, no retry. The wheel screens and the purchase code set
// or clear a flag on the profile and then post all four.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/net/http.h"

namespace pool {

class Log;
struct NetSettings;

/// Path of the wheel-flag post under the server root (no "index.php/" in it).
inline constexpr std::string_view kPutSpinPath = "Corvello/myapp/PutSpin";

class SpinUpload {
 public:
  /// Posts "userId", "spin1" .. "spin4" (1 or 0), in that order, then
  /// "chksum" when one is given: the request signature over SignedText.
  /// A store purchase's spin also posts "txn" (the purchase's transaction id)
  /// and "grant" (the grant's number in it), so that the server makes it once.
  void Start(net::HttpTransport& http, const NetSettings& settings, int32_t id, bool spin1, bool spin2, bool spin3,
             bool spin4, std::string_view chksum = {}, std::string_view txn = {}, int grant = 0);
  /// The signed text of the four flags: "spin1=1&spin2=0&spin3=0&spin4=1".
  static std::string SignedText(bool spin1, bool spin2, bool spin3, bool spin4);
  /// True once the post has ended; the first such call logs the outcome.
  bool Poll(Log& log);
  /// The post has ended with the server's acceptance.
  bool ok() const { return transfer_ && transfer_->finished() && transfer_->ok(); }
  /// The flags the server holds after a store purchase's post (its answer, when
  /// well formed): spin1 .. spin4.
  std::optional<std::array<bool, 4>> StoredFlags() const;

 private:
  std::shared_ptr<const net::HttpTransfer> transfer_;
  bool reported_ = false;
};

}  // namespace pool
