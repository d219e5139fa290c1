#pragma once
// The device's journal of store purchases (a SQLite file in the data folder):
// each paid transaction with the grants it is owed, and how far each grant
// has come. A purchase is confirmed to the store only once every grant has
// been answered by the game server, so a purchase cut short (the app killed
// between payment and grant, the server unreachable) is finished from here at
// the next start, and a transaction the store hands over twice is granted once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/store_port.h"

namespace pool {

class Log;
class SqliteFile;

/// One grant a purchase is owed: kind "coin" or "cash" (amount), "spin"
/// (what: "gold", "platinum", "diamond"), "item" (what: the catalogue name,
/// amount: the item id) or "boost" (amount: the boost kind; one unit a step).
struct GrantStep {
  enum State { ToSend = 0, Sent = 1, Answered = 2 };
  int step = 0;
  std::string kind;
  std::string what;
  int64_t amount = 0;
  State state = ToSend;
};

struct JournaledPurchase {
  enum State { Granting = 0, Granted = 1, Confirmed = 2 };
  StorePurchase purchase;
  /// The account the grants go to; 0 until the first grant is sent.
  int32_t userId = 0;
  State state = Granting;
  std::vector<GrantStep> steps;
  bool AllAnswered() const {
    for (const GrantStep& s : steps)
      if (s.state != GrantStep::Answered) return false;
    return true;
  }
};

class PurchaseJournal {
 public:
  /// `path` empty: a journal in memory (lost with the app).
  PurchaseJournal(const std::string& path, Log& log);
  ~PurchaseJournal();

  bool ok() const;
  /// Records a new transaction with its grants, all at once; false when the
  /// transaction is already recorded (or cannot be written).
  bool Begin(const StorePurchase& purchase, int32_t userId, const std::vector<GrantStep>& steps);
  std::optional<JournaledPurchase> Get(const std::string& transactionId);
  /// Transactions not yet confirmed to the store, oldest first.
  std::vector<JournaledPurchase> Unfinished();

  void SetUser(const std::string& transactionId, int32_t userId);
  void MarkStep(const std::string& transactionId, int step, GrantStep::State state);
  void MarkPurchase(const std::string& transactionId, JournaledPurchase::State state);

 private:
  std::vector<JournaledPurchase> Read(const std::string& where, const std::vector<std::string>& params);
  std::unique_ptr<SqliteFile> db_;
};

}  // namespace pool
