#pragma once
// A thin SQLite layer: statements with bound parameters only, transactions,
// and the schema migrated by version at open.
//
// One writing connection runs in WAL mode, and a Transaction's Commit returns
// only once its work is on disk: a server killed after a reply has gone out
// loses nothing it acknowledged. Commits are grouped: every Transaction runs
// under a savepoint of one open batch, and a flusher thread commits the batch
// and then syncs the log itself, outside the writer's lock, so one disk sync
// serves all the work done meanwhile and the next batch's work goes on during
// it. A statement run outside any transaction is synced before Exec returns.
//
// Reads outside a Transaction run on read-only connections of their own (one
// per thread at a time, kept for reuse), which WAL lets read beside the writer:
// they never wait for a batch's work or its disk sync, and they see committed
// work only (a batch from its commit on, while its sync may still run; the
// reply of the call that made the change still waits for the sync).

#include <condition_variable>
#include <cstdint>
#include <memory>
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
  /// Inside this thread's Transaction it runs there; otherwise a statement that
  /// only reads runs on a read connection, and any other on the writer.
  std::vector<DbRow> Query(std::string_view sql, const std::vector<DbValue>& params = {});
  /// The first row, if any.
  std::optional<DbRow> QueryOne(std::string_view sql, const std::vector<DbValue>& params = {});
  /// Runs one statement on the writer; returns the number of changed rows.
  int Exec(std::string_view sql, const std::vector<DbValue>& params = {});
  int64_t LastInsertId() const;

  /// The schema version now in the file (PRAGMA user_version).
  int SchemaVersion();

  /// The lock that serialises all use of the writing connection; a Transaction holds it.
  std::recursive_mutex& mutex() { return mutex_; }

 private:
  friend class Transaction;
  struct Fresh {};
  /// One SQLite connection and its prepared statements.
  struct Connection {
    sqlite3* db = nullptr;
    std::vector<std::pair<std::string, sqlite3_stmt*>> cache;
    ~Connection();
  };
  /// A read connection lent to one call, given back at its end.
  class Reader;
  /// Opens or creates `path` as it is, with no check of an existing file.
  Database(const std::string& path, Fresh);
  void Open(const std::string& path);
  void Close();
  void CloseWriter();
  void CloseLog();
  /// Syncs the write-ahead log to disk: everything committed so far is then
  /// durable. False when the sync failed.
  bool SyncLog();
  /// SQLite's quick check of every page; throws DbError when the file is damaged.
  void Check(const std::string& path);
  static sqlite3_stmt* Prepare(Connection& c, std::string_view sql);
  static std::vector<DbRow> Run(Connection& c, sqlite3_stmt* stmt, const std::vector<DbValue>& params);
  std::vector<DbRow> QueryWriter(std::string_view sql, const std::vector<DbValue>& params);
  std::unique_ptr<Connection> TakeReader();
  void GiveBack(std::unique_ptr<Connection> reader);
  void Migrate();
  void FlushLoop();
  /// Asks the flusher to commit the open batch.
  void RequestFlush();
  /// Waits until `batch` is committed; false when its commit failed.
  bool WaitDurable(uint64_t batch);

  std::string path_;
  Connection writer_;
  std::recursive_mutex mutex_;
  // Read connections not lent out now; guarded by readers_mutex_.
  std::mutex readers_mutex_;
  std::vector<std::unique_ptr<Connection>> readers_;
  // The log file, opened for syncing at the first commit; guarded by log_mutex_.
  std::mutex log_mutex_;
  int log_fd_ = -1;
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
