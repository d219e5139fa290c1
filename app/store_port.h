#pragma once
// The in-app purchase service as the game sees it: products registered by id,
// their localised price texts, purchases started by id, and a listener that
// hears of readiness, completed and failed purchases. A completed purchase
// stays with the service, and is handed over again at the next start, until
// the game confirms it (which consumes it). Callbacks come on the main thread,
// from Pump.

#include <string>
#include <vector>

namespace pool {

struct StoreProduct {
  std::string id;
  /// The store's localised price, with its currency sign.
  std::string localizedPriceString;
  bool availableToPurchase = true;
};

/// A paid purchase as the store hands it over.
struct StorePurchase {
  std::string transactionId;
  std::string productId;
  /// The store's signed proof of the payment (its own format).
  std::string receipt;
};

enum class PurchaseFailureReason {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  PaymentDeclined,
  UserCancelled,
  Unknown,
};
const char* ToString(PurchaseFailureReason reason);

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
const char* ToString(InitializationFailureReason reason);

/// What the listener answers for a completed purchase: Complete consumes it
/// now, Pending keeps it with the store until ConfirmPendingPurchase.
enum class PurchaseProcessingResult { Complete, Pending };

class StoreListener {
 public:
  virtual ~StoreListener() = default;
  virtual void OnInitialized(const std::vector<StoreProduct>& products) = 0;
  virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
  virtual PurchaseProcessingResult ProcessPurchase(const StorePurchase& purchase) = 0;
  virtual void OnPurchaseFailed(const std::string& productId, PurchaseFailureReason reason) = 0;
};

class StorePort {
 public:
  virtual ~StorePort() = default;
  /// Registers the consumable products; readiness comes through the listener.
  virtual void Initialize(const std::vector<std::string>& consumableIds, StoreListener& listener) = 0;
  /// The products the store returned; empty before readiness.
  virtual const std::vector<StoreProduct>& products() const = 0;
  /// Starts the store's purchase dialog for a returned product.
  virtual void InitiatePurchase(const std::string& productId) = 0;
  /// Consumes a purchase answered Pending earlier.
  virtual void ConfirmPendingPurchase(const std::string& transactionId) = 0;
  /// Delivers what is due (readiness, outcomes); once a frame.
  virtual void Pump() = 0;
};

}  // namespace pool
