#pragma once
// One SQLite database file of the device, with the few calls the store's
// journal and the stand-in store's ledger need: statements with bound values,
// rows as values. Every write is synced to disk before it returns, so what it
// records survives the app being killed.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace pool {

class Log;

class SqliteFile {
 public:
  using Value = std::variant<int64_t, std::string>;
  using Row = std::vector<Value>;

  /// Opens (or makes) the file; a failure is logged and leaves ok() false.
  SqliteFile(const std::string& path, Log& log);
  ~SqliteFile();
  SqliteFile(const SqliteFile&) = delete;
  SqliteFile& operator=(const SqliteFile&) = delete;

  bool ok() const { return db_ != nullptr; }
  /// Runs one statement; false (logged) when it fails.
  bool Exec(const std::string& sql, const std::vector<Value>& params = {});
  /// The rows of one query; empty (logged) when it fails.
  std::vector<Row> Query(const std::string& sql, const std::vector<Value>& params = {});

  static int64_t Int(const Value& v) { return std::holds_alternative<int64_t>(v) ? std::get<int64_t>(v) : 0; }
  static std::string Text(const Value& v) {
    return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::string();
  }

 private:
  bool Run(const std::string& sql, const std::vector<Value>& params, std::vector<Row>* rows);
  sqlite3* db_ = nullptr;
  Log& log_;
};

}  // namespace pool
