#pragma once
// The stand-in for the platform's purchase service on a device without one
// (desktop, tests). It has a price catalogue, plays a purchase dialog for a
// few frames and then ends it as scripted for that product: paid, cancelled
// by the player, declined by the bank, or held pending (a payment that needs
// approval) until approved or declined. A paid purchase is written to its
// ledger file, with a receipt signed by the store's key, before the game
// hears of it, and stays there until the game confirms it; at the next start
// the unconfirmed ones are handed over again, as a real store does.

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/store_port.h"

namespace pool {

class Log;
class SqliteFile;

class LocalStore : public StorePort {
 public:
  enum class Outcome { Paid, Cancelled, Declined, Pending };

  struct Options {
    /// Product id -> localised price text; ids not listed are not sold.
    std::map<std::string, std::string> prices;
    /// The ledger of paid, unconfirmed purchases; empty keeps it in memory only.
    std::string ledgerPath;
    /// Signs the receipts (HMAC-SHA256 over "transaction|product").
    std::string receiptKey;
    /// Frames the purchase dialog stays open before its outcome.
    int dialogFrames = 3;
    /// The outcome of a purchase with nothing scripted.
    Outcome unscripted = Outcome::Paid;
    /// The service cannot be reached: initialisation fails.
    bool unavailable = false;
  };

  LocalStore(Options options, Log& log);
  ~LocalStore() override;

  /// The outcome of the next purchase of `productId` (in the order scripted).
  void Script(const std::string& productId, Outcome outcome);
  /// Ends a purchase held pending: approved pays it, else it is declined.
  /// False when none of that product is held.
  bool SettlePending(const std::string& productId, bool approved);
  /// Paid purchases not yet confirmed, oldest first.
  std::vector<StorePurchase> Unconfirmed() const;
  /// The receipt the store gives a transaction of a product.
  static std::string Receipt(const std::string& key, const std::string& transactionId, const std::string& productId);

  void Initialize(const std::vector<std::string>& consumableIds, StoreListener& listener) override;
  const std::vector<StoreProduct>& products() const override { return products_; }
  void InitiatePurchase(const std::string& productId) override;
  void ConfirmPendingPurchase(const std::string& transactionId) override;
  void Pump() override;

 private:
  struct Dialog {
    std::string productId;
    int framesLeft = 0;
  };
  void Deliver(const StorePurchase& purchase);
  StorePurchase Pay(const std::string& productId);
  void Forget(const std::string& transactionId);

  Options options_;
  Log& log_;
  std::unique_ptr<SqliteFile> ledger_;
  std::vector<StorePurchase> memoryLedger_;  // without a ledger file
  StoreListener* listener_ = nullptr;
  std::vector<std::string> requested_;
  bool initQueued_ = false, initialized_ = false;
  std::vector<StoreProduct> products_;
  std::map<std::string, std::deque<Outcome>> script_;
  std::vector<Dialog> dialogs_;
  std::vector<std::string> held_;  // products of purchases held pending
};

}  // namespace pool
