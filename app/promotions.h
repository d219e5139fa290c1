#pragma once
// The game's remote configuration as plain records: the promotion file (store
// versions, offer-wall switches, offers and packs), the cross-promotion file,
// and the two date formats they meet (an offer's end date, the time host's
// "date" header). Reading checks every value: a file that is not the record
// it should be is refused whole, with the reason.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pool {

/// One offer or pack of the promotion file. Scalars arrive as JSON strings,
/// numbers included; a missing one is empty, a missing list is empty.
struct PromotionLinks {
  std::string inAppPurchaseId;
  std::string coinsToGive;
  std::string cashToGive;
  std::vector<std::string> cues;
  std::vector<std::string> tableColor;
  std::vector<std::string> tableFrame;
  std::vector<std::string> tablePattern;
  std::vector<std::string> avatar;
  /// Each "kind-count" (kind a BOOST_TYPE value 0..3).
  std::vector<std::string> boosts;
  /// "1" offered; anything else not.
  std::string status;
  std::string imageURLSmall;
  std::string imageURLBig;
  /// "dd/MM/yyyy HH:mm:ss", device-local, for timed offers.
  std::string endDate;
  std::string timePostion;
  std::string buttonPosition;
  /// "1": timed by endDate.
  std::string useTime;
  std::string osName;
  std::string offerPrise;
};

/// The promotion file.
struct Promotions {
  std::string system;
  std::string versionsIOS;
  std::string versionAndroid;
  std::string forceUpdateIOS;
  std::string forceUpdateAndroid;
  std::string offerWall;
  std::string ios_OfferWall;
  std::vector<PromotionLinks> promotionLinks;
};

/// The cross-promotion file: another game of the same maker.
struct Vantreal {
  /// Above 0 shows the lobby's download button.
  int32_t Downloadbutton = 0;
  std::string ANDLink;
  std::string IOSLink;
};

/// Reads a promotion file. Nothing (and `why`) when the text is not a JSON
/// object or a field has the wrong kind of value; unknown keys are ignored.
std::optional<Promotions> ParsePromotions(std::string_view text, std::string* why = nullptr);
/// Reads a cross-promotion file, as ParsePromotions does.
std::optional<Vantreal> ParseVantreal(std::string_view text, std::string* why = nullptr);
/// The record as JSON text, every field in order (the debug log's dump).
std::string PromotionsJson(const Promotions& promo);

/// An instant on the wall clock.
using WallTime = std::chrono::system_clock::time_point;

/// An offer's end date "dd/MM/yyyy HH:mm:ss" (two-digit day, month, hour,
/// minute, second, four-digit year, exactly these separators) read as
/// device-local time; nothing when the text is not such a date.
std::optional<WallTime> ParseOfferDate(std::string_view text);
/// An HTTP "date" header "ddd, dd MMM yyyy HH:mm:ss GMT" (English day and month
/// names, the day name matching the date), as UTC; nothing otherwise.
std::optional<WallTime> ParseHttpDate(std::string_view text);

/// One offer kept for this device, with its seconds left (0 when untimed).
struct KeptOffer {
  PromotionLinks offer;
  float secondsLeft = 0;
};

/// The offers this device sells, in file order: those for "android" with
/// status "1"; untimed ones with 0 seconds left, timed ones while their end
/// date (against `now`) lies ahead. An end date that does not read drops its offer.
std::vector<KeptOffer> FilterOffers(const std::vector<PromotionLinks>& offers, WallTime now);

/// The version gate's force value: exactly "1" forces the update; any other
/// text (also a number that is not 1, or none) makes it optional.
int32_t ForceValue(std::string_view text);

}  // namespace pool
