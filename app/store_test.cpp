// The store road without a game server: the grants each product is owed, the
// stand-in store's outcomes and ledger, the purchase journal, the attribution
// and analytics events, and the review prompt.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/analytics_events.h"
#include "app/local_store.h"
#include "app/progress.h"
#include "app/shell_links.h"
#include "app/promotions.h"
#include "app/purchase_journal.h"
#include "app/purchaser.h"
#include "core/log.h"
#include "engine/engine.h"
#include "engine/net/digest.h"
#include "server/global_info.h"

namespace pool {
namespace {

// Writes a plan as one line of text, each step as kind, what and amount, with an empty what left
// out: "boost 1, item tableframe 3, cash 50". The step numbers and states do not appear in it, so
// a test that cares for them has to check them separately.
std::string Steps(const std::vector<GrantStep>& steps) {
  std::string s;
  for (const GrantStep& g : steps) s += (s.empty() ? "" : ", ") + g.kind + (g.what.empty() ? "" : " " + g.what) + " " + std::to_string(g.amount);
  return s;
}

class Grants : public ::testing::Test {
 protected:
  // Fills the tables that PlanGrants reads before each test, and collects the log text in `logged`
  // so that a test can look for a refused value.
  void SetUp() override {
    int32_t cueCn = 0;
    Progress::LoadDataFromServer(info, cueCn);
    log.SetSink([this](LogLevel, const std::string& t) { logged += t + "\n"; });
  }
  GlobalInfo info;
  Log log;
  std::string logged;
};

// Each of these products yields a single step. A spin names its wheel in the what field and
// carries amount 0.
TEST_F(Grants, PacksAndSpinsComeFromTheirTables) {
  struct Case {
    const char* id;
    const char* steps;
  } cases[] = {
      {"coins_1", "coin 20000"},   {"coins_3", "coin 120000"},        {"coins_6", "coin 2400000"},
      {"cash_2", "cash 50"},       {"cash_6", "cash 2400"},           {"golden_spin", "spin gold 0"},
      {"platinum_spin", "spin platinum 0"}, {"diamond_spin", "spin diamond 0"},
  };
  for (const Case& c : cases) {
    auto plan = PlanGrants(c.id, nullptr, info, log);
    ASSERT_TRUE(plan) << c.id;
    EXPECT_EQ(Steps(*plan), c.steps) << c.id;
  }
  // Both calls pass no offer. The first id has no table entry, and the second gets its contents
  // from an offer record, so neither can be planned and the result is empty, not a plan without
  // steps.
  EXPECT_FALSE(PlanGrants("coins_7", nullptr, info, log)) << "in no list";
  EXPECT_FALSE(PlanGrants("oto_1", nullptr, info, log)) << "an offer without its record";
}

// A boost text reads as boost number, dash, count: "1-2" becomes two separate steps for boost 1,
// so that each unit can be marked in the journal on its own. A coin amount of "0" adds no step.
TEST_F(Grants, AnOfferGrantsInItsOrderAndEachBoostUnitAlone) {
  PromotionLinks offer;
  offer.inAppPurchaseId = "oto_1";
  offer.coinsToGive = "0";
  offer.cashToGive = "50";
  offer.boosts = {"1-2"};
  offer.tableFrame = {"3"};
  auto plan = PlanGrants("oto_1", &offer, info, log);
  ASSERT_TRUE(plan);
  EXPECT_EQ(Steps(*plan), "boost 1, boost 1, item tableframe 3, cash 50");

  // The same offer is filled up further, so the table frame "3" and the 50 cash set above are
  // still part of the second plan.
  offer.coinsToGive = "1000";
  offer.cues = {"5"};
  offer.tableColor = {"2"};
  offer.tablePattern = {"4"};
  offer.avatar = {"7"};
  offer.boosts = {"0-1", "3-1"};
  plan = PlanGrants("radiant_pack_2", &offer, info, log);
  ASSERT_TRUE(plan);
  EXPECT_EQ(Steps(*plan),
            "coin 1000, item data_cue 5, boost 0, boost 3, item tablecolor 2, item tableframe 3, item tablepattern 4, "
            "item data_avatar 7, cash 50");
  // The step number equals the position in the plan; the journal addresses a step by this number.
  for (size_t i = 0; i < plan->size(); ++i) EXPECT_EQ((*plan)[i].step, static_cast<int>(i));

  // Units appended after what is planned go on with its numbers; none for no count.
  std::vector<GrantStep> steps = *plan;
  // The count comes before the boost number: zero and negative counts leave the list as it is.
  BuyBoots(steps, 0, 2);
  BuyBoots(steps, -3, 2);
  EXPECT_EQ(steps.size(), plan->size());
  // The plan has nine steps, numbered 0 to 8, so the two appended units get 9 and 10.
  BuyBoots(steps, 2, 2);
  ASSERT_EQ(steps.size(), plan->size() + 2);
  EXPECT_EQ(steps.back().step, static_cast<int>(plan->size()) + 1);
  EXPECT_EQ(steps.back().kind, "boost");
  EXPECT_EQ(steps.back().amount, 2);
}

// One unusable entry costs the player only that entry: the rest of the offer is still planned.
// Here just the boost "2-1" and the colour "14" survive.
TEST_F(Grants, BadTextsOfAnOfferAreLoggedAndSkipped) {
  PromotionLinks offer;
  offer.coinsToGive = "12a";
  offer.cashToGive = "-5";
  offer.cues = {"50", "-1", "x", " 3"};  // 50 cues: 0..49
  offer.avatar = {"41"};                  // 41 avatars: 0..40
  // Refused in turn: a boost number beyond 3, a count of zero, a missing count, a count that is no
  // number, a count that is too large, and a negative boost number.
  offer.boosts = {"4-1", "1-0", "2", "1-x", "0-1000", "-1-1", "2-1"};
  offer.tableColor = {"15", "14"};        // 15 colours: 0..14
  auto plan = PlanGrants("sco_1", &offer, info, log);
  ASSERT_TRUE(plan);
  EXPECT_EQ(Steps(*plan), "boost 2, item tablecolor 14") << logged;
  // The quotes are part of the search, so that "2" is not found by accident inside another text
  // such as "12a".
  for (const char* bad : {"\"12a\"", "\"-5\"", "\"50\"", "\"-1\"", "\"x\"", "\" 3\"", "\"41\"", "\"4-1\"", "\"1-0\"",
                          "\"2\"", "\"1-x\"", "\"0-1000\"", "\"-1-1\"", "\"15\""})
    EXPECT_NE(logged.find(bad), std::string::npos) << bad << " is not logged";
}

// ---- The stand-in store ----------------------------------------------------------------

class Listener : public StoreListener {
 public:
  void OnInitialized(const std::vector<StoreProduct>& products) override { ready = products.size(); }
  void OnInitializeFailed(InitializationFailureReason reason) override { failedInit = ToString(reason); }
  // Keeps each purchase handed over and returns `answer`, which a test may switch between two
  // purchases to have one kept by the store and the next consumed.
  PurchaseProcessingResult ProcessPurchase(const StorePurchase& p) override {
    paid.push_back(p);
    return answer;
  }
  void OnPurchaseFailed(const std::string& id, PurchaseFailureReason reason) override {
    failed.push_back(id + " " + ToString(reason));
  }
  size_t ready = 0;
  std::string failedInit;
  std::vector<StorePurchase> paid;
  std::vector<std::string> failed;
  PurchaseProcessingResult answer = PurchaseProcessingResult::Pending;
};

class Store : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a directory of its own with a random name, so that ledgers of parallel or
    // earlier runs cannot mix; TearDown removes it.
    dir = std::filesystem::temp_directory_path() / ("pool_store_" + net::HexLower(net::RandomBytes(6)));
    std::filesystem::create_directories(dir);
    log.SetSink([](LogLevel, const std::string&) {});
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Every call names the same ledger file, so a second store built from these options within one
  // test sees what the first one left. Only ids with a price here are in the catalogue, which is
  // why "coins_2" can be refused.
  LocalStore::Options Options() {
    LocalStore::Options o;
    o.prices = {{"coins_1", "$0.99"}, {"cash_1", "$0.99"}, {"oto_1", "$2.99"}};
    o.ledgerPath = (dir / "ledger.db").string();
    o.receiptKey = "STOREKEY";
    // The dialog stays open for two pumps, so an outcome arrives with the third.
    o.dialogFrames = 2;
    return o;
  }
  static void Pump(LocalStore& s, int n) {
    for (int i = 0; i < n; ++i) s.Pump();
  }
  std::filesystem::path dir;
  Log log;
};

// Walks one store through its states: no listener, registered but not ready, ready. A purchase
// started in the first state has nobody to report to; in the second it fails at once through the
// listener.
TEST_F(Store, ReturnsOnlyTheProductsOfItsCatalogueAndRefusesOthers) {
  LocalStore store(Options(), log);
  Listener l;
  store.InitiatePurchase("coins_1");  // before any listener: nothing
  // Three ids are asked for, but "coins_2" has no price in the options, so two products come back.
  store.Initialize({"coins_1", "coins_2", "oto_1"}, l);
  store.InitiatePurchase("coins_1");
  EXPECT_EQ(l.failed, std::vector<std::string>{"coins_1 PurchasingUnavailable"}) << "not ready yet";
  store.Pump();
  EXPECT_EQ(l.ready, 2u);
  ASSERT_EQ(store.products().size(), 2u);
  EXPECT_EQ(store.products()[0].localizedPriceString, "$0.99");
  EXPECT_EQ(store.products()[1].id, "oto_1");
  store.InitiatePurchase("coins_2");
  // The first of these two calls opens the dialog and reports nothing; the second finds it open
  // and fails. The failures thus stand in the order coins_1, coins_2, coins_1.
  store.InitiatePurchase("coins_1");
  store.InitiatePurchase("coins_1");
  EXPECT_EQ(l.failed.back(), "coins_1 ExistingPurchasePending");
  EXPECT_EQ(l.failed[1], "coins_2 ProductUnavailable");

  // A store that is unavailable reports this from Pump as well, in place of readiness.
  LocalStore::Options off = Options();
  off.unavailable = true;
  LocalStore down(off, log);
  Listener l2;
  down.Initialize({"coins_1"}, l2);
  down.Pump();
  EXPECT_EQ(l2.failedInit, "PurchasingUnavailable");
}

TEST_F(Store, EndsEachDialogAsScriptedAndOnlyAPaidOneReachesTheGame) {
  LocalStore store(Options(), log);
  Listener l;
  store.Initialize({"coins_1", "cash_1"}, l);
  store.Pump();
  // Scripted outcomes queue up per product and are used in this order, one for each purchase
  // started.
  store.Script("coins_1", LocalStore::Outcome::Cancelled);
  store.Script("coins_1", LocalStore::Outcome::Declined);
  store.Script("coins_1", LocalStore::Outcome::Pending);
  // In each round two pumps leave the dialog open and the third ends it. The third round ends as
  // pending, which adds neither a failure nor a paid purchase.
  for (int i = 0; i < 3; ++i) {
    store.InitiatePurchase("coins_1");
    Pump(store, 2);
    EXPECT_TRUE(l.paid.empty()) << "the dialog is still open after 2 frames";
    store.Pump();
  }
  EXPECT_EQ(l.failed, (std::vector<std::string>{"coins_1 UserCancelled", "coins_1 PaymentDeclined"}));
  EXPECT_TRUE(l.paid.empty()) << "a pending payment is not paid";
  EXPECT_TRUE(store.Unconfirmed().empty());
  // A payment that is still pending blocks another purchase of the same product, although its
  // dialog is closed.
  store.InitiatePurchase("coins_1");
  EXPECT_EQ(l.failed.back(), "coins_1 ExistingPurchasePending");
  // Settling answers false when the product has no pending payment; for "coins_1" it succeeds, and
  // the result is delivered by the next Pump.
  EXPECT_FALSE(store.SettlePending("cash_1", true));
  ASSERT_TRUE(store.SettlePending("coins_1", true));
  store.Pump();
  ASSERT_EQ(l.paid.size(), 1u) << "approved, then paid";
  // Refers into `l.paid`, so it must not be used once another purchase has been delivered: the
  // vector may move its elements.
  const StorePurchase& p = l.paid[0];
  EXPECT_EQ(p.productId, "coins_1");
  // The receipt can be computed again from the key, the transaction and the product, and another
  // key gives another receipt.
  EXPECT_EQ(p.receipt, LocalStore::Receipt("STOREKEY", p.transactionId, "coins_1"));
  EXPECT_NE(p.receipt, LocalStore::Receipt("OTHERKEY", p.transactionId, "coins_1"));

  // Unscripted purchases are paid; a declined pending one never is.
  store.Script("cash_1", LocalStore::Outcome::Pending);
  store.InitiatePurchase("cash_1");
  Pump(store, 3);
  ASSERT_TRUE(store.SettlePending("cash_1", false));
  store.Pump();
  EXPECT_EQ(l.failed.back(), "cash_1 PaymentDeclined");
  // The decline has freed the product, and no script is left, so this purchase is paid. The count
  // of 2 is "coins_1" and this one.
  store.InitiatePurchase("cash_1");
  Pump(store, 3);
  EXPECT_EQ(l.paid.size(), 2u);
}

// Three stores on one ledger stand for three starts of the game. The inner block ends the first
// store before the second opens the file.
TEST_F(Store, KeepsWhatIsNotConfirmedAndHandsItOverAtTheNextStart) {
  std::string first;
  {
    LocalStore store(Options(), log);
    Listener l;  // answers Pending: the game has not granted yet
    store.Initialize({"coins_1", "cash_1"}, l);
    store.Pump();
    store.InitiatePurchase("coins_1");
    Pump(store, 3);
    // Switched after the first purchase was delivered, so only "cash_1" is consumed at once and
    // "coins_1" stays in the ledger.
    l.answer = PurchaseProcessingResult::Complete;
    store.InitiatePurchase("cash_1");
    Pump(store, 3);
    ASSERT_EQ(l.paid.size(), 2u);
    first = l.paid[0].transactionId;
    ASSERT_EQ(store.Unconfirmed().size(), 1u) << "the completed one is consumed at once";
  }
  LocalStore again(Options(), log);
  Listener l;
  again.Initialize({"coins_1", "cash_1"}, l);
  // One pump brings both readiness and the purchase left over, under its old transaction id. That
  // id lets the game recognise a purchase it has already recorded.
  again.Pump();
  ASSERT_EQ(l.paid.size(), 1u);
  EXPECT_EQ(l.paid[0].transactionId, first);
  again.ConfirmPendingPurchase(first);
  EXPECT_TRUE(again.Unconfirmed().empty());
  // A fresh store shows that the confirmation reached the ledger and not just the memory of the
  // store before it.
  LocalStore third(Options(), log);
  Listener l3;
  third.Initialize({"coins_1"}, l3);
  third.Pump();
  EXPECT_TRUE(l3.paid.empty());
}

TEST_F(Store, TheJournalRecordsATransactionOnceAndKeepsItsStepsAcrossRuns) {
  const std::string path = (dir / "journal.db").string();
  const StorePurchase p{"T1", "oto_1", "r"};
  {
    PurchaseJournal j(path, log);
    ASSERT_TRUE(j.ok());
    ASSERT_TRUE(j.Begin(p, 0, {{0, "boost", "", 1}, {1, "cash", "", 50}}));
    // The repeated Begin brings other steps, but it is refused and the recorded ones stay: after
    // reopening there are still two, boost and cash.
    EXPECT_FALSE(j.Begin(p, 0, {{0, "coin", "", 1}})) << "a transaction is recorded once";
    j.SetUser("T1", 42);
    j.MarkStep("T1", 0, GrantStep::Answered);
    j.MarkStep("T1", 1, GrantStep::Sent);
  }
  // Opened again from the same path after the first journal is gone, so the user and the step
  // states below come from the file.
  PurchaseJournal j(path, log);
  auto open = j.Unfinished();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].purchase.productId, "oto_1");
  EXPECT_EQ(open[0].userId, 42);
  ASSERT_EQ(open[0].steps.size(), 2u);
  EXPECT_EQ(open[0].steps[0].state, GrantStep::Answered);
  EXPECT_EQ(open[0].steps[1].state, GrantStep::Sent);
  // Step 1 was sent but has no answer yet, and one such step is enough to make this false.
  EXPECT_FALSE(open[0].AllAnswered());
  // A confirmed purchase leaves the unfinished list by its own state, whatever its steps say, yet
  // Get still finds it.
  j.MarkPurchase("T1", JournaledPurchase::Confirmed);
  EXPECT_TRUE(j.Unfinished().empty());
  EXPECT_EQ(j.Get("T1")->state, JournaledPurchase::Confirmed);
}

// ---- Events and the review prompt --------------------------------------------------------------

class Events : public ::testing::Test {
 protected:
  // The sink is set before the services start, so their first messages are caught too. User 77 is
  // the id expected in events that carry a user.
  void SetUp() override {
    e.log().SetSink([this](LogLevel, const std::string& t) { logged += t + "\n"; });
    StartOutsideServices(e);
    e.Context<GlobalInfo>().myProfile.user_id = 77;
  }
  // Returns the live list of sent events, not a copy, so a test can also clear it between cases.
  std::vector<AttributionEvent>& attribution() { return e.Context<OutsideServices>().attribution->sent; }
  std::vector<AnalyticsEvent>& analytics() { return e.Context<OutsideServices>().analytics->sent; }
  KochavaEventSender& k() { return *KochavaEventSender::instance(e); }
  Engine e;
  std::string logged;
};

TEST_F(Events, LevelMilestonesAreOnlyTwoFiveAndTen) {
  for (int level = 1; level <= 12; ++level) k().SendLevelCompletedEvent(level);
  ASSERT_EQ(attribution().size(), 3u);
  const char* names[] = {"Level 2 completed", "Level 5 completed", "Level 10 completed"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(attribution()[i].type, AttributionEventType::LevelComplete);
    EXPECT_EQ(attribution()[i].name, names[i]);
    EXPECT_FALSE(attribution()[i].userId);
  }
}

TEST_F(Events, PurchaseEventsAreNamedByTheirProductAndNeedThePurchaser) {
  // Without a purchaser the event is dropped, not kept for later: the list is cleared in each case
  // below, so only new events are compared.
  k().SendPurchaseCompletedEvent("coins_3");
  EXPECT_TRUE(attribution().empty()) << "no purchaser yet";
  StartPurchaser(e, "");
  struct Case {
    const char* id;
    std::optional<std::string> checkout, purchase;
  } cases[] = {
      {"coins_3", "Coins checkout started.", "Coins purchase completed."},
      {"cash_6", "Cash checkout started.", "Cash purchase completed."},
      {"golden_spin", "Spin purchase completed.", "Spin purchase completed."},
      {"radiant_pack_2", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    attribution().clear();
    k().SendPurchaseStartedEvent(c.id);
    k().SendPurchaseCompletedEvent(c.id);
    ASSERT_EQ(attribution().size(), 2u);
    // The checkout event has no user, while the purchase event carries the id as text. An offer
    // such as "radiant_pack_2" still sends both, without a name.
    EXPECT_EQ(attribution()[0], (AttributionEvent{AttributionEventType::CheckoutStart, c.checkout, std::nullopt})) << c.id;
    EXPECT_EQ(attribution()[1], (AttributionEvent{AttributionEventType::Purchase, c.purchase, "77"})) << c.id;
  }
}

TEST_F(Events, TheSendersAndTheShellHooksSendTheirEvents) {
  k().SendFBLoginEvent();
  k().SendGoogleLoginEvent();
  k().SendGuestLoginEvent();
  k().SendEmailLoginEvent();
  k().SendFirstGamePlayedEvent();
  k().SendTournamentPlayedEvent();
  // The shell reaches the senders through these hooks, so calling them here also checks that they
  // are connected.
  ShellLinks& links = e.Context<ShellLinks>();
  links.sendRatings();
  std::vector<AttributionEvent> want = {
      {AttributionEventType::RegistrationComplete, "Facebook Login", std::nullopt},
      {AttributionEventType::RegistrationComplete, "Google Login", std::nullopt},
      {AttributionEventType::RegistrationComplete, "Guest Login", std::nullopt},
      {AttributionEventType::RegistrationComplete, "Email Login", std::nullopt},
      {AttributionEventType::TutorialComplete, "First Game Played", std::nullopt},
      {AttributionEventType::View, "Tournament Played", std::nullopt},
      {AttributionEventType::Rating, std::nullopt, "77"},
  };
  // Compares the whole list, so a missing, extra or reordered event fails.
  EXPECT_EQ(attribution(), want);

  PromoStandardEvents& a = *PromoStandardEvents::pInstance(e);
  links.levelStarted(4);
  links.levelQuit(4);
  links.tutorialSetStarted();
  a.UserSignUp("Guest");
  a.TutorialEnd();
  a.NineBallTutorialEnded();
  a.TutorialTwoEnd();
  a.LevelCompleted(4);
  a.LevelUP(9);
  a.OnShowOpen();
  // Numbers travel as text: 50000 becomes "50000", and the currency becomes "soft" or "premium".
  a.AcquireItem(ItemCurrency::Soft, "Cue", 50000, "12");
  a.ConsumeItem(ItemCurrency::Premium, "Boost", 5, "1");
  a.AdCompleted();
  a.SendCustomEvent("CashOfferWallButtonClicked");
  std::vector<AnalyticsEvent> events = {
      {StandardEvent::LevelStart, {"4"}},
      {StandardEvent::LevelQuit, {"4"}},
      {StandardEvent::TutorialStep, {"001InGame", "1"}},
      {StandardEvent::UserSignUp, {"Guest"}},
      {StandardEvent::TutorialComplete, {"001InGame"}},
      {StandardEvent::TutorialStart, {"NineBallTutorialEnd"}},
      {StandardEvent::TutorialStart, {"tutorial2_complete"}},
      {StandardEvent::LevelComplete, {"4"}},
      {StandardEvent::LevelUp, {"9"}},
      {StandardEvent::StoreOpened, {"premium"}},
      {StandardEvent::ItemAcquired, {"soft", "Cue", "50000", "12"}},
      {StandardEvent::ItemSpent, {"premium", "Boost", "5", "1"}},
      {StandardEvent::AdComplete, {"rewarded"}},
      {StandardEvent::Custom, {"CashOfferWallButtonClicked"}},
  };
  EXPECT_EQ(analytics(), events);
  EXPECT_NE(logged.find("attribution: rating user 77"), std::string::npos);
}

TEST_F(Events, TheReviewPromptShowsItsTicketOrEndsQuietly) {
  InAppReview& review = *e.FindComponent<InAppReview>();
  LocalReview& service = *e.Context<OutsideServices>().review;
  review.review();
  // Half a second is inside the wait of 1 s, so nothing is shown yet; the next step reaches 1.5 s
  // and shows the prompt.
  e.Advance(0.5f);
  ASSERT_TRUE(review.playReviewInfo) << "the ticket is kept while the prompt waits 1 s";
  EXPECT_TRUE(service.shown.empty());
  e.Advance(1.0f);
  EXPECT_EQ(service.shown, std::vector<std::string>{"review-1"});
  EXPECT_FALSE(review.playReviewInfo) << "cleared after use";

  service.available = false;
  review.review();
  // Two seconds are longer than the wait, so a prompt that was still coming would have raised the
  // count above 1.
  e.Advance(2.0f);
  EXPECT_EQ(service.shown.size(), 1u);
  EXPECT_NE(logged.find("Not Loaded"), std::string::npos);
}

}  // namespace
}  // namespace pool
