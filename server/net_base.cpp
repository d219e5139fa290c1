/*
 * Sends requests as GET addresses and brings each reply back to the request object that asked for
 * it. SendMsg builds the address and files the request under it in analysisDict, SendProtocol
 * starts the transfer, and RecvMsg, meant to run once a frame, matches finished transfers by that
 * address and calls Analysis or Failure. The address is therefore both what goes over the wire and
 * the key that detects duplicates. Net adds a timer that sends a presence report through the same
 * road.
 */
#include "server/net_base.h"

#include "core/log.h"
#include "engine/net/digest.h"

namespace pool {

// Leaves letters, digits and "-_.~" alone and writes every other byte as % and two hex digits: '@'
// is 0x40 and gives "%40". UTF-8 text is encoded byte by byte.
std::string EncodeQueryValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  // Unsigned, because a negative char would make the shift below index outside kHex.
  for (unsigned char c : value) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '_' || c == '.' || c == '~';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

void NetIO::AddParam(std::string_view item) {
  if (!msg.empty()) msg += '&';
  // Splits at the first '=' and encodes just what follows, so "a=b=c" becomes "a=b%3Dc". An item
  // without '=' is added as it stands.
  std::size_t eq = item.find('=');
  if (eq == std::string_view::npos) {
    msg += item;
    return;
  }
  msg += item.substr(0, eq + 1);
  msg += EncodeQueryValue(item.substr(eq + 1));
}

void NetDataAnalysisBase::BindJson(JsonFields& f) {
  f("flag", flag);
  f("reason", reason);
  f("sec", sec);
  f.ReadOnly("url");
  f.ReadOnly("allparams");
  f.ReadOnly("urlbase");
  f.ReadOnly("t_urlbase");
}

void Protocol_Base::Update(Log& log) {
  // A result is set once; after that, further calls change nothing and the error is logged a
  // single time.
  if (resultCode != ResultCodeType::None || !www || !www->finished()) return;
  if (www->ok()) {
    resultCode = ResultCodeType::Success;
    resultValue = www->body;
  } else {
    resultCode = ResultCodeType::Server_Connect_Error;
    log.Error("server error: " + www->ErrorText());
  }
}

// Gives "url?params&chksum=...&userId=17", or "url?userId=17" without parameters. The checksum
// covers the parameters in their encoded form and order, not the user id, so it must be computed
// before that is appended.
std::string BuildAddress(const NetDataAnalysisBase& request, const NetSettings& settings,
                         std::string_view launchKey, int32_t userId) {
  NetIO sending(request.url(settings));
  for (const auto& item : request.allparams()) sending.AddParam(item);
  std::string address = sending.url;
  if (sending.msg.empty()) {
    address += "?userId=";
  } else {
    address += '?';
    address += sending.msg;
    if (request.sec) {
      address += "&chksum=";
      address += net::QueryChecksum(launchKey, sending.msg);
    }
    address += "&userId=";
  }
  address += std::to_string(userId);
  return address;
}

// The arguments are moved into members first, so the launch key is computed from settings_ and
// instanceID_. Both must stay declared before launchKey_ in the class.
NetBase::NetBase(net::HttpTransport& transport, NetSettings settings, std::string instanceID, Log& log)
    : log_(log),
      transport_(transport),
      settings_(std::move(settings)),
      instanceID_(std::move(instanceID)),
      launchKey_(net::LaunchKey(settings_.masterKey, instanceID_)) {
  log_.Protect(settings_.masterKey);
}

void NetBase::SendMsg(std::unique_ptr<NetDataAnalysisBase> request) {
  if (!request) return;
  if (showLoading) showLoading(true);
  std::string address = BuildAddress(*request, settings_, launchKey_, userId ? userId() : 0);
  // The address includes parameters and user id, so just an identical request still in flight
  // counts as a duplicate; the same endpoint with other values goes out.
  if (analysisDict.count(address) != 0) {
    // Two rewards are two credits: a crediting copy waits for the first to finish.
    if (request->queuesDuplicates()) queued_[address].push_back(std::move(request));
    return;
  }
  // Taken before the move on the next line empties `request`.
  std::string className = request->url(settings_);
  analysisDict.emplace(address, std::move(request));
  SendProtocol(address, className);
}

void NetBase::SendProtocol(const std::string& fullAddress, const std::string& className) {
  auto protocol = std::make_unique<Protocol_Base>();
  net::HttpRequest get;
  get.url = fullAddress;
  protocol->www = transport_.Start(std::move(get));
  if (!protocol->www) {
    log_.Error("GameState entity is null : " + className);
    // Without this the address would count as in flight for good and block later sends of the same
    // request.
    analysisDict.erase(fullAddress);
    return;
  }
  protocol->url = fullAddress;
  protocol->className = className;
  protocolList.push_back(std::move(protocol));
}

std::string NetBase::Sign(std::string_view text) const { return net::QueryChecksum(launchKey_, text); }

void NetBase::RecvMsg() {
  transport_.Poll();
  // Newest first. A request sent from a handler lands behind the visited range
  // and is first polled in the next frame.
  for (std::size_t i = protocolList.size(); i-- > 0;) {
    protocolList[i]->Update(log_);
    if (protocolList[i]->resultCode == ResultCodeType::None) continue;

    // The transfer leaves the list before anything runs, so a reply that fails
    // to fill cannot hold it there.
    res = std::move(protocolList[i]);
    protocolList.erase(protocolList.begin() + static_cast<std::ptrdiff_t>(i));
    nio.emplace(res->url, res->resultValue, &log_);

    auto entry = analysisDict.find(res->url);
    if (entry != analysisDict.end()) {
      std::unique_ptr<NetDataAnalysisBase> request = std::move(entry->second);
      // Removed before the handler runs, so with no copy waiting the handler can send the same
      // address again without it being taken for a duplicate.
      analysisDict.erase(entry);
      // The waiting copy starts whether the first one succeeded or failed, and before the first
      // one's handler runs. It reuses the address as the key, since that is what it was queued
      // under.
      if (auto waiting = queued_.find(res->url); waiting != queued_.end()) {
        std::unique_ptr<NetDataAnalysisBase> next = std::move(waiting->second.front());
        waiting->second.pop_front();
        // Keeps the rule that a queue in the map has at least one entry, which front() above
        // depends on.
        if (waiting->second.empty()) queued_.erase(waiting);
        std::string className = next->url(settings_);
        analysisDict.emplace(res->url, std::move(next));
        SendProtocol(res->url, className);
      }
      if (res->resultCode == ResultCodeType::Success) {
        request->Analysis(*nio);
      } else {
        request->Failure();
      }
    }
    if (showLoading) showLoading(false);
  }
}

// Starts the count from zero, so the first report goes out one full period later and not at once.
// Calling it again replaces the report maker and restarts the wait.
void Net::StartOnlineStatus(std::function<std::unique_ptr<NetDataAnalysisBase>()> makeReport) {
  makeReport_ = std::move(makeReport);
  sinceReport_ = 0;
}

void Net::StopOnlineStatus() {
  makeReport_ = nullptr;
  sinceReport_ = 0;
}

void Net::Update(double dt) {
  if (!makeReport_) return;
  sinceReport_ += dt;
  // A small tolerance: 400 frames of 0.02 s must make exactly 8 s.
  while (makeReport_ && sinceReport_ + 1e-9 >= kOnlineStatusPeriod) {
    // Subtracting keeps the remainder: with a period of 8 s, a frame of 20 s runs the loop twice
    // and carries 4 s over.
    sinceReport_ -= kOnlineStatusPeriod;
    SendMsg(makeReport_());
  }
}

}  // namespace pool
