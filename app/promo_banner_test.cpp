// The lobby's offer banners over a promotion loader holding its offers: the
// pages in offer order, the time-left label, offers running out while shown
// (two in one frame, and the last one), the buy button and the rotation.
#include <gtest/gtest.h>

#include <set>

#include "app/get_links_from_web.h"
#include "app/promo_manager_script.h"
#include "app/purchaser.h"
#include "app/scroll_snap.h"
#include "engine/engine.h"
#include "engine/ui/pictures.h"
#include "engine/ui/widgets.h"

namespace pool {
namespace {

// Hours do not wrap at 24, so 180000 s reads as 50 hours. Fractions are cut, 59.9 giving 59, and a
// negative time reads as zero.
TEST(OfferTimeLeft, HoursCountTheDaysIn) {
  struct Case {
    float seconds;
    const char* text;
  } cases[] = {{90, "00:01:30"}, {5400, "01:30:00"}, {180000, "50:00:00"}, {59.9f, "00:00:59"}, {0, "00:00:00"}, {-3, "00:00:00"}};
  for (const Case& c : cases) EXPECT_EQ(OfferTimeLeft(c.seconds), c.text) << c.seconds;
}

// The flags are text, not bools: a useTime of "1" lets the offer run out, while "0" keeps it even
// with 0 seconds left.
PromotionLinks Offer(const std::string& id, bool timed) {
  PromotionLinks p;
  p.inAppPurchaseId = id;
  p.useTime = timed ? "1" : "0";
  p.offerPrise = "$1.00";
  p.status = "1";
  p.osName = "android";
  return p;
}

// The banners are built before there is an offer; each test then fills the loader through Hold,
// and the manager picks the offers up in the frames that follow.
class Banners : public ::testing::Test {
 protected:
  void SetUp() override {
    e.log().SetSink([](LogLevel, const std::string&) {});
    loader = &e.CreateObject("Loader").Add<GetLinksFromWeb>();
    root = &e.CreateObject("Root");
    manager = &BuildPromoBanners(e, *root);
  }
  /// A decoded offer picture of one grey level, as the loader keeps it.
  static PromotionSprite Sprite(const std::string& name, int w, int h, uint8_t level) {
    PromotionSprite s;
    auto p = std::make_shared<RgbaPicture>();
    p->width = w, p->height = h;
    // Four bytes a pixel, all of one value, so alpha equals the grey level. The cast comes first
    // so that the product is computed as size_t, not int.
    p->rgba.assign(static_cast<size_t>(w) * h * 4, level);
    s.pixels = p;
    s.width = w, s.height = h;
    s.spriteName = name;
    return s;
  }
  /// The loader holding these offers (seconds left 0 for untimed ones), all
  /// pictures in: offer i's big one 300 x 100, its small one 100 x 100.
  void Hold(const std::vector<std::pair<PromotionLinks, float>>& offers) {
    // The four lists run in parallel, entry i being the same offer in each, so they must be
    // cleared and filled together.
    loader->_promotions.promotionLinks.clear();
    loader->timeLeftForOffer.clear();
    loader->loadedTextureBig.clear();
    loader->loadedTextureSmall.clear();
    for (const auto& [offer, left] : offers) {
      // Taken before the push, so the first offer's pictures end in 0. The number stays with its
      // offer when earlier ones are removed.
      const std::string n = std::to_string(loader->loadedTextureBig.size());
      loader->_promotions.promotionLinks.push_back(offer);
      loader->timeLeftForOffer.push_back(left);
      loader->loadedTextureBig.push_back(Sprite("promotion/big/" + n, 300, 100, 40));
      loader->loadedTextureSmall.push_back(Sprite("promotion/small/" + n, 100, 100, 80));
    }
    loader->hasLoaded = true;
  }
  // Gives the picture's name, not its pixels; it is empty when the page shows only its plain
  // panel.
  std::string PictureOf(SceneObject* page) { return page->FindChild("PromoPicture")->Get<Image>()->sprite; }
  std::vector<std::string> Ids() {
    std::vector<std::string> ids;
    for (const auto& p : loader->_promotions.promotionLinks) ids.push_back(p.inAppPurchaseId);
    return ids;
  }
  // Read from the pages themselves, in page order, so tests can compare what is shown with what
  // the loader holds.
  std::vector<std::string> Pages() {
    std::vector<std::string> ids;
    for (SceneObject* p : manager->pages) ids.push_back(p->Get<PromoButtonClick>()->productID);
    return ids;
  }
  Engine e;
  GetLinksFromWeb* loader = nullptr;
  SceneObject* root = nullptr;
  PromoManagerScript* manager = nullptr;
};

TEST_F(Banners, EachShownOfferHasItsPageAndATimedOneShowsItsTimeLeft) {
  // The third offer is timed with nothing left: it gets no page but stays in the loader's list,
  // which is why Ids and Pages differ at the end.
  Hold({{Offer("oto_1", true), 90}, {Offer("sco_1", false), 0}, {Offer("bco_1", true), 0}});
  e.Step(0.02f);
  e.Step(0.02f);
  ASSERT_TRUE(manager->started);
  EXPECT_EQ(Pages(), (std::vector<std::string>{"oto_1", "sco_1"})) << "a timed offer with no time left is not shown";
  EXPECT_EQ(manager->imageOffers, Pages()) << "page k and picture k are the same offer";
  // Each page shows its offer's big picture, fitted into the page with its aspect kept.
  EXPECT_EQ(PictureOf(manager->pages[0]), "promotion/big/0");
  EXPECT_EQ(PictureOf(manager->pages[1]), "promotion/big/1");
  // 300 x 100 enlarged 2.6 times is 780 x 260, still three to one.
  EXPECT_EQ(manager->pages[1]->FindChild("PromoPicture")->rect().sizeAdjust, (Vec2{780, 260}));
  EXPECT_TRUE(e.Context<UiPictures>().Has("promotion/big/1")) << "handed to the window";
  EXPECT_TRUE(manager->smallPromotUI->isActive());
  manager->OpenBigPromoPage();
  e.Step(0.02f);
  PromoButtonClick* timed = manager->pages[0]->Get<PromoButtonClick>();
  PromoButtonClick* untimed = manager->pages[1]->Get<PromoButtonClick>();
  EXPECT_TRUE(timed->timeRect->isActive());
  EXPECT_FALSE(untimed->timeRect->isActive()) << "an untimed page hides its label";
  // A few 0.02 s frames have gone from the 90 s, and the rest is cut to whole seconds, so it reads
  // 89 s.
  EXPECT_EQ(timed->timeLeftText->text, "00:01:29");
  EXPECT_EQ(timed->localizePrice->localPriceText->text, "$1.00") << "no store: the offer's own price text";
  EXPECT_FALSE(manager->smallPromotUI->isActive());

  e.Advance(91.0f);
  EXPECT_EQ(Ids(), (std::vector<std::string>{"sco_1", "bco_1"}));
  // The times must lose the same entry as the offers, or the remaining ones would belong to the
  // wrong offer.
  EXPECT_EQ(loader->timeLeftForOffer.size(), 2u);
  EXPECT_EQ(Pages(), std::vector<std::string>{"sco_1"}) << "rebuilt without it";
  // The offer is now on page 0 yet keeps picture 1, because the name follows the offer and not its
  // position.
  EXPECT_EQ(PictureOf(manager->pages[0]), "promotion/big/1");
  EXPECT_FALSE(e.Context<UiPictures>().Has("promotion/big/0")) << "the ended offer's picture went with it";
  EXPECT_TRUE(e.Context<UiPictures>().Has("promotion/big/1"));
}

TEST_F(Banners, TwoOffersRunningOutInOneFrameBothLeaveAndTheOtherStays) {
  // Neighbours with equal times are the hard case: removing the first moves the second into its
  // index, where a loop that simply goes on would skip it.
  Hold({{Offer("oto_1", true), 10}, {Offer("sco_1", true), 10}, {Offer("scs_1", false), 0}});
  e.Step(0.02f);
  e.Step(0.02f);
  manager->OpenBigPromoPage();
  e.Advance(11.0f);
  EXPECT_EQ(Ids(), std::vector<std::string>{"scs_1"});
  // The 0 that remains is the untimed offer's own entry, so both 10 s entries were the ones
  // removed.
  EXPECT_EQ(loader->timeLeftForOffer, std::vector<float>{0});
  EXPECT_EQ(Pages(), std::vector<std::string>{"scs_1"});
}

TEST_F(Banners, TheLastPageRunningOutClosesBothBannersForGood) {
  Hold({{Offer("oto_1", true), 5}});
  e.Step(0.02f);
  e.Step(0.02f);
  manager->OpenBigPromoPage();
  e.Advance(6.0f);
  EXPECT_TRUE(Ids().empty());
  EXPECT_FALSE(manager->bigPromoUI->isActive());
  // After a buy click the small banner returns when the big view closes; here no offer is left for
  // it to show.
  EXPECT_FALSE(manager->smallPromotUI->isActive());
  EXPECT_TRUE(manager->pages.empty());
}

TEST_F(Banners, BuyingOnAPageRemembersItsOfferAndClosesTheView) {
  Hold({{Offer("oto_1", false), 0}, {Offer("radiant_pack_2", false), 0}});
  e.Step(0.02f);
  e.Step(0.02f);
  // Set before opening, because the view opens on the page at this index. The second page is used
  // so that merely remembering the first would not pass.
  manager->index = 1;
  manager->OpenBigPromoPage();
  e.Step(0.02f);
  EXPECT_EQ(manager->simpleScrollSnap->CurrentPage(), 1);
  manager->pages[1]->FindChild("PromoBuy")->Get<Button>()->onClick.Invoke();
  EXPECT_EQ(manager->currentPurchaseIndex, 1);
  EXPECT_FALSE(manager->bigPromoUI->isActive());
  EXPECT_TRUE(manager->smallPromotUI->isActive());
}

TEST_F(Banners, TheSmallBannerComesToEachOfferInTurn) {
  manager->timeToSwitch = 1.0f;
  Hold({{Offer("oto_1", false), 0}, {Offer("sco_1", false), 0}});
  std::set<std::string> seen;
  // Ends as soon as both pictures were seen; the limit of 2000 frames, 40 s, stops the test if one
  // does not come. The order of the turns is left open.
  for (int i = 0; i < 2000 && seen.size() < 2; ++i) {
    e.Step(0.02f);
    // A picture name counts only while the image is active, since a hidden image can hold a name
    // that nobody sees.
    if (manager->promoSmallImage->object().isActive()) seen.insert(manager->promoSmallImage->sprite);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"promotion/small/0", "promotion/small/1"}));
  // The height is the limit: 90 / 100 gives a factor of 0.9, so the 100 x 100 picture becomes 90 x
  // 90.
  EXPECT_EQ(manager->promoSmallImage->object().rect().sizeAdjust, (Vec2{90, 90})) << "square, inside 200 x 90";
}

TEST_F(Banners, APictureSweptMeanwhileIsHandedOverAgainAndAFailedOneLeavesAPlainPanel) {
  manager->timeToSwitch = 0.5f;
  Hold({{Offer("oto_1", false), 0}});
  // The entry is emptied, not erased, so index 0 still means the same offer in all four lists.
  loader->loadedTextureBig[0] = {};  // its download failed
  e.Step(0.02f);
  e.Step(0.02f);
  // A missing big picture does not cost the offer its page; the ASSERT also guards the access to
  // page 0 below.
  ASSERT_EQ(manager->pages.size(), 1u);
  EXPECT_EQ(PictureOf(manager->pages[0]), "") << "no picture: the page's plain panel";
  // Something let the small picture go (an unused-picture sweep while it was hidden).
  e.Context<UiPictures>().Drop("promotion/small/0");
  // 1.2 s is more than two switching periods of 0.5 s, so the small banner gets another turn after
  // the drop.
  e.Advance(1.2f);
  ASSERT_TRUE(manager->promoSmallImage->object().isActive());
  EXPECT_EQ(manager->promoSmallImage->sprite, "promotion/small/0");
  EXPECT_TRUE(e.Context<UiPictures>().Has("promotion/small/0"));
}

}  // namespace
}  // namespace pool
