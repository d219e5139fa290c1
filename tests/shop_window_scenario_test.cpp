// The shop in the real window (under Xvfb in the test run), against a real
// game server on loopback, clicked with the mouse: the tab menu and the
// tables tab as drawn, a cloth colour bought and equipped, and that cloth
// on the table of the next match. With POOL_SCREENSHOT_DIR set, each screen
// is also written there as a PNG.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "app/account_services.h"
#include "app/default_value_for_game.h"
#include "app/game_boot.h"
#include "app/game_manager.h"
#include "engine/engine.h"
#include "engine/sdl/window_app.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "engine/view/table_look.h"
#include "engine/view/world_view.h"
#include "match/match_table.h"
#include "match/window/match_view.h"
#include "match/window/table_view.h"
#include "server/global_info.h"
#include "shop/table_tab.h"
#include "tests/window_scenario.h"

namespace pool {
namespace {

constexpr Colour kGold{255, 217, 77};
constexpr Colour kOrange{245, 153, 38};

class ShopWindow : public WindowScenario {
 protected:
  void SetUp() override {
    StartServer({.masterKey = "SHOPWINDOW12", .folderPrefix = "pool_shop_window_", .threads = 2});
    if (IsSkipped()) return;
    OpenWindow(server_->WriteGameConfig());
    if (HasFatalFailure()) return;
    TutorialsBehind();
    app_->renderer()->SetTable(TableShapeOfGame());
    RegisterWindowMatchScene(*engine_, ShotSettings{}, {});
    ASSERT_TRUE(BootIntoLobby(*engine_, config_));
    LogInAsGuest();
    if (HasFatalFailure()) return;
    Frames(10);
  }
  /// Until every request has been answered (downloads of pictures may go on).
  bool Settle() {
    return RunUntil([&] { return engine().Context<AccountHub>().services->net().analysisDict.empty(); });
  }
  /// A point just inside an object's lower left corner.
  Vec2 Edge(const std::string& name) {
    const Rect r = RectOf(name);
    return {r.x + 6, r.y + 6};
  }
};

TEST_F(ShopWindow, TheTabsAreDrawnAndABoughtClothCoversTheNextMatchsTable) {
  Click("shopButton");
  Frames(40);  // grown in, the tab cards popped in
  Bitmap tabs = Screen("tabs");
  for (const char* tab : {"TabCoins", "TabCash", "TabPowers", "TabCues", "TabAvatars", "TabTables"})
    EXPECT_TRUE(Near(At(tabs, Edge(tab)), kGold)) << tab << " is drawn";

  Click("TabTables");
  Frames(40);
  ASSERT_NE(engine().Find("TablesPanel"), nullptr);
  TableTab* tab = engine().Find("TablesPanel")->Get<TableTab>();
  // Colour 3, a grey cloth for 5 cash, which a new player has.
  tab->CheckTableColor(3);
  Frames(2);
  Click("ColorBuy");
  ASSERT_TRUE(Settle());
  ASSERT_EQ(info().tablecolor_List[3].purchase_mode, PURCHASE_MODE::BOUGHT);
  Frames(2);
  Click("ColorBuy");
  ASSERT_TRUE(Settle());
  ASSERT_EQ(info().myProfile.table.color_id, 3);
  Screen("tables");

  Click("CloseShop");
  Frames(10);
  info().opponentProfile.table = {};
  engine().LoadScene("Game0");
  Frames(5);
  Bitmap match = Screen("match_cloth");
  // A point of open cloth between the cue ball's spot and the rack.
  const Vec2 cloth = engine().Context<WorldView>().TableToScreen({-3.0f, 0, 4.0f});
  const Rgba c = At(match, cloth);
  EXPECT_LT(std::abs(c.r - c.g), 24) << "grey, not the standard green: " << int(c.r) << " " << int(c.g) << " " << int(c.b);
  EXPECT_LT(std::abs(c.g - c.b), 24) << int(c.r) << " " << int(c.g) << " " << int(c.b);
}

TEST_F(ShopWindow, TheCoinsTabListsTheStorePacksWithPricesAndABoughtPackRaisesTheBalance) {
  Click("shopButton");
  Frames(40);
  Click("TabCoins");
  Frames(40);
  Bitmap coins = Screen("coins");
  for (int n = 1; n <= 6; ++n) {
    SceneObject* card = engine().Find("CoinsPack" + std::to_string(n));
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->FindChild("Price")->Get<Text>()->text.empty()) << "pack " << n << " has the store's price";
    EXPECT_TRUE(Near(At(coins, Edge("BuyCoins" + std::to_string(n))), kOrange))
        << "the buy button of pack " << n << " is drawn";
  }
  EXPECT_EQ(engine().Find("CoinsPack2")->FindChild("Price")->Get<Text>()->text, "$1.99");

  const int32_t before = info().coin;
  Click("BuyCoins2");
  ASSERT_TRUE(RunUntil([&] { return info().coin == before + 50000; }));
  ASSERT_TRUE(Settle());
  Frames(5);
  SceneObject* panel = engine().Find("AfterPurchase");
  ASSERT_NE(panel, nullptr) << "the purchase-complete panel is shown";
  Screen("purchased");
  Click("PurchaseOk");
  EXPECT_FALSE(panel->isActive());
}

}  // namespace
}  // namespace pool
