#pragma once
// A thin SQLite layer: statements with bound parameters only, transactions,
// and the schema migrated by version at open.
//
// One writing connection runs in WAL mode, owned by a writer thread of its
// own: every change is a piece of work handed to Write, which that thread runs
// in a transaction of its own (a savepoint of one open batch), one piece after
// another with no lock passed between callers. Write returns once the work is
// on disk: a server killed after a reply has gone out loses nothing it
// acknowledged. Commits are grouped: while a syncer thread syncs the log of one
// committed batch, the writer runs the next batch's work, and commits it once
// the sync is done, so one disk sync serves all the work done meanwhile. A
// statement run outside any Write is a Write of its own.
//
// Reads outside a Write run on read-only connections of their own (one per
// thread at a time, kept for reuse), which WAL lets read beside the writer:
// they never wait for a batch's work or its disk sync, and they see committed
// work only (a batch from its commit on, while its sync may still run; the
// reply of the call that made the change still waits for the sync).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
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

class Database;

/// What a piece of work handed to Database::Write says about itself: the work
/// is kept only when it calls Commit; otherwise all it did is undone.
class Transaction {
 public:
  void Commit() { committed_ = true; }

 private:
  friend class Database;
  Transaction() = default;
  bool committed_ = false;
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
  /// Inside a Write's work it runs there; otherwise a statement that only
  /// reads runs on a read connection, and any other as a Write of its own.
  std::vector<DbRow> Query(std::string_view sql, const std::vector<DbValue>& params = {});
  /// The first row, if any.
  std::optional<DbRow> QueryOne(std::string_view sql, const std::vector<DbValue>& params = {});
  /// Runs one statement on the writer (inside a Write's work there, otherwise
  /// as a Write of its own, on disk when it returns); returns the number of
  /// changed rows.
  int Exec(std::string_view sql, const std::vector<DbValue>& params = {});
  /// The row id of the writer's last insert; inside a Write's work only.
  int64_t LastInsertId() const;

  /// The schema version now in the file (PRAGMA user_version).
  int SchemaVersion();

  /// Runs `work(Transaction&)` on the writer thread and returns what it
  /// returned. When the work called Commit, Write returns once the batch
  /// holding it is on disk, and throws DbError when that batch could not be
  /// committed; otherwise its changes are undone and Write returns at once.
  /// What the work throws undoes it and is thrown here. Work runs one piece at
  /// a time, so it should only use the database and return: the next callers
  /// wait meanwhile. Never call Write from inside a Write's work.
  template <typename Work>
  std::invoke_result_t<Work&, Transaction&> Write(Work&& work) {
    using Result = std::invoke_result_t<Work&, Transaction&>;
    if constexpr (std::is_void_v<Result>) {
      Submit([&](Transaction& tx) { work(tx); });
    } else {
      std::optional<Result> result;
      Submit([&](Transaction& tx) { result.emplace(work(tx)); });
      return std::move(*result);
    }
  }

 private:
  struct Fresh {};
  /// One SQLite connection and its prepared statements.
  struct Connection {
    sqlite3* db = nullptr;
    std::vector<std::pair<std::string, sqlite3_stmt*>> cache;
    ~Connection();
  };
  /// A read connection lent to one call, given back at its end.
  class Reader;
  /// One Write waiting for the writer, then for its batch's sync.
  struct Job;
  /// Opens or creates `path` as it is, with no check of an existing file.
  Database(const std::string& path, Fresh);
  void Open(const std::string& path);
  void Start();
  void Stop();
  void CloseLog();
  /// Syncs the write-ahead log to disk: everything committed so far is then
  /// durable. False when the sync failed.
  bool SyncLog();
  /// SQLite's quick check of every page; throws DbError when the file is damaged.
  void Check(const std::string& path);
  static sqlite3_stmt* Prepare(Connection& c, std::string_view sql);
  static std::vector<DbRow> Run(Connection& c, sqlite3_stmt* stmt, const std::vector<DbValue>& params);
  /// Runs one statement on the writer; only on the thread that owns it.
  std::vector<DbRow> OnWriter(std::string_view sql, const std::vector<DbValue>& params);
  std::unique_ptr<Connection> TakeReader();
  void GiveBack(std::unique_ptr<Connection> reader);
  void Migrate();
  void Submit(const std::function<void(Transaction&)>& work);
  void WriterLoop();
  void SyncLoop();
  void CheckpointLoop();
  /// Called by SQLite after each commit with the frames the log holds.
  static int OnCommit(void* self, sqlite3* db, const char* name, int frames);
  /// Runs one job inside the open batch (opening one when none is).
  void RunJob(Job& job, std::vector<Job*>& batch);
  /// Tells the job's caller how it ended.
  static void Finish(Job& job, bool failed);

  std::string path_;
  // Used by the writer thread only, once it has started (before that by the
  // constructor alone).
  Connection writer_;
  bool batch_open_ = false;
  // Read connections not lent out now; guarded by readers_mutex_.
  std::mutex readers_mutex_;
  std::vector<std::unique_ptr<Connection>> readers_;
  // The log file, opened for syncing at the first commit; guarded by log_mutex_.
  std::mutex log_mutex_;
  int log_fd_ = -1;
  // Guarded by state_mutex_: work waiting for the writer, the committed batch
  // handed to the syncer, and whether the syncer is busy with one.
  std::mutex state_mutex_;
  std::condition_variable writer_wanted_;
  std::condition_variable syncer_wanted_;
  std::vector<Job*> queue_;
  std::vector<Job*> to_sync_;
  bool to_sync_ok_ = true;
  bool syncing_ = false;
  bool stopping_ = false;
  bool writer_done_ = false;
  std::thread writer_thread_;
  std::thread syncer_thread_;
  // Copying the log back into the file runs on a thread and connection of
  // its own, so neither the writer nor a sync waits for it; guarded by
  // checkpoint_mutex_.
  std::mutex checkpoint_mutex_;
  std::condition_variable checkpoint_wanted_;
  bool checkpoint_due_ = false;
  // Frames in the log at the last commit; written by the writer thread.
  std::atomic<int> log_frames_{0};
  bool checkpoint_stopping_ = false;
  std::thread checkpoint_thread_;
};

}  // namespace pool::poolserver
