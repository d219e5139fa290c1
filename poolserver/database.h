#pragma once
// A thin SQLite layer: one connection, statements with bound parameters only,
// transactions, and the schema migrated by version at open.
//
// The connection runs in WAL mode with synchronous=FULL, so a committed
// transaction is on disk before the caller answers the client: a server killed
// after a reply has gone out loses nothing it acknowledged.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pool::poolserver {

/// One bound value or one read column: NULL, a 64-bit integer or a text.
using DbValue = std::variant<std::monostate, int64_t, std::string>;

/// One result row, columns in select order.
class DbRow {
 public:
  explicit DbRow(std::vector<DbValue> values) : values_(std::move(values)) {}
  int64_t Int(size_t column) const;
  std::string Text(size_t column) const;
  bool IsNull(size_t column) const;
  size_t size() const { return values_.size(); }

 private:
  std::vector<DbValue> values_;
};

/// Raised when SQLite reports an error; the request that caused it fails with 500
/// and its transaction is rolled back.
struct DbError {
  std::string message;
};

class Database {
 public:
  /// Opens (creating if needed) the file and brings its schema to the newest version.
  /// Throws DbError when the file cannot be opened or migrated.
  explicit Database(const std::string& path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  /// Runs one statement with its parameters bound in order; returns every row.
  std::vector<DbRow> Query(std::string_view sql, const std::vector<DbValue>& params = {});
  /// The first row, if any.
  std::optional<DbRow> QueryOne(std::string_view sql, const std::vector<DbValue>& params = {});
  /// Runs one statement that returns no rows; returns the number of changed rows.
  int Exec(std::string_view sql, const std::vector<DbValue>& params = {});
  int64_t LastInsertId() const;

  /// The schema version now in the file (PRAGMA user_version).
  int SchemaVersion();

  /// The lock that serialises all use of the connection; a Transaction holds it.
  std::recursive_mutex& mutex() { return mutex_; }

 private:
  friend class Transaction;
  sqlite3_stmt* Prepare(std::string_view sql);
  void Migrate();

  sqlite3* db_ = nullptr;
  std::recursive_mutex mutex_;
  std::vector<std::pair<std::string, sqlite3_stmt*>> cache_;
};

/// BEGIN IMMEDIATE at construction; ROLLBACK at destruction unless Commit ran.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  Database& db_;
  std::unique_lock<std::recursive_mutex> lock_;
  bool done_ = false;
};

}  // namespace pool::poolserver
