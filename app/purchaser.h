#pragma once
// The store road: one Purchaser for the run registers the 29 consumable
// products with the purchase service, keeps their price texts, starts
// purchases, and turns each paid purchase into its grants on the game server
// (coins, cash, wheel spins, and the items, boosts and amounts of an offer).
// Every paid transaction and each of its grants is written to the purchase
// journal before anything is sent; the grants go one after another, and the
// purchase is confirmed to the store (consumed) only when every grant has
// been answered. What a run leaves unfinished is sent again at the next start,
// and a transaction already in the journal is never granted twice.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/purchase_journal.h"
#include "app/store_port.h"
#include "engine/component.h"

namespace pool {

class Engine;
class GlobalInfo;
class Log;
class SpinUpload;
class Text;
struct Promotions;
struct PromotionLinks;

struct PriceClass {
  std::string idName;
  std::string localPrice;
};

/// The grants a purchase is owed: coin and cash packs and spins from their
/// tables; an offer or pack from its record, in the order coins, cues, boosts,
/// colours, frames, patterns, avatars, cash. A text of the record that is not
/// a decimal integer, an index outside its catalogue, a boost kind outside
/// 0..3 or a count outside 1..kMaxBoostCount is logged and skipped. Nothing
/// for an id in no list, or an offer without its record.
std::optional<std::vector<GrantStep>> PlanGrants(const std::string& productId, const PromotionLinks* offer,
                                                 const GlobalInfo& info, Log& log);
inline constexpr int kMaxBoostCount = 100;
/// Appends the grants of `count` boosts of kind `id`, one unit each, so that
/// every unit is its own request on the server; nothing for a count of 0 or less.
void BuyBoots(std::vector<GrantStep>& steps, int32_t count, int32_t id);

class Purchaser : public Component, public StoreListener {
 public:
  struct Statics {
    Purchaser* instance = nullptr;
    /// Raised at the start of every completed purchase.
    std::function<void(const StorePurchase&)> OnProcessPurchase;
  };
  static Purchaser* instance(Engine& engine);

  static constexpr std::array<std::string_view, 29> purchseIdAndroid = {
      "coins_1",        "coins_2",        "coins_3",        "coins_4",        "coins_5",        "coins_6",
      "cash_1",         "cash_2",         "cash_3",         "cash_4",         "cash_5",         "cash_6",
      "golden_spin",    "platinum_spin",  "diamond_spin",   "oto_1",          "sco_1",          "scs_1",
      "bco_1",          "bcs_1",          "cco_1",          "ccs_1",          "radiant_pack_1", "radiant_pack_2",
      "radiant_pack_3", "radiant_pack_4", "radiant_pack_5", "radiant_pack_6", "radiant_pack_7"};
  static constexpr std::array<std::string_view, 29> purchseIdIOS = {
      "coins_1_43eu",   "coins_2_43eu",   "coins_3_43eu",   "coins_4_43eu",   "coins_5_43eu",   "coins_6_43eu",
      "cash_1_43eu",    "cash_2_43eu",    "cash_3_43eu",    "cash_4_43eu",    "cash_5_43eu",    "cash_6_43eu",
      "golden_spin",    "platinum_spin",  "diamond_spin",   "oto_1",          "sco_1",          "scs_1",
      "bco_1",          "bcs_1",          "cco_1",          "ccs_1",          "radiant_pack_1", "radiant_pack_2",
      "radiant_pack_3", "radiant_pack_4", "radiant_pack_5", "radiant_pack_6", "radiant_pack_7"};

  /// `store` is the purchase service; `journalPath` the journal file (empty: in memory).
  Purchaser(std::unique_ptr<StorePort> store, std::string journalPath);
  ~Purchaser() override;

  std::vector<PriceClass> priceClasses;
  const std::array<std::string, 6> productIdForCoin{"coins_1", "coins_2", "coins_3", "coins_4", "coins_5", "coins_6"};
  const std::array<std::string, 6> productIdForCash{"cash_1", "cash_2", "cash_3", "cash_4", "cash_5", "cash_6"};
  const std::array<std::string, 7> offeriID{"oto_1", "sco_1", "scs_1", "bco_1", "bcs_1", "cco_1", "ccs_1"};
  const std::array<std::string, 7> radientOffer{"radiant_pack_1", "radiant_pack_2", "radiant_pack_3", "radiant_pack_4",
                                                "radiant_pack_5", "radiant_pack_6", "radiant_pack_7"};

  void InitializePurchasing();
  bool IsInitialized() const { return initialized_; }
  void BuyProductID(const std::string& productId);
  void BuyProduct(const std::string& productId) { BuyProductID(productId); }
  void BuyCoinsConsumable(int index);
  void BuyCashConsumable(int index);
  /// The store's localised price text; empty when the store has none.
  std::string GetPrice(const std::string& productId) const;
  void RestorePurchases();

  // The purchase service's listener.
  void OnInitialized(const std::vector<StoreProduct>& products) override;
  void OnInitializeFailed(InitializationFailureReason reason) override;
  PurchaseProcessingResult ProcessPurchase(const StorePurchase& purchase) override;
  void OnPurchaseFailed(const std::string& productId, PurchaseFailureReason reason) override;

  /// An offer's or pack's record taken out of the promotion lists once it is
  /// bought (by its own position, found by product id), so the banners drop it.
  void AfterOfferCallBack(Promotions& promotions, const std::string& purchaseId);
  /// Sets a wheel's flag on the profile and posts all four to the server.
  void GoldAvailable();
  void PlatinumAvailable();
  void DimondAvailable();

  StorePort& store() { return *store_; }
  PurchaseJournal& journal() { return *journal_; }
  /// Purchases whose grants are still under way in this run.
  size_t grantsUnderWay() const { return active_.size(); }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnRemove() override;

 private:
  struct Active {
    std::string transactionId;
    bool waiting = false;  // a grant is out and unanswered
    bool stopped = false;  // a grant failed: the rest waits for the next start
  };
  struct SpinPost;
  void Drive();
  void SendStep(Active& a, const JournaledPurchase& p, const GrantStep& step);
  void StepDone(const std::string& transactionId, const GrantStep& step, bool answered);
  void Finish(const JournaledPurchase& p);
  bool Track(const std::string& transactionId);
  /// Posts the profile's four flags; a purchase's spin names its grant.
  std::unique_ptr<SpinUpload> PostSpins(const std::string& transactionId = {}, int step = 0);

  std::unique_ptr<StorePort> store_;
  std::string journalPath_;
  std::unique_ptr<PurchaseJournal> journal_;
  bool primary_ = false;
  bool initialized_ = false;
  std::vector<Active> active_;
  std::vector<std::unique_ptr<SpinPost>> spinPosts_;
  /// Outlives nothing: requests still out when the purchaser goes find it expired.
  std::shared_ptr<Purchaser*> self_;
};

/// A price label: each time its object is shown it writes the store's price
/// of its product, or `price` when the store has none.
class LocalizePrice : public Component {
 public:
  Text* localPriceText = nullptr;
  std::string productIdandroid;
  std::string productIdIos;
  std::string price;
  std::string currentID;
  /// Writes the price now (the offer pages set the product first).
  void Refresh();

 protected:
  void OnActivate() override { Refresh(); }
  void OnCopied(const CopyMap& map) override { localPriceText = map.Of(localPriceText); }
};

/// The lobby's purchase-complete panel.
class AfterPurchase : public Component {
 public:
  SceneObject* viewButton = nullptr;
  SceneObject* okButton = nullptr;
  void ShowPurchase();
  void OkButton();
  /// Opens the lobby's shop, then hides the panel.
  void ViewButton();
};

/// The banners' rebuild after an offer left the promotion lists (set by the
/// lobby's banner controller while it exists).
struct OfferListChanged {
  std::function<void()> rebuild;
};

class LocalStore;
/// The device's stand-in store, for the screens and tests that script it.
struct LocalStoreHandle {
  LocalStore* store = nullptr;
};

/// The purchase service of a device without a platform store: the local
/// stand-in with its price list of the 29 products.
std::map<std::string, std::string> StandInPrices();

/// Makes the purchaser for the run on its own object kept across scenes, with
/// the stand-in store; its ledger and the journal live in `dataFolder` (empty:
/// both in memory).
void StartPurchaser(Engine& engine, const std::string& dataFolder);

}  // namespace pool
