// Store purchases against a real game server on loopback, with the stand-in
// store: a coin pack bought from the shop's card, purchases that are
// cancelled, declined or held pending, an offer of the promotion file with
// its boosts, frame and cash, and a purchase paid just before the app died,
// granted at the next start exactly once; and grants that the server made but
// whose replies were lost, made once when they are sent again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/account_services.h"
#include "app/analytics_events.h"
#include "app/default_value_for_game.h"
#include "app/game_boot.h"
#include "app/game_manager.h"
#include "app/get_links_from_web.h"
#include "app/local_store.h"
#include "app/purchaser.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "server/global_info.h"
#include "tests/dropping_proxy.h"
#include "tests/loopback_game_server.h"

namespace pool {
namespace {

constexpr const char* kPromotion = R"({
  "system": "android,ios", "versionAndroid": "1.0", "forceUpdateAndroid": "0",
  "promotionLinks": [
    {"inAppPurchaseId": "sco_1", "coinsToGive": "500", "cashToGive": "0", "status": "1", "osName": "android",
     "useTime": "0", "offerPrise": "$4.99"},
    {"inAppPurchaseId": "oto_1", "coinsToGive": "0", "cashToGive": "50", "boosts": ["1-2"], "tableFrame": ["3"],
     "status": "1", "osName": "android", "useTime": "0", "offerPrise": "$2.99"}
  ]})";

class StoreScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<LoopbackGameServer>(
        LoopbackServerOptions{.masterKey = "STOREKEY1234", .folderPrefix = "pool_store_"});
    std::filesystem::create_directories(server_->dir / "server" / "json");
    std::ofstream(server_->dir / "server" / "json" / "promotion_1.json") << kPromotion;
    config_ = server_->WriteGameConfig();
    StartGame();
    // A guest account, logged in again so that the device holds what the server holds.
    Press("PlayAsGuest");
    ASSERT_TRUE(RunUntil([&] { return LoggedIn(); }));
    id_ = info().myProfile.user_id;
  }
  void TearDown() override {
    engine_.reset();
    server_.reset();
  }

  /// Boots a game on the device's data folder into the lobby's login view.
  void StartGame() {
    engine_ = std::make_unique<Engine>(GameEngineOptions(config_));
    engine_->log().SetSink([this](LogLevel, const std::string& t) { logged_ += t + "\n"; });
    engine_->prefs().SetInt(std::string(DefaultValueForGame::prefs_tutorialShown), 1);
    engine_->prefs().SetInt(std::string(DefaultValueForGame::prefs_OneBallTutorialShown), 1);
    ASSERT_TRUE(BootIntoLobby(*engine_, config_));
    Frames(2);
    ASSERT_TRUE(RunUntil([&] { return Shown("MMLogin") && purchaser().IsInitialized(); }));
  }
  std::filesystem::path DataFolder() const { return GameEngineOptions(config_).dataFolder; }
  /// Writes the game's settings file again with another port for its server.
  void PointTheGameAt(int port) {
    std::ifstream in(config_);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string key = "server_port = ";
    const size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos);
    text = text.substr(0, at + key.size()) + std::to_string(port) + "\n";
    std::ofstream(config_) << text;
  }

  Engine& engine() { return *engine_; }
  GlobalInfo& info() { return engine().Context<GlobalInfo>(); }
  Purchaser& purchaser() { return *Purchaser::instance(engine()); }
  LocalStore& store() { return *engine().Context<LocalStoreHandle>().store; }
  AccountServices& services() { return *engine().Context<AccountHub>().services; }
  std::vector<AttributionEvent>& attribution() { return engine().Context<OutsideServices>().attribution->sent; }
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
  /// Until the store, the journal and the hub have nothing left to do.
  bool Settle() {
    return RunUntil([&] {
      return purchaser().grantsUnderWay() == 0 && services().net().analysisDict.empty() && services().Settled();
    });
  }
  SceneObject* Object(const std::string& name) { return engine().Find(name); }
  bool Shown(const std::string& name) { return Object(name) != nullptr && Object(name)->isActive(); }
  void Press(const std::string& name) {
    SceneObject* o = Object(name);
    ASSERT_NE(o, nullptr) << name;
    ASSERT_TRUE(o->isActive()) << name << " is not shown";
    o->Get<Button>()->onClick.Invoke();
    Frames(1);
  }
  int64_t Stored(const std::string& column) { return server_->Stored(column, id_); }
  int64_t StoredBoosts(int kind) {
    poolserver::Database db((server_->dir / "server" / "pool.db").string());
    auto row = db.QueryOne("SELECT quantity FROM boosts WHERE user_id = ? AND kind = ?", {int64_t{id_}, int64_t{kind}});
    return row ? row->Int(0) : 0;
  }
  bool StoredOwns(const std::string& catalogue, int num) {
    poolserver::Database db((server_->dir / "server" / "pool.db").string());
    return db.QueryOne("SELECT 1 FROM owned WHERE user_id = ? AND catalogue = ? AND num = ?",
                       {int64_t{id_}, catalogue, int64_t{num}})
        .has_value();
  }
  size_t Count(const std::string& text) {
    size_t n = 0;
    for (size_t at = logged_.find(text); at != std::string::npos; at = logged_.find(text, at + 1)) ++n;
    return n;
  }

  std::unique_ptr<LoopbackGameServer> server_;
  std::string config_;
  std::unique_ptr<Engine> engine_;
  std::string logged_;
  int32_t id_ = 0;
};

TEST_F(StoreScenario, TheCoinsCardsThirdPackGrants120000CoinsThroughTheServer) {
  const int32_t before = info().coin;
  Press("shopButton");
  Press("TabCoins");
  Frames(2);
  SceneObject* card = Object("CoinsPack3");
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->FindChild("Amount")->Get<Text>()->text, "120000 Coins");
  EXPECT_EQ(card->FindChild("Price")->Get<Text>()->text, "$4.99") << "the store's price text";

  Press("BuyCoins3");
  ASSERT_TRUE(RunUntil([&] { return info().coin == before + 120000; })) << logged_;
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Stored("coin"), before + 120000);
  EXPECT_TRUE(Shown("AfterPurchase"));
  EXPECT_FALSE(Shown("PurchaseView")) << "a pack's panel has no View button";
  EXPECT_TRUE(store().Unconfirmed().empty()) << "confirmed once granted";
  ASSERT_FALSE(attribution().empty());
  EXPECT_EQ(attribution().back(),
            (AttributionEvent{AttributionEventType::Purchase, "Coins purchase completed.", std::to_string(id_)}));
  Press("PurchaseOk");
  EXPECT_FALSE(Shown("AfterPurchase"));

  // The cash card's sixth pack, the same way.
  const int32_t cash = info().cash;
  purchaser().BuyCashConsumable(5);
  ASSERT_TRUE(RunUntil([&] { return info().cash == cash + 2400; }));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Stored("cash"), cash + 2400);
}

TEST_F(StoreScenario, ACancelledOrDeclinedPurchaseGrantsNothingAndAPendingOneWaitsForItsPayment) {
  const int32_t coins = info().coin;
  store().Script("coins_1", LocalStore::Outcome::Cancelled);
  store().Script("coins_2", LocalStore::Outcome::Declined);
  store().Script("coins_4", LocalStore::Outcome::Pending);
  purchaser().BuyProductID("coins_1");
  purchaser().BuyProductID("coins_2");
  purchaser().BuyProductID("coins_4");
  Frames(20);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(info().coin, coins);
  EXPECT_EQ(Stored("coin"), coins);
  EXPECT_EQ(Count("PurchaseFailureReason: UserCancelled"), 1u);
  EXPECT_EQ(Count("PurchaseFailureReason: PaymentDeclined"), 1u);
  EXPECT_FALSE(Shown("AfterPurchase"));
  EXPECT_TRUE(purchaser().journal().Unfinished().empty()) << "nothing paid, nothing owed";

  ASSERT_TRUE(store().SettlePending("coins_4", true));
  ASSERT_TRUE(RunUntil([&] { return info().coin == coins + 320000; }));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Stored("coin"), coins + 320000);

  // Not for sale, or before the store is ready: logged and dropped.
  purchaser().BuyProductID("coins_9");
  EXPECT_EQ(Count("BuyProductID: FAIL. Not purchasing product"), 1u);
}

TEST_F(StoreScenario, AnOffersTwoBoostsFrameAndCashAllReachTheServerAndTheOfferLeavesTheLists) {
  SceneObject& o = engine().CreateObject("GetLinksFromWeb");
  GetLinksFromWeb& loader = o.Add<GetLinksFromWeb>();
  ASSERT_TRUE(RunUntil([&] { return loader.used && loader.timeKnown; })) << logged_;
  ASSERT_EQ(loader._promotions.promotionLinks.size(), 2u);
  loader.timeLeftForOffer = {0, 0};
  server_->Store("UPDATE users SET cash = 40 WHERE id = ?", id_);
  const int64_t cashBefore = 40;
  const int32_t powerBefore = info().boosts[1];
  const int64_t storedBefore = StoredBoosts(1);
  ASSERT_EQ(storedBefore, powerBefore);

  purchaser().BuyProductID("oto_1");
  ASSERT_TRUE(RunUntil([&] { return Shown("AfterPurchase"); })) << logged_;
  ASSERT_TRUE(Settle());
  EXPECT_EQ(StoredBoosts(1), storedBefore + 2) << "both boost grants reached the server";
  EXPECT_EQ(info().boosts[1], powerBefore + 2);
  EXPECT_TRUE(StoredOwns("tableframe", 3));
  EXPECT_EQ(info().tableseg_List[3].purchase_mode, PURCHASE_MODE::BOUGHT);
  // The cash grant of 50; the offer's boosts cost nothing more.
  EXPECT_EQ(Stored("cash"), cashBefore + 50);
  EXPECT_EQ(info().cash, Stored("cash"));
  EXPECT_TRUE(Shown("PurchaseView")) << "an offer's panel keeps its View button";
  EXPECT_TRUE(Shown("PurchaseOk")) << "no cue in it, so the OK button stays";

  // The offer left every list at its own position; the other stays whole.
  ASSERT_EQ(loader._promotions.promotionLinks.size(), 1u);
  EXPECT_EQ(loader._promotions.promotionLinks[0].inAppPurchaseId, "sco_1");
  EXPECT_EQ(loader.timeLeftForOffer.size(), 1u);
  EXPECT_EQ(loader.purchasedOffers, std::vector<std::string>{"oto_1"});
  EXPECT_EQ(attribution().back(), (AttributionEvent{AttributionEventType::Purchase, std::nullopt, std::to_string(id_)}));

  // Bought again in this run: no record now, so nothing is granted and the
  // store keeps the payment for a run that has the offer.
  const int64_t boosts = StoredBoosts(1);
  purchaser().BuyProductID("oto_1");
  Frames(10);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(StoredBoosts(1), boosts);
  EXPECT_EQ(store().Unconfirmed().size(), 1u);
  EXPECT_EQ(Count("offer 'oto_1' is not in the loaded promotions"), 1u);
}

TEST_F(StoreScenario, APurchasePaidJustBeforeTheAppDiedIsGrantedAtTheNextStartOnce) {
  const int32_t coins = info().coin;
  engine_.reset();  // the app is gone...
  {
    // ...and another run of it paid the store, then died before it did anything more.
    Log quiet;
    LocalStore::Options options;
    options.prices = StandInPrices();
    options.ledgerPath = (DataFolder() / "store_ledger.db").string();
    options.dialogFrames = 0;
    LocalStore dying(options, quiet);
    struct Dies : StoreListener {
      void OnInitialized(const std::vector<StoreProduct>&) override {}
      void OnInitializeFailed(InitializationFailureReason) override {}
      PurchaseProcessingResult ProcessPurchase(const StorePurchase&) override { return PurchaseProcessingResult::Pending; }
      void OnPurchaseFailed(const std::string&, PurchaseFailureReason) override {}
    } listener;
    dying.Initialize({"coins_3"}, listener);
    dying.Pump();
    dying.InitiatePurchase("coins_3");
    dying.Pump();
    ASSERT_EQ(dying.Unconfirmed().size(), 1u);
  }
  EXPECT_EQ(server_->Stored("coin", id_), coins);
  server_->offset += 60;  // a while later: the dead launch is no longer present

  StartGame();
  Press("PlayAsGuest");
  ASSERT_TRUE(RunUntil([&] { return LoggedIn(); })) << logged_;
  ASSERT_TRUE(RunUntil([&] { return Stored("coin") == coins + 120000; })) << logged_;
  ASSERT_TRUE(Settle());
  EXPECT_EQ(info().coin, coins + 120000);
  EXPECT_TRUE(store().Unconfirmed().empty());

  // A further start finds nothing owed.
  engine_.reset();
  server_->offset += 60;
  StartGame();
  Press("PlayAsGuest");
  ASSERT_TRUE(RunUntil([&] { return LoggedIn(); }));
  Frames(20);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Stored("coin"), coins + 120000) << "granted once";
  EXPECT_TRUE(purchaser().journal().Unfinished().empty());
}

TEST_F(StoreScenario, AGrantTheServerDidNotAnswerIsSentAgainAtTheNextStart) {
  const int32_t cash = info().cash;
  server_->Stop();
  purchaser().BuyProductID("cash_2");
  ASSERT_TRUE(RunUntil([&] { return Count("got no answer; it is sent again at the next start") == 1; })) << logged_;
  EXPECT_EQ(store().Unconfirmed().size(), 1u) << "not confirmed without the grant's answer";
  EXPECT_FALSE(Shown("AfterPurchase"));
  engine_.reset();

  ASSERT_GT(server_->Start(), 0);
  StartGame();
  Press("PlayAsGuest");
  ASSERT_TRUE(RunUntil([&] { return LoggedIn(); }));
  ASSERT_TRUE(RunUntil([&] { return Stored("cash") == cash + 50; })) << logged_;
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(store().Unconfirmed().empty());
  EXPECT_TRUE(Shown("AfterPurchase"));
}

TEST_F(StoreScenario, GrantsWhoseRepliesWereLostAreMadeOnceWhenSentAgainAtTheNextStart) {
  // The game reaches its server through a link that can lose replies.
  DroppingProxy link(server_->port);
  engine_.reset();
  PointTheGameAt(link.port);
  server_->offset += 60;
  StartGame();
  Press("PlayAsGuest");
  ASSERT_TRUE(RunUntil([&] { return LoggedIn(); })) << logged_;
  const int32_t coins = info().coin;
  ASSERT_EQ(Stored("coin"), coins);
  ASSERT_EQ(Stored("spin2"), 0);

  // A coin pack's grant and a gold spin's reach the server and are made there;
  // their replies are lost on the way back.
  link.DropRepliesOf([](const std::string& target, const std::string& body) {
    return target.find("txn=") != std::string::npos || body.find("txn=") != std::string::npos;
  });
  purchaser().BuyProductID("coins_3");
  ASSERT_TRUE(RunUntil([&] { return Count("got no answer; it is sent again at the next start") == 1; })) << logged_;
  purchaser().BuyProductID("golden_spin");
  ASSERT_TRUE(RunUntil([&] { return Count("got no answer; it is sent again at the next start") == 2; })) << logged_;
  EXPECT_EQ(link.dropped(), 2);
  EXPECT_EQ(Stored("coin"), coins + 120000) << "the server made the grant";
  EXPECT_EQ(Stored("spin2"), 1);
  EXPECT_EQ(store().Unconfirmed().size(), 2u) << "not confirmed without the grants' answers";
  EXPECT_EQ(purchaser().journal().Unfinished().size(), 2u);
  engine_.reset();

  // Before the next start the gold spin is used on another launch.
  server_->Store("UPDATE users SET spin2 = 0 WHERE id = ?", id_);
  link.DropRepliesOf({});
  server_->offset += 60;
  StartGame();
  Press("PlayAsGuest");
  ASSERT_TRUE(RunUntil([&] { return LoggedIn(); })) << logged_;
  ASSERT_TRUE(RunUntil([&] { return Count("granted and confirmed") == 2; })) << logged_;
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Stored("coin"), coins + 120000) << "granted once";
  EXPECT_EQ(info().coin, Stored("coin")) << "the device shows what the server holds";
  EXPECT_EQ(Stored("spin2"), 0) << "the used spin is not given back";
  EXPECT_FALSE(info().myProfile.GoldSpin);
  EXPECT_TRUE(store().Unconfirmed().empty());
  EXPECT_TRUE(purchaser().journal().Unfinished().empty());
  poolserver::Database db((server_->dir / "server" / "pool.db").string());
  EXPECT_EQ(db.QueryOne("SELECT COUNT(*) FROM store_grants WHERE user_id = ?", {int64_t{id_}})->Int(0), 2);
}

}  // namespace
}  // namespace pool
