/*
 * Converts offer data between JSON text and structs, and decides which offers are current. The
 * parsers check the document first, then fill a struct through small tables that pair a key with
 * its target; PromotionsJson goes the other way. FilterOffers takes the parsed offers and uses
 * ParseOfferDate to turn an end date into seconds left. Problems come back as an empty result or
 * false, with the reason in why if the caller passed one. The functions share no changing state,
 * so the order of calls is set just by the data each one needs.
 */
#include "app/promotions.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <ctime>

namespace pool {

namespace {

using json = nlohmann::json;

// A field of a record: the JSON key and where it goes.
struct TextField {
  const char* key;
  // Not owned: it points into the struct being filled, so a table of these must not outlive that
  // struct.
  std::string* to;
};
struct ListField {
  const char* key;
  std::vector<std::string>* to;
};

// Returns false so that a bool reader can report and leave in one statement; functions with an
// optional result call it and then return nullopt. why may be null.
bool Fail(std::string* why, std::string text) {
  if (why != nullptr) *why = std::move(text);
  return false;
}

// A missing or null key counts as success and leaves the target as it was. A value of another type
// fails, so the number 1 is refused where "1" is expected.
bool ReadText(const json& object, const TextField& f, std::string* why) {
  auto it = object.find(f.key);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string()) return Fail(why, std::string("\"") + f.key + "\" is not a text");
  *f.to = it->get<std::string>();
  return true;
}

// Appends as it goes, so a bad item leaves the earlier ones in the target. That does no harm
// because ParsePromotions discards the whole result on failure.
bool ReadList(const json& object, const ListField& f, std::string* why) {
  auto it = object.find(f.key);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_array()) return Fail(why, std::string("\"") + f.key + "\" is not a list");
  for (const json& item : *it) {
    if (!item.is_string()) return Fail(why, std::string("\"") + f.key + "\" holds something other than texts");
    f.to->push_back(item.get<std::string>());
  }
  return true;
}

std::optional<json> ParseObject(std::string_view text, std::string* why) {
  // The false turns exceptions off: bad input gives a discarded value, which has to be tested
  // before any other use.
  json j = json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) {
    Fail(why, "not JSON");
    return std::nullopt;
  }
  if (!j.is_object()) {
    Fail(why, "not a JSON object");
    return std::nullopt;
  }
  return j;
}

// Stops at the first field that fails, so why names that one. A new field needs an entry here and
// in OfferJson.
bool ReadOffer(const json& j, PromotionLinks& o, std::string* why) {
  if (!j.is_object()) return Fail(why, "an entry of \"promotionLinks\" is not an object");
  const TextField texts[] = {
      {"inAppPurchaseId", &o.inAppPurchaseId}, {"coinsToGive", &o.coinsToGive},   {"cashToGive", &o.cashToGive},
      {"status", &o.status},                   {"imageURLSmall", &o.imageURLSmall}, {"imageURLBig", &o.imageURLBig},
      {"endDate", &o.endDate},                 {"timePostion", &o.timePostion},   {"buttonPosition", &o.buttonPosition},
      {"useTime", &o.useTime},                 {"osName", &o.osName},             {"offerPrise", &o.offerPrise},
  };
  for (const TextField& f : texts)
    if (!ReadText(j, f, why)) return false;
  const ListField lists[] = {
      {"cues", &o.cues},     {"tableColor", &o.tableColor}, {"tableFrame", &o.tableFrame},
      {"tablePattern", &o.tablePattern}, {"avatar", &o.avatar}, {"boosts", &o.boosts},
  };
  for (const ListField& f : lists)
    if (!ReadList(j, f, why)) return false;
  return true;
}

// Uses the same keys as ReadOffer, spellings such as timePostion and offerPrise included, so the
// output can be read back. Changing a key in one place alone would lose the field without an
// error.
json OfferJson(const PromotionLinks& o) {
  return json{{"inAppPurchaseId", o.inAppPurchaseId}, {"coinsToGive", o.coinsToGive},
              {"cashToGive", o.cashToGive},           {"cues", o.cues},
              {"tableColor", o.tableColor},           {"tableFrame", o.tableFrame},
              {"tablePattern", o.tablePattern},       {"avatar", o.avatar},
              {"boosts", o.boosts},                   {"status", o.status},
              {"imageURLSmall", o.imageURLSmall},     {"imageURLBig", o.imageURLBig},
              {"endDate", o.endDate},                 {"timePostion", o.timePostion},
              {"buttonPosition", o.buttonPosition},   {"useTime", o.useTime},
              {"osName", o.osName},                   {"offerPrise", o.offerPrise}};
}

// Digits of text[at .. at + n) as a number; -1 when any is not a digit.
int Digits(std::string_view text, size_t at, size_t n) {
  // The caller must make sure that at + n lies within the text. Signs and spaces are refused too,
  // so "+5" gives -1.
  int value = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// 2024 and 2000 are leap years, 1900 is not.
bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month must already be 1 to 12, because it indexes the table.
  return month == 2 && IsLeap(year) ? 29 : kDays[static_cast<size_t>(month - 1)];
}

// Both date parsers fill this by position, so the order of the fields matters.
struct CalendarTime {
  int year, month, day, hour, minute, second;
};

// Also catches unreadable digits, since the -1 from Digits fails each lower bound. The month is
// checked before DaysInMonth uses it, and a leap second (60) is refused.
bool Valid(const CalendarTime& t) {
  return t.year >= 1 && t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= DaysInMonth(t.year, t.month) &&
         t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int year, int month, int day) {
  // Counts years from March, which puts the leap day at the very end: January and February belong
  // to the year before.
  const int y = year - (month <= 2 ? 1 : 0);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  // Day 0 is 1 March. 1 April gives (153 * 1 + 2) / 5 + 1 - 1 = 31, the length of March.
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days, and 719468 shifts day 0 to 1970-01-01. That date gives era 4, yoe
  // 369, doy 306 and doe 135080, and 584388 + 135080 - 719468 = 0.
  return static_cast<int64_t>(era) * 146097 + doe - 719468;
}

}  // namespace

// All or nothing: one bad field in one offer rejects the whole document. A missing or null
// promotionLinks is accepted as no offers.
std::optional<Promotions> ParsePromotions(std::string_view text, std::string* why) {
  std::optional<json> j = ParseObject(text, why);
  if (!j) return std::nullopt;
  Promotions p;
  const TextField texts[] = {
      {"system", &p.system},
      {"versionsIOS", &p.versionsIOS},
      {"versionAndroid", &p.versionAndroid},
      {"forceUpdateIOS", &p.forceUpdateIOS},
      {"forceUpdateAndroid", &p.forceUpdateAndroid},
      {"offerWall", &p.offerWall},
      {"ios_OfferWall", &p.ios_OfferWall},
  };
  for (const TextField& f : texts)
    if (!ReadText(*j, f, why)) return std::nullopt;
  if (auto it = j->find("promotionLinks"); it != j->end() && !it->is_null()) {
    if (!it->is_array()) {
      Fail(why, "\"promotionLinks\" is not a list");
      return std::nullopt;
    }
    for (const json& entry : *it) {
      PromotionLinks offer;
      if (!ReadOffer(entry, offer, why)) return std::nullopt;
      p.promotionLinks.push_back(std::move(offer));
    }
  }
  return p;
}

std::optional<Vantreal> ParseVantreal(std::string_view text, std::string* why) {
  std::optional<json> j = ParseObject(text, why);
  if (!j) return std::nullopt;
  Vantreal v;
  if (auto it = j->find("Downloadbutton"); it != j->end() && !it->is_null()) {
    // The type is tested first because get throws on a value that is not a number. The range check
    // protects the narrowing below; 1.0 and "1" are both refused.
    if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN || it->get<int64_t>() > INT32_MAX) {
      Fail(why, "\"Downloadbutton\" is not a whole number");
      return std::nullopt;
    }
    v.Downloadbutton = static_cast<int32_t>(it->get<int64_t>());
  }
  for (const TextField& f : {TextField{"ANDLink", &v.ANDLink}, TextField{"IOSLink", &v.IOSLink}})
    if (!ReadText(*j, f, why)) return std::nullopt;
  return v;
}

std::string PromotionsJson(const Promotions& p) {
  // Starting from an explicit array makes an empty list print as [] and not as null.
  json offers = json::array();
  for (const PromotionLinks& o : p.promotionLinks) offers.push_back(OfferJson(o));
  json j{{"system", p.system},
         {"versionsIOS", p.versionsIOS},
         {"versionAndroid", p.versionAndroid},
         {"forceUpdateIOS", p.forceUpdateIOS},
         {"forceUpdateAndroid", p.forceUpdateAndroid},
         {"offerWall", p.offerWall},
         {"ios_OfferWall", p.ios_OfferWall},
         {"promotionLinks", offers}};
  return j.dump();
}

// The length test comes first and makes the fixed positions valid. The day leads: "05/07/2025
// 18:30:00" is 5 July, read in the device's time zone.
std::optional<WallTime> ParseOfferDate(std::string_view text) {
  // dd/MM/yyyy HH:mm:ss
  if (text.size() != 19 || text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':')
    return std::nullopt;
  CalendarTime t{Digits(text, 6, 4), Digits(text, 3, 2), Digits(text, 0, 2),
                 Digits(text, 11, 2), Digits(text, 14, 2), Digits(text, 17, 2)};
  if (!Valid(t)) return std::nullopt;
  std::tm tm{};
  // tm counts years from 1900 and months from 0, so July 2025 is stored as 125 and 6.
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  tm.tm_isdst = -1;  // the device's rules decide whether summer time applies
  const std::time_t local = std::mktime(&tm);
  // -1 is how mktime reports failure, so the one real moment with that value, a second before 1970
  // in UTC, is refused as well.
  if (local == static_cast<std::time_t>(-1)) return std::nullopt;
  return std::chrono::system_clock::from_time_t(local);
}

// Works in UTC without mktime, so the device's time zone has no effect: "Thu, 01 Jan 1970 00:01:00
// GMT" gives 60 seconds.
std::optional<WallTime> ParseHttpDate(std::string_view text) {
  // ddd, dd MMM yyyy HH:mm:ss GMT
  static constexpr std::array<std::string_view, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (text.size() != 29 || text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' || text[16] != ' ' ||
      text[19] != ':' || text[22] != ':' || text.substr(25) != " GMT")
    return std::nullopt;
  // An unknown name leaves -1, which Valid refuses for the month and the test after it for the
  // weekday. Names must match in case.
  int weekday = -1, month = -1;
  for (size_t i = 0; i < kDays.size(); ++i)
    if (text.substr(0, 3) == kDays[i]) weekday = static_cast<int>(i);
  for (size_t i = 0; i < kMonths.size(); ++i)
    if (text.substr(8, 3) == kMonths[i]) month = static_cast<int>(i) + 1;
  CalendarTime t{Digits(text, 12, 4), month, Digits(text, 5, 2),
                 Digits(text, 17, 2), Digits(text, 20, 2), Digits(text, 23, 2)};
  if (weekday < 0 || !Valid(t)) return std::nullopt;
  // The weekday has to agree with the date. Adding 7 handles days before 1970, where the remainder
  // can be negative: day -1 gives (-1 + 7 + 4) % 7 = 3, a Wednesday.
  const int64_t days = DaysFromCivil(t.year, t.month, t.day);
  // 1970-01-01 was a Thursday (4).
  if (((days % 7 + 7 + 4) % 7) != weekday) return std::nullopt;
  const int64_t seconds = days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
  return WallTime(std::chrono::seconds(seconds));
}

// Keeps the input order. osName may hold more than one system, as it is searched for "android" in
// lower case; status must be exactly "1".
std::vector<KeptOffer> FilterOffers(const std::vector<PromotionLinks>& offers, WallTime now) {
  std::vector<KeptOffer> kept;
  for (const PromotionLinks& offer : offers) {
    if (offer.osName.find("android") == std::string::npos || offer.status != "1") continue;
    if (offer.useTime != "1") {
      // The 0 means no deadline, not run out, so readers must look at useTime before the time.
      kept.push_back({offer, 0.0f});
      continue;
    }
    std::optional<WallTime> end = ParseOfferDate(offer.endDate);
    // A timed offer whose date cannot be read is dropped, not shown without an end.
    if (!end) continue;
    // An end 90 seconds after now gives 90; one at or before now is left out.
    const float left = std::chrono::duration<float>(*end - now).count();
    if (left > 0) kept.push_back({offer, left});
  }
  return kept;
}

// Just the exact text "1" counts; "true", "01" and an empty text give 0.
int32_t ForceValue(std::string_view text) { return text == "1" ? 1 : 0; }

}  // namespace pool
