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
#include "tests/loopback_game_server.h"

namespace pool {
namespace {

class ShopScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<LoopbackGameServer>(
        LoopbackServerOptions{.masterKey = "SHOPKEY12345", .folderPrefix = "pool_shop_"});
    config_ = server_->WriteGameConfig();
    engine_ = std::make_unique<Engine>(GameEngineOptions(config_));
    RegisterMatchScene(*engine_, ShotSettings{});
    engine_->prefs().SetInt(std::string(DefaultValueForGame::prefs_tutorialShown), 1);
    engine_->prefs().SetInt(std::string(DefaultValueForGame::prefs_OneBallTutorialShown), 1);
    ASSERT_TRUE(BootIntoLobby(*engine_, config_));
    // The lobby's first frame tries the silent sign-in; the login view comes back when it fails.
    Frames(2);
    ASSERT_TRUE(RunUntil([&] { return Shown("MMLogin"); }));
    // A guest account, given money on the server, then logged in again to load it.
    Press("PlayAsGuest");
    ASSERT_TRUE(RunUntil([&] { return LoggedIn(); }));
    id_ = info().myProfile.user_id;
    server_->Store("UPDATE users SET coin = 100000, cash = 40 WHERE id = ?", id_);
    Press("Logout");
    Frames(1);
    Press("PlayAsGuest");
    ASSERT_TRUE(RunUntil([&] { return LoggedIn(); }));
    ASSERT_EQ(info().myProfile.user_id, id_) << "the same guest again";
    ASSERT_EQ(info().coin, 100000);
    ASSERT_EQ(info().cash, 40);
  }
  void TearDown() override {
    engine_.reset();
    server_.reset();
  }

  Engine& engine() { return *engine_; }
  AccountServices& services() { return *engine().Context<AccountHub>().services; }
  GlobalInfo& info() { return engine().Context<GlobalInfo>(); }
  bool LoggedIn() { return GameManager::statics(engine()).loggedIn; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine().Step(0.02f);
  }
  bool RunUntil(const std::function<bool()>& done, int seconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      services().Wait(1);
      engine().Step(0.02f);
    }
    return true;
  }
  /// Until every request has been answered.
  bool Settle() { return RunUntil([&] { return services().net().analysisDict.empty(); }); }
  SceneObject* Object(const std::string& name) { return engine().Find(name); }
  bool Shown(const std::string& name) { return Object(name) != nullptr; }
  bool Pressable(const std::string& name) {
    SceneObject* o = Object(name);
    return o != nullptr && o->Get<Button>() != nullptr && o->Get<Button>()->IsInteractable();
  }
  void PressObject(SceneObject* o) {
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(o->isActive()) << o->name << " is not shown";
    ASSERT_TRUE(o->Get<Button>()->IsInteractable()) << o->name << " takes no press";
    o->Get<Button>()->onClick.Invoke();
    Frames(1);
  }
  void Press(const std::string& name) { PressObject(Object(name)); }
  /// A press whose outcome is read before the next frame polls the replies.
  void PressNow(SceneObject* o) {
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(o->isActive() && o->Get<Button>()->IsInteractable());
    o->Get<Button>()->onClick.Invoke();
  }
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
  std::string LabelShown(SceneObject* button) {
    for (const char* label : {"Buy", "Use", "InUse", "Price"}) {
      SceneObject* l = button ? button->FindChild(label) : nullptr;
      if (l != nullptr && l->isActive() && std::string(label) != "Price") return label;
    }
    return "none";
  }
  void OpenShopTab(const std::string& tab) {
    if (!Shown("ShopPopUp")) Press("shopButton");
    ASSERT_TRUE(Shown("TabsPanel") || Shown("CuesBack") || Shown("AvatarsBack") || Shown("TablesBack"));
    for (const char* back : {"CuesBack", "AvatarsBack", "TablesBack", "PowersBack"})
      if (Shown(back)) Press(back);
    Press("Tab" + tab);
    Frames(30);  // the cards have popped in
  }
  void ExpectBalancesAsStored() {
    EXPECT_EQ(info().coin, server_->Stored("coin", id_));
    EXPECT_EQ(info().cash, server_->Stored("cash", id_));
  }

  std::unique_ptr<LoopbackGameServer> server_;
  std::string config_;
  std::unique_ptr<Engine> engine_;
  int32_t id_ = 0;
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
  EXPECT_EQ(info().coin, 80000);
  ExpectBalancesAsStored();
  std::vector<AnalyticsEvent>& analytics = engine().Context<OutsideServices>().analytics->sent;
  ASSERT_FALSE(analytics.empty());
  EXPECT_EQ(analytics.back(), (AnalyticsEvent{StandardEvent::ItemAcquired, {"soft", "Cue", "20000", "12"}}));
  const size_t sent = analytics.size();

  PressNow(ButtonOf("Cue12"));
  EXPECT_EQ(info().myProfile.cue_id, -1) << "equipped only on the reply";
  ASSERT_TRUE(Settle());
  EXPECT_EQ(info().myProfile.cue_id, 12);
  EXPECT_EQ(info().cue_List[12].purchase_mode, PURCHASE_MODE::USING);
  EXPECT_EQ(LabelShown(ButtonOf("Cue12")), "InUse");
  EXPECT_EQ(server_->Stored("cue", id_), 12);
  EXPECT_EQ(analytics.size(), sent) << "wearing the cue acquires nothing";
}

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
  PressObject(Object("PatternBuy"));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(info().myProfile.table.pattern_id, 1);
  EXPECT_EQ(server_->Stored("t_color", id_), 4);
  EXPECT_EQ(server_->Stored("t_frame", id_), 4);
  EXPECT_EQ(server_->Stored("t_pattern", id_), 1);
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
  EXPECT_NE(look.cloth, TableLookView{}.cloth);
  EXPECT_EQ(look.pattern, 2);
  EXPECT_EQ(TableModel::instance(engine())->tableFrameMat, "frame17");
}

TEST_F(ShopScenario, WhatCannotBePaidOpensTheNotEnoughPanelAndSendsNothing) {
  OpenShopTab("Cues");
  PressObject(ButtonOf("Cue48"));  // 10,000,000,000 coins
  EXPECT_TRUE(Shown("NotEnoughPanel"));
  EXPECT_FALSE(Pending("BuyTable"));
  EXPECT_EQ(info().cue_List[48].purchase_mode, PURCHASE_MODE::SHOULDBUY);
  ExpectBalancesAsStored();
}

TEST_F(ShopScenario, ABoostOrAvatarTheServerRefusesIsPutBack) {
  // The device believes in more cash than the server holds.
  server_->Store("UPDATE users SET cash = 1 WHERE id = ?", id_);
  OpenShopTab("Powers");
  const int32_t before = info().boosts[0];
  PressNow(Object("BuyBoost0"));
  EXPECT_EQ(info().boosts[0], before + 1) << "counted at once";
  ASSERT_TRUE(Settle());
  EXPECT_EQ(info().boosts[0], before) << "taken back when the server refused it";
  EXPECT_EQ(info().cash, 40);

  // An avatar the device thinks owned, which the server does not know.
  info().avatar_List[7].purchase_mode = PURCHASE_MODE::BOUGHT;
  const std::string worn = info().myProfile.avatar;
  Frames(51);
  Press("PowersBack");
  Press("TabAvatars");
  Frames(30);
  PressNow(ButtonOf("Avatar7"));
  EXPECT_EQ(info().myProfile.avatar, "7");
  ASSERT_TRUE(Settle());
  EXPECT_EQ(info().myProfile.avatar, worn);
  EXPECT_EQ(info().avatar_List[7].purchase_mode, PURCHASE_MODE::BOUGHT);
}

}  // namespace
}  // namespace pool
