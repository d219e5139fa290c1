/*
 * Posts four wheel flags as a form and follows the transfer until it ends. Start keeps the
 * transfer, Poll reports its end and logs once, and StoredFlags reads the flags back from an
 * accepted answer. SignedText gives the one text form that answer is checked against.
 */
#include "server/spin_upload.h"

#include <string>
#include <utility>

#include "core/log.h"
#include "server/net_settings.h"

namespace pool {

std::string SpinUpload::SignedText(bool spin1, bool spin2, bool spin3, bool spin4) {
  auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
  return "spin1=" + flag(spin1) + "&spin2=" + flag(spin2) + "&spin3=" + flag(spin3) + "&spin4=" + flag(spin4);
}

void SpinUpload::Start(net::HttpTransport& http, const NetSettings& settings, int32_t id, bool spin1, bool spin2,
                       bool spin3, bool spin4, std::string_view chksum, std::string_view txn, int grant) {
  auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
  net::HttpRequest request;
  request.url = settings.root() + std::string(kPutSpinPath);
  request.method = net::HttpMethod::PostForm;
  request.fields = {{"userId", std::to_string(id)}, {"spin1", flag(spin1)}, {"spin2", flag(spin2)},
                    {"spin3", flag(spin3)},         {"spin4", flag(spin4)}};
  if (!chksum.empty()) request.fields.push_back({"chksum", std::string(chksum)});
  // A grant number means something only within its transaction, so without txn neither field is
  // sent.
  if (!txn.empty()) {
    request.fields.push_back({"txn", std::string(txn)});
    request.fields.push_back({"grant", std::to_string(grant)});
  }
  transfer_ = http.Start(std::move(request));
  // Cleared so that a reused object logs the new post's outcome too.
  reported_ = false;
}

std::optional<std::array<bool, 4>> SpinUpload::StoredFlags() const {
  if (!ok()) return std::nullopt;
  const std::string& body = transfer_->body;
  // Exactly the signed text of four flags: "spin1=d&spin2=d&spin3=d&spin4=d".
  if (body.size() != 31) return std::nullopt;
  std::array<bool, 4> flags{};
  // "spin1=" is 6 characters and each further flag lies 8 on, so the digits are at 6, 14, 22 and
  // 30.
  for (size_t i = 0; i < 4; ++i) flags[i] = body[6 + i * 8] == '1';
  // Rebuilding the text checks every other character: a digit 2 reads as false, is rebuilt as 0
  // and no longer matches.
  if (body != SignedText(flags[0], flags[1], flags[2], flags[3])) return std::nullopt;
  return flags;
}

bool SpinUpload::Poll(Log& log) {
  if (!transfer_ || !transfer_->finished()) return false;
  if (!reported_) {
    reported_ = true;
    if (transfer_->ok())
      log.Info("Form upload complete!");
    else
      log.Warning(transfer_->ErrorText());
  }
  return true;
}

}  // namespace pool
