#pragma once
// A thin SQLite layer: one writing connection, statements with bound parameters only,
// transactions, and the schema migrated by version at open.
//
// The connection runs in WAL mode with synchronous=FULL, and a Transaction's
// Commit returns only once its work is on disk: a server killed after a reply
// has gone out loses nothing it acknowledged. Commits are grouped: every
// Transaction runs under a savepoint of one open batch, and a flusher thread
// commits the batch, so one disk sync serves all the work done meanwhile.
// Reads outside a transaction go to a second, read-only connection: they see
// committed work only and never wait for a commit's disk sync.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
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
  /// Opens the file and brings its schema to the newest version. Where no file
  /// is, a new database is made beside it under a temporary name and moved into
  /// place once its schema is on disk, so an empty file is never a database this
  /// server made. Throws DbError, naming the file, when it cannot be opened, is
  /// empty, fails SQLite's quick check, or cannot be migrated.
  explicit Database(const std::string& path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  /// Runs one statement with its parameters bound in order; returns every row.
  /// Outside a Transaction it reads committed work only: writes belong in one.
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
  struct Fresh {};
  /// Opens or creates `path` as it is, with no check of an existing file.
  Database(const std::string& path, Fresh);
  void Open(const std::string& path);
  void Close();
  /// SQLite's quick check of every page; throws DbError when the file is damaged.
  void Check(const std::string& path);
  using StatementCache = std::vector<std::pair<std::string, sqlite3_stmt*>>;
  sqlite3_stmt* Prepare(sqlite3* conn, StatementCache& cache, std::string_view sql);
  std::vector<DbRow> Run(sqlite3* conn, StatementCache& cache, std::string_view sql,
                         const std::vector<DbValue>& params);
  void Migrate();
  void FlushLoop();
  /// Asks the flusher to commit the open batch.
  void RequestFlush();
  /// Waits until `batch` is committed; false when its commit failed.
  bool WaitDurable(uint64_t batch);

  sqlite3* db_ = nullptr;
  std::recursive_mutex mutex_;
  StatementCache cache_;
  // The reading connection, with its own lock and statements.
  sqlite3* reader_ = nullptr;
  std::mutex read_mutex_;
  StatementCache read_cache_;
  /// The thread that holds a Transaction now (they do not nest): its reads
  /// see its own work.
  std::atomic<std::thread::id> writer_thread_{};
  // Guarded by mutex_: whether a batch is open, and its number.
  bool batch_open_ = false;
  uint64_t batch_ = 0;
  // Guarded by flush_mutex_.
  std::mutex flush_mutex_;
  std::condition_variable flush_wanted_;
  std::condition_variable flushed_;
  bool flush_pending_ = false;
  bool stopping_ = false;
  uint64_t durable_ = 0;
  std::set<uint64_t> failed_;
  std::thread flusher_;
};

/// Holds the connection from construction; its work is undone at destruction
/// unless Commit ran. Commit returns once the work is on disk, and throws
/// DbError when the batch could not be committed. Never nest transactions, nor
/// hold mutex() around one: Commit waits for the flusher, which needs the lock.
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
