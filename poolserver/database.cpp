#include "poolserver/database.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace pool::poolserver {

namespace {

// Each entry moves the schema from version i to i + 1. Never edit a shipped
// entry: append a new one, so every old data folder is brought forward in order.
const char* const kMigrations[] = {
    // 1: accounts, their belongings, sessions, matches and brackets.
    R"sql(
    CREATE TABLE users (
      id INTEGER PRIMARY KEY AUTOINCREMENT,
      username TEXT NOT NULL UNIQUE COLLATE NOCASE,
      email TEXT UNIQUE COLLATE NOCASE,
      password TEXT,
      type INTEGER NOT NULL DEFAULT 0,
      extid INTEGER NOT NULL UNIQUE,
      nickname TEXT NOT NULL DEFAULT '',
      country INTEGER NOT NULL DEFAULT -1,
      rank INTEGER NOT NULL DEFAULT 1,
      level INTEGER NOT NULL DEFAULT 1,
      point INTEGER NOT NULL DEFAULT 0,
      max_point INTEGER NOT NULL DEFAULT 100,
      coin INTEGER NOT NULL DEFAULT 0,
      cash INTEGER NOT NULL DEFAULT 0,
      avatar TEXT NOT NULL DEFAULT '1',
      avatar_chksum TEXT NOT NULL DEFAULT '',
      cue INTEGER NOT NULL DEFAULT -1,
      t_color INTEGER NOT NULL DEFAULT 1,
      t_frame INTEGER NOT NULL DEFAULT -1,
      t_pattern INTEGER NOT NULL DEFAULT -1,
      play_cnt INTEGER NOT NULL DEFAULT 0,
      win_cnt INTEGER NOT NULL DEFAULT 0,
      t_win INTEGER NOT NULL DEFAULT 0,
      t_cnt INTEGER NOT NULL DEFAULT 0,
      spin1 INTEGER NOT NULL DEFAULT 0,
      spin2 INTEGER NOT NULL DEFAULT 0,
      spin3 INTEGER NOT NULL DEFAULT 0,
      spin4 INTEGER NOT NULL DEFAULT 0,
      active INTEGER NOT NULL DEFAULT 1,
      created INTEGER NOT NULL DEFAULT 0
    );
    CREATE TABLE owned (
      user_id INTEGER NOT NULL, catalogue TEXT NOT NULL, num INTEGER NOT NULL,
      PRIMARY KEY (user_id, catalogue, num));
    CREATE TABLE boosts (
      user_id INTEGER NOT NULL, kind INTEGER NOT NULL, quantity INTEGER NOT NULL,
      PRIMARY KEY (user_id, kind));
    CREATE TABLE trophies (
      user_id INTEGER NOT NULL, num INTEGER NOT NULL, PRIMARY KEY (user_id, num));
    CREATE TABLE cups (
      id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL, cup INTEGER NOT NULL);
    CREATE INDEX cups_user ON cups (user_id);
    CREATE TABLE friends (
      user_id INTEGER NOT NULL, friend_id INTEGER NOT NULL, PRIMARY KEY (user_id, friend_id));
    CREATE TABLE sessions (
      user_id INTEGER PRIMARY KEY, appguid TEXT NOT NULL, bound_at INTEGER NOT NULL);
    CREATE TABLE matches (
      id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL,
      kind INTEGER NOT NULL, tier INTEGER NOT NULL, started INTEGER NOT NULL);
    CREATE INDEX matches_user ON matches (user_id);
    CREATE TABLE ai_players (
      id INTEGER PRIMARY KEY, play_cnt INTEGER NOT NULL DEFAULT 0,
      win_cnt INTEGER NOT NULL DEFAULT 0, t_cnt INTEGER NOT NULL DEFAULT 0,
      t_win INTEGER NOT NULL DEFAULT 0);
    CREATE TABLE tournaments (
      id INTEGER PRIMARY KEY AUTOINCREMENT, owner INTEGER NOT NULL, created INTEGER NOT NULL);
    CREATE TABLE tournament_games (
      t_id INTEGER NOT NULL, pos INTEGER NOT NULL, game INTEGER NOT NULL,
      PRIMARY KEY (t_id, pos));
    CREATE TABLE tournament_winners (
      t_id INTEGER NOT NULL, slot INTEGER NOT NULL, pos0 INTEGER NOT NULL,
      PRIMARY KEY (t_id, slot));
    CREATE TABLE tournament_balls (
      id INTEGER PRIMARY KEY AUTOINCREMENT, t_id INTEGER NOT NULL,
      pos INTEGER NOT NULL, i INTEGER NOT NULL, num INTEGER NOT NULL);
    CREATE INDEX tournament_balls_t ON tournament_balls (t_id);
    )sql",
    // 2: sessions bound to the client's session cookie (kept as its digest),
    // and the digest of each guest account's device secret. Sessions bound
    // before have no cookie and so can no longer be used.
    R"sql(
    ALTER TABLE sessions ADD COLUMN token_hash TEXT NOT NULL DEFAULT '';
    CREATE INDEX sessions_token ON sessions (token_hash);
    ALTER TABLE users ADD COLUMN device_secret TEXT;
    )sql",
    // 3: the grants of store purchases made so far, one row per grant of a
    // transaction, so that a grant sent again (its reply was lost) is not
    // made twice.
    R"sql(
    CREATE TABLE store_grants (
      txn TEXT NOT NULL, step INTEGER NOT NULL, user_id INTEGER NOT NULL, what TEXT NOT NULL,
      PRIMARY KEY (txn, step));
    )sql",
};

// The database whose writer thread this is, if any: its queries run inside
// the work being done, on the writer.
thread_local const Database* tl_writing = nullptr;

// Pages a read connection keeps cached, in KiB; there may be one per worker.
constexpr int kReaderCacheKiB = 1024;

// Log pages after which the log is copied back into the file (SQLite's own
// default for its automatic checkpoint).
constexpr int kCheckpointFrames = 1000;

}  // namespace

// Lends a read connection for one call and takes it back at the end.
class Database::Reader {
 public:
  explicit Reader(Database& db) : db_(db), connection_(db.TakeReader()) {}
  ~Reader() { db_.GiveBack(std::move(connection_)); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  Connection& connection() { return *connection_; }

 private:
  Database& db_;
  std::unique_ptr<Connection> connection_;
};

struct Database::Job {
  const std::function<void(Transaction&)>* work = nullptr;
  std::exception_ptr error;
  bool committed = false;
  bool failed = false;
  bool done = false;
  std::mutex mutex;
  std::condition_variable finished;
};

Database::Connection::~Connection() {
  for (auto& [sql, stmt] : cache) sqlite3_finalize(stmt);
  if (db) sqlite3_close(db);
}

int64_t DbRow::Int(size_t column) const {
  const DbValue& v = values_.at(column);
  if (auto* i = std::get_if<int64_t>(&v)) return *i;
  if (auto* s = std::get_if<std::string>(&v)) return std::stoll(*s);
  return 0;
}

std::string DbRow::Text(size_t column) const {
  const DbValue& v = values_.at(column);
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  return {};
}

bool DbRow::IsNull(size_t column) const { return std::holds_alternative<std::monostate>(values_.at(column)); }

Database::Database(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    const std::string fresh = path + ".new";
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(fresh + suffix, ec);  // a start that died midway
    { Database made(fresh, Fresh{}); }
    fs::rename(fresh, path, ec);
    if (ec) throw DbError{"cannot move the new database into place at " + path + ": " + ec.message()};
  } else if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0 && !ec) {
    throw DbError{"the database " + path +
                  " is empty: its accounts are gone. The server does not start on it; restore the file from a "
                  "copy, or move it away to start with no accounts"};
  }
  Open(path);
  try {
    Check(path);
    Migrate();
  } catch (...) {
    CloseLog();
    throw;
  }
  Start();
}

Database::Database(const std::string& path, Fresh) {
  Open(path);
  try {
    Migrate();
  } catch (...) {
    CloseLog();
    throw;
  }
  Start();
}

void Database::Open(const std::string& path) {
  path_ = path;
  sqlite3*& db = writer_.db;
  // Only ever used by one thread at a time, so without SQLite's own lock.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    db = nullptr;
    throw DbError{"cannot open " + path + ": " + message};
  }
  sqlite3_busy_timeout(db, 5000);
  try {
    OnWriter("PRAGMA journal_mode=WAL", {});
    // SQLite leaves the log unsynced at a commit; the syncer syncs it itself,
    // beside the writer, before any work of the batch is reported done.
    OnWriter("PRAGMA synchronous=NORMAL", {});
    OnWriter("PRAGMA foreign_keys=ON", {});
  } catch (const DbError& e) {
    // A file whose first page is not a database fails here.
    throw DbError{"the database " + path + " is damaged (" + e.message +
                  "). The server does not start on it; restore the file from a copy, or move it away to start "
                  "with no accounts"};
  }
}

void Database::Start() {
  // The log is copied back by the checkpoint thread rather than inside the
  // writer's commits, which would hold up every change meanwhile.
  sqlite3_wal_hook(writer_.db, &Database::OnCommit, this);
  checkpoint_thread_ = std::thread([this] {
    pthread_setname_np(pthread_self(), "db-checkpoint");
    CheckpointLoop();
  });
  writer_thread_ = std::thread([this] {
    pthread_setname_np(pthread_self(), "db-writer");
    tl_writing = this;
    WriterLoop();
    tl_writing = nullptr;
  });
  syncer_thread_ = std::thread([this] {
    pthread_setname_np(pthread_self(), "db-sync");
    SyncLoop();
  });
}

void Database::Stop() {
  {
    std::lock_guard lock(state_mutex_);
    stopping_ = true;
  }
  writer_wanted_.notify_one();
  if (writer_thread_.joinable()) writer_thread_.join();
  if (syncer_thread_.joinable()) syncer_thread_.join();
  {
    std::lock_guard lock(checkpoint_mutex_);
    checkpoint_stopping_ = true;
  }
  checkpoint_wanted_.notify_one();
  if (checkpoint_thread_.joinable()) checkpoint_thread_.join();
}

int Database::OnCommit(void* self, sqlite3*, const char*, int frames) {
  auto* db = static_cast<Database*>(self);
  db->log_frames_ = frames;
  if (frames >= kCheckpointFrames) {
    {
      std::lock_guard lock(db->checkpoint_mutex_);
      db->checkpoint_due_ = true;
    }
    db->checkpoint_wanted_.notify_one();
  }
  return SQLITE_OK;
}

void Database::CheckpointLoop() {
  Connection own;
  const bool opened =
      sqlite3_open_v2(path_.c_str(), &own.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
  std::unique_lock lock(checkpoint_mutex_);
  for (;;) {
    checkpoint_wanted_.wait(lock, [&] { return checkpoint_due_ || checkpoint_stopping_; });
    if (checkpoint_stopping_) return;
    checkpoint_due_ = false;
    lock.unlock();
    // Passive: copies what no reader still needs, and never waits for the
    // writer or makes it wait. The log itself is synced before any of it is
    // copied, so nothing acknowledged depends on this.
    if (opened) sqlite3_wal_checkpoint_v2(own.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    lock.lock();
  }
}

Database::~Database() {
  // The writer finishes the work handed to it and the syncer its last batch.
  Stop();
  {
    std::lock_guard lock(readers_mutex_);
    readers_.clear();
  }
  CloseLog();
  // The writer's statements and connection go with writer_.
}

void Database::CloseLog() {
  std::lock_guard lock(log_mutex_);
  if (log_fd_ >= 0) ::close(log_fd_);
  log_fd_ = -1;
}

void Database::Check(const std::string& path) {
  std::string problem;
  try {
    for (const DbRow& row : OnWriter("PRAGMA quick_check", {})) {
      if (row.Text(0) != "ok") {
        problem = row.Text(0);
        break;
      }
    }
  } catch (const DbError& e) {
    problem = e.message;
  }
  if (!problem.empty()) {
    if (problem.size() > 200) problem = problem.substr(0, 200) + "...";
    throw DbError{"the database " + path + " is damaged (" + problem +
                  "). The server does not start on it; restore the file from a copy, or move it away to start "
                  "with no accounts"};
  }
}

void Database::Submit(const std::function<void(Transaction&)>& work) {
  if (tl_writing == this) throw DbError{"a write was started inside another write"};
  Job job;
  job.work = &work;
  {
    std::lock_guard lock(state_mutex_);
    if (stopping_) throw DbError{"the database is closing"};
    queue_.push_back(&job);
  }
  writer_wanted_.notify_one();
  {
    std::unique_lock lock(job.mutex);
    job.finished.wait(lock, [&] { return job.done; });
  }
  if (job.error) std::rethrow_exception(job.error);
  if (job.failed) throw DbError{"the batch holding this work could not be committed"};
}

void Database::Finish(Job& job, bool failed) {
  std::lock_guard lock(job.mutex);
  job.failed = failed;
  job.done = true;
  // Under the lock: the caller may end the job as soon as it is let go.
  job.finished.notify_one();
}

void Database::RunJob(Job& job, std::vector<Job*>& batch) {
  // Prepared once and kept, as every job runs these.
  auto exec = [this](const char* sql) {
    try {
      OnWriter(sql, {});
      return true;
    } catch (const DbError&) {
      return false;
    }
  };
  if (!batch_open_) {
    if (!exec("BEGIN IMMEDIATE")) {
      job.error = std::make_exception_ptr(DbError{std::string("cannot begin: ") + sqlite3_errmsg(writer_.db)});
      Finish(job, false);
      return;
    }
    batch_open_ = true;
  }
  Transaction tx;
  if (!exec("SAVEPOINT work")) {
    job.error = std::make_exception_ptr(DbError{std::string("cannot begin: ") + sqlite3_errmsg(writer_.db)});
  } else {
    try {
      (*job.work)(tx);
    } catch (...) {
      job.error = std::current_exception();
    }
    if (tx.committed_ && !job.error) {
      job.committed = exec("RELEASE work");
      if (!job.committed) job.error = std::make_exception_ptr(DbError{"cannot keep the work"});
    }
    if (!job.committed) {
      exec("ROLLBACK TO work");
      exec("RELEASE work");
    }
  }
  if (sqlite3_get_autocommit(writer_.db)) {
    // SQLite undid the whole batch on an error of its own (a full disk, an
    // I/O error): none of the batch's work is kept.
    batch_open_ = false;
    for (Job* kept : batch) Finish(*kept, true);
    batch.clear();
    if (job.committed) {
      job.committed = false;
      Finish(job, true);
      return;
    }
  }
  if (job.committed) {
    batch.push_back(&job);
  } else {
    // Nothing of it is kept, so there is nothing to wait for.
    Finish(job, false);
  }
}

void Database::WriterLoop() {
  std::vector<Job*> batch;
  std::vector<Job*> jobs;
  std::unique_lock lock(state_mutex_);
  for (;;) {
    writer_wanted_.wait(lock, [&] {
      return !queue_.empty() || (batch_open_ && !syncing_) || (stopping_ && !syncing_);
    });
    if (queue_.empty() && !batch_open_ && stopping_ && !syncing_) {
      writer_done_ = true;
      syncer_wanted_.notify_one();
      return;
    }
    jobs.swap(queue_);
    lock.unlock();
    for (Job* job : jobs) RunJob(*job, batch);
    jobs.clear();
    lock.lock();
    // The batch is committed once the syncer is free: while it syncs the last
    // one, this batch takes in more work.
    if (!batch_open_ || syncing_) continue;
    lock.unlock();
    bool ok = sqlite3_exec(writer_.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) sqlite3_exec(writer_.db, "ROLLBACK", nullptr, nullptr, nullptr);
    batch_open_ = false;
    // The log starts over only once all of it is copied back, which the
    // checkpoint thread never quite reaches while changes keep coming: past
    // twice its mark, the writer copies the rest itself, between batches.
    if (log_frames_ >= 2 * kCheckpointFrames) {
      sqlite3_wal_checkpoint_v2(writer_.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      log_frames_ = 0;
    }
    lock.lock();
    if (batch.empty()) continue;
    to_sync_.swap(batch);
    to_sync_ok_ = ok;
    syncing_ = true;
    syncer_wanted_.notify_one();
  }
}

void Database::SyncLoop() {
  std::vector<Job*> jobs;
  std::unique_lock lock(state_mutex_);
  for (;;) {
    syncer_wanted_.wait(lock, [&] { return syncing_ || writer_done_; });
    if (!syncing_) return;
    jobs.swap(to_sync_);
    bool ok = to_sync_ok_;
    lock.unlock();
    // The batch is in the log; it is on disk once the log is synced.
    if (ok) ok = SyncLog();
    for (Job* job : jobs) Finish(*job, !ok);
    jobs.clear();
    lock.lock();
    syncing_ = false;
    writer_wanted_.notify_one();
  }
}

sqlite3_stmt* Database::Prepare(Connection& c, std::string_view sql) {
  for (auto& [text, stmt] : c.cache) {
    if (text == sql) {
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
      return stmt;
    }
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(c.db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
    throw DbError{std::string("prepare failed: ") + sqlite3_errmsg(c.db)};
  }
  c.cache.emplace_back(std::string(sql), stmt);
  return stmt;
}
std::vector<DbRow> Database::Run(Connection& c, sqlite3_stmt* stmt, const std::vector<DbValue>& params) {
  for (size_t i = 0; i < params.size(); ++i) {
    int index = static_cast<int>(i) + 1;
    const DbValue& p = params[i];
    int rc = SQLITE_OK;
    if (auto* n = std::get_if<int64_t>(&p)) {
      rc = sqlite3_bind_int64(stmt, index, *n);
    } else if (auto* s = std::get_if<std::string>(&p)) {
      rc = sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    } else {
      rc = sqlite3_bind_null(stmt, index);
    }
    if (rc != SQLITE_OK) throw DbError{std::string("bind failed: ") + sqlite3_errmsg(c.db)};
  }
  std::vector<DbRow> rows;
  for (;;) {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) {
      std::string message = sqlite3_errmsg(c.db);
      sqlite3_reset(stmt);
      throw DbError{"step failed: " + message};
    }
    int columns = sqlite3_column_count(stmt);
    std::vector<DbValue> values;
    values.reserve(columns);
    for (int col = 0; col < columns; ++col) {
      switch (sqlite3_column_type(stmt, col)) {
        case SQLITE_INTEGER:
          values.emplace_back(static_cast<int64_t>(sqlite3_column_int64(stmt, col)));
          break;
        case SQLITE_NULL:
          values.emplace_back(std::monostate{});
          break;
        default: {
          const unsigned char* text = sqlite3_column_text(stmt, col);
          int size = sqlite3_column_bytes(stmt, col);
          values.emplace_back(std::string(reinterpret_cast<const char*>(text), size));
        }
      }
    }
    rows.emplace_back(std::move(values));
  }
  // Reset at once: a read connection holds its snapshot of the file until then.
  sqlite3_reset(stmt);
  return rows;
}

std::vector<DbRow> Database::OnWriter(std::string_view sql, const std::vector<DbValue>& params) {
  return Run(writer_, Prepare(writer_, sql), params);
}

std::unique_ptr<Database::Connection> Database::TakeReader() {
  {
    std::lock_guard lock(readers_mutex_);
    if (!readers_.empty()) {
      std::unique_ptr<Connection> reader = std::move(readers_.back());
      readers_.pop_back();
      return reader;
    }
  }
  // Used by one thread at a time, so without SQLite's own lock.
  auto reader = std::make_unique<Connection>();
  if (sqlite3_open_v2(path_.c_str(), &reader->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    throw DbError{"cannot open a read connection to " + path_ + ": " +
                  (reader->db ? sqlite3_errmsg(reader->db) : "out of memory")};
  }
  sqlite3_busy_timeout(reader->db, 5000);
  const std::string cache = "PRAGMA cache_size=-" + std::to_string(kReaderCacheKiB);
  sqlite3_exec(reader->db, cache.c_str(), nullptr, nullptr, nullptr);
  return reader;
}

void Database::GiveBack(std::unique_ptr<Connection> reader) {
  if (!reader) return;
  std::lock_guard lock(readers_mutex_);
  readers_.push_back(std::move(reader));
}

std::vector<DbRow> Database::Query(std::string_view sql, const std::vector<DbValue>& params) {
  if (tl_writing == this) return OnWriter(sql, params);
  {
    Reader reader(*this);
    sqlite3_stmt* stmt = Prepare(reader.connection(), sql);
    if (sqlite3_stmt_readonly(stmt)) return Run(reader.connection(), stmt, params);
  }
  // A statement that writes (or may) goes to the writer.
  return Write([&](Transaction& tx) {
    auto rows = OnWriter(sql, params);
    tx.Commit();
    return rows;
  });
}

std::optional<DbRow> Database::QueryOne(std::string_view sql, const std::vector<DbValue>& params) {
  auto rows = Query(sql, params);
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

int Database::Exec(std::string_view sql, const std::vector<DbValue>& params) {
  if (tl_writing != this) {
    return Write([&](Transaction& tx) {
      const int changed = Exec(sql, params);
      tx.Commit();
      return changed;
    });
  }
  OnWriter(sql, params);
  return sqlite3_changes(writer_.db);
}

bool Database::SyncLog() {
  int fd = -1;
  {
    std::lock_guard lock(log_mutex_);
    if (log_fd_ < 0) {
      // No log yet: nothing has been written to sync.
      log_fd_ = ::open((path_ + "-wal").c_str(), O_RDONLY | O_CLOEXEC);
      if (log_fd_ < 0) return errno == ENOENT;
      // The log's name in its folder is on disk too.
      const std::string folder = std::filesystem::path(path_).parent_path().string();
      const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
      }
    }
    fd = log_fd_;
  }
  return ::fdatasync(fd) == 0;
}

int64_t Database::LastInsertId() const { return sqlite3_last_insert_rowid(writer_.db); }

int Database::SchemaVersion() {
  auto rows = writer_thread_.joinable() ? Query("PRAGMA user_version") : OnWriter("PRAGMA user_version", {});
  return rows.empty() ? 0 : static_cast<int>(rows.front().Int(0));
}

void Database::Migrate() {
  // At open, before the writer thread starts: on this thread, each step
  // committed and synced before the next.
  const int newest = static_cast<int>(std::size(kMigrations));
  int version = SchemaVersion();
  if (version > newest) {
    throw DbError{"the data folder was written by a newer server (schema " + std::to_string(version) + ")"};
  }
  for (; version < newest; ++version) {
    char* error = nullptr;
    // PRAGMA takes no bound parameters; the number is ours, not outside input.
    std::string step = std::string("BEGIN IMMEDIATE;") + kMigrations[version] +
                       ";PRAGMA user_version=" + std::to_string(version + 1) + ";COMMIT;";
    if (sqlite3_exec(writer_.db, step.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      std::string message = error ? error : "unknown error";
      sqlite3_free(error);
      if (!sqlite3_get_autocommit(writer_.db)) sqlite3_exec(writer_.db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw DbError{"migration to schema " + std::to_string(version + 1) + " failed: " + message};
    }
    if (!SyncLog()) throw DbError{"cannot sync the log of " + path_};
  }
}

}  // namespace pool::poolserver
