#include "poolserver/database.h"

#include <sqlite3.h>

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

}  // namespace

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
  if (sqlite3_open_v2(path.c_str(), &reader_, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
    // Reads then share the writing connection, as they would without it.
    sqlite3_close(reader_);
    reader_ = nullptr;
  } else {
    sqlite3_busy_timeout(reader_, 5000);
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
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw DbError{"cannot open " + path + ": " + message};
  }
  sqlite3_busy_timeout(db_, 5000);
  try {
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=FULL");
    Exec("PRAGMA foreign_keys=ON");
  } catch (const DbError& e) {
    // A file whose first page is not a database fails here.
    for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
    cache_.clear();
    sqlite3_close(db_);
    db_ = nullptr;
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
  for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
  cache_.clear();
  sqlite3_close(db_);
  db_ = nullptr;
}

void Database::Check(const std::string& path) {
  std::string problem;
  try {
    for (const DbRow& row : Query("PRAGMA quick_check")) {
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
  for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
  if (db_) sqlite3_close(db_);
  for (auto& [sql, stmt] : read_cache_) sqlite3_finalize(stmt);
  if (reader_) sqlite3_close(reader_);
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
        ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        batch_open_ = false;
      }
    }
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

sqlite3_stmt* Database::Prepare(sqlite3* conn, StatementCache& cache, std::string_view sql) {
  for (auto& [text, stmt] : cache) {
    if (text == sql) {
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
      return stmt;
    }
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(conn, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
    throw DbError{std::string("prepare failed: ") + sqlite3_errmsg(conn)};
  }
  cache.emplace_back(std::string(sql), stmt);
  return stmt;
}

std::vector<DbRow> Database::Query(std::string_view sql, const std::vector<DbValue>& params) {
  // Outside a transaction a read takes the reading connection, so it never
  // waits for a commit (and its disk sync) on the writing one.
  if (reader_ && writer_thread_.load() != std::this_thread::get_id()) {
    std::lock_guard lock(read_mutex_);
    return Run(reader_, read_cache_, sql, params);
  }
  std::lock_guard lock(mutex_);
  return Run(db_, cache_, sql, params);
}

std::vector<DbRow> Database::Run(sqlite3* conn, StatementCache& cache, std::string_view sql,
                                 const std::vector<DbValue>& params) {
  sqlite3_stmt* stmt = Prepare(conn, cache, sql);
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
    if (rc != SQLITE_OK) throw DbError{std::string("bind failed: ") + sqlite3_errmsg(conn)};
  }
  std::vector<DbRow> rows;
  for (;;) {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) {
      std::string message = sqlite3_errmsg(conn);
      sqlite3_reset(stmt);
      throw DbError{"step failed: " + message};
    }
    int columns = sqlite3_column_count(stmt);
    std::vector<DbValue> values;
    values.reserve(columns);
    for (int c = 0; c < columns; ++c) {
      switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER:
          values.emplace_back(static_cast<int64_t>(sqlite3_column_int64(stmt, c)));
          break;
        case SQLITE_NULL:
          values.emplace_back(std::monostate{});
          break;
        default: {
          const unsigned char* text = sqlite3_column_text(stmt, c);
          int size = sqlite3_column_bytes(stmt, c);
          values.emplace_back(std::string(reinterpret_cast<const char*>(text), size));
        }
      }
    }
    rows.emplace_back(std::move(values));
  }
  sqlite3_reset(stmt);
  return rows;
}

std::optional<DbRow> Database::QueryOne(std::string_view sql, const std::vector<DbValue>& params) {
  auto rows = Query(sql, params);
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

int Database::Exec(std::string_view sql, const std::vector<DbValue>& params) {
  std::lock_guard lock(mutex_);
  Run(db_, cache_, sql, params);
  return sqlite3_changes(db_);
}

int64_t Database::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }

int Database::SchemaVersion() {
  auto row = QueryOne("PRAGMA user_version");
  return row ? static_cast<int>(row->Int(0)) : 0;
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
    if (sqlite3_exec(db_, kMigrations[version], nullptr, nullptr, &error) != SQLITE_OK ||
        sqlite3_exec(db_, pragma.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      std::string message = error ? error : "unknown error";
      sqlite3_free(error);
      throw DbError{"migration to schema " + std::to_string(version + 1) + " failed: " + message};
    }
    tx.Commit();
  }
}

Transaction::Transaction(Database& db) : db_(db), lock_(db.mutex()) {
  db_.writer_thread_ = std::this_thread::get_id();
  if (!db_.batch_open_) {
    db_.Exec("BEGIN IMMEDIATE");
    db_.batch_open_ = true;
    ++db_.batch_;
  }
  db_.Exec("SAVEPOINT work");
}

Transaction::~Transaction() {
  if (done_) return;
  try {
    db_.Exec("ROLLBACK TO work");
    db_.Exec("RELEASE work");
  } catch (const DbError&) {
  }
  db_.writer_thread_ = std::thread::id();
  lock_.unlock();
  // The batch may hold nothing else; it is closed so the write lock is let go.
  db_.RequestFlush();
}

void Transaction::Commit() {
  db_.Exec("RELEASE work");
  done_ = true;
  uint64_t batch = db_.batch_;
  db_.writer_thread_ = std::thread::id();
  lock_.unlock();
  if (!db_.WaitDurable(batch)) throw DbError{"the batch holding this work could not be committed"};
}

}  // namespace pool::poolserver
