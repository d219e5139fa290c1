/*
 * Wraps one SQLite connection. The constructor opens and configures it, and Exec and Query both go
 * through Run, which prepares, binds, steps and finalises a single statement. After a failed open
 * db_ is null and Run returns false at once.
 */
#include "app/sqlite_file.h"

#include <sqlite3.h>

#include "core/log.h"

namespace pool {

SqliteFile::SqliteFile(const std::string& path, Log& log) : log_(log) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    log_.Error("sqlite: cannot open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory"));
    // SQLite can return a handle even when opening fails, and it still has to be closed; closing
    // null does nothing.
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  sqlite3_busy_timeout(db_, 2000);
  // Each write reaches the disk before the call returns.
  Exec("PRAGMA journal_mode = WAL");
  Exec("PRAGMA synchronous = FULL");
}

SqliteFile::~SqliteFile() {
  if (db_) sqlite3_close(db_);
}

bool SqliteFile::Exec(const std::string& sql, const std::vector<Value>& params) { return Run(sql, params, nullptr); }

std::vector<SqliteFile::Row> SqliteFile::Query(const std::string& sql, const std::vector<Value>& params) {
  std::vector<Row> rows;
  // An error part way through drops the rows already read, so callers never get a partial result.
  if (!Run(sql, params, &rows)) rows.clear();
  return rows;
}

bool SqliteFile::Run(const std::string& sql, const std::vector<Value>& params, std::vector<Row>* rows) {
  if (!db_) return false;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    log_.Error(std::string("sqlite: ") + sqlite3_errmsg(db_) + " in: " + sql);
    return false;
  }
  for (size_t i = 0; i < params.size(); ++i) {
    // SQLite numbers parameters from 1, so params[0] goes to index 1.
    const int at = static_cast<int>(i) + 1;
    if (const auto* n = std::get_if<int64_t>(&params[i])) {
      sqlite3_bind_int64(stmt, at, *n);
    } else {
      const std::string& s = std::get<std::string>(params[i]);
      sqlite3_bind_text(stmt, at, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
  }
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (!rows) continue;
    Row row;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
      // Integers keep their type; other columns are read as text, and NULL becomes an empty
      // string.
      if (sqlite3_column_type(stmt, c) == SQLITE_INTEGER) {
        row.emplace_back(static_cast<int64_t>(sqlite3_column_int64(stmt, c)));
      } else {
        const unsigned char* t = sqlite3_column_text(stmt, c);
        row.emplace_back(t ? std::string(reinterpret_cast<const char*>(t)) : std::string());
      }
    }
    rows->push_back(std::move(row));
  }
  const bool ok = rc == SQLITE_DONE;
  if (!ok) log_.Error(std::string("sqlite: ") + sqlite3_errmsg(db_) + " in: " + sql);
  sqlite3_finalize(stmt);
  return ok;
}

}  // namespace pool
