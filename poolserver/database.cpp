#include "poolserver/database.h"

#include <sqlite3.h>

#include <fcntl.h>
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
};

// The database whose Transaction this thread holds, if any: its queries run
// inside that transaction, on the writer.
thread_local const Database* tl_writing = nullptr;

// Pages a read connection keeps cached, in KiB; there may be one per worker.
constexpr int kReaderCacheKiB = 1024;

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
    Close();
    throw;
  }
}

Database::Database(const std::string& path, Fresh) {
  Open(path);
  try {
    Migrate();
  } catch (...) {
    Close();
    throw;
  }
}

void Database::Open(const std::string& path) {
  path_ = path;
  sqlite3*& db = writer_.db;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    db = nullptr;
    throw DbError{"cannot open " + path + ": " + message};
  }
  sqlite3_busy_timeout(db, 5000);
  try {
    Exec("PRAGMA journal_mode=WAL");
    // SQLite leaves the log unsynced at a commit; the flusher syncs it itself,
    // outside the lock, before any work of the batch is reported done.
    Exec("PRAGMA synchronous=NORMAL");
    Exec("PRAGMA foreign_keys=ON");
  } catch (const DbError& e) {
    // A file whose first page is not a database fails here.
    CloseWriter();
    throw DbError{"the database " + path + " is damaged (" + e.message +
                  "). The server does not start on it; restore the file from a copy, or move it away to start "
                  "with no accounts"};
  }
  flusher_ = std::thread([this] { FlushLoop(); });
}

void Database::Close() {
  {
    std::lock_guard lock(flush_mutex_);
    stopping_ = true;
  }
  flush_wanted_.notify_one();
  if (flusher_.joinable()) flusher_.join();
  {
    std::lock_guard lock(readers_mutex_);
    readers_.clear();
  }
  CloseWriter();
  CloseLog();
}

void Database::CloseLog() {
  std::lock_guard lock(log_mutex_);
  if (log_fd_ >= 0) ::close(log_fd_);
  log_fd_ = -1;
}

void Database::CloseWriter() {
  for (auto& [sql, stmt] : writer_.cache) sqlite3_finalize(stmt);
  writer_.cache.clear();
  sqlite3_close(writer_.db);
  writer_.db = nullptr;
}

void Database::Check(const std::string& path) {
  std::string problem;
  try {
    for (const DbRow& row : QueryWriter("PRAGMA quick_check", {})) {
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

Database::~Database() {
  {
    std::lock_guard lock(flush_mutex_);
    stopping_ = true;
    flush_pending_ = true;
  }
  flush_wanted_.notify_one();
  if (flusher_.joinable()) flusher_.join();
  {
    std::lock_guard lock(readers_mutex_);
    readers_.clear();
  }
  CloseLog();
  // The writer's statements and connection go with writer_.
}

void Database::FlushLoop() {
  std::unique_lock flush_lock(flush_mutex_);
  for (;;) {
    flush_wanted_.wait(flush_lock, [this] { return flush_pending_ || stopping_; });
    if (!flush_pending_) return;
    flush_pending_ = false;
    flush_lock.unlock();
    uint64_t batch = 0;
    bool ok = true;
    {
      std::lock_guard lock(mutex_);
      if (batch_open_) {
        batch = batch_;
        ok = sqlite3_exec(writer_.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok) sqlite3_exec(writer_.db, "ROLLBACK", nullptr, nullptr, nullptr);
        batch_open_ = false;
      }
    }
    // The batch is in the log; it is on disk once the log is synced, which runs
    // outside the lock so the next batch's work goes on meanwhile.
    if (batch != 0 && ok) ok = SyncLog();
    flush_lock.lock();
    if (batch != 0) {
      durable_ = batch;
      if (!ok) failed_.insert(batch);
    }
    flushed_.notify_all();
  }
}

void Database::RequestFlush() {
  {
    std::lock_guard lock(flush_mutex_);
    flush_pending_ = true;
  }
  flush_wanted_.notify_one();
}

bool Database::WaitDurable(uint64_t batch) {
  std::unique_lock lock(flush_mutex_);
  flush_pending_ = true;
  flush_wanted_.notify_one();
  flushed_.wait(lock, [&] { return durable_ >= batch; });
  return failed_.count(batch) == 0;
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

std::vector<DbRow> Database::QueryWriter(std::string_view sql, const std::vector<DbValue>& params) {
  std::lock_guard lock(mutex_);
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
  if (tl_writing == this) return QueryWriter(sql, params);
  Reader reader(*this);
  sqlite3_stmt* stmt = Prepare(reader.connection(), sql);
  // A statement that writes (or may) goes to the writer.
  if (!sqlite3_stmt_readonly(stmt)) return QueryWriter(sql, params);
  return Run(reader.connection(), stmt, params);
}

std::optional<DbRow> Database::QueryOne(std::string_view sql, const std::vector<DbValue>& params) {
  auto rows = Query(sql, params);
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

int Database::Exec(std::string_view sql, const std::vector<DbValue>& params) {
  std::lock_guard lock(mutex_);
  QueryWriter(sql, params);
  const int changed = sqlite3_changes(writer_.db);
  // A statement outside any transaction committed on its own: on disk before it returns.
  if (sqlite3_get_autocommit(writer_.db) && !SyncLog()) throw DbError{"cannot sync the log of " + path_};
  return changed;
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
  auto rows = QueryWriter("PRAGMA user_version", {});
  return rows.empty() ? 0 : static_cast<int>(rows.front().Int(0));
}

void Database::Migrate() {
  // No lock of its own here: a Transaction's Commit must be the only holder of
  // the connection when it waits for the flusher.
  const int newest = static_cast<int>(std::size(kMigrations));
  int version = SchemaVersion();
  if (version > newest) {
    throw DbError{"the data folder was written by a newer server (schema " + std::to_string(version) + ")"};
  }
  for (; version < newest; ++version) {
    Transaction tx(*this);
    char* error = nullptr;
    // PRAGMA takes no bound parameters; the number is ours, not outside input.
    std::string pragma = "PRAGMA user_version=" + std::to_string(version + 1);
    if (sqlite3_exec(writer_.db, kMigrations[version], nullptr, nullptr, &error) != SQLITE_OK ||
        sqlite3_exec(writer_.db, pragma.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      std::string message = error ? error : "unknown error";
      sqlite3_free(error);
      throw DbError{"migration to schema " + std::to_string(version + 1) + " failed: " + message};
    }
    tx.Commit();
  }
}

Transaction::Transaction(Database& db) : db_(db), lock_(db.mutex()) {
  if (!db_.batch_open_) {
    db_.Exec("BEGIN IMMEDIATE");
    db_.batch_open_ = true;
    ++db_.batch_;
  }
  db_.Exec("SAVEPOINT work");
  tl_writing = &db_;
}

Transaction::~Transaction() {
  if (done_) return;
  try {
    db_.Exec("ROLLBACK TO work");
    db_.Exec("RELEASE work");
  } catch (const DbError&) {
  }
  tl_writing = nullptr;
  lock_.unlock();
  // The batch may hold nothing else; it is closed so the write lock is let go.
  db_.RequestFlush();
}

void Transaction::Commit() {
  db_.Exec("RELEASE work");
  done_ = true;
  tl_writing = nullptr;
  uint64_t batch = db_.batch_;
  lock_.unlock();
  if (!db_.WaitDurable(batch)) throw DbError{"the batch holding this work could not be committed"};
}

}  // namespace pool::poolserver
