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
#include "tests/loopback_game_server.h"
#include "tests/window_click.h"

namespace pool {
namespace {

struct Colour {
  int r, g, b;
};
constexpr Colour kGold{255, 217, 77};
constexpr Colour kOrange{245, 153, 38};

bool Near(Rgba c, Colour want, int tolerance = 24) {
  return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
         std::abs(c.b - want.b) <= tolerance;
}

class ShopWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no display (./test starts Xvfb)";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    server_ = std::make_unique<LoopbackGameServer>(
        LoopbackServerOptions{.masterKey = "SHOPWINDOW12", .folderPrefix = "pool_shop_window_", .threads = 2});
    const std::string config = server_->WriteGameConfig();
    engine_ = std::make_unique<Engine>(GameEngineOptions(config));
    engine_->log().SetSink([](LogLevel, const std::string&) {});
    engine_->prefs().SetInt(std::string(DefaultValueForGame::prefs_tutorialShown), 1);
    engine_->prefs().SetInt(std::string(DefaultValueForGame::prefs_OneBallTutorialShown), 1);
    app_ = std::make_unique<WindowApp>(*engine_);
    WindowOptions options;
    options.width = 1280;
    options.height = 720;
    ASSERT_TRUE(app_->Open(options));
    UseOnlyTestPointer();
    KeepGlDriverLoaded();
    app_->renderer()->SetTable(TableShapeOfGame());
    RegisterWindowMatchScene(*engine_, ShotSettings{}, {});
    ASSERT_TRUE(BootIntoLobby(*engine_, config));
    Frames(1);
    ASSERT_TRUE(RunUntil([&] { return engine().Find("MMLogin") != nullptr; })) << "the login view never came";
    Click("PlayAsGuest");
    ASSERT_TRUE(RunUntil([&] { return GameManager::statics(engine()).loggedIn; }));
    Frames(10);
  }
  void TearDown() override {
    app_.reset();
    engine_.reset();
    server_.reset();
  }

  Engine& engine() { return *engine_; }
  GlobalInfo& info() { return engine().Context<GlobalInfo>(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app_->RunFrame(0.02f);
  }
  bool RunUntil(const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      engine().Context<AccountHub>().services->Wait(2);
      Frames(1);
    }
    return true;
  }
  bool Settle() {
    return RunUntil([&] { return engine().Context<AccountHub>().services->net().analysisDict.empty(); });
  }
  Rect RectOf(const std::string& name) {
    SceneObject* o = engine().Find(name);
    EXPECT_NE(o, nullptr) << name << " is not shown";
    return o != nullptr ? CanvasRect(*o) : Rect{};
  }
  void Click(const std::string& name) { ClickInWindow(*app_, RectOf(name).center(), [this] { Frames(1); }); }
  Bitmap Screen(const std::string& what) {
    app_->Draw();
    Bitmap picture = app_->ReadPixels();
    if (const char* dir = std::getenv("POOL_SCREENSHOT_DIR"); dir != nullptr && *dir)
      WritePng(std::string(dir) + "/shop_" + what + ".png", picture);
    return picture;
  }
  Vec2 Edge(const std::string& name) {
    const Rect r = RectOf(name);
    return {r.x + 6, r.y + 6};
  }
  Rgba At(const Bitmap& picture, Vec2 layout) { return PixelAtLayout(*app_, picture, layout); }

  std::unique_ptr<LoopbackGameServer> server_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<WindowApp> app_;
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
