// The promotion loader on the engine clock, its web answered by hand: network
// time from the "date" header, or the device clock when the time host says
// nothing in time; this device's offers with their seconds left; the offer
// pictures and the clocks that wait for them; the cross-promotion record.
#include "app/get_links_from_web.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "app/remote_config_pool.h"
#include "engine/engine.h"
#include "server/fake_http_transport.h"
#include "server/net_settings.h"
#include "social/avatar_picture.h"

namespace pool {
namespace {

// These must match what the loader builds from the settings in SetUp, character for character,
// because Sent compares whole addresses. The time request goes to kRoot itself.
constexpr const char* kRoot = "http://127.0.0.1:9/";
constexpr const char* kPromotion = "http://127.0.0.1:9/json/promotion_1.json";
constexpr const char* kCross = "http://127.0.0.1:9/json/promotion_2.json";

// The smallest file a PNG reader takes for its size: signature and IHDR.
std::string Png(uint32_t w, uint32_t h) {
  std::string b("\x89PNG\r\n\x1a\n", 8);
  // The explicit length keeps the zero bytes; from the bare literal the string would end at the
  // first one. The value 0x0d is the chunk's length, 13: two sides of four bytes and the five
  // bytes added last.
  b += std::string("\0\0\0\x0d", 4) + "IHDR";
  // Writes the highest byte first, the order in which FromReply reads the sides: 60 becomes 00 00
  // 00 3C.
  for (uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xff);
  // The result is 29 bytes long and ends before the checksum and any pixel data, so its size can
  // be read but it does not decode.
  b += std::string("\x08\x06\0\0\0", 5);
  return b;
}

// The device's zone is UTC here, so offer dates read as the header does.
class Loader : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // Keeps an unset TZ apart from an empty one, so that TearDown can restore either.
    savedTz_ = tz != nullptr ? std::optional<std::string>(tz) : std::nullopt;
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the changed variable for its local time conversions.
    tzset();
    NetSettings& s = engine.Context<NetSettings>();
    s.scheme = "http";
    s.host = "127.0.0.1";
    s.port = 9;
    // The settings and the transport must be in place before the scene loads, since OnCreate reads
    // them just once.
    engine.Context<PromotionNet>().transport = &web;
    // The version gate moves on to this scene, so it must exist even though the tests need nothing
    // in it.
    engine.RegisterScene("Splash", [](Engine& e) { e.CreateObject("SplashRoot"); });
    RegisterFirstScene(engine);
    engine.LoadScene(RemoteConfigPool::kSceneName);
    // One frame is enough for the loader to send its first requests, which the tests then answer
    // by hand.
    Frames(1);
  }
  void TearDown() override {
    if (savedTz_) setenv("TZ", savedTz_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

  // A frame is 0.02 seconds, so 50 of them make one second of engine time.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(0.02f);
  }
  // Gives the index of the first request for this address. A miss marks the test as failed but
  // does not stop it, and index 0 is returned.
  size_t Sent(const std::string& url) const {
    for (size_t i = 0; i < web.sent.size(); ++i)
      if (web.sent[i].request.url == url) return i;
    ADD_FAILURE() << "not asked for: " << url;
    return 0;
  }
  // Answers with status 404 on purpose: the clock is taken from an error page too. The headers go
  // in before Reply completes the transfer.
  void AnswerTime(const std::string& date) {
    const size_t i = Sent(kRoot);
    web.sent[i].transfer->headers = {{"Content-Type", "text/plain"}, {"date", date}};
    web.Reply(i, "not found", 404);
  }
  GetLinksFromWeb& loader() { return *GetLinksFromWeb::instance(engine); }

  // Declared before the engine and therefore destroyed after it, as the loader inside the engine
  // only borrows this transport.
  FakeHttpTransport web;
  Engine engine;

 private:
  std::optional<std::string> savedTz_;
};

// Of the six entries three remain on an android device at 12:00 on 1 June 2030: oto_1 and pack_3
// are untimed, and timed has an hour left. The others drop out by system, by end date and by
// status. The pictures differ as well: oto_1 has two web addresses, timed has one, pack_3 has
// none.
const char* kThreeOffers = R"({"system": "android,ios", "versionAndroid": "1.0", "forceUpdateAndroid": "0",
  "offerWall": "1", "promotionLinks": [
    {"inAppPurchaseId": "oto_1", "status": "1", "osName": "android", "useTime": "0",
     "imageURLBig": "http://127.0.0.1:9/big1.png", "imageURLSmall": "http://127.0.0.1:9/small1.png"},
    {"inAppPurchaseId": "ios_only", "status": "1", "osName": "ios", "useTime": "0"},
    {"inAppPurchaseId": "timed", "status": "1", "osName": "android", "useTime": "1", "endDate": "01/06/2030 13:00:00",
     "imageURLBig": "http://127.0.0.1:9/big2.png", "imageURLSmall": "file:///etc/passwd"},
    {"inAppPurchaseId": "over", "status": "1", "osName": "android", "useTime": "1", "endDate": "01/06/2030 11:00:00"},
    {"inAppPurchaseId": "sold_out", "status": "0", "osName": "android", "useTime": "0"},
    {"inAppPurchaseId": "pack_3", "status": "1", "osName": "android", "useTime": "0"}
  ]})";

TEST_F(Loader, OffersAreMeasuredAgainstTheTimeHostsDateHeader) {
  // The file is answered before the time, so the loader has to hold a complete reply while nowTime
  // is still unknown.
  web.Reply(Sent(kPromotion), kThreeOffers);
  Frames(3);
  EXPECT_FALSE(loader().used) << "the offers wait for network time";
  AnswerTime("Sat, 01 Jun 2030 12:00:00 GMT");
  Frames(2);
  ASSERT_TRUE(loader().used);
  // The number is 12:00:00 UTC on 1 June 2030, counted in seconds since the start of 1970.
  EXPECT_EQ(std::chrono::system_clock::to_time_t(loader().nowTime), 1906545600);
  const auto& offers = loader()._promotions.promotionLinks;
  ASSERT_EQ(offers.size(), 3u);
  EXPECT_EQ(offers[0].inAppPurchaseId, "oto_1");
  EXPECT_EQ(offers[1].inAppPurchaseId, "timed");
  EXPECT_EQ(offers[2].inAppPurchaseId, "pack_3");
  ASSERT_EQ(loader().timeLeftForOffer.size(), 3u);
  EXPECT_EQ(loader().timeLeftForOffer[0], 0.0f);
  // From 12:00 to 13:00 is 3600 seconds, still whole because the unanswered pictures keep the
  // clocks from running.
  EXPECT_FLOAT_EQ(loader().timeLeftForOffer[1], 3600.0f);
  EXPECT_EQ(loader()._promotions.offerWall, "1");
  EXPECT_EQ(loader()._promotions.system, "android,ios");
}

TEST_F(Loader, ATimeHostThatSaysNothingInTimeLeavesTheDeviceClock) {
  web.Reply(Sent(kPromotion), R"({"system": "android", "versionAndroid": "1.0", "forceUpdateAndroid": "0"})");
  const auto before = std::chrono::system_clock::now();
  // Stops at 4.9 seconds, just short of the limit of 5; the 0.2 seconds added below carry the wait
  // past it.
  engine.Advance(GetLinksFromWeb::kRequestSeconds - 0.1f);
  EXPECT_FALSE(loader().timeKnown);
  EXPECT_EQ(engine.activeSceneName(), RemoteConfigPool::kSceneName) << "nothing hangs the frames meanwhile";
  engine.Advance(0.2f);
  ASSERT_TRUE(loader().timeKnown);
  // The device clock moves during the test, so the value is held between two readings instead of
  // being compared with one.
  EXPECT_GE(loader().nowTime, before);
  EXPECT_LE(loader().nowTime, std::chrono::system_clock::now());
  engine.Advance(0.5f);
  EXPECT_EQ(engine.activeSceneName(), "Splash") << "then the equal version went on";
}

TEST_F(Loader, AnUnreadableDateHeaderLeavesTheDeviceClock) {
  const auto before = std::chrono::system_clock::now();
  // An HTTP date ends in GMT, so this one does not parse. Had it been read, its year 1994 would
  // fail the comparison with before.
  AnswerTime("Tue, 15 Nov 1994 08:12:31 UTC");
  Frames(2);
  ASSERT_TRUE(loader().timeKnown);
  EXPECT_GE(loader().nowTime, before);
  EXPECT_EQ(GetLinksFromWeb::GetNetTime(nullptr, before), before);
}

TEST_F(Loader, TheClocksRunOnlyOnceEveryPictureHasArrived) {
  AnswerTime("Sat, 01 Jun 2030 12:00:00 GMT");
  web.Reply(Sent(kPromotion), kThreeOffers);
  Frames(3);
  ASSERT_TRUE(loader().used);
  EXPECT_EQ(loader().count, 6) << "three offers, a big and a small picture each";
  EXPECT_FALSE(loader().hasLoaded);
  Frames(10);
  EXPECT_FLOAT_EQ(loader().timeLeftForOffer[1], 3600.0f) << "no clock runs before the pictures";

  Picture drawn(300, 120);
  // Sets red and alpha in each four-byte pixel, which gives the comparison of decoded pixels below
  // something definite to match.
  for (size_t i = 0; i < drawn.rgba.size(); i += 4) drawn.rgba[i] = 200, drawn.rgba[i + 3] = 255;
  const std::string png = EncodePng(drawn);
  web.Reply(Sent("http://127.0.0.1:9/big1.png"), png);
  web.Reply(Sent("http://127.0.0.1:9/small1.png"), "<html>not a picture</html>");
  // In these frames the routine for big pictures takes the first reply and asks for the second
  // picture; before that, Sent would not find big2.png.
  Frames(2);
  web.Fail(Sent("http://127.0.0.1:9/big2.png"), "reset");
  Frames(2);
  // Offer 2's small address is no web address and offer 3 has none: both
  // count as failed without a request.
  EXPECT_EQ(loader().CountToCheck, 6);
  ASSERT_TRUE(loader().hasLoaded);
  ASSERT_EQ(loader().loadedTextureBig.size(), 3u);
  ASSERT_EQ(loader().loadedTextureSmall.size(), 3u);
  const PromotionSprite& big = loader().loadedTextureBig[0];
  EXPECT_FALSE(big.placeholder);
  EXPECT_EQ(big.width, 300);
  EXPECT_EQ(big.height, 120);
  EXPECT_EQ(big.pivot, (Vec2{0.5f, 0.5f}));
  EXPECT_EQ(big.picture.size(), png.size());
  ASSERT_NE(big.pixels, nullptr) << "decoded for the window";
  EXPECT_EQ(big.pixels->width, 300);
  EXPECT_EQ(big.pixels->rgba, drawn.rgba);
  EXPECT_EQ(big.spriteName, "promotion/big/0");
  EXPECT_EQ(loader().loadedTextureBig[2].spriteName, "promotion/big/2");
  EXPECT_EQ(loader().loadedTextureSmall[1].spriteName, "promotion/small/1");
  // Four ways to fail, one result: a reply that is no PNG, a broken transfer, an address that is
  // not http or https, and no address at all.
  for (const PromotionSprite* s : {&loader().loadedTextureSmall[0], &loader().loadedTextureBig[1],
                                   &loader().loadedTextureSmall[1], &loader().loadedTextureBig[2]}) {
    EXPECT_TRUE(s->placeholder);
    EXPECT_EQ(s->width, 8);
    EXPECT_EQ(s->pixels, nullptr);
  }
  for (const auto& s : web.sent) EXPECT_EQ(s.request.url.find("file:"), std::string::npos);

  // The clocks may already have run for some frames, so the drop is measured from this reading: 50
  // frames of 0.02 are one second.
  const float left = loader().timeLeftForOffer[1];
  Frames(50);
  EXPECT_NEAR(loader().timeLeftForOffer[1], left - 1.0f, 1e-3f);
  EXPECT_EQ(loader().timeLeftForOffer[0], 0.0f) << "an untimed offer stays at 0";
}

TEST(PromotionSprite, BytesThatOnlyLookLikeAPngKeepTheirSizeAndGiveNothingToDraw) {
  // There are bytes, so the sprite is no placeholder, but nothing in them can be decoded.
  const std::string header = Png(60, 30);
  const PromotionSprite s = GetLinksFromWeb::CreateSprite({std::vector<uint8_t>(header.begin(), header.end()), 60, 30});
  EXPECT_FALSE(s.placeholder);
  EXPECT_EQ(s.width, 60);
  EXPECT_EQ(s.pixels, nullptr);
}

TEST_F(Loader, ATimedOfferEndsAtZero) {
  AnswerTime("Sat, 01 Jun 2030 12:59:59 GMT");
  web.Reply(Sent(kPromotion), R"({"system": "android", "versionAndroid": "1.0", "promotionLinks": [
      {"inAppPurchaseId": "timed", "status": "1", "osName": "android", "useTime": "1",
       "endDate": "01/06/2030 13:00:00"}]})");
  Frames(5);
  ASSERT_TRUE(loader().hasLoaded) << "no picture addresses: both count as failed at once";
  // One second was left at 12:59:59. The run goes well past the end, so an entry that dipped below
  // zero has been set back to exactly 0.
  engine.Advance(1.5f);
  EXPECT_EQ(loader().timeLeftForOffer[0], 0.0f);
}

TEST_F(Loader, TheFileIsAppliedOncePerRun) {
  AnswerTime("Sat, 01 Jun 2030 12:00:00 GMT");
  web.Reply(Sent(kPromotion), kThreeOffers);
  Frames(3);
  Promotions again;
  again.system = "android";
  again.versionAndroid = "9.9";
  // The added offer is active and for android, so it is the used flag that keeps the list at
  // three, not the filter.
  again.promotionLinks.push_back({});
  again.promotionLinks.back().status = "1";
  again.promotionLinks.back().osName = "android";
  loader().GetPerticularPromo(again);
  EXPECT_EQ(loader()._promotions.versionAndroid, "9.9") << "the scalars are copied";
  EXPECT_EQ(loader()._promotions.promotionLinks.size(), 3u) << "the offers are not read twice";
}

TEST_F(Loader, TheCrossPromotionRecordIsReadOrTheInitialOneStays) {
  web.Reply(Sent(kCross), R"({"Downloadbutton": 1, "ANDLink": "market://details?id=other", "IOSLink": ""})");
  Frames(2);
  EXPECT_EQ(loader().vantreal.Downloadbutton, 1);
  EXPECT_EQ(loader().vantreal.ANDLink, "market://details?id=other");
}

TEST_F(Loader, ABadCrossPromotionFileKeepsTheInitialRecord) {
  // A value of its own shows that a bad file leaves the record untouched and does not reset it to
  // the defaults.
  loader().vantreal.ANDLink = "set by the scene";
  web.Reply(Sent(kCross), R"({"Downloadbutton": "yes"})");
  Frames(2);
  EXPECT_EQ(loader().vantreal.Downloadbutton, 0);
  EXPECT_EQ(loader().vantreal.ANDLink, "set by the scene");
}

TEST_F(Loader, ASecondLoaderRemovesItself) {
  GetLinksFromWeb* first = &loader();
  engine.CreateObject("Another").Add<GetLinksFromWeb>();
  // Gives the engine a frame to carry out the removal that the second loader asked for in
  // OnCreate.
  Frames(1);
  EXPECT_EQ(&loader(), first);
  EXPECT_EQ(engine.Find("Another"), nullptr);
  EXPECT_EQ(engine.FindComponents<GetLinksFromWeb>().size(), 1u);
}

TEST_F(Loader, ASiblingAppReadsItsOwnFile) {
  // Stands before the engine that borrows it, so that it is destroyed last.
  FakeHttpTransport otherWeb;
  Engine other;
  NetSettings& s = other.Context<NetSettings>();
  s.scheme = "https";
  s.host = "game.example";
  // Differs from this build's own id, which is what makes the loader choose siblingPromotionFile.
  s.gameAppId = "com.maker.othergame";
  s.siblingPromotionFile = "promotion_7.json";
  other.Context<PromotionNet>().transport = &otherWeb;
  other.CreateObject("Loader").Add<GetLinksFromWeb>();
  other.Step(0.02f);
  ASSERT_FALSE(otherWeb.sent.empty());
  // Index 0 relies on OnFirstFrame starting PromotionFile ahead of the other two routines.
  EXPECT_EQ(otherWeb.sent[0].request.url, "https://game.example/json/promotion_7.json");
  EXPECT_EQ(GetLinksFromWeb::instance(other)->Corvello_URL, "https://game.example/json/promotion_1.json");
  other.Step(0.02f);
}

}  // namespace
}  // namespace pool
