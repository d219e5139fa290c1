/*
 * Exercises the preferences store on real files as well as in memory. The fixture gives its tests
 * an empty folder and collects log lines, so they can stage a damaged file, open a store on it and
 * check the values, the files left behind and what was logged. Opening a second store on the same
 * folder stands for a restart.
 */
#include "engine/preferences.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "core/log.h"
#include "engine/engine.h"

namespace pool {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class PrefsFolder : public ::testing::Test {
 protected:
  // The process id and test name keep parallel runs apart; the remove_all clears what an earlier
  // run with the same id may have left.
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("pool-prefs-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    log.SetSink([this](LogLevel, const std::string& l) { lines.push_back(l); });
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path file() const { return dir / "preferences.txt"; }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The temporary stream closes at the end of the statement, so the bytes are in the file before a
  // store reads it.
  static void Write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
  }

  fs::path dir;
  Log log;
  std::vector<std::string> lines;
};

TEST(Preferences, AbsentKeysAndOtherTypesGiveTheDefaults) {
  Log log;
  Preferences p(log);
  EXPECT_EQ(p.GetInt("missing"), 0);
  EXPECT_EQ(p.GetFloat("missing"), 0.0f);
  EXPECT_EQ(p.GetString("missing"), "");
  EXPECT_EQ(p.GetInt("missing", 3), 3);
  p.SetString("GameSound", "true");
  EXPECT_EQ(p.GetInt("GameSound"), 0) << "a string key read as an int";
  EXPECT_EQ(p.GetFloat("GameSound"), 0.0f);
  p.SetInt("GameSound", 1);
  EXPECT_EQ(p.GetString("GameSound"), "") << "a key holds one type: the last set";
  EXPECT_EQ(p.GetInt("GameSound"), 1);
  EXPECT_TRUE(p.HasKey("GameSound"));
  p.DeleteKey("GameSound");
  EXPECT_FALSE(p.HasKey("GameSound"));
  EXPECT_TRUE(p.Save()) << "an in-memory store saves nothing and succeeds";
}

TEST_F(PrefsFolder, ValuesSurviveARestart) {
  // The explicit length keeps the zero byte inside the key, where a plain conversion would stop
  // after 15 characters; 18 also takes in the literal's own terminator.
  const std::string oddKey = std::string("I2 Language\n:7 \0x", 18);
  // Holds a newline, something like a length prefix and something like a closing line, none of
  // which may end the value early.
  const std::string oddValue = "English (United States)\n12:\xff\xfe end 0\n";
  {
    Engine engine({.dataFolder = dir});
    auto& p = engine.prefs();
    p.SetInt("rememberme", 1);
    p.SetInt("negative", -2147483647 - 1);
    p.SetFloat("SensCoef", 2.7f);
    p.SetFloat("tiny", 1e-38f);
    p.SetString("FirstTimeUser", "yes");
    p.SetString("empty", "");
    p.SetString(oddKey, oddValue);
    ASSERT_TRUE(p.Save());
    p.SetString("unsaved but quit", "kept");  // the engine saves what changed when it closes
  }
  Engine engine({.dataFolder = dir});
  auto& p = engine.prefs();
  EXPECT_EQ(p.GetInt("rememberme"), 1);
  EXPECT_EQ(p.GetInt("negative"), -2147483647 - 1);
  EXPECT_EQ(p.GetFloat("SensCoef"), 2.7f);
  EXPECT_EQ(p.GetFloat("tiny"), 1e-38f);
  EXPECT_EQ(p.GetString("FirstTimeUser"), "yes");
  EXPECT_TRUE(p.HasKey("empty"));
  EXPECT_EQ(p.GetString(oddKey), oddValue);
  EXPECT_EQ(p.GetString("unsaved but quit"), "kept");
  EXPECT_FALSE(p.dirty());
}

TEST_F(PrefsFolder, ACrashDuringSaveKeepsTheLastSave) {
  {
    Preferences p(log, file());
    p.SetInt("coins", 100);
    ASSERT_TRUE(p.Save());
  }
  // A save that died half way leaves its temporary file cut short.
  std::string next = Preferences::Encode({{"coins", 5}, {"cash", 9}});
  // Keys are written in sorted order, so cash comes first; the 41 bytes are cut at 20, right after
  // i 4:cash.
  Write(fs::path(file().string() + ".tmp"), next.substr(0, next.size() / 2));
  Preferences p(log, file());
  EXPECT_EQ(p.GetInt("coins"), 100);
  EXPECT_FALSE(p.HasKey("cash"));
  EXPECT_FALSE(fs::exists(file().string() + ".tmp"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("unfinished save"), std::string::npos);
}

TEST_F(PrefsFolder, ACorruptFileIsKeptAsideAndTheSaveBeforeItRestored) {
  const std::string good = Preferences::Encode({{"coins", 100}, {"name", std::string("bob")}});
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each entry makes Decode fail. Cutting 12 bytes from the good text removes the closing line (6)
  // and 3:bob with its newline (6), so the name record stops before its value.
  const Case kCases[] = {
      {"empty", ""},
      {"garbage", "\x01\x02 not a preferences file"},
      {"cut in a record", good.substr(0, good.size() - 12)},
      {"no closing line", good.substr(0, good.find("end "))},
      {"wrong count", good.substr(0, good.find("end ")) + "end 3\n"},
      {"bad number", "poolprefs 1\ni 5:coins 12x\nend 1\n"},
      {"string longer than the file", "poolprefs 1\ns 4:name 99:bob\nend 1\n"},
      {"unknown type", "poolprefs 1\nq 4:name 1\nend 1\n"},
      {"trailing bytes", good + "x"},
  };
  for (const Case& c : kCases) {
    // A leftover .corrupt file from the previous case would push this one to .corrupt1, and an old
    // .bak could hide a failed restore.
    fs::remove_all(dir);
    fs::create_directories(dir);
    lines.clear();
    {
      Preferences p(log, file());
      p.SetInt("coins", 100);
      p.SetString("name", "bob");
      ASSERT_TRUE(p.Save());
      p.SetInt("coins", 101);
      ASSERT_TRUE(p.Save());  // this one is spoiled below; the one before stays as the backup
    }
    // This overwrites the second save only: the backup is another name for the first save's file,
    // which the rename left alone, so 100 comes back and not 101.
    Write(file(), c.bytes);
    Preferences p(log, file());
    EXPECT_EQ(p.GetInt("coins"), 100) << c.what;
    EXPECT_EQ(p.GetString("name"), "bob") << c.what;
    EXPECT_EQ(Read(file().string() + ".corrupt"), c.bytes) << c.what << ": the bad file is kept as it was";
    ASSERT_EQ(lines.size(), 1u) << c.what;
    EXPECT_NE(lines[0].find("unreadable"), std::string::npos) << c.what;
    // A restored store is dirty, so this Save writes the main file again and the next store reads
    // it without the backup.
    ASSERT_TRUE(p.Save()) << c.what;
    Preferences again(log, file());
    EXPECT_EQ(again.GetInt("coins"), 100) << c.what;
  }
}

TEST_F(PrefsFolder, ACorruptFileWithoutBackupStartsEmpty) {
  // The record ends right after its key, so parsing fails at the space that should follow.
  Write(file(), "poolprefs 1\ni 5:coins");
  Preferences p(log, file());
  EXPECT_FALSE(p.HasKey("coins"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("starting with empty preferences"), std::string::npos);
  // A second bad file does not overwrite the first one kept aside.
  Write(file(), "junk");
  Preferences q(log, file());
  EXPECT_EQ(Read(file().string() + ".corrupt"), "poolprefs 1\ni 5:coins");
  EXPECT_EQ(Read(file().string() + ".corrupt1"), "junk");
}

TEST_F(PrefsFolder, SavingWritesOnlyWhatChanged) {
  Preferences p(log, file());
  EXPECT_TRUE(p.Save());
  EXPECT_FALSE(fs::exists(file())) << "nothing changed, nothing written";
  p.SetInt("a", 1);
  EXPECT_TRUE(p.dirty());
  EXPECT_TRUE(p.Save());
  EXPECT_FALSE(p.dirty());
  EXPECT_EQ(Read(file()), "poolprefs 1\ni 1:a 1\nend 1\n");
}

TEST_F(PrefsFolder, AFailedWriteIsLoggedAndKeepsTheValues) {
  // The constructor creates the folders; removing them afterwards makes the open of the temporary
  // file fail.
  Preferences p(log, dir / "missing-folder" / "sub" / "preferences.txt");
  fs::remove_all(dir / "missing-folder");
  p.SetInt("a", 1);
  EXPECT_FALSE(p.Save());
  EXPECT_TRUE(p.dirty());
  EXPECT_EQ(p.GetInt("a"), 1);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("save failed"), std::string::npos);
}

}  // namespace
}  // namespace pool
