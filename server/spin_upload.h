#pragma once
// Stores the local player's four prize-wheel flags on the game server: one form
// post, nothing read back, no retry. The wheel screens and the purchase code set
// or clear a flag on the profile and then post all four.

#include <cstdint>
#include <memory>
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
  void Start(net::HttpTransport& http, const NetSettings& settings, int32_t id, bool spin1, bool spin2, bool spin3,
             bool spin4, std::string_view chksum = {});
  /// The signed text of the four flags: "spin1=1&spin2=0&spin3=0&spin4=1".
  static std::string SignedText(bool spin1, bool spin2, bool spin3, bool spin4);
  /// True once the post has ended; the first such call logs the outcome.
  bool Poll(Log& log);
  /// The post has ended with the server's acceptance.
  bool ok() const { return transfer_ && transfer_->finished() && transfer_->ok(); }

 private:
  std::shared_ptr<const net::HttpTransfer> transfer_;
  bool reported_ = false;
};

}  // namespace pool
