/*
 * Checks the readers of the two configuration files and the two date formats, the offer filter and
 * the force value with fixed texts and expected results. Each parser gets at least one good text
 * and several that differ from it in a single respect, so a failure points at the rule that broke.
 * Tests that turn on local time use the PromotionTimes fixture, which pins the zone for the length
 * of a test; the others are plain tests with no shared state.
 */
#include "app/promotions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace pool {
namespace {

using std::chrono::seconds;

// The device's zone for these tests: one with an offset, so local and UTC differ.
class PromotionTimes : public ::testing::Test {
 protected:
  // The old TZ is saved first, because the environment belongs to the whole process and would leak
  // into later tests. An unset TZ is kept as nullopt, apart from one set to an empty text.
  void SetUp() override {
    const char* old = std::getenv("TZ");
    saved_ = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    setenv("TZ", "UTC-02", 1);  // POSIX sign: two hours east of UTC
    // The C library takes over a changed TZ when tzset is called.
    tzset();
  }
  // Puts back the saved zone, or removes the variable if there was none before.
  void TearDown() override {
    if (saved_) setenv("TZ", saved_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  static WallTime Utc(int64_t secondsSince1970) { return WallTime(seconds(secondsSince1970)); }

 private:
  std::optional<std::string> saved_;
};

// The text carries a key the record does not have, "someKeyOfLater", with a number as its value,
// so it also shows that unknown keys are skipped whatever they hold. The second offer leaves out
// most fields to show their defaults.
TEST(Promotions, TheShippedFileReadsWithItsOffersInOrder) {
  const char* text = R"({
    "system": "android,ios", "versionsIOS": "1.1", "versionAndroid": "1.0",
    "forceUpdateIOS": "0", "forceUpdateAndroid": "1", "offerWall": "1", "ios_OfferWall": "0",
    "someKeyOfLater": 5,
    "promotionLinks": [
      {"inAppPurchaseId": "oto_1", "coinsToGive": "5000", "cues": ["28"], "boosts": ["0-2", "1-2"],
       "status": "1", "useTime": "0", "osName": "android", "offerPrise": "$1.99"},
      {"inAppPurchaseId": "radiant_pack_1", "tableColor": ["5"], "status": "1", "osName": "android"}
    ]})";
  std::string why;
  std::optional<Promotions> p = ParsePromotions(text, &why);
  // ASSERT ends the test here on failure, since the lines below dereference p; the reason is
  // printed with it.
  ASSERT_TRUE(p) << why;
  EXPECT_EQ(p->system, "android,ios");
  EXPECT_EQ(p->versionAndroid, "1.0");
  EXPECT_EQ(p->versionsIOS, "1.1");
  EXPECT_EQ(p->forceUpdateAndroid, "1");
  EXPECT_EQ(p->offerWall, "1");
  ASSERT_EQ(p->promotionLinks.size(), 2u);
  EXPECT_EQ(p->promotionLinks[0].inAppPurchaseId, "oto_1");
  EXPECT_EQ(p->promotionLinks[0].boosts, (std::vector<std::string>{"0-2", "1-2"}));
  EXPECT_EQ(p->promotionLinks[1].inAppPurchaseId, "radiant_pack_1");
  EXPECT_TRUE(p->promotionLinks[1].cues.empty()) << "a missing list reads as empty";
  EXPECT_EQ(p->promotionLinks[1].coinsToGive, "") << "a missing text reads as empty";

  // The debug dump reads back as the same record.
  std::optional<Promotions> again = ParsePromotions(PromotionsJson(*p));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->promotionLinks[0].boosts, p->promotionLinks[0].boosts);
  EXPECT_EQ(again->forceUpdateAndroid, "1");
}

// Each case must give nothing and also a filled reason. The last three nest the wrong value
// deeper, in the offer list, in an offer and in an offer's own list, so one bad inner value
// refuses the whole file.
TEST(Promotions, AFileThatIsNotTheRecordIsRefusedWhole) {
  struct Case {
    const char* what;
    const char* text;
  };
  const Case cases[] = {
      {"not JSON", "<html>not found</html>"},
      {"cut short", R"({"system": "android", "versionAndroid": "1.)"},
      {"a list at the top", R"(["android"])"},
      {"a number where a text belongs", R"({"system": "android", "versionAndroid": 1.0})"},
      {"offers that are not a list", R"({"promotionLinks": "none"})"},
      {"an offer that is not an object", R"({"promotionLinks": ["oto_1"]})"},
      {"a list holding numbers", R"({"promotionLinks": [{"cues": [28]}]})"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(ParsePromotions(c.text, &why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

TEST(Promotions, TheCrossPromotionFileTakesAWholeNumber) {
  std::optional<Vantreal> v = ParseVantreal(R"({"Downloadbutton": 1, "ANDLink": "market://details?id=x"})");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->Downloadbutton, 1);
  EXPECT_EQ(v->ANDLink, "market://details?id=x");
  // No conversion takes place: the text "1" and the fraction 1.5 are both refused for a whole
  // number field.
  EXPECT_FALSE(ParseVantreal(R"({"Downloadbutton": "1"})"));
  EXPECT_FALSE(ParseVantreal(R"({"Downloadbutton": 1.5})"));
  EXPECT_FALSE(ParseVantreal("nothing"));
}

TEST_F(PromotionTimes, AnOfferDateReadsOnlyInItsOneFormatAsDeviceTime) {
  // 31/12/2030 23:59:59 at two hours east of UTC is 21:59:59 UTC.
  std::optional<WallTime> end = ParseOfferDate("31/12/2030 23:59:59");
  ASSERT_TRUE(end);
  // 1924991999 is 31/12/2030 23:59:59 read as UTC; the zone is two hours ahead, so 7200 seconds
  // come off.
  EXPECT_EQ(*end, Utc(1924991999 - 2 * 3600));
  // These fail either by form (other separators, a missing time, one-digit day, two-digit year, a
  // letter) or by value, such as 31 February, 29 February in the non-leap year 2031, or hour 24.
  for (const char* bad : {"2030-12-31 23:59:59", "31/12/2030", "1/12/2030 23:59:59", "31/12/30 23:59:59",
                          "31/02/2030 10:00:00", "29/02/2031 10:00:00", "31/12/2030 24:00:00",
                          "31/12/2030 23:60:00", "3a/12/2030 23:59:59", ""})
    EXPECT_FALSE(ParseOfferDate(bad)) << bad;
  EXPECT_TRUE(ParseOfferDate("29/02/2032 10:00:00")) << "a leap day";
}

TEST_F(PromotionTimes, TheDateHeaderIsUtcWithAMatchingDayName) {
  std::optional<WallTime> t = ParseHttpDate("Tue, 15 Nov 1994 08:12:31 GMT");
  ASSERT_TRUE(t);
  EXPECT_EQ(*t, Utc(784887151));
  // The first differs from the good header only in its day name: 15 November 1994 was a Tuesday.
  for (const char* bad : {"Wed, 15 Nov 1994 08:12:31 GMT", "Tue, 15 Nov 1994 08:12:31 UTC",
                          "Tue, 15 nov 1994 08:12:31 GMT", "Tuesday, 15 Nov 1994 08:12:31 GMT",
                          "Tue, 5 Nov 1994 08:12:31 GMT", "Tue, 31 Nov 1994 08:12:31 GMT", "garbage"})
    EXPECT_FALSE(ParseHttpDate(bad)) << bad;
}

TEST_F(PromotionTimes, OffersAreKeptForThisPlatformWhileTheirTimeLasts) {
  // Both this instant and the end dates are read in the same zone, so the offset cancels out in
  // the seconds left.
  const WallTime now = *ParseOfferDate("01/06/2030 12:00:00");
  auto offer = [](const char* id, const char* os, const char* status, const char* useTime, const char* end) {
    PromotionLinks o;
    o.inAppPurchaseId = id;
    o.osName = os;
    o.status = status;
    o.useTime = useTime;
    o.endDate = end;
    return o;
  };
  // The two offers around the limit are "over", one second past, and "ends_now", exactly at now;
  // both are dropped, as an end date must lie strictly ahead. "hour_left" names two systems and is
  // still kept.
  const std::vector<PromotionLinks> offers = {
      offer("untimed_a", "android", "1", "0", ""),
      offer("ios_only", "ios", "1", "0", ""),
      offer("bought", "android", "0", "0", ""),
      offer("hour_left", "android,ios", "1", "1", "01/06/2030 13:00:00"),
      offer("over", "android", "1", "1", "01/06/2030 11:59:59"),
      offer("ends_now", "android", "1", "1", "01/06/2030 12:00:00"),
      offer("bad_date", "android", "1", "1", "2030-06-01 13:00:00"),
      offer("untimed_b", "android", "1", "yes", "garbage"),
  };
  std::vector<KeptOffer> kept = FilterOffers(offers, now);
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].offer.inAppPurchaseId, "untimed_a");
  EXPECT_EQ(kept[0].secondsLeft, 0.0f);
  EXPECT_EQ(kept[1].offer.inAppPurchaseId, "hour_left");
  EXPECT_FLOAT_EQ(kept[1].secondsLeft, 3600.0f);
  EXPECT_EQ(kept[2].offer.inAppPurchaseId, "untimed_b") << "only \"1\" makes an offer timed";
}

TEST(Promotions, OnlyTheTextOneForcesAnUpdate) {
  EXPECT_EQ(ForceValue("1"), 1);
  // The comparison is by text, not by number: "01", " 1" and "1.0" stay optional.
  for (const char* other : {"0", "", "2", "-1", "01", " 1", "yes", "1.0"}) EXPECT_EQ(ForceValue(other), 0) << other;
}

}  // namespace
}  // namespace pool
