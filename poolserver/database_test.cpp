#include "poolserver/database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <thread>

namespace pool::poolserver {
namespace {

namespace fs = std::filesystem;

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = fs::temp_directory_path() / ("poolserver_db_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
    Remove();
  }
  void TearDown() override { Remove(); }
  void Remove() {
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path_.string() + suffix);
  }
  fs::path path_;
};

TEST_F(DatabaseTest, SchemaIsMadeAtFirstOpenAndKeptAfter) {
  {
    Database db(path_.string());
    EXPECT_EQ(db.SchemaVersion(), 1);
    Transaction tx(db);
    db.Exec("INSERT INTO users (username, extid) VALUES (?, ?)", {std::string("ann"), int64_t{7}});
    tx.Commit();
  }
  Database again(path_.string());
  EXPECT_EQ(again.SchemaVersion(), 1);
  auto row = again.QueryOne("SELECT username, coin FROM users WHERE extid = ?", {int64_t{7}});
  ASSERT_TRUE(row);
  EXPECT_EQ(row->Text(0), "ann");
  EXPECT_EQ(row->Int(1), 0);
}

TEST_F(DatabaseTest, AFileFromANewerServerIsRefused) {
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &raw), SQLITE_OK);
    sqlite3_exec(raw, "PRAGMA user_version=99", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
  }
  EXPECT_THROW(Database db(path_.string()), DbError);
}

TEST_F(DatabaseTest, BoundTextStaysText) {
  Database db(path_.string());
  const std::string hostile = "x'); DROP TABLE users; --";
  Transaction tx(db);
  db.Exec("INSERT INTO users (username, extid) VALUES (?, ?)", {hostile, int64_t{1}});
  tx.Commit();
  auto row = db.QueryOne("SELECT username FROM users WHERE username = ?", {hostile});
  ASSERT_TRUE(row);
  EXPECT_EQ(row->Text(0), hostile);
}

TEST_F(DatabaseTest, AnUncommittedTransactionLeavesNoTraceAndOthersStay) {
  Database db(path_.string());
  {
    Transaction tx(db);
    db.Exec("INSERT INTO users (username, extid) VALUES ('kept', 1)");
    tx.Commit();
  }
  {
    Transaction tx(db);
    db.Exec("INSERT INTO users (username, extid) VALUES ('dropped', 2)");
  }
  {
    Transaction tx(db);
    db.Exec("INSERT INTO users (username, extid) VALUES ('also kept', 3)");
    tx.Commit();
  }
  auto rows = db.Query("SELECT username FROM users ORDER BY extid");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Text(0), "kept");
  EXPECT_EQ(rows[1].Text(0), "also kept");
}

TEST_F(DatabaseTest, CommitsFromManyThreadsAreAllOnDisk) {
  constexpr int kThreads = 16, kEach = 50;
  {
    Database db(path_.string());
    {
      Transaction tx(db);
      db.Exec("INSERT INTO users (username, extid) VALUES ('counter', 1)");
      tx.Commit();
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&] {
        for (int i = 0; i < kEach; ++i) {
          Transaction tx(db);
          db.Exec("UPDATE users SET coin = coin + 1 WHERE extid = 1");
          if (i % 7 == 3) continue;  // dropped without a commit
          tx.Commit();
        }
      });
    }
    for (auto& t : threads) t.join();
  }
  // A second connection sees every committed credit, and none of the dropped.
  Database again(path_.string());
  int dropped_each = 0;
  for (int i = 0; i < kEach; ++i) dropped_each += i % 7 == 3;
  EXPECT_EQ(again.QueryOne("SELECT coin FROM users WHERE extid = 1")->Int(0), kThreads * (kEach - dropped_each));
}

}  // namespace
}  // namespace pool::poolserver
