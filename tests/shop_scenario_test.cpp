// The shop against a real game server on loopback, driven through its
// controls as a player would: a cue, an avatar and a table colour, frame and
// pattern bought and equipped, each card changing only on the server's reply;
// what cannot be paid opens the not-enough panel; a refused boost or avatar
// is put back; the balances end as the database holds them; and the next
// match shows the bought cloth.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "app/account_services.h"
#include "app/analytics_events.h"
#include "app/default_value_for_game.h"
#include "app/game_boot.h"
#include "app/game_manager.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "engine/view/table_look.h"
#include "engine/view/world_view.h"
#include "match/match_table.h"
#include "server/global_info.h"
#include "shop/cues_tab.h"
#include "shop/items/catalogue.h"
#include "shop/table_model.h"
#include "shop/table_tab.h"
#include "tests/headless_scenario.h"

namespace pool {
namespace {

// Each test starts from a fresh guest holding exactly 100,000 coins and 40 cash, and the sums
// checked later rest on those two figures. A press starts a request, and Settle then waits for the
// replies, so checks placed between the two see the state before the server has answered.
class ShopScenario : public HeadlessScenario {
 protected:
  void SetUp() override {
    StartServer({.masterKey = "SHOPKEY12345", .folderPrefix = "pool_shop_"});
    Boot([](Engine& e) { RegisterMatchScene(e, ShotSettings{}); });
    // A failed ASSERT inside a helper returns from that helper alone, so SetUp has to look for the
    // failure itself before it goes on.
    if (HasFatalFailure()) return;
    GuestWithMoney(100000, 40);
    if (HasFatalFailure()) return;
    ASSERT_EQ(info().coin, 100000);
    ASSERT_EQ(info().cash, 40);
  }
  // Looks through the requests still waiting for an answer. The slash before the name and the
  // question mark after it make the whole endpoint name match, so "BuyTable" would not be found in
  // "/BuyTableSet?".
  bool Pending(const std::string& endpoint) {
    for (const auto& pending : services().net().analysisDict)
      if (pending.first.find("/" + endpoint + "?") != std::string::npos) return true;
    return false;
  }
  void Type(const std::string& name, const std::string& text) { Object(name)->Get<InputField>()->SetText(text); }
  /// The buy/use button of a card.
  SceneObject* ButtonOf(const std::string& card) {
    SceneObject* o = Object(card);
    return o ? o->FindChild("BuyButton") : nullptr;
  }
  // Reads the card's state from whichever label is active, trying Buy, Use and InUse in that
  // order. A null button gives "none", so a missing card fails the comparison instead of crashing.
  std::string LabelShown(SceneObject* button) {
    for (const char* label : {"Buy", "Use", "InUse", "Price"}) {
      SceneObject* l = button ? button->FindChild(label) : nullptr;
      if (l != nullptr && l->isActive() && std::string(label) != "Price") return label;
    }
    return "none";
  }
  // Works from the lobby or from another open tab: any Back button showing is pressed first,
  // because the tab buttons belong to the menu behind it. An ASSERT failing here does not stop the
  // calling test.
  void OpenShopTab(const std::string& tab) {
    if (!Shown("ShopPopUp")) Press("shopButton");
    ASSERT_TRUE(Shown("TabsPanel") || Shown("CuesBack") || Shown("AvatarsBack") || Shown("TablesBack"));
    for (const char* back : {"CuesBack", "AvatarsBack", "TablesBack", "PowersBack"})
      if (Shown(back)) Press(back);
    Press("Tab" + tab);
    Frames(30);  // the cards have popped in
  }
  // Compares the device's balances with the database row, so call it when no purchase is waiting
  // for its reply.
  void ExpectBalancesAsStored() {
    EXPECT_EQ(info().coin, server_->Stored("coin", id_));
    EXPECT_EQ(info().cash, server_->Stored("cash", id_));
  }
};

TEST_F(ShopScenario, ACueIsBoughtAndEquippedAndItsCardChangesOnlyOnTheReplies) {
  OpenShopTab("Cues");
  PressNow(ButtonOf("Cue12"));  // Titanium Cue, 20,000 coins
  EXPECT_TRUE(Pending("BuyTable"));
  EXPECT_EQ(LabelShown(ButtonOf("Cue12")), "Buy") << "nothing changes before the reply";
  EXPECT_EQ(info().coin, 100000);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(info().cue_List[12].purchase_mode, PURCHASE_MODE::BOUGHT);
  EXPECT_EQ(LabelShown(ButtonOf("Cue12")), "Use");
  // The price comes off with the reply: 100,000 - 20,000 = 80,000.
  EXPECT_EQ(info().coin, 80000);
  ExpectBalancesAsStored();
  // Kept as a reference to the live list, so the size read at the end also counts events sent
  // after this line.
  std::vector<AnalyticsEvent>& analytics = engine().Context<OutsideServices>().analytics->sent;
  ASSERT_FALSE(analytics.empty());
  EXPECT_EQ(analytics.back(), (AnalyticsEvent{StandardEvent::ItemAcquired, {"soft", "Cue", "20000", "12"}}));
  const size_t sent = analytics.size();

  // The same button now equips, since the card has moved from Buy to Use.
  PressNow(ButtonOf("Cue12"));
  EXPECT_EQ(info().myProfile.cue_id, -1) << "equipped only on the reply";
  ASSERT_TRUE(Settle());
  EXPECT_EQ(info().myProfile.cue_id, 12);
  EXPECT_EQ(info().cue_List[12].purchase_mode, PURCHASE_MODE::USING);
  EXPECT_EQ(LabelShown(ButtonOf("Cue12")), "InUse");
  EXPECT_EQ(server_->Stored("cue", id_), 12);
  EXPECT_EQ(analytics.size(), sent) << "wearing the cue acquires nothing";
}

// Unlike a cue, an avatar goes into the profile at the press, while its catalogue entry turns to
// USING only after the reply. Both moments are checked.
TEST_F(ShopScenario, AnAvatarIsBoughtAndWornAndTheProfileShowsItAtOnce) {
  OpenShopTab("Avatars");
  PressObject(ButtonOf("Avatar3"));  // 8 cash
  ASSERT_TRUE(Settle());
  EXPECT_EQ(info().avatar_List[3].purchase_mode, PURCHASE_MODE::BOUGHT);
  EXPECT_EQ(info().cash, 32);
  PressNow(ButtonOf("Avatar3"));
  EXPECT_EQ(info().myProfile.avatar, "3") << "worn before the reply";
  EXPECT_EQ(info().avatar_List[3].purchase_mode, PURCHASE_MODE::BOUGHT) << "the mark waits for the reply";
  ASSERT_TRUE(Settle());
  EXPECT_EQ(info().avatar_List[3].purchase_mode, PURCHASE_MODE::USING);
  EXPECT_EQ(LabelShown(ButtonOf("Avatar3")), "InUse");
  EXPECT_EQ(server_->Stored("avatar", id_), 3);
  ExpectBalancesAsStored();
}

TEST_F(ShopScenario, AClothColourFrameAndPatternAreBoughtEquippedAndShownInTheNextMatch) {
  OpenShopTab("Tables");
  TableTab* tab = Object("TablesPanel")->Get<TableTab>();
  // Colour 4 (16 cash): picked on its palette, bought, then used from the same button.
  tab->CheckTableColor(4);
  PressObject(Object("ColorBuy"));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(info().tablecolor_List[4].purchase_mode, PURCHASE_MODE::BOUGHT);
  EXPECT_EQ(LabelShown(Object("ColorBuy")), "Use");
  PressObject(Object("ColorBuy"));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(info().myProfile.table.color_id, 4);
  EXPECT_EQ(info().tablecolor_List[4].purchase_mode, PURCHASE_MODE::USING);
  // Equipping colour 4 moves colour 1 from USING back to BOUGHT.
  EXPECT_EQ(info().tablecolor_List[1].purchase_mode, PURCHASE_MODE::BOUGHT) << "the standard cloth stays owned";
  // Frame 4 (10,000 coins) from its card.
  PressObject(ButtonOf("Frame4"));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(LabelShown(ButtonOf("Frame4")), "Use");
  PressObject(ButtonOf("Frame4"));
  EXPECT_TRUE(Object("Frame4")->FindChild("CheckImage")->activeFlag()) << "selected at once";
  ASSERT_TRUE(Settle());
  EXPECT_EQ(info().myProfile.table.frame_id, 4);
  EXPECT_EQ(LabelShown(ButtonOf("Frame4")), "InUse");
  // Pattern 1 (1,500 coins).
  tab->CheckTablePattern(1);
  PressObject(Object("PatternBuy"));
  ASSERT_TRUE(Settle());
  // The first press bought the pattern; this one equips it.
  PressObject(Object("PatternBuy"));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(info().myProfile.table.pattern_id, 1);
  EXPECT_EQ(server_->Stored("t_color", id_), 4);
  EXPECT_EQ(server_->Stored("t_frame", id_), 4);
  EXPECT_EQ(server_->Stored("t_pattern", id_), 1);
  // The frame and pattern are paid in coins, leaving 88,500, and the colour in cash, leaving 24.
  EXPECT_EQ(info().coin, 100000 - 10000 - 1500);
  EXPECT_EQ(info().cash, 40 - 16);
  ExpectBalancesAsStored();

  // The next match, against the computer's standard table, shows the bought look.
  info().opponentProfile.table = {};
  Press("CloseShop");
  engine().LoadScene("Game0");
  Frames(2);
  ASSERT_NE(TableModel::instance(engine()), nullptr);
  const TableLookView& look = engine().Context<TableLookView>();
  EXPECT_EQ(look.cloth, TableLookOf({4, 4, 1}).cloth);
  // Without this check, a lookup that returned the default cloth for every id would still pass the
  // line above.
  EXPECT_NE(look.cloth, TableLookView{}.cloth);
  // The look numbers patterns differently from the shop: stored id 1 is drawn as 2.
  EXPECT_EQ(look.pattern, 2);
  EXPECT_EQ(TableModel::instance(engine())->tableFrameMat, "frame17");
}

TEST_F(ShopScenario, WhatCannotBePaidOpensTheNotEnoughPanelAndSendsNothing) {
  OpenShopTab("Cues");
  // This price is beyond the 32-bit signed limit of 2,147,483,647, so it needs a wider type.
  PressObject(ButtonOf("Cue48"));  // 10,000,000,000 coins
  EXPECT_TRUE(Shown("NotEnoughPanel"));
  // The device turns the purchase down by itself, before any request is made.
  EXPECT_FALSE(Pending("BuyTable"));
  EXPECT_EQ(info().cue_List[48].purchase_mode, PURCHASE_MODE::SHOULDBUY);
  ExpectBalancesAsStored();
}

TEST_F(ShopScenario, ABoostOrAvatarTheServerRefusesIsPutBack) {
  // The device believes in more cash than the server holds.
  server_->Store("UPDATE users SET cash = 1 WHERE id = ?", id_);
  OpenShopTab("Powers");
  const int32_t before = info().boosts[0];
  // The device still counts 40 cash, so its own check passes and the refusal has to come from the
  // server, which holds 1.
  PressNow(Object("BuyBoost0"));
  EXPECT_EQ(info().boosts[0], before + 1) << "counted at once";
  ASSERT_TRUE(Settle());
  EXPECT_EQ(info().boosts[0], before) << "taken back when the server refused it";
  // The device keeps its own figure after the refusal and does not take over the server's 1, so
  // the stored balances are not compared in this test.
  EXPECT_EQ(info().cash, 40);

  // An avatar the device thinks owned, which the server does not know.
  info().avatar_List[7].purchase_mode = PURCHASE_MODE::BOUGHT;
  const std::string worn = info().myProfile.avatar;
  Frames(51);
  Press("PowersBack");
  Press("TabAvatars");
  Frames(30);
  // The entry was marked BOUGHT by hand, so this press asks to wear the avatar, not to buy it.
  PressNow(ButtonOf("Avatar7"));
  EXPECT_EQ(info().myProfile.avatar, "7");
  ASSERT_TRUE(Settle());
  EXPECT_EQ(info().myProfile.avatar, worn);
  // Only the worn avatar is rolled back; the device's ownership mark stays as it was.
  EXPECT_EQ(info().avatar_List[7].purchase_mode, PURCHASE_MODE::BOUGHT);
}

}  // namespace
}  // namespace pool
