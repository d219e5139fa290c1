#pragma once
// The promotion loader: one object for the run, made in the first scene and
// kept across scenes. At start it asks for the promotion file, the
// cross-promotion file and network time (the time host's "date" header), all
// without blocking and each with a time limit. It keeps this device's offers
// with their seconds left, hands the store versions to the version gate, and
// downloads the offers' pictures; the offers' clocks run once every picture
// has arrived. Other screens read it through GetLinksFromWeb::instance.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/promotions.h"
#include "core/math.h"
#include "core/rgba_picture.h"
#include "engine/component.h"
#include "engine/net/http.h"

namespace pool {

/// A downloaded offer picture as a sprite: the picture's bytes (PNG as the
/// host sent it) framed whole, pivot in the centre, and its decoded pixels,
/// which the window draws under the sprite's own name. A failed download
/// gives the client's placeholder: no bytes, 8 by 8, nothing to draw.
struct PromotionSprite {
  std::vector<uint8_t> picture;
  int x = 0, y = 0, width = 0, height = 0;
  Vec2 pivot{0.5f, 0.5f};
  bool placeholder = false;
  /// The decoded picture; null for the placeholder and for bytes that do not decode.
  std::shared_ptr<const RgbaPicture> pixels;
  /// The name the window knows the picture by ("promotion/big/0"); unique in the run.
  std::string spriteName;
};

/// The sprite names of the offers' pictures begin with this.
inline constexpr std::string_view kOfferPicturePrefix = "promotion/";
/// Limits on an offer picture that is decoded for the window.
inline constexpr size_t kMaxOfferPictureBytes = 4 * 1024 * 1024;
inline constexpr int kMaxOfferPictureSide = 2048;

/// A received picture: its bytes and size in pixels.
struct PromotionPicture {
  std::vector<uint8_t> bytes;
  int width = 0, height = 0;
  /// What the client hands over for a failed download (8 by 8, no bytes).
  static PromotionPicture Placeholder() { return {{}, 8, 8}; }
  /// The reply's PNG, or the placeholder when the download failed or is no PNG.
  static PromotionPicture FromReply(const net::HttpTransfer& reply);
};

/// The transport the promotion loader uses; null: an HTTP client of its own.
struct PromotionNet {
  net::HttpTransport* transport = nullptr;
};

class GetLinksFromWeb : public Component {
 public:
  /// Class-wide state of the device.
  struct Statics {
    GetLinksFromWeb* instance = nullptr;  ///< the live loader
  };
  static GetLinksFromWeb* instance(Engine& engine);

  /// Engine seconds a file or the time may take before it counts as failed.
  static constexpr float kRequestSeconds = 5.0f;

  /// The loader's own record: the promotion file's scalars and this device's offers.
  Promotions _promotions;
  /// The cross-promotion record; the initial one until its file is read.
  Vantreal vantreal;
  /// The promotion file's address for the game itself, and for a sibling app.
  std::string Corvello_URL;
  std::string Dunmarra_URL;
  /// Network time read at start (the device clock when it could not be read).
  WallTime nowTime{};
  /// The network time has been settled (read, failed or timed out).
  bool timeKnown = false;
  /// Product ids of the offers bought in this run.
  std::vector<std::string> purchasedOffers;
  /// The promotion record has been applied in this run.
  bool used = false;
  /// Every offer picture has arrived.
  bool hasLoaded = false;
  /// Pictures expected, and pictures arrived.
  int32_t count = 0;
  int32_t CountToCheck = 0;
  bool downloadedBigPromotionImages = false;
  bool donwloadedSmallPromotionImages = false;
  /// Entry i of these, of _promotions.promotionLinks and of timeLeftForOffer
  /// describe the same offer; whoever removes one removes all four together.
  std::vector<PromotionSprite> loadedTextureBig;
  std::vector<PromotionSprite> loadedTextureSmall;
  /// Seconds left of each offer; 0 for untimed ones.
  std::vector<float> timeLeftForOffer;

  /// Network time from the time host's reply: its "date" header read as UTC;
  /// `deviceNow` when there is no reply, it failed, or the header is missing
  /// or does not read.
  static WallTime GetNetTime(const net::HttpTransfer* reply, WallTime deviceNow);
  /// A sprite over the whole picture, pivot in the centre, its pixels decoded
  /// within the offer picture limits.
  static PromotionSprite CreateSprite(const PromotionPicture& tex);
  /// Applies a promotion record: the scalars, then (once per run, for an
  /// "android" file) this device's offers and the versions to the gate.
  void GetPerticularPromo(const Promotions& promo);

  /// A key of a hardware keyboard; in debug builds F writes the record to the log.
  void OnKeyDown(int keyCode);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnRemove() override;

 private:
  std::shared_ptr<const net::HttpTransfer> Get(const std::string& url);
  Routine PromotionFile();
  Routine CrossPromotionFile();
  Routine NetTime();
  Routine Pictures(bool big);
  /// Waits until the transfer (kept alive by the caller) ends or kRequestSeconds of engine time pass.
  Routine Finish(const net::HttpTransfer* transfer);
  void StartFallback(const std::string& why);
  void CheckLoaded();

  std::unique_ptr<net::HttpClient> ownClient_;
  net::HttpTransport* transport_ = nullptr;
  std::string jsonRoot_;  // "<web root>json/", empty without settings
  bool original_ = false;
};

}  // namespace pool
