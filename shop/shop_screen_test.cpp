// The shop's screens headless, with the lobby and the game server replaced by
// recording ports: the tabs, the cards each tab builds, the buy and use
// actions and what a refused request puts back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "server/global_info.h"
#include "server/request_context.h"
#include "server/shop_requests.h"
#include "shop/avatar_tab.h"
#include "shop/cues_tab.h"
#include "shop/items/catalogue.h"
#include "shop/shop_button_item.h"
#include "shop/shop_ports.h"
#include "shop/shop_requests_local.h"
#include "shop/shop_scene.h"
#include "shop/table_tab.h"

namespace pool {
namespace {

// Each test makes its own Shop, drives it with TabClick, Press or a tab's own methods, and then
// reads GlobalInfo, the sent requests and the events. Requests stay in sent unanswered, so a test
// plays the server itself by calling Analysis or Failure on the last one. Time moves only when the
// engine is stepped, 0.02 s a frame, which makes the one-second locks exact to test. The port
// handlers capture this, so a Shop must stay where it was built.
struct Shop {
  Shop() {
    GlobalInfo& g = info();
    // The lists are loaded before the screen is built, as the tabs make one card per entry.
    LoadCueList(g.cue_List, g.tournamentCue, cueCn);
    LoadAvatarList(g.avatar_List);
    LoadTableSegList(g.tableseg_List);
    LoadTableColorList(g.tablecolor_List);
    LoadTablePatternList(g.tablepattern_List);
    context = std::make_unique<RequestContext>(RequestContext{g, engine.log(), {}, {}, {}});
    ShopPorts& p = engine.Context<ShopPorts>();
    // Takes ownership of the request, which keeps it alive for Last to inspect and the test to
    // answer.
    p.send = [this](std::unique_ptr<NetDataAnalysisBase> r) { sent.push_back(std::move(r)); };
    p.context = [this] { return context.get(); };
    p.openNotEnough = [this](PRICE_TYPE t) { events.push_back(t == PRICE_TYPE::COIN ? "no coins" : "no cash"); };
    p.click = [this] { ++clicks; };
    p.onlyOneShop = [this] { return onlyOne; };
    p.showLobbyBackButton = [this](bool on) { lobbyBack = on; };
    p.avatarChanged = [this] { events.push_back("avatar " + info().myProfile.avatar); };
    p.cueBought = [this](const TableItem& cue, int32_t id) {
      events.push_back("cue bought " + std::to_string(id) + " for " + std::to_string(cue.price));
    };
    // The popup gets a parent here, so BuildShopScreen puts CueView3d under Root, beside the
    // popup.
    SceneObject& root = engine.CreateObject("Root");
    root.Add<Canvas>();
    SceneObject& popup = engine.CreateObject("ShopPopUp", &root);
    popup.rect().sizeAdjust = {760, 520};
    shop = &BuildShopScreen(engine, popup);
    engine.Step(0.02f);
  }
  GlobalInfo& info() { return engine.Context<GlobalInfo>(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(0.02f);
  }
  // Find passes over hidden objects, so null means hidden as well as absent.
  bool Shown(const std::string& name) { return engine.Find(name) != nullptr; }
  SceneObject* Card(const std::string& panel, const std::string& name) {
    SceneObject* p = engine.Find(panel);
    return p ? p->FindChild(name) : nullptr;
  }
  std::string TextIn(SceneObject* o, const std::string& child) {
    SceneObject* c = o ? o->FindChild(child) : nullptr;
    return c && c->Get<Text>() ? c->Get<Text>()->text : "<none>";
  }
  /// Children of a part of the shop, shown or not.
  size_t Children(const std::string& name) {
    // FindChild also reaches hidden objects and deeper levels, which is how the three cue pages
    // not on show are counted.
    SceneObject* o = engine.Find("ShopPopUp")->FindChild(name);
    return o ? o->children().size() : 0;
  }
  void Page(int number) { engine.Find("CuesPanel")->Get<CuesTab>()->ShwoCuePages(number); }
  // Invoke would run the handlers of a locked button too, so the lock is checked first. A failed
  // ASSERT leaves only Press; the test that called it goes on.
  void Press(SceneObject* o, const std::string& button = "BuyButton") {
    SceneObject* b = o ? o->FindChild(button) : nullptr;
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->Get<Button>()->IsInteractable());
    b->Get<Button>()->onClick.Invoke();
  }
  template <class R>
  R* Last() {
    // Null when nothing was sent or when the newest request is of another type; older ones are not
    // searched.
    return sent.empty() ? nullptr : dynamic_cast<R*>(sent.back().get());
  }

  // Members are destroyed in reverse order: the requests in sent go before the context they refer
  // to, and the engine goes last. Keep that order when adding members.
  Engine engine;
  int32_t cueCn = 0;
  std::unique_ptr<RequestContext> context;
  std::vector<std::unique_ptr<NetDataAnalysisBase>> sent;
  std::vector<std::string> events;
  int clicks = 0;
  bool onlyOne = false, lobbyBack = false;
  ShopScene* shop = nullptr;
};

// Covers both ways in: from the tab menu Coins has its own back button, while with onlyOne set
// Cash leaves that to the lobby.
TEST(ShopScreen, TabsShowOnePanelWithTheRightBackButton) {
  Shop s;
  s.shop->TabClick("Tabs");
  EXPECT_EQ(s.clicks, 0) << "the first switch after the start is silent";
  EXPECT_TRUE(s.Shown("TabsPanel"));
  EXPECT_TRUE(s.lobbyBack);
  s.shop->TabClick("Coins");
  EXPECT_EQ(s.clicks, 1);
  EXPECT_TRUE(s.Shown("CoinsPanel"));
  EXPECT_FALSE(s.Shown("TabsPanel"));
  EXPECT_FALSE(s.lobbyBack);
  EXPECT_TRUE(s.Shown("coinBackButton"));
  s.onlyOne = true;  // opened from the lobby's coin button
  s.shop->TabClick("Cash");
  EXPECT_TRUE(s.Shown("CashPanel"));
  EXPECT_TRUE(s.lobbyBack);
  EXPECT_FALSE(s.Shown("cashBackButton"));
  for (const char* tab : {"Powers", "Cues", "Avatars", "Tables"}) {
    s.shop->TabClick(tab);
    EXPECT_TRUE(s.Shown(std::string(tab) + "Panel")) << tab;
    EXPECT_FALSE(s.lobbyBack) << tab;
  }
  // An unknown name still hides the panel shown before it, here TablesPanel.
  s.shop->TabClick("Nowhere");
  for (const char* panel : {"TabsPanel", "CoinsPanel", "CashPanel", "PowersPanel", "CuesPanel", "AvatarsPanel", "TablesPanel"})
    EXPECT_FALSE(s.Shown(panel)) << panel;
}

// Opens each item tab twice. If the second opening kept the old cards, the cue count would be 100
// instead of 50.
TEST(ShopScreen, EveryOpeningRebuildsOneCardPerItem) {
  Shop s;
  for (int pass = 0; pass < 2; ++pass) {
    s.shop->TabClick("Cues");
    s.Frames(1);
    EXPECT_EQ(s.Children("ClassicCues") + s.Children("PremiumCues") + s.Children("TournamentCues") +
                  s.Children("RadientCues"),
              50u)
        << pass;
    EXPECT_EQ(s.Children("TournamentCues"), 8u);
    s.shop->TabClick("Avatars");
    s.Frames(1);
    EXPECT_EQ(s.Children("AvatarCards"), 40u) << "avatar 40 is never offered";
    s.shop->TabClick("Tables");
    s.Frames(1);
    EXPECT_EQ(s.Children("FrameRow"), 21u);
  }
}

// The coin balance is the largest int32_t, 2147483647, yet cue 48 at 10B is still too dear, so the
// price has to be compared in a wider type. With 0 cash, the 8-cash cue fails on the other
// currency.
TEST(ShopScreen, CueCardsShowTheirPriceAndSendOnlyWhatCanBePaid) {
  Shop s;
  s.info().coin = 2'147'483'647;
  s.info().cash = 0;
  s.shop->TabClick("Cues");
  SceneObject* zeus = s.engine.Find("Cue48");
  EXPECT_EQ(s.TextIn(zeus, "Price"), "10B");
  EXPECT_EQ(s.TextIn(s.engine.Find("Cue5"), "Price"), "7K");
  EXPECT_EQ(s.TextIn(s.engine.Find("Cue20"), "Price"), "1M");
  s.Press(zeus);
  EXPECT_EQ(s.events, std::vector<std::string>{"no coins"});
  EXPECT_TRUE(s.sent.empty());
  // Find sees just the page on show, so each page is opened before its card is looked up.
  s.Page(1);
  s.Press(s.engine.Find("Cue1"));  // 8 cash
  EXPECT_EQ(s.events.back(), "no cash");
  EXPECT_TRUE(s.sent.empty());
  // A prize cue: its label, no button.
  s.Page(2);
  SceneObject* prize = s.engine.Find("Cue2");
  ASSERT_NE(prize, nullptr);
  EXPECT_EQ(prize->FindChild("TournamentText")->isActive(), true);
  EXPECT_EQ(prize->FindChild("BuyButton")->activeFlag(), false);
  // An affordable cue goes to the server; nothing changes before the reply.
  s.Page(0);
  s.Press(s.engine.Find("Cue12"));
  ASSERT_NE(s.Last<ShopNet::BuyTable>(), nullptr);
  EXPECT_EQ(s.Last<ShopNet::BuyTable>()->allparams(),
            (std::vector<std::string>{"table=data_cue", "price=20000", "id=12", "type=1"}));
  EXPECT_EQ(s.info().cue_List[12].purchase_mode, PURCHASE_MODE::SHOULDBUY);
  EXPECT_EQ(s.info().coin, 2'147'483'647);
  EXPECT_EQ(s.events.back(), "no cash") << "nothing reported before the server sold it";

  // The server's reply sells it: reported once, with its price.
  NetIO reply("", R"({"value":2147463647})", &s.engine.log());
  s.Last<ShopNet::BuyTable>()->Analysis(reply);
  EXPECT_EQ(s.info().cue_List[12].purchase_mode, PURCHASE_MODE::BOUGHT);
  EXPECT_EQ(s.events.back(), "cue bought 12 for 20000");
}

// The catalogue has 50 cues, so index 49 is the last: next wraps to 0 and previous returns to 49.
TEST(ShopScreen, TheCarouselWrapsAndFollowsTheCard) {
  Shop s;
  s.shop->TabClick("Cues");
  s.Page(3);
  s.Press(s.engine.Find("Cue49"), "View3d");
  EXPECT_TRUE(s.Shown("CueView3d"));
  PerspectiveCueShop* carousel = s.engine.Find("CueView3d")->Get<PerspectiveCueShop>();
  EXPECT_EQ(carousel->index, 49);
  carousel->NextCue();
  EXPECT_EQ(carousel->index, 0);
  carousel->PreviousCue();
  EXPECT_EQ(carousel->index, 49);
  // Cue 2 is a tournament prize, so the carousel swaps its buy button for the label, as the card
  // does.
  carousel->SetCurrentCueDetails(2);
  EXPECT_TRUE(s.Shown("CarouselTournament"));
  EXPECT_FALSE(s.Shown("CarouselBuy"));
  // The carousel has moved through several cues by now; after a frame a single model may be left,
  // the clone for index 2.
  s.Frames(1);
  ASSERT_EQ(s.engine.Find("CueParent")->children().size(), 1u);
  EXPECT_EQ(s.engine.Find("CueParent")->children()[0]->name, "CueModelNewYork(Clone)");
  s.shop->CloseIn3dView();
  EXPECT_FALSE(s.Shown("CueView3d"));
}

// Follows type 0 through a refused purchase: 2 owned, 3 after the press, 2 again after Failure.
// Cash stays at 3 throughout, as only a reply would change it.
TEST(ShopScreen, ABoostIsCountedAtOnceAndGivenBackWhenTheServerRefusesIt) {
  Shop s;
  s.info().cash = 3;  // exactly the masse boost's price
  s.info().boosts = {2, 0, 0, 0};
  s.shop->TabClick("Powers");
  // 30 frames are 0.6 s, run before Press demands an interactable button.
  s.Frames(30);
  s.Press(s.engine.Find("Boost0"), "BuyBoost0");
  EXPECT_EQ(s.info().boosts[0], 3);
  EXPECT_EQ(s.info().cash, 3) << "the reply brings the new cash";
  ASSERT_NE(s.Last<BoostPurchase>(), nullptr);
  EXPECT_EQ(s.Last<BoostPurchase>()->allparams(), (std::vector<std::string>{"id=0", "value=1"}));
  // Locked for a second: the cards and the back button.
  EXPECT_FALSE(s.engine.Find("BuyBoost0")->Get<Button>()->IsInteractable());
  EXPECT_FALSE(s.engine.Find("PowersBack")->Get<Button>()->IsInteractable());
  // 51 frames are 1.02 s, just past the one-second lock.
  s.Frames(51);
  EXPECT_TRUE(s.engine.Find("BuyBoost0")->Get<Button>()->IsInteractable());
  EXPECT_TRUE(s.engine.Find("PowersBack")->Get<Button>()->IsInteractable());
  s.Last<BoostPurchase>()->Failure();
  EXPECT_EQ(s.info().boosts[0], 2) << "the refused boost is taken back";
  // Under the price: the not-enough panel, no count, no request.
  s.info().cash = 2;
  const size_t sent = s.sent.size();
  s.Press(s.engine.Find("Boost3"), "BuyBoost3");
  EXPECT_EQ(s.events.back(), "no cash");
  EXPECT_EQ(s.info().boosts[3], 0);
  EXPECT_EQ(s.sent.size(), sent);
}

// Starts with avatar 3 worn and 12 owned, so pressing card 12 wears it without a purchase. The
// prices are compared as exact strings, trailing blanks included.
TEST(ShopScreen, AWornAvatarShowsAtOnceAndComesOffWhenTheServerRefusesIt) {
  Shop s;
  s.info().avatar_List[12].purchase_mode = PURCHASE_MODE::BOUGHT;
  s.info().avatar_List[3].purchase_mode = PURCHASE_MODE::USING;
  s.info().myProfile.avatar = "3";
  s.info().myProfile.avatar_type = "i";
  s.shop->TabClick("Avatars");
  EXPECT_EQ(s.TextIn(s.engine.Find("Avatar0"), "Price"), "8K");
  EXPECT_EQ(s.TextIn(s.engine.Find("Avatar3"), "Price"), "8  ");
  EXPECT_EQ(s.TextIn(s.engine.Find("Avatar14"), "Price"), "150K");
  EXPECT_FLOAT_EQ(s.engine.Find("Avatar3")->FindChild("Back")->Get<FadeGroup>()->alpha, 1.0f);
  s.Press(s.engine.Find("Avatar12"));
  EXPECT_EQ(s.info().myProfile.avatar, "12");
  EXPECT_EQ(s.events, std::vector<std::string>{"avatar 12"});
  ASSERT_NE(s.Last<AvatarWear>(), nullptr);
  EXPECT_EQ(s.Last<AvatarWear>()->allparams(), (std::vector<std::string>{"avatar=12", "chksum="}));
  // The profile still holds 12 with type "i", so Failure restores 3 and calls the changed
  // callback, which adds the second avatar event.
  s.Last<AvatarWear>()->Failure();
  EXPECT_EQ(s.info().myProfile.avatar, "3");
  EXPECT_EQ(s.info().myProfile.avatar_type, "i");
  EXPECT_EQ(s.events.back(), "avatar 3");
  EXPECT_EQ(s.info().avatar_List[3].purchase_mode, PURCHASE_MODE::USING);
}

// A frame index of -1 means no frame is picked yet, though the preview already shows frame00;
// colour and pattern start at 0.
TEST(ShopScreen, TheTablesTabStartsOnColourZeroAndTheStandardClothIsOwned) {
  Shop s;
  s.shop->TabClick("Tables");
  TableTab* tab = s.engine.Find("TablesPanel")->Get<TableTab>();
  EXPECT_EQ(tab->tablecolor_id, 0);
  EXPECT_EQ(tab->tablepattern_index, 0);
  EXPECT_EQ(tab->tableseg_index, -1);
  EXPECT_EQ(tab->tablePattern->sprite, "Images/blank");
  EXPECT_EQ(tab->tableFrame->sprite, "frame00");
  EXPECT_EQ(s.TextIn(s.engine.Find("Frame0"), "Price"), "2K");
  EXPECT_EQ(tab->coinText->text, "50K");
  tab->CheckTablePattern(1);
  EXPECT_EQ(tab->patternPrice->text, "1.5K");
  tab->CheckTableColor(3);
  EXPECT_EQ(tab->coinText->text, "5 ");
  // The standard cloth: a use button without currency icon before any purchase.
  tab->CheckTableColor(1);
  EXPECT_FALSE(tab->coinImage->object().activeFlag());
  EXPECT_TRUE(tab->colorBuyBtn->useText->object().activeFlag());
  // Invoked directly on the button, so this step does not check that it is interactable.
  tab->colorBuyBtn->buttonInstance()->onClick.Invoke();
  ASSERT_NE(s.Last<ShopNet::SetTable>(), nullptr);
  EXPECT_EQ(s.Last<ShopNet::SetTable>()->allparams(), (std::vector<std::string>{"field=tColor", "id=1"}));
  // Equipping a frame marks its card at once; the in-use look waits for the reply.
  s.info().tableseg_List[4].purchase_mode = PURCHASE_MODE::BOUGHT;
  // The list entry was changed directly, so the tab shows frame 4 again before its button is
  // pressed.
  tab->ShowTableSegment(4, true);
  s.Press(tab->FrameObjects[4]);
  EXPECT_TRUE(tab->FrameObjects[4]->FindChild("CheckImage")->activeFlag());
  // Still BOUGHT, because no reply has been given to the request.
  EXPECT_EQ(s.info().tableseg_List[4].purchase_mode, PURCHASE_MODE::BOUGHT);
}

}  // namespace
}  // namespace pool
