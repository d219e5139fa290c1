/*
 * Fetches JSON files and pictures over HTTP in coroutines that run on engine frames, and turns the
 * replies into offers with running clocks. OnCreate settles the instance, the transport and the
 * addresses; OnFirstFrame then starts three routines, and OnFrame polls the transport they wait
 * on. PromotionFile holds its reply until NetTime sets timeKnown, then GetPerticularPromo fills
 * the offer list, passes versions to the gate and starts one Pictures routine per size. Those two
 * share count and CountToCheck; when they meet, CheckLoaded sets hasLoaded and the clocks run. An
 * unusable promotion file goes to StartFallback instead.
 */
#include "app/get_links_from_web.h"

#include "app/build_settings.h"
#include "app/debug_script.h"
#include "app/remote_config_pool.h"
#include "engine/engine.h"
#include "server/net_settings.h"
#include "social/avatar_picture.h"

namespace pool {

namespace {

// The log keeps replies short: a wrong file can be large.
std::string Shortened(const std::string& text) {
  // The limit counts bytes: a reply of 2001 bytes becomes its first 2000 plus the three dots.
  constexpr size_t kMax = 2000;
  return text.size() <= kMax ? text : text.substr(0, kMax) + "...";
}

// The caller must make sure that at + 3 lies inside the string. Each byte passes through unsigned
// char because plain char may be signed, and a byte of 0x80 or more would then fill the higher
// bits with ones. Bytes 00 00 01 2C give 256 + 44 = 300.
uint32_t BigEndian32(const std::string& b, size_t at) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

// Only web addresses are fetched; anything else counts as a failed download.
bool IsWebAddress(const std::string& url) { return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0; }

}  // namespace

// ---- Pictures ----------------------------------------------------------------------

PromotionPicture PromotionPicture::FromReply(const net::HttpTransfer& reply) {
  // A PNG: the signature, then the IHDR chunk with width and height.
  static const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
  const std::string& b = reply.body;
  // The 24 bytes cover all that is read here: signature at 0 to 7, chunk type at 12 to 15, width
  // at 16 to 19, height at 20 to 23. The size test comes first because compare throws when its
  // position is past the end of the string.
  if (!reply.ok() || b.size() < 24 || b.compare(0, 8, kSignature) != 0 || b.compare(12, 4, "IHDR") != 0)
    return Placeholder();
  const uint32_t w = BigEndian32(b, 16), h = BigEndian32(b, 20);
  constexpr uint32_t kMaxSide = 1u << 14;
  // Sides from 1 to 16384 pass. The test is made on the unsigned values, so the casts to int below
  // cannot give a negative side.
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return Placeholder();
  return {std::vector<uint8_t>(b.begin(), b.end()), static_cast<int>(w), static_cast<int>(h)};
}

// The result has one of three forms: no bytes make a placeholder; bytes that decode bring pixels;
// bytes that do not decode within the limits keep their stated size but leave pixels null.
// Pictures warns about the third.
PromotionSprite GetLinksFromWeb::CreateSprite(const PromotionPicture& tex) {
  PromotionSprite s;
  s.picture = tex.bytes;
  s.width = tex.width;
  s.height = tex.height;
  s.placeholder = tex.bytes.empty();
  if (!s.placeholder) {
    // The view borrows the bytes without copying them; tex outlives the decoding, so the view
    // stays valid for it.
    const std::string_view bytes(reinterpret_cast<const char*>(tex.bytes.data()), tex.bytes.size());
    if (std::optional<Picture> p = DecodePicture(bytes, kMaxOfferPictureBytes, kMaxOfferPictureSide)) {
      auto pixels = std::make_shared<RgbaPicture>();
      pixels->width = p->width;
      pixels->height = p->height;
      pixels->rgba = std::move(p->rgba);
      // From here the pixels are reached through a pointer to const, so copies of the sprite share
      // one picture.
      s.pixels = std::move(pixels);
    }
  }
  return s;
}

// ---- Network time --------------------------------------------------------------------

WallTime GetLinksFromWeb::GetNetTime(const net::HttpTransfer* reply, WallTime deviceNow) {
  // Any answer of the host carries its clock, an error page's too.
  if (reply == nullptr || reply->state != net::TransferState::Done) return deviceNow;
  std::optional<std::string> date = reply->Header("date");
  if (!date) return deviceNow;
  // A date that does not parse is treated like a missing header.
  std::optional<WallTime> t = ParseHttpDate(*date);
  return t ? *t : deviceNow;
}

// ---- Life ----------------------------------------------------------------------------

GetLinksFromWeb* GetLinksFromWeb::instance(Engine& engine) { return engine.Context<Statics>().instance; }

void GetLinksFromWeb::OnCreate() {
  Statics& s = engine().Context<Statics>();
  // The first loader wins. A later one leaves before original_ and transport_ are set, so
  // OnFirstFrame would start no requests for it and OnFrame would have nothing to poll.
  if (s.instance != nullptr && s.instance != this) {
    engine().Remove(object());
    return;
  }
  s.instance = this;
  original_ = true;
  object().name = "GetLinksFromWeb";
  engine().KeepAcrossScenes(object());

  // A transport taken from PromotionNet is borrowed and must outlive the loader. Without one,
  // transport_ points into ownClient_, which this object owns.
  transport_ = engine().Context<PromotionNet>().transport;
  if (transport_ == nullptr) {
    ownClient_ = std::make_unique<net::HttpClient>();
    if (engine().HasContext<NetSettings>() && !engine().Context<NetSettings>().caFile.empty())
      ownClient_->SetCaFile(engine().Context<NetSettings>().caFile);
    transport_ = ownClient_.get();
  }
  // Without settings there is no host: the requests then fail at once and
  // the gate's fallback goes on.
  const NetSettings settings = engine().HasContext<NetSettings>() ? engine().Context<NetSettings>() : NetSettings{};
  jsonRoot_ = settings.host.empty() ? std::string() : settings.promotionRoot() + "json/";
  Corvello_URL = jsonRoot_.empty() ? std::string() : jsonRoot_ + "promotion_1.json";
  Dunmarra_URL = jsonRoot_.empty() ? std::string() : jsonRoot_ + settings.siblingPromotionFile;
}

void GetLinksFromWeb::OnRemove() {
  Statics& s = engine().Context<Statics>();
  // A duplicate that is removed must not unregister the first loader.
  if (s.instance == this) s.instance = nullptr;
}

void GetLinksFromWeb::OnFirstFrame() {
  if (!original_) return;
  // The routines run side by side. Whichever reply comes first, PromotionFile waits for timeKnown,
  // so the offers never depend on the order of arrival.
  StartRoutine(PromotionFile());
  StartRoutine(CrossPromotionFile());
  StartRoutine(NetTime());
}

void GetLinksFromWeb::OnFrame() {
  // Polling stands before the early return because the pictures that lead to hasLoaded come in
  // through this transport.
  if (transport_ != nullptr) transport_->Poll();
  if (!hasLoaded) return;
  const float dt = engine().clock().deltaTime();
  // Only positive entries count down, so untimed offers stay at 0. An entry of 0.01 with a step of
  // 0.02 becomes -0.01 and is set to 0 in the next frame.
  for (float& left : timeLeftForOffer) left = left > 0 ? left - dt : 0.0f;
}

std::shared_ptr<const net::HttpTransfer> GetLinksFromWeb::Get(const std::string& url) {
  net::HttpRequest request;
  request.url = url;
  request.timeoutSeconds = kRequestSeconds;
  // An empty address gives a transfer that has already failed, so callers handle it on the same
  // path as a failed download.
  if (url.empty()) {
    auto failed = std::make_shared<net::HttpTransfer>();
    failed->state = net::TransferState::Failed;
    failed->error = "no address (no game server settings)";
    return failed;
  }
  return transport_->Start(std::move(request));
}

// Returns in the same way after an answer and after a timeout, so each caller must ask finished()
// before it uses the reply.
Routine GetLinksFromWeb::Finish(const net::HttpTransfer* transfer) {
  // The caller keeps the transfer alive; the predicate captures plain values
  // only, as GCC 12 destroys an object captured by copy in a lambda handed to
  // co_await twice (a shared_ptr captured here lost its transfer early).
  const float deadline = engine().clock().time() + kRequestSeconds;
  co_await Until([this, transfer, deadline] { return transfer->finished() || engine().clock().time() >= deadline; });
}

// ---- The files -------------------------------------------------------------------------

Routine GetLinksFromWeb::NetTime() {
  const std::string url = engine().HasContext<NetSettings>() && !engine().Context<NetSettings>().host.empty()
                              ? engine().Context<NetSettings>().timeAddress()
                              : std::string();
  std::shared_ptr<const net::HttpTransfer> reply = Get(url);
  co_await Finish(reply.get());
  nowTime = GetNetTime(reply->finished() ? reply.get() : nullptr, std::chrono::system_clock::now());
  if (!reply->finished()) engine().log().Warning("network time: no answer in time; the device clock is used");
  // Set on every path, and only after nowTime has its value: PromotionFile waits for this flag
  // without a deadline of its own.
  timeKnown = true;
}

// Only logs and starts the gate's waiting routine; the caller decides itself whether to return or
// go on.
void GetLinksFromWeb::StartFallback(const std::string& why) {
  engine().log().Warning("promotion file: " + why + "; the version gate goes on after its wait");
  StartRoutine(RemoteConfigPool::WaitForShowPopup(&engine()));
}

Routine GetLinksFromWeb::PromotionFile() {
  const std::string gameId =
      engine().HasContext<NetSettings>() ? engine().Context<NetSettings>().gameAppId : std::string();
  // An empty gameAppId counts as the game itself; only an id that is set and differs from this
  // build's selects the sibling file.
  const bool ownApp = gameId.empty() || gameId == BuildSettings::Current().appId;
  std::shared_ptr<const net::HttpTransfer> reply = Get(ownApp ? Corvello_URL : Dunmarra_URL);
  co_await Finish(reply.get());
  // The unfinished case is dealt with first, since the lines below read the error, the body and
  // the status of the reply.
  if (!reply->finished()) {
    engine().log().Info("No Responce");
    StartFallback("no answer in time");
    co_return;
  }
  if (!reply->error.empty()) engine().log().Info("promotion file: " + reply->error);
  engine().log().Debug("promotion file: " + Shortened(reply->body));
  if (!reply->ok()) {
    engine().log().Info("No Responce");
    StartFallback(reply->ErrorText());
    co_return;
  }
  // The offers are measured against network time, so it must be in first.
  co_await Until([this] { return timeKnown; });
  std::string why;
  std::optional<Promotions> promo = ParsePromotions(reply->body, &why);
  if (!promo) {
    StartFallback("not a promotion record (" + why + ")");
    co_return;
  }
  if constexpr (DebugAids::kEnabled) engine().log().Info("promotion record: " + PromotionsJson(*promo));
  GetPerticularPromo(*promo);
}

// The scalars are copied on each call, the rest runs once. A record without "android" returns
// before used is set, so a later record can still bring its offers.
void GetLinksFromWeb::GetPerticularPromo(const Promotions& promo) {
  _promotions.system = promo.system;
  _promotions.forceUpdateAndroid = promo.forceUpdateAndroid;
  _promotions.forceUpdateIOS = promo.forceUpdateIOS;
  _promotions.versionAndroid = promo.versionAndroid;
  _promotions.versionsIOS = promo.versionsIOS;
  _promotions.offerWall = promo.offerWall;
  _promotions.ios_OfferWall = promo.ios_OfferWall;
  if (used) return;
  if (promo.system.find("android") == std::string::npos) {
    StartFallback("it serves no android build");
    return;
  }
  // The two lists grow together, which keeps offer i and its seconds at the same index. With
  // nowTime at 12:00:00, an offer ending at 13:00:00 that day enters with 3600 seconds.
  for (KeptOffer& kept : FilterOffers(promo.promotionLinks, nowTime)) {
    _promotions.promotionLinks.push_back(std::move(kept.offer));
    timeLeftForOffer.push_back(kept.secondsLeft);
  }
  used = true;
  // A missing version affects only the gate: the offers are kept and their pictures are still
  // loaded.
  if (_promotions.versionAndroid.empty()) {
    StartFallback("it holds no android version");
  } else if (RemoteConfigPool* gate = engine().FindComponent<RemoteConfigPool>()) {
    gate->GetVersion(_promotions.versionAndroid, _promotions.forceUpdateAndroid, _promotions.versionsIOS,
                     _promotions.forceUpdateIOS);
  } else {
    engine().log().Info("promotion file: the version gate has moved on; the versions are dropped");
  }
  StartRoutine(Pictures(true));
  StartRoutine(Pictures(false));
}

// Replaces vantreal only when the whole reply parses. No other routine waits for this one, so a
// failure is just logged.
Routine GetLinksFromWeb::CrossPromotionFile() {
  const std::string url = jsonRoot_.empty() ? std::string() : jsonRoot_ + "promotion_2.json";
  std::shared_ptr<const net::HttpTransfer> reply = Get(url);
  co_await Finish(reply.get());
  if (!reply->finished() || !reply->ok()) {
    engine().log().Info("cross-promotion file: " + (reply->finished() ? reply->ErrorText() : std::string("no answer")));
    co_return;
  }
  engine().log().Debug("cross-promotion file: " + Shortened(reply->body));
  std::string why;
  if (std::optional<Vantreal> v = ParseVantreal(reply->body, &why)) {
    vantreal = *v;
  } else {
    engine().log().Warning("cross-promotion file: not a record (" + why + "); the initial one stays");
  }
}

// ---- Offer pictures ----------------------------------------------------------------------

Routine GetLinksFromWeb::Pictures(bool big) {
  if (!hasLoaded) co_await NextFrame();
  // The flag means that this size has begun and added its share to count, not that it is finished.
  // It also keeps a second run from adding the same offers again.
  bool& started = big ? downloadedBigPromotionImages : donwloadedSmallPromotionImages;
  if (started) co_return;
  started = true;
  count += static_cast<int32_t>(_promotions.promotionLinks.size());
  // A copy: an offer bought meanwhile must not move the list under the loop.
  const std::vector<PromotionLinks> offers = _promotions.promotionLinks;
  int32_t n = 0;
  for (const PromotionLinks& offer : offers) {
    const std::string& url = big ? offer.imageURLBig : offer.imageURLSmall;
    // Stays in place for an address that is not fetched and for a timeout. Each offer thus adds
    // exactly one sprite, and the picture lists stay in step with the offers.
    PromotionPicture picture = PromotionPicture::Placeholder();
    if (IsWebAddress(url)) {
      // The next picture is asked for only after this one has ended or timed out: three silent
      // addresses hold the clocks back for about 15 seconds.
      std::shared_ptr<const net::HttpTransfer> reply = Get(url);
      co_await Finish(reply.get());
      if (reply->finished()) picture = PromotionPicture::FromReply(*reply);
    }
    PromotionSprite sprite = CreateSprite(picture);
    // n grows for failed pictures too, so the number is the offer's index at loading: the third
    // offer's big picture is "promotion/big/2" even if the second failed.
    sprite.spriteName = std::string(kOfferPicturePrefix) + (big ? "big/" : "small/") + std::to_string(n++);
    if (!sprite.placeholder && !sprite.pixels)
      engine().log().Warning("promotion: the picture of " + offer.inAppPurchaseId + " does not decode; none is shown");
    (big ? loadedTextureBig : loadedTextureSmall).push_back(std::move(sprite));
    ++CountToCheck;
    CheckLoaded();
  }
  CheckLoaded();  // no offers: nothing to wait for
}

// With three offers, the big pictures alone could bring CountToCheck to 3 while count is still 3;
// the two flags keep that from starting the clocks.
void GetLinksFromWeb::CheckLoaded() {
  // Both lists must have added their share to `count` before it can be reached.
  if (downloadedBigPromotionImages && donwloadedSmallPromotionImages && CountToCheck >= count) hasLoaded = true;
}

// ---- Debug key -----------------------------------------------------------------------------

void GetLinksFromWeb::OnKeyDown(int keyCode) {
  if constexpr (DebugAids::kEnabled) {
    if (keyCode == 'f') engine().log().Info("promotions: " + PromotionsJson(_promotions));
  } else {
    (void)keyCode;
  }
}

}  // namespace pool
