#include "engine/net/digest.h"
#include "server/account_form.h"

namespace pool {

// The bytes hashed are the password's UTF-8 bytes as typed. An ASCII password
// hashes exactly as it always did; other characters keep their own bytes, so
// two passwords that differ only outside ASCII no longer share one hash.
std::string KT_Methods::Hash(std::string_view password) { return net::Sha512HexUpper(password); }

}  // namespace pool
