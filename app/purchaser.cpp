/*
 * Takes a paid purchase from the store to its grants on the game server and confirms it once they
 * are all answered. ProcessPurchase turns the product into a list of steps, writes them to the
 * journal and tracks the transaction. Each frame Drive sends at most one step per tracked
 * transaction, StepDone records the reply, and Finish confirms when no step is left. The journal
 * is the lasting record, while active_ holds just this run's progress, so a restart rebuilds it
 * from the journal. The rest serves price labels, the panel after a purchase and the start-up.
 */
#include "app/purchaser.h"

#include <algorithm>
#include <filesystem>

#include "app/account_services.h"
#include "app/analytics_events.h"
#include "app/default_value_for_game.h"
#include "app/game_manager.h"
#include "app/get_links_from_web.h"
#include "app/local_store.h"
#include "app/main_menu_manager.h"
#include "app/promotions.h"
#include "core/log.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "server/global_info.h"
#include "server/net_settings.h"
#include "server/shop_requests.h"
#include "server/spin_upload.h"
#include "server/user_requests.h"

namespace pool {

namespace {

/// A whole non-negative decimal number that fits 32 bits, and nothing else.
std::optional<int32_t> Decimal(const std::string& text) {
  // Ten digits are enough for 2147483647 and keep the sum well inside 64 bits, so the range check
  // can wait until the end. "2147483648" passes the length test and fails there; a sign, a space
  // or an empty text is refused earlier.
  if (text.empty() || text.size() > 10) return std::nullopt;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(v);
}

// Returns the position or -1. PlanGrants uses that position to look up the amount, so the order of
// the ids matters.
template <size_t N>
int IndexIn(const std::array<std::string, N>& list, const std::string& id) {
  for (size_t i = 0; i < N; ++i)
    if (list[i] == id) return static_cast<int>(i);
  return -1;
}

// Order must match DefaultValueForGame::coinsAfterPurchase, and kCashIds that of
// cashAfterPurchase: "coins_3" is index 2 and grants coinsAfterPurchase[2].
const std::array<std::string, 6> kCoinIds{"coins_1", "coins_2", "coins_3", "coins_4", "coins_5", "coins_6"};
const std::array<std::string, 6> kCashIds{"cash_1", "cash_2", "cash_3", "cash_4", "cash_5", "cash_6"};

// Tells offers, whose contents come from the promotion file, from products with fixed contents.
// ProcessPurchase keeps an offer it cannot plan pending, but completes any other unknown id.
bool IsOfferId(const std::string& id) {
  static const std::array<std::string, 14> kOffers{"oto_1",          "sco_1",          "scs_1",          "bco_1",
                                                   "bcs_1",          "cco_1",          "ccs_1",          "radiant_pack_1",
                                                   "radiant_pack_2", "radiant_pack_3", "radiant_pack_4", "radiant_pack_5",
                                                   "radiant_pack_6", "radiant_pack_7"};
  return IndexIn(kOffers, id) >= 0;
}

/// A grant request that tells the purchaser how it ended. It carries the
/// purchase's transaction id and the grant's number ("txn", "grant"), so that
/// the server makes it once however often it is sent (a reply lost on the way
/// back, the app gone before it came). Identical grants wait for each other
/// instead of being dropped.
class JournaledGrant : public NetDataAnalysisBase {
 public:
  JournaledGrant(std::unique_ptr<NetDataAnalysisBase> inner, std::string txn, int step, std::function<void(bool)> done)
      : inner_(std::move(inner)), txn_(std::move(txn)), step_(step), done_(std::move(done)) {
    // The sender is handed the wrapper and not the request inside, so the value has to be carried
    // over.
    sec = inner_->sec;
  }
  std::string_view endpoint() const override { return inner_->endpoint(); }
  bool tournamentApp() const override { return inner_->tournamentApp(); }
  std::vector<std::string> allparams() const override {
    std::vector<std::string> params = inner_->allparams();
    params.push_back("txn=" + txn_);
    params.push_back("grant=" + std::to_string(step_));
    return params;
  }
  bool queuesDuplicates() const override { return true; }
  // The inner request handles the reply first, so its effects are in place when done_ runs. Its
  // return value is not used: reaching this point is what counts as an answer, while Failure
  // reports the step as unanswered.
  bool Analysis(NetIO& nio) override {
    inner_->Analysis(nio);
    done_(true);
    return true;
  }
  void Failure() override {
    inner_->Failure();
    done_(false);
  }

 private:
  std::unique_ptr<NetDataAnalysisBase> inner_;
  std::string txn_;
  int step_;
  std::function<void(bool)> done_;
};

}  // namespace

// Adds one step per unit, each with its own number, so every unit is sent, answered and retried by
// itself. With three steps already planned, count 2 and id 1 give steps 3 and 4, both with amount
// 1, the boost kind.
void BuyBoots(std::vector<GrantStep>& steps, int32_t count, int32_t id) {
  for (int32_t n = 0; n < count; ++n)
    steps.push_back({static_cast<int>(steps.size()), "boost", "", id, GrantStep::ToSend});
}

// Works out what a product owes without sending anything. Nothing is returned for an unknown
// product or an offer without its record; a malformed entry inside an offer is logged and left out
// while the rest stays.
std::optional<std::vector<GrantStep>> PlanGrants(const std::string& productId, const PromotionLinks* offer,
                                                 const GlobalInfo& info, Log& log) {
  std::vector<GrantStep> steps;
  auto add = [&](std::string kind, std::string what, int64_t amount) {
    // The number is the list's size before the push, so steps run 0, 1, 2 without gaps. It is the
    // key in the journal and the "grant" value sent to the server.
    steps.push_back({static_cast<int>(steps.size()), std::move(kind), std::move(what), amount, GrantStep::ToSend});
  };
  if (int i = IndexIn(kCoinIds, productId); i >= 0) {
    add("coin", "", DefaultValueForGame::coinsAfterPurchase[static_cast<size_t>(i)]);
    return steps;
  }
  if (int i = IndexIn(kCashIds, productId); i >= 0) {
    add("cash", "", DefaultValueForGame::cashAfterPurchase[static_cast<size_t>(i)]);
    return steps;
  }
  if (productId == DefaultValueForGame::iap_SpinGold) return std::vector<GrantStep>{{0, "spin", "gold", 0}};
  if (productId == DefaultValueForGame::iap_SpinPlatinum) return std::vector<GrantStep>{{0, "spin", "platinum", 0}};
  if (productId == DefaultValueForGame::iap_SpinDiamond) return std::vector<GrantStep>{{0, "spin", "diamond", 0}};
  if (!IsOfferId(productId) || offer == nullptr) return std::nullopt;

  const std::string where = "offer " + productId + ": ";
  auto amount = [&](const std::string& text, const char* field) -> int32_t {
    // An empty field means the offer does not contain this part, so it gives 0 without a warning.
    if (text.empty()) return 0;
    auto v = Decimal(text);
    if (!v) log.Warning(where + field + " \"" + text + "\" is not a whole number; skipped");
    return v.value_or(0);
  };
  auto items = [&](const std::vector<std::string>& list, const char* catalogue, size_t size) {
    for (const std::string& text : list) {
      auto id = Decimal(text);
      // The id must index the catalogue, since StepDone later uses it as a position in that list.
      // With 30 entries, 29 is accepted and 30 is skipped.
      if (!id || static_cast<size_t>(*id) >= size) {
        log.Warning(where + catalogue + " index \"" + text + "\" is outside the catalogue; skipped");
        continue;
      }
      add("item", catalogue, *id);
    }
  };
  if (int32_t coins = amount(offer->coinsToGive, "coinsToGive"); coins > 0) add("coin", "", coins);
  items(offer->cues, "data_cue", info.cue_List.size());
  for (const std::string& text : offer->boosts) {
    const size_t dash = text.find('-');
    // "0-2" splits at the first dash into kind 0 and count 2. "-2" has an empty kind and "1-2-3"
    // the count text "2-3"; Decimal refuses both, so the entry is skipped. Decimal also rules out
    // negative kinds, which is why the check below tests just the upper limit of 3.
    auto kind = dash == std::string::npos ? std::nullopt : Decimal(text.substr(0, dash));
    auto count = dash == std::string::npos ? std::nullopt : Decimal(text.substr(dash + 1));
    if (!kind || !count || *kind > 3 || *count < 1 || *count > kMaxBoostCount) {
      log.Warning(where + "boost \"" + text + "\" is not kind-count (kind 0..3, count 1.." +
                  std::to_string(kMaxBoostCount) + "); skipped");
      continue;
    }
    BuyBoots(steps, *count, *kind);
  }
  items(offer->tableColor, "tablecolor", info.tablecolor_List.size());
  items(offer->tableFrame, "tableframe", info.tableseg_List.size());
  items(offer->tablePattern, "tablepattern", info.tablepattern_List.size());
  items(offer->avatar, "data_avatar", info.avatar_List.size());
  if (int32_t cash = amount(offer->cashToGive, "cashToGive"); cash > 0) add("cash", "", cash);
  return steps;
}

// ---- Purchaser --------------------------------------------------------------------------------

struct Purchaser::SpinPost {
  std::string transactionId;
  GrantStep step;
  std::unique_ptr<SpinUpload> upload;
};

Purchaser* Purchaser::instance(Engine& engine) { return engine.Context<Statics>().instance; }

Purchaser::Purchaser(std::unique_ptr<StorePort> store, std::string journalPath)
    : store_(std::move(store)), journalPath_(std::move(journalPath)) {}

// self_ is empty in a purchaser that never became the primary one. Clearing the pointer makes a
// reply callback that still reaches it do nothing.
Purchaser::~Purchaser() {
  if (self_) *self_ = nullptr;
}

// The first purchaser registers itself and lives on across scenes. Any further one asks for its
// own removal and returns before primary_ is set, so it opens no journal and its other engine
// callbacks do nothing.
void Purchaser::OnCreate() {
  Statics& s = engine().Context<Statics>();
  if (s.instance != nullptr) {
    engine().Remove(object());
    return;
  }
  s.instance = this;
  primary_ = true;
  self_ = std::make_shared<Purchaser*>(this);
  journal_ = std::make_unique<PurchaseJournal>(journalPath_, engine().log());
  engine().KeepAcrossScenes(object());
}

// Only the primary one may clear the shared instance; a duplicate being removed must leave it
// alone.
void Purchaser::OnRemove() {
  if (!primary_) return;
  engine().Context<Statics>().instance = nullptr;
  *self_ = nullptr;
}

// Tracking needs no login yet: Drive holds the transactions back until the right account is there.
void Purchaser::OnFirstFrame() {
  if (!primary_) return;
  InitializePurchasing();
  // What an earlier run left unfinished goes on as soon as its account is logged in.
  for (const JournaledPurchase& p : journal_->Unfinished()) {
    engine().log().Info("store: " + p.purchase.transactionId + " (" + p.purchase.productId +
                        ") was not finished; its grants go on");
    Track(p.purchase.transactionId);
  }
}

// Spin uploads are polled before Drive runs, so a step answered here lets the next one of its
// purchase go out in the same frame.
void Purchaser::OnFrame() {
  if (!primary_) return;
  store_->Pump();
  Log& log = engine().log();
  for (auto it = spinPosts_.begin(); it != spinPosts_.end();) {
    if (!(*it)->upload->Poll(log)) {
      ++it;
      continue;
    }
    const bool ok = (*it)->upload->ok();
    // A purchase's spin answers the flags the server holds: a spin granted in
    // an earlier run, and maybe used since, is not given back by this one.
    if (auto stored = (*it)->upload->StoredFlags(); stored && !(*it)->transactionId.empty()) {
      Profile& me = engine().Context<GlobalInfo>().myProfile;
      me.FreeSpin = (*stored)[0], me.GoldSpin = (*stored)[1], me.PlatinumSpin = (*stored)[2], me.DimondSpin = (*stored)[3];
    }
    // Id and step are copied because the erase destroys the entry that holds them. Erasing before
    // StepDone also keeps the loop's iterator valid whatever StepDone does with the transaction.
    std::string txn = (*it)->transactionId;
    GrantStep step = (*it)->step;
    it = spinPosts_.erase(it);
    StepDone(txn, step, ok);
  }
  Drive();
}

void Purchaser::InitializePurchasing() {
  if (IsInitialized()) return;
  std::vector<std::string> ids(purchseIdAndroid.begin(), purchseIdAndroid.end());
  store_->Initialize(ids, *this);
}

// Rebuilds the price list in the order of purchseIdAndroid, from the store's own product list and
// not from the argument. Clearing first avoids doubled entries on a repeat, and an id the store
// does not offer gets none.
void Purchaser::OnInitialized(const std::vector<StoreProduct>& products) {
  (void)products;
  engine().log().Debug("OnInitialized: PASS");
  initialized_ = true;
  priceClasses.clear();
  for (std::string_view id : purchseIdAndroid) {
    auto p = std::find_if(store_->products().begin(), store_->products().end(),
                          [&](const StoreProduct& sp) { return sp.id == id; });
    if (p != store_->products().end()) priceClasses.push_back({std::string(id), p->localizedPriceString});
  }
}

void Purchaser::OnInitializeFailed(InitializationFailureReason reason) {
  engine().log().Warning(std::string("OnInitializeFailed InitializationFailureReason:") + ToString(reason));
}

// Asks the store's list directly; an unknown product gives an empty text.
std::string Purchaser::GetPrice(const std::string& productId) const {
  for (const StoreProduct& p : store_->products())
    if (p.id == productId) return p.localizedPriceString;
  return "";
}

// Only starts a purchase. The outcome comes back later through ProcessPurchase or
// OnPurchaseFailed, so nothing is granted here.
void Purchaser::BuyProductID(const std::string& productId) {
  Log& log = engine().log();
  if (!IsInitialized()) {
    log.Warning("BuyProductID FAIL. Not initialized.");
    return;
  }
  auto p = std::find_if(store_->products().begin(), store_->products().end(),
                        [&](const StoreProduct& sp) { return sp.id == productId; });
  if (p == store_->products().end() || !p->availableToPurchase) {
    log.Warning("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
    return;
  }
  log.Info("Purchasing product asychronously: '" + productId + "'");
  store_->InitiatePurchase(productId);
}

// The index counts from 0, and one outside the list is ignored without a message.
void Purchaser::BuyCoinsConsumable(int index) {
  if (index < 0 || index >= static_cast<int>(productIdForCoin.size())) return;
  BuyProductID(productIdForCoin[static_cast<size_t>(index)]);
}

void Purchaser::BuyCashConsumable(int index) {
  if (index < 0 || index >= static_cast<int>(productIdForCash.size())) return;
  BuyProductID(productIdForCash[static_cast<size_t>(index)]);
}

void Purchaser::RestorePurchases() {
  if (!IsInitialized()) {
    engine().log().Warning("RestorePurchases FAIL. Not initialized.");
    return;
  }
  engine().log().Warning("RestorePurchases FAIL. Not supported on this platform. Current = Linux");
}

void Purchaser::OnPurchaseFailed(const std::string& productId, PurchaseFailureReason reason) {
  engine().log().Warning("OnPurchaseFailed: FAIL. Product: '" + productId +
                         "', PurchaseFailureReason: " + ToString(reason));
}

// Keeps one entry per transaction; two would let Drive send the same step twice at once. The push
// may move the vector's elements, so a reference to an Active must not be held across this call.
bool Purchaser::Track(const std::string& transactionId) {
  for (const Active& a : active_)
    if (a.transactionId == transactionId) return false;
  active_.push_back({transactionId});
  return true;
}

// Pending leaves the purchase open with the store until Finish confirms it; Complete closes it at
// once. Complete is returned just for a transaction already Confirmed in the journal and for a
// product that is neither fixed nor an offer.
PurchaseProcessingResult Purchaser::ProcessPurchase(const StorePurchase& purchase) {
  Statics& s = engine().Context<Statics>();
  if (s.OnProcessPurchase) s.OnProcessPurchase(purchase);
  Log& log = engine().log();
  const std::string& id = purchase.productId;

  // A transaction the store hands over again is never granted twice.
  if (auto known = journal_->Get(purchase.transactionId)) {
    if (known->state == JournaledPurchase::Confirmed) return PurchaseProcessingResult::Complete;
    // Has no effect if the transaction is already tracked in this run; otherwise Drive picks it up
    // at its first unanswered step.
    Track(purchase.transactionId);
    return PurchaseProcessingResult::Pending;
  }

  // Without a loader, or with an offer missing from the file, `offer` stays null. PlanGrants then
  // returns nothing and the purchase stays pending.
  GetLinksFromWeb* loader = GetLinksFromWeb::instance(engine());
  const PromotionLinks* offer = nullptr;
  if (IsOfferId(id) && loader != nullptr) {
    for (const PromotionLinks& p : loader->_promotions.promotionLinks)
      if (p.inAppPurchaseId == id) {
        offer = &p;
        break;
      }
  }
  auto plan = PlanGrants(id, offer, engine().Context<GlobalInfo>(), log);
  if (!plan) {
    if (IsOfferId(id)) {
      // Paid but not in this run's offers: the store keeps it, and a later run
      // that has the offer grants it.
      log.Warning("ProcessPurchase: offer '" + id + "' is not in the loaded promotions; kept for a later run");
      return PurchaseProcessingResult::Pending;
    }
    log.Warning("ProcessPurchase: FAIL. Unrecognized product: '" + id + "'");
    return PurchaseProcessingResult::Complete;
  }
  // The grants must be on record before anything is sent or the offer is taken down, as the
  // journal is what a later run works from. The user id may still be 0 here if nobody is logged
  // in; Drive fills it in before the first step.
  if (!journal_->Begin(purchase, engine().Context<GlobalInfo>().myProfile.user_id, *plan)) {
    log.Error("store: " + purchase.transactionId + " could not be written to the journal; kept with the store");
    return PurchaseProcessingResult::Pending;
  }
  log.Info("store: " + purchase.transactionId + " (" + id + ") owes " + std::to_string(plan->size()) + " grants");
  // This removes the offer's record from the list `offer` points into, so the pointer must not be
  // used afterwards. The plan was built before and does not need it.
  if (offer != nullptr) AfterOfferCallBack(loader->_promotions, id);
  Track(purchase.transactionId);
  return PurchaseProcessingResult::Pending;
}

// Takes a bought offer off sale. The link list, the time list and the two texture lists share
// positions, so all must lose the same one: buying the offer at 2 of 4 moves the one at 3 down to
// 2 in each.
void Purchaser::AfterOfferCallBack(Promotions& promotions, const std::string& purchaseId) {
  auto& links = promotions.promotionLinks;
  auto found = std::find_if(links.begin(), links.end(),
                            [&](const PromotionLinks& p) { return p.inAppPurchaseId == purchaseId; });
  if (found == links.end()) return;
  // Every list loses the entry at the offer's own position (not the position
  // of the page last pressed, which may belong to another offer).
  const size_t k = static_cast<size_t>(found - links.begin());
  found->status = "0";
  GetLinksFromWeb* loader = GetLinksFromWeb::instance(engine());
  // The loader's lists belong to its own promotions only, so for any other record they are left
  // untouched.
  if (loader != nullptr && &loader->_promotions == &promotions) {
    if (k < loader->timeLeftForOffer.size()) loader->timeLeftForOffer[k] = 0;
    auto& bought = loader->purchasedOffers;
    // An id already noted as bought ends here, with its status and time cleared but no list
    // shortened.
    if (std::find(bought.begin(), bought.end(), purchaseId) != bought.end()) return;
    bought.push_back(purchaseId);
    // Each list is checked against its own length, so one that is shorter than the links is
    // skipped instead of being erased past its end.
    if (k < loader->loadedTextureBig.size()) loader->loadedTextureBig.erase(loader->loadedTextureBig.begin() + static_cast<long>(k));
    if (k < loader->loadedTextureSmall.size())
      loader->loadedTextureSmall.erase(loader->loadedTextureSmall.begin() + static_cast<long>(k));
    if (k < loader->timeLeftForOffer.size()) loader->timeLeftForOffer.erase(loader->timeLeftForOffer.begin() + static_cast<long>(k));
  }
  links.erase(found);
  if (auto& changed = engine().Context<OfferListChanged>().rebuild) changed();
}

// Moves each tracked transaction on by at most one action. Entries that wait for a reply or were
// stopped are passed over; `i` advances only when the entry stays, since an erase brings the next
// one to the same position.
void Purchaser::Drive() {
  AccountServices* services = engine().Context<AccountHub>().services.get();
  const int32_t user = engine().Context<GlobalInfo>().myProfile.user_id;
  const bool ready = services != nullptr && GameManager::statics(engine()).loggedIn && user > 0;
  for (size_t i = 0; i < active_.size();) {
    Active& a = active_[i];
    if (a.waiting || a.stopped) {
      ++i;
      continue;
    }
    auto p = journal_->Get(a.transactionId);
    if (!p || p->state == JournaledPurchase::Confirmed) {
      active_.erase(active_.begin() + static_cast<long>(i));
      continue;
    }
    // This comes before the login check, so a purchase with all steps answered is confirmed even
    // with nobody logged in. It also holds for a plan with no steps. After the erase `a` no longer
    // refers to this entry.
    if (p->AllAnswered()) {
      const JournaledPurchase done = *p;
      active_.erase(active_.begin() + static_cast<long>(i));
      Finish(done);
      continue;
    }
    // Grants go to the account that bought; another account's wait for it.
    if (!ready || (p->userId != 0 && p->userId != user)) {
      ++i;
      continue;
    }
    // Ties the purchase to the account before its first step goes out, so that a later login with
    // another account cannot receive the remainder.
    if (p->userId == 0) journal_->SetUser(a.transactionId, user);
    // Sends the first step not yet Answered and stops. With steps Answered, Sent, ToSend it
    // repeats step 1 under its old number, which covers a reply lost in an earlier run.
    for (const GrantStep& step : p->steps) {
      if (step.state == GrantStep::Answered) continue;
      SendStep(a, *p, step);
      break;
    }
    ++i;
  }
}

// Uploads all four flags of the profile together, so the caller has to set the new one first. The
// signature is made over the same four values that are sent. Returns null without account
// services.
std::unique_ptr<SpinUpload> Purchaser::PostSpins(const std::string& transactionId, int step) {
  AccountServices* services = engine().Context<AccountHub>().services.get();
  if (services == nullptr) return nullptr;
  const Profile& me = engine().Context<GlobalInfo>().myProfile;
  auto upload = std::make_unique<SpinUpload>();
  // Signed as the wheel screens sign theirs: the game server refuses unsigned flags.
  const std::string sum =
      services->net().Sign(SpinUpload::SignedText(me.FreeSpin, me.GoldSpin, me.PlatinumSpin, me.DimondSpin));
  upload->Start(services->http(), engine().Context<NetSettings>(), me.user_id, me.FreeSpin, me.GoldSpin,
                me.PlatinumSpin, me.DimondSpin, sum, transactionId, step);
  return upload;
}

// Grants a spin outside any purchase, as the two methods below do. The empty transaction id makes
// StepDone ignore the result and keeps OnFrame from overwriting the profile with the stored flags.
void Purchaser::GoldAvailable() {
  engine().Context<GlobalInfo>().myProfile.GoldSpin = true;
  if (auto upload = PostSpins()) spinPosts_.push_back(std::make_unique<SpinPost>(SpinPost{"", {}, std::move(upload)}));
}

void Purchaser::PlatinumAvailable() {
  engine().Context<GlobalInfo>().myProfile.PlatinumSpin = true;
  if (auto upload = PostSpins()) spinPosts_.push_back(std::make_unique<SpinPost>(SpinPost{"", {}, std::move(upload)}));
}

void Purchaser::DimondAvailable() {
  engine().Context<GlobalInfo>().myProfile.DimondSpin = true;
  if (auto upload = PostSpins()) spinPosts_.push_back(std::make_unique<SpinPost>(SpinPost{"", {}, std::move(upload)}));
}

// Relies on Drive having checked that account services exist. The step is marked Sent before the
// request leaves, and `waiting` keeps Drive off this transaction until StepDone clears it.
void Purchaser::SendStep(Active& a, const JournaledPurchase& p, const GrantStep& step) {
  AccountServices& services = *engine().Context<AccountHub>().services;
  RequestContext& ctx = services.context();
  GlobalInfo& info = engine().Context<GlobalInfo>();
  journal_->MarkStep(a.transactionId, step.step, GrantStep::Sent);
  a.waiting = true;
  engine().log().Info("store: grant " + std::to_string(step.step + 1) + "/" + std::to_string(p.steps.size()) + " of " +
                      a.transactionId + ": " + step.kind + (step.what.empty() ? "" : " " + step.what) + " " +
                      std::to_string(step.amount));
  if (step.kind == "spin") {
    Profile& me = info.myProfile;
    (step.what == "gold" ? me.GoldSpin : step.what == "platinum" ? me.PlatinumSpin : me.DimondSpin) = true;
    auto upload = PostSpins(a.transactionId, step.step);
    spinPosts_.push_back(std::make_unique<SpinPost>(SpinPost{a.transactionId, step, std::move(upload)}));
    return;
  }
  std::unique_ptr<NetDataAnalysisBase> request;
  // Its meaning depends on the kind: a sum for coin and cash, a catalogue index for item, the
  // boost kind for boost.
  const int32_t amount = static_cast<int32_t>(step.amount);
  if (step.kind == "coin") request = std::make_unique<UserManager::AddCoin>(ctx, amount, 0);
  if (step.kind == "cash") request = std::make_unique<UserManager::AddCash>(ctx, amount);
  if (step.kind == "item") request = std::make_unique<ShopNet::BuyTablForOffer>(ctx, step.what, amount);
  // Always one unit, as BuyBoots made a separate step for each.
  if (step.kind == "boost") request = std::make_unique<ShopNet::BuyBoostForOffer>(amount, 1, p.purchase.productId);
  // A kind with no request would fail again every frame, so the transaction is stopped for this
  // run instead of retried.
  if (!request) {
    engine().log().Error("store: unknown grant kind " + step.kind + " in " + a.transactionId);
    a.waiting = false;
    a.stopped = true;
    return;
  }
  // The reply can come after the purchaser is gone. The callback therefore holds a weak pointer,
  // and copies of the id and step, because `a` and `step` refer to data that may not last until
  // then.
  std::weak_ptr<Purchaser*> self = self_;
  std::string txn = a.transactionId;
  services.net().SendMsg(
      std::make_unique<JournaledGrant>(std::move(request), txn, step.step, [self, txn, step](bool answered) {
        if (auto live = self.lock(); live && *live) (*live)->StepDone(txn, step, answered);
      }));
}

// Takes the result of a step from either path, a spin upload or a server request. The transaction
// may no longer be tracked, so `a` is checked before each use, while the journal is updated
// regardless.
void Purchaser::StepDone(const std::string& transactionId, const GrantStep& step, bool answered) {
  auto a = std::find_if(active_.begin(), active_.end(), [&](const Active& x) { return x.transactionId == transactionId; });
  if (transactionId.empty()) return;  // a wheel flag posted outside a purchase
  GlobalInfo& info = engine().Context<GlobalInfo>();
  if (!answered) {
    engine().log().Warning("store: grant " + std::to_string(step.step + 1) + " of " + transactionId +
                           " got no answer; it is sent again at the next start");
    // The journal still says Sent, which Drive treats as unanswered. `stopped` prevents further
    // tries in this run, and the next start tracks the transaction afresh.
    if (a != active_.end()) a->waiting = false, a->stopped = true;
    return;
  }
  journal_->MarkStep(transactionId, step.step, GrantStep::Answered);
  // The device shows what the server now holds.
  if (step.kind == "boost" && step.amount >= 0 && step.amount < 4) info.boosts[static_cast<size_t>(step.amount)] += 1;
  if (step.kind == "item") {
    if (std::vector<TableItem>* list = ShopNet::Catalogue(info, step.what)) {
      if (step.amount >= 0 && static_cast<size_t>(step.amount) < list->size()) {
        TableItem& item = (*list)[static_cast<size_t>(step.amount)];
        // An item in use stays in use; marking it BOUGHT would take that state away.
        if (item.purchase_mode != PURCHASE_MODE::USING) item.purchase_mode = PURCHASE_MODE::BOUGHT;
      }
    }
  }
  if (a != active_.end()) a->waiting = false;
}

// The order covers a stop at any point. If the app ends before Confirmed is written, the next
// start finds the purchase unfinished with all steps answered and comes straight back here,
// repeating the confirmation but no grant.
void Purchaser::Finish(const JournaledPurchase& p) {
  const std::string& id = p.purchase.productId;
  journal_->MarkPurchase(p.purchase.transactionId, JournaledPurchase::Granted);
  store_->ConfirmPendingPurchase(p.purchase.transactionId);
  journal_->MarkPurchase(p.purchase.transactionId, JournaledPurchase::Confirmed);
  engine().log().Info("store: " + p.purchase.transactionId + " (" + id + ") granted and confirmed");
  // The purchase can finish while no lobby exists; the panel is then skipped and the grants are
  // unaffected.
  if (MainMenuManager* lobby = MainMenuManager::Instance(engine()); lobby && lobby->afterPurchase) {
    lobby->afterPurchase->ShowPurchase();
    if (!IsOfferId(id)) {
      if (lobby->afterPurchase->viewButton) lobby->afterPurchase->viewButton->SetActive(false);
    } else {
      // Reads the planned steps rather than the offer, which may already be gone from the
      // promotions.
      const bool cue = std::any_of(p.steps.begin(), p.steps.end(),
                                   [](const GrantStep& s) { return s.kind == "item" && s.what == "data_cue"; });
      if (cue && lobby->afterPurchase->okButton) lobby->afterPurchase->okButton->SetActive(false);
    }
  }
  if (KochavaEventSender* k = KochavaEventSender::instance(engine())) k->SendPurchaseCompletedEvent(id);
}

// ---- Price label and panel ---------------------------------------------------------------------

void LocalizePrice::Refresh() {
  if (localPriceText == nullptr) localPriceText = object().Get<Text>();
  currentID = productIdandroid;
  engine().log().Debug("price label: " + currentID);
  if (localPriceText == nullptr) return;
  std::string shown = price;
  if (Purchaser* p = Purchaser::instance(engine())) {
    for (const PriceClass& c : p->priceClasses) {
      if (c.idName != currentID) continue;
      if (!c.localPrice.empty()) shown = c.localPrice;
      break;
    }
  }
  localPriceText->text = shown;
}

void AfterPurchase::ShowPurchase() { object().SetActive(true); }
void AfterPurchase::OkButton() { object().SetActive(false); }
// Closes the panel even when there is no lobby to open the shop in.
void AfterPurchase::ViewButton() {
  if (MainMenuManager* lobby = MainMenuManager::Instance(engine())) lobby->handleOpenShopPopUp();
  object().SetActive(false);
}

// ---- The device's purchaser ------------------------------------------------------------------------

std::map<std::string, std::string> StandInPrices() {
  static const char* const kPrices[29] = {
      "$0.99", "$1.99", "$4.99", "$9.99",  "$24.99", "$49.99",  // coins
      "$0.99", "$1.99", "$4.99", "$9.99",  "$24.99", "$49.99",  // cash
      "$0.99", "$1.99", "$2.99",                                // spins
      "$2.99", "$4.99", "$4.99", "$9.99",  "$9.99",  "$19.99", "$19.99",
      "$4.99", "$7.99", "$9.99", "$14.99", "$19.99", "$29.99", "$49.99"};
  std::map<std::string, std::string> prices;
  for (size_t i = 0; i < Purchaser::purchseIdAndroid.size(); ++i)
    prices[std::string(Purchaser::purchseIdAndroid[i])] = kPrices[i];
  return prices;
}

// Without a data folder both paths stay empty, and the journal then lives in memory and ends with
// the app.
void StartPurchaser(Engine& engine, const std::string& dataFolder) {
  LocalStore::Options options;
  options.prices = StandInPrices();
  std::string journal;
  if (!dataFolder.empty()) {
    options.ledgerPath = (std::filesystem::path(dataFolder) / "store_ledger.db").string();
    journal = (std::filesystem::path(dataFolder) / "purchases.db").string();
  }
  auto store = std::make_unique<LocalStore>(std::move(options), engine.log());
  // The handle gets a plain pointer and the purchaser the ownership, so it must be taken before
  // the move below and is good only as long as the purchaser keeps the store.
  engine.Context<LocalStoreHandle>().store = store.get();
  engine.CreateObject("Purchaser").Add<Purchaser>(std::move(store), journal);
}

}  // namespace pool
