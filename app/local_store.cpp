/*
 * Plays the part of a shop service that answers through a listener. Initialize and
 * InitiatePurchase only queue their work; Pump, called once a frame, answers the initialisation or
 * counts the open dialogs down and ends them with a scripted outcome. A paid purchase goes from
 * Pay, which records it, to Deliver, which hands it to the listener, and its record goes when the
 * listener returns Complete or calls ConfirmPendingPurchase. What is still recorded at the next
 * successful initialisation is delivered again.
 */
#include "app/local_store.h"

#include <algorithm>

#include "app/sqlite_file.h"
#include "core/log.h"
#include "engine/net/digest.h"

namespace pool {

// Unknown leaves the switch and shares the last return with values outside the enum. Having no
// default case lets compilers report an enumerator that was added but not handled here.
const char* ToString(PurchaseFailureReason reason) {
  switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
    case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
    case PurchaseFailureReason::UserCancelled: return "UserCancelled";
    case PurchaseFailureReason::Unknown: break;
  }
  return "Unknown";
}

const char* ToString(InitializationFailureReason reason) {
  switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown: break;
  }
  return "AppNotKnown";
}

LocalStore::LocalStore(Options options, Log& log) : options_(std::move(options)), log_(log) {
  // An empty path leaves ledger_ null, which Unconfirmed, Pay and Forget take as the sign to use
  // memoryLedger_ instead.
  if (options_.ledgerPath.empty()) return;
  ledger_ = std::make_unique<SqliteFile>(options_.ledgerPath, log_);
  ledger_->Exec(
      "CREATE TABLE IF NOT EXISTS ledger (seq INTEGER PRIMARY KEY AUTOINCREMENT, txn TEXT UNIQUE NOT NULL, "
      "product TEXT NOT NULL, receipt TEXT NOT NULL)");
}

LocalStore::~LocalStore() = default;

std::string LocalStore::Receipt(const std::string& key, const std::string& transactionId,
                                const std::string& productId) {
  // The separator is part of the signed text: transaction "LS.01" of product "coins" signs
  // "LS.01|coins". A checker must join the two in the same way.
  return net::HexLower(net::HmacSha256(key, transactionId + "|" + productId));
}

void LocalStore::Script(const std::string& productId, Outcome outcome) { script_[productId].push_back(outcome); }

bool LocalStore::SettlePending(const std::string& productId, bool approved) {
  auto it = std::find(held_.begin(), held_.end(), productId);
  if (it == held_.end()) return false;
  held_.erase(it);
  // The decision goes to the front of the script, ahead of outcomes queued for later purchases,
  // and the dialog has 0 frames left, so the next Pump that handles dialogs ends it.
  script_[productId].push_front(approved ? Outcome::Paid : Outcome::Declined);
  dialogs_.push_back({productId, 0});
  return true;
}

// Returns a copy, so Pump can walk through it while Deliver removes entries from the ledger.
std::vector<StorePurchase> LocalStore::Unconfirmed() const {
  if (!ledger_) return memoryLedger_;
  std::vector<StorePurchase> out;
  for (const auto& row : ledger_->Query("SELECT txn, product, receipt FROM ledger ORDER BY seq"))
    out.push_back({SqliteFile::Text(row[0]), SqliteFile::Text(row[1]), SqliteFile::Text(row[2])});
  return out;
}

void LocalStore::Initialize(const std::vector<std::string>& consumableIds, StoreListener& listener) {
  // Kept as a plain pointer, so the listener must outlive the calls to Pump.
  listener_ = &listener;
  requested_ = consumableIds;
  initQueued_ = true;
}

void LocalStore::InitiatePurchase(const std::string& productId) {
  if (!listener_) return;
  if (!initialized_) {
    log_.Warning("store: not ready; " + productId + " is not sold");
    // Refusals reach the listener from inside this call, while the outcome of an opened dialog
    // comes later from Pump.
    listener_->OnPurchaseFailed(productId, PurchaseFailureReason::PurchasingUnavailable);
    return;
  }
  auto known = std::find_if(products_.begin(), products_.end(), [&](const StoreProduct& p) { return p.id == productId; });
  if (known == products_.end()) {
    listener_->OnPurchaseFailed(productId, PurchaseFailureReason::ProductUnavailable);
    return;
  }
  // A product is busy while its dialog is open or its payment is held, so at most one purchase of
  // it runs at a time.
  const bool busy = std::any_of(dialogs_.begin(), dialogs_.end(), [&](const Dialog& d) { return d.productId == productId; }) ||
                    std::find(held_.begin(), held_.end(), productId) != held_.end();
  if (busy) {
    listener_->OnPurchaseFailed(productId, PurchaseFailureReason::ExistingPurchasePending);
    return;
  }
  log_.Info("store: purchase dialog for " + productId);
  // With dialogFrames at 3, three Pumps count 3, 2, 1 down and the fourth ends the dialog.
  dialogs_.push_back({productId, options_.dialogFrames});
}

StorePurchase LocalStore::Pay(const std::string& productId) {
  StorePurchase p;
  p.transactionId = "LS." + net::HexLower(net::RandomBytes(8));
  p.productId = productId;
  p.receipt = Receipt(options_.receiptKey, p.transactionId, productId);
  // Written down before the game hears of it: the payment is the store's record.
  if (ledger_) {
    ledger_->Exec("INSERT INTO ledger (txn, product, receipt) VALUES (?, ?, ?)", {p.transactionId, productId, p.receipt});
  } else {
    memoryLedger_.push_back(p);
  }
  log_.Info("store: paid " + productId + " as " + p.transactionId);
  return p;
}

void LocalStore::Forget(const std::string& transactionId) {
  if (ledger_) {
    ledger_->Exec("DELETE FROM ledger WHERE txn = ?", {transactionId});
  } else {
    std::erase_if(memoryLedger_, [&](const StorePurchase& p) { return p.transactionId == transactionId; });
  }
}

void LocalStore::Deliver(const StorePurchase& purchase) {
  // Any result but Complete leaves the record in place until ConfirmPendingPurchase is called.
  if (listener_->ProcessPurchase(purchase) == PurchaseProcessingResult::Complete) Forget(purchase.transactionId);
}

void LocalStore::ConfirmPendingPurchase(const std::string& transactionId) {
  log_.Info("store: consumed " + transactionId);
  Forget(transactionId);
}

void LocalStore::Pump() {
  if (!listener_) return;
  if (initQueued_) {
    initQueued_ = false;
    if (options_.unavailable) {
      listener_->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
      return;
    }
    products_.clear();
    for (const std::string& id : requested_) {
      auto price = options_.prices.find(id);
      if (price != options_.prices.end()) products_.push_back({id, price->second, true});
    }
    if (products_.empty()) {
      listener_->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
      return;
    }
    // Set before the callback, so the listener can already start a purchase from OnInitialized.
    initialized_ = true;
    listener_->OnInitialized(products_);
    // What was paid and never confirmed is handed over again.
    for (const StorePurchase& p : Unconfirmed()) Deliver(p);
    return;
  }
  // Finished dialogs are taken out first: a callback may call InitiatePurchase, which adds to
  // dialogs_ and would upset a loop still running over it.
  std::vector<Dialog> due;
  for (auto it = dialogs_.begin(); it != dialogs_.end();) {
    if (it->framesLeft-- <= 0) {
      due.push_back(*it);
      it = dialogs_.erase(it);
    } else {
      ++it;
    }
  }
  for (const Dialog& d : due) {
    Outcome outcome = options_.unscripted;
    auto& queue = script_[d.productId];
    if (!queue.empty()) {
      outcome = queue.front();
      queue.pop_front();
    }
    switch (outcome) {
      case Outcome::Paid: Deliver(Pay(d.productId)); break;
      case Outcome::Cancelled: listener_->OnPurchaseFailed(d.productId, PurchaseFailureReason::UserCancelled); break;
      case Outcome::Declined: listener_->OnPurchaseFailed(d.productId, PurchaseFailureReason::PaymentDeclined); break;
      case Outcome::Pending:
        log_.Info("store: payment of " + d.productId + " is pending");
        // The listener hears nothing yet; the product stays busy until SettlePending.
        held_.push_back(d.productId);
        break;
    }
  }
}

}  // namespace pool
