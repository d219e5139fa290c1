/*
 * Keeps purchases and their grants in two SQLite tables linked by the transaction id. Begin writes
 * a purchase with its steps as one unit, the setters change single columns, and Read is the one
 * way back, with Get and Unfinished supplying its condition. The enum values of both State types
 * are stored as plain numbers, so renumbering them would change the meaning of existing files.
 */
#include "app/purchase_journal.h"

#include "app/sqlite_file.h"
#include "core/log.h"

namespace pool {

// An empty path becomes SQLite's in-memory database. IF NOT EXISTS leaves the tables of an earlier
// run as they are, so a new column here does not reach a file that already has them.
PurchaseJournal::PurchaseJournal(const std::string& path, Log& log)
    : db_(std::make_unique<SqliteFile>(path.empty() ? ":memory:" : path, log)) {
  db_->Exec(
      "CREATE TABLE IF NOT EXISTS purchases (seq INTEGER PRIMARY KEY AUTOINCREMENT, txn TEXT UNIQUE NOT NULL, "
      "product TEXT NOT NULL, receipt TEXT NOT NULL, user_id INTEGER NOT NULL, state INTEGER NOT NULL)");
  db_->Exec(
      "CREATE TABLE IF NOT EXISTS grant_steps (txn TEXT NOT NULL, step INTEGER NOT NULL, kind TEXT NOT NULL, "
      "what TEXT NOT NULL, amount INTEGER NOT NULL, state INTEGER NOT NULL, PRIMARY KEY (txn, step))");
}

PurchaseJournal::~PurchaseJournal() = default;

bool PurchaseJournal::ok() const { return db_->ok(); }

bool PurchaseJournal::Begin(const StorePurchase& purchase, int32_t userId, const std::vector<GrantStep>& steps) {
  if (!db_->Query("SELECT 1 FROM purchases WHERE txn = ?", {purchase.transactionId}).empty()) return false;
  // IMMEDIATE takes the write lock now rather than at the first insert.
  if (!db_->Exec("BEGIN IMMEDIATE")) return false;
  bool ok = db_->Exec("INSERT INTO purchases (txn, product, receipt, user_id, state) VALUES (?, ?, ?, ?, 0)",
                      {purchase.transactionId, purchase.productId, purchase.receipt, int64_t{userId}});
  for (const GrantStep& s : steps) {
    // After the first failure the remaining inserts are skipped, and the rollback below removes
    // the purchase row too, so no purchase is left with part of its steps.
    ok = ok && db_->Exec("INSERT INTO grant_steps (txn, step, kind, what, amount, state) VALUES (?, ?, ?, ?, ?, ?)",
                         {purchase.transactionId, int64_t{s.step}, s.kind, s.what, s.amount, int64_t{s.state}});
  }
  if (!ok) {
    db_->Exec("ROLLBACK");
    return false;
  }
  return db_->Exec("COMMIT");
}

// `where` is pasted into the SQL and must be fixed text; outside values go through `params`. Rows
// come in the order they were recorded, steps by number.
std::vector<JournaledPurchase> PurchaseJournal::Read(const std::string& where, const std::vector<std::string>& params) {
  std::vector<SqliteFile::Value> values(params.begin(), params.end());
  std::vector<JournaledPurchase> out;
  for (const auto& row : db_->Query("SELECT txn, product, receipt, user_id, state FROM purchases " + where +
                                        " ORDER BY seq", values)) {
    JournaledPurchase p;
    p.purchase = {SqliteFile::Text(row[0]), SqliteFile::Text(row[1]), SqliteFile::Text(row[2])};
    p.userId = static_cast<int32_t>(SqliteFile::Int(row[3]));
    p.state = static_cast<JournaledPurchase::State>(SqliteFile::Int(row[4]));
    for (const auto& s : db_->Query("SELECT step, kind, what, amount, state FROM grant_steps WHERE txn = ? ORDER BY step",
                                    {p.purchase.transactionId})) {
      p.steps.push_back({static_cast<int>(SqliteFile::Int(s[0])), SqliteFile::Text(s[1]), SqliteFile::Text(s[2]),
                         SqliteFile::Int(s[3]), static_cast<GrantStep::State>(SqliteFile::Int(s[4]))});
    }
    out.push_back(std::move(p));
  }
  return out;
}

std::optional<JournaledPurchase> PurchaseJournal::Get(const std::string& transactionId) {
  auto found = Read("WHERE txn = ?", {transactionId});
  if (found.empty()) return std::nullopt;
  return found.front();
}

// Below 2 means Granting or Granted, so a purchase granted but not yet marked Confirmed is
// included.
std::vector<JournaledPurchase> PurchaseJournal::Unfinished() { return Read("WHERE state < 2", {}); }

void PurchaseJournal::SetUser(const std::string& transactionId, int32_t userId) {
  db_->Exec("UPDATE purchases SET user_id = ? WHERE txn = ?", {int64_t{userId}, transactionId});
}

// A step is found by transaction and number together, as numbers repeat between purchases.
void PurchaseJournal::MarkStep(const std::string& transactionId, int step, GrantStep::State state) {
  db_->Exec("UPDATE grant_steps SET state = ? WHERE txn = ? AND step = ?",
            {int64_t{state}, transactionId, int64_t{step}});
}

void PurchaseJournal::MarkPurchase(const std::string& transactionId, JournaledPurchase::State state) {
  db_->Exec("UPDATE purchases SET state = ? WHERE txn = ?", {int64_t{state}, transactionId});
}

}  // namespace pool
