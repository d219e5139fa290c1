/*
 * Runs Database against real files in the temporary directory: making and migrating the schema,
 * refusing unusable files, keeping or undoing work, reading beside a running write, and copying
 * the log back. Tests of what lasts close one Database at the end of an inner scope and open the
 * same path again, so the second sees only what reached the files. States that Database would not
 * produce itself are made with raw SQLite calls or plain streams, while no Database has the file
 * open.
 */
#include "poolserver/database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace pool::poolserver {
namespace {

namespace fs = std::filesystem;

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests run at the same time, in one process or several,
    // off each other's files.
    path_ = fs::temp_directory_path() / ("poolserver_db_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
    // An earlier run that died may have left files under the same name, and an old log must not be
    // taken for the new file's.
    Remove();
  }
  void TearDown() override { Remove(); }
  void Remove() {
    // fs::remove only returns false for a file that is not there, so this also works when nothing
    // has been made yet.
    for (const char* suffix : {"", "-wal", "-shm", ".new"}) fs::remove(path_.string() + suffix);
  }
  // Read in binary, so that two calls compare byte for byte. A missing or empty file gives an
  // empty string.
  std::string Bytes() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  fs::path path_;
};

TEST_F(DatabaseTest, SchemaIsMadeAtFirstOpenAndKeptAfter) {
  {
    Database db(path_.string());
    // The newest schema version. A new migration changes this number here and in the other tests
    // that expect 3.
    EXPECT_EQ(db.SchemaVersion(), 3);
    db.Write([&](Transaction& tx) {
      db.Exec("INSERT INTO users (username, extid) VALUES (?, ?)", {std::string("ann"), int64_t{7}});
      tx.Commit();
    });
  }
  Database again(path_.string());
  EXPECT_EQ(again.SchemaVersion(), 3);
  auto row = again.QueryOne("SELECT username, coin FROM users WHERE extid = ?", {int64_t{7}});
  ASSERT_TRUE(row);
  EXPECT_EQ(row->Text(0), "ann");
  EXPECT_EQ(row->Int(1), 0);
}

TEST_F(DatabaseTest, AFileOfTheSchemaBeforeTheStoreGrantsIsBroughtForwardWithItsRows) {
  {
    Database db(path_.string());
    db.Write([&](Transaction& tx) {
      db.Exec("INSERT INTO users (username, extid, coin) VALUES (?, ?, ?)",
              {std::string("ann"), int64_t{7}, int64_t{500}});
      tx.Commit();
    });
  }
  {
    // As the server before the store grants left it.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &raw), SQLITE_OK);
    // With the table gone and the version set to 2, the next open has only the step to version 3
    // to do. That step must make store_grants again and leave ann's 500 coins alone.
    ASSERT_EQ(sqlite3_exec(raw, "DROP TABLE store_grants; PRAGMA user_version=2", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
  }
  Database again(path_.string());
  EXPECT_EQ(again.SchemaVersion(), 3);
  EXPECT_EQ(again.QueryOne("SELECT coin FROM users WHERE extid = ?", {int64_t{7}})->Int(0), 500);
  // This also shows that the table exists, since a query on a missing one would throw.
  EXPECT_EQ(again.QueryOne("SELECT COUNT(*) FROM store_grants")->Int(0), 0);
}

TEST_F(DatabaseTest, AFileFromANewerServerIsRefused) {
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &raw), SQLITE_OK);
    // Setting the version writes the first page, so the file is not empty and 99 is what must get
    // it refused.
    sqlite3_exec(raw, "PRAGMA user_version=99", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
  }
  EXPECT_THROW(Database db(path_.string()), DbError);
}

TEST_F(DatabaseTest, ADamagedOrEmptyFileIsRefusedByNameAndLeftAsItIs) {
  // A database with enough rows to fill many pages.
  auto fill = [this] {
    Database db(path_.string());
    db.Write([&](Transaction& tx) {
      // The nicknames alone take 400 * 200 = 80000 bytes, close to 20 pages of 4096. Usernames and
      // indexes carry the file past the size asserted below, so fewer rows could fall short.
      for (int i = 1; i <= 400; ++i) {
        db.Exec("INSERT INTO users (username, extid, nickname) VALUES (?, ?, ?)",
                {"user" + std::to_string(i), int64_t{i}, std::string(200, 'n')});
      }
      tx.Commit();
    });
  };
  // `damage` makes the bad file from nothing, and `says` is the part of the message that tells one
  // reason for refusal from another.
  struct Case {
    const char* what;
    std::function<void()> damage;
    const char* says;
  };
  const Case cases[] = {
      {"every other page garbled",
       [&] {
         fill();
         std::string bytes = Bytes();
         const size_t page = 4096;
         // A failed assertion here leaves only this lambda. The case then goes on with a sound
         // file and is reported as opened too.
         ASSERT_GT(bytes.size(), 20 * page);
         std::mt19937 random(7);
         // Starts at the second page, so the header in the first stays valid and only a check of
         // the pages themselves can find the damage. The garbled pages begin at 4096, 12288, 20480
         // and so on; the fixed seed makes them the same in every run.
         for (size_t at = page; at < bytes.size(); at += 2 * page) {
           for (size_t i = at; i < at + page && i < bytes.size(); ++i) bytes[i] = static_cast<char>(random());
         }
         std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
       },
       "is damaged"},
      {"emptied", [&] { fill(); fs::resize_file(path_, 0); }, "is empty"},
      {"another kind of file", [&] { std::ofstream(path_) << "<html>not a database</html>"; }, "is damaged"},
  };
  for (const Case& c : cases) {
    Remove();
    c.damage();
    const std::string before = Bytes();
    try {
      Database db(path_.string());
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.what << ": opened";
    } catch (const DbError& e) {
      EXPECT_NE(e.message.find(path_.string()), std::string::npos) << c.what << ": " << e.message;
      EXPECT_NE(e.message.find(c.says), std::string::npos) << c.what << ": " << e.message;
    }
    EXPECT_EQ(Bytes(), before) << c.what << ": the file is left for its owner to restore";
  }
}

TEST_F(DatabaseTest, ANewFileTakesItsPlaceOnlyWhole) {
  // A start that died while making the file left its half behind.
  std::ofstream(path_.string() + ".new") << "half a database";
  { Database db(path_.string()); }
  EXPECT_FALSE(fs::exists(path_.string() + ".new"));
  ASSERT_TRUE(fs::exists(path_));
  EXPECT_GT(fs::file_size(path_), 0u);
  Database again(path_.string());
  EXPECT_EQ(again.SchemaVersion(), 3);
}

TEST_F(DatabaseTest, BoundTextStaysText) {
  Database db(path_.string());
  // Pasted into the statement, the quote would end the literal and the rest would run as SQL. It
  // is bound in the insert and in the lookup, so both ways are covered.
  const std::string hostile = "x'); DROP TABLE users; --";
  db.Exec("INSERT INTO users (username, extid) VALUES (?, ?)", {hostile, int64_t{1}});
  auto row = db.QueryOne("SELECT username FROM users WHERE username = ?", {hostile});
  ASSERT_TRUE(row);
  EXPECT_EQ(row->Text(0), hostile);
}

TEST_F(DatabaseTest, UncommittedOrFailedWorkLeavesNoTraceAndOthersStay) {
  Database db(path_.string());
  db.Write([&](Transaction& tx) {
    db.Exec("INSERT INTO users (username, extid) VALUES ('kept', 1)");
    tx.Commit();
  });
  // No Commit is called, so the row is undone, yet the result still reaches the caller.
  const int answer = db.Write([&](Transaction&) {
    db.Exec("INSERT INTO users (username, extid) VALUES ('not committed', 2)");
    return 42;
  });
  EXPECT_EQ(answer, 42) << "what the work returns comes back";
  struct Refused {};
  EXPECT_THROW(db.Write([&](Transaction& tx) {
    db.Exec("INSERT INTO users (username, extid) VALUES ('thrown', 3)");
    // Commit only marks the work as wanted; the throw that follows must still undo the insert.
    tx.Commit();
    throw Refused{};
  }),
               Refused)
      << "what the work throws comes back";
  EXPECT_THROW(db.Write([&](Transaction& tx) {
    db.Exec("INSERT INTO users (username, extid) VALUES ('failed', 4)");
    // The error leaves the work before Commit and must take the good insert above with it.
    db.Exec("INSERT INTO no_such_table VALUES (1)");
    tx.Commit();
  }),
               DbError);
  // The writer thread runs the outer work, so waiting for the inner one would mean waiting for
  // itself for ever.
  EXPECT_THROW(db.Write([&](Transaction&) { db.Write([](Transaction&) {}); }), DbError)
      << "a write inside a write is refused, not waited for";
  db.Write([&](Transaction& tx) {
    db.Exec("INSERT INTO users (username, extid) VALUES ('also kept', 5)");
    tx.Commit();
  });
  auto rows = db.Query("SELECT username FROM users ORDER BY extid");
  // Only extid 1 and 5 remain. The last write also shows that the writer goes on after the
  // failures before it.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Text(0), "kept");
  EXPECT_EQ(rows[1].Text(0), "also kept");
}

TEST_F(DatabaseTest, AReadOutsideAWriteSeesCommittedWorkWithoutWaitingForTheWriter) {
  Database db(path_.string());
  db.Exec("INSERT INTO users (username, extid, coin) VALUES ('reader', 1, 10)");
  const char* kCoin = "SELECT coin FROM users WHERE extid = 1";
  bool in_time = false;
  int64_t seen = 0;
  db.Write([&](Transaction& tx) {
    db.Exec("UPDATE users SET coin = 25 WHERE extid = 1");
    EXPECT_EQ(db.QueryOne(kCoin)->Int(0), 25) << "the work reads its own changes";
    // The lambda runs on a thread of its own, so its query counts as outside the work and goes to
    // a read connection, though the work is waiting for it.
    auto read = std::async(std::launch::async, [&] { return db.QueryOne(kCoin)->Int(0); });
    in_time = read.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    seen = read.get();
    tx.Commit();
  });
  EXPECT_TRUE(in_time) << "another thread's read does not wait for the work";
  EXPECT_EQ(seen, 10) << "and sees only what was committed";
  EXPECT_EQ(db.QueryOne(kCoin)->Int(0), 25) << "once committed, every read sees it";
}

TEST_F(DatabaseTest, WritesFromManyThreadsAreAllOnDisk) {
  constexpr int kThreads = 16, kEach = 50;
  {
    Database db(path_.string());
    db.Exec("INSERT INTO users (username, extid) VALUES ('counter', 1)");
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&] {
        for (int i = 0; i < kEach; ++i) {
          db.Write([&](Transaction& tx) {
            // The addition is done in SQL and pieces of work run one after another, so no thread
            // can overwrite another's credit.
            db.Exec("UPDATE users SET coin = coin + 1 WHERE extid = 1");
            if (i % 7 != 3) tx.Commit();  // else dropped
          });
        }
      });
    }
    for (auto& t : threads) t.join();
  }
  // A second connection sees every committed credit, and none of the dropped.
  Database again(path_.string());
  int dropped_each = 0;
  // The dropped turns are i = 3, 10, 17, 24, 31, 38 and 45, seven for each thread, so the expected
  // sum is 16 * (50 - 7) = 688.
  for (int i = 0; i < kEach; ++i) dropped_each += i % 7 == 3;
  EXPECT_EQ(again.QueryOne("SELECT coin FROM users WHERE extid = 1")->Int(0), kThreads * (kEach - dropped_each));
}

// The log is copied back into the file beside the writer, so it stays far
// smaller than all that was written through it, and nothing is lost on the way.
TEST_F(DatabaseTest, TheLogIsCopiedBackWhileWritesGoOn) {
  constexpr int kThreads = 16, kEach = 400;
  const std::string page(4000, 'p');
  uintmax_t largest_log = 0;
  {
    Database db(path_.string());
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (int i = 0; i < kEach; ++i) {
          // The ids do not overlap: thread 0 uses 1 to 400, thread 1 uses 401 to 800, and the last
          // ends at 6400.
          db.Exec("INSERT INTO users (username, extid, nickname) VALUES (?, ?, ?)",
                  {"u" + std::to_string(t) + "_" + std::to_string(i), int64_t{t * kEach + i + 1}, page});
        }
      });
    }
    for (auto& t : threads) t.join();
    std::error_code ec;
    // Measured while the database is open, since SQLite normally removes the log when the last
    // connection closes. If the file is missing, file_size gives the largest value there is, and
    // the comparison below fails.
    largest_log = fs::file_size(path_.string() + "-wal", ec);
    EXPECT_EQ(db.QueryOne("SELECT COUNT(*) FROM users")->Int(0), kThreads * kEach);
  }
  // 6400 rows of 4000 bytes are 25600000 bytes, so the log must stay under 12800000.
  const uintmax_t written = uintmax_t{kThreads} * kEach * page.size();
  EXPECT_LT(largest_log, written / 2) << "the log holds what was written since its last copy only";
  Database again(path_.string());
  EXPECT_EQ(again.QueryOne("SELECT COUNT(*) FROM users")->Int(0), kThreads * kEach);
}

// Reads at once from many threads each take a read connection of their own,
// beside work under way; a statement that writes, given to Query, runs on the
// writer.
TEST_F(DatabaseTest, ManyReadsGoOnAtOnceAndAWriteGivenToQueryRunsOnTheWriter) {
  Database db(path_.string());
  db.Exec("INSERT INTO users (username, extid, coin) VALUES ('reader', 1, 5)");
  db.Write([&](Transaction& tx) {
    db.Exec("UPDATE users SET coin = 6 WHERE extid = 1");
    std::vector<std::future<int64_t>> reads;
    for (int i = 0; i < 8; ++i)
      reads.push_back(std::async(std::launch::async, [&] {
        int64_t coin = 0;
        for (int n = 0; n < 50; ++n) coin = db.QueryOne("SELECT coin FROM users WHERE extid = 1")->Int(0);
        return coin;
      }));
    // The work cannot end before these reads do, so they must finish without the writer. They
    // expect 5 because the 6 is not committed yet.
    for (auto& r : reads) {
      ASSERT_EQ(r.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "a read waited for the writer";
      EXPECT_EQ(r.get(), 5);
    }
    tx.Commit();
  });
  // An UPDATE yields no rows, hence the empty result; the 7 read next shows that it was committed.
  EXPECT_TRUE(db.Query("UPDATE users SET coin = 7 WHERE extid = 1").empty());
  EXPECT_EQ(db.QueryOne("SELECT coin FROM users WHERE extid = 1")->Int(0), 7);
}

}  // namespace
}  // namespace pool::poolserver
