/*
 * Checks the dictionary, the custom-info field access and the record editor, mostly through return
 * values and resulting state. The field test also collects log lines, because the missing and
 * empty cases return the same new record and differ only in what they log.
 */
#include "server/account_info.h"

#include <gtest/gtest.h>

namespace pool {
namespace {

TEST(SerializableDictionary, AddFindSet) {
  KT_SerializableDictionary d;
  EXPECT_TRUE(ObjectDictionaryMethods::Add(d, "a", "1"));
  EXPECT_TRUE(ObjectDictionaryMethods::Add(d, "b", "2"));
  // The repeated key must leave both lists alone, so "a" keeps "1" rather than taking "3".
  EXPECT_FALSE(ObjectDictionaryMethods::Add(d, "a", "3"));
  EXPECT_EQ(d.keys, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(d.vals, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(d.Count(), 2);
  EXPECT_EQ(d.GetValue("b"), "2");
  EXPECT_EQ(d.GetValue("c"), "");
  EXPECT_EQ(d.GetIndex("c"), -1);
  EXPECT_TRUE(d.SetValue("a", "9"));
  // Setting never adds: the unknown key is refused and the count below stays 2.
  EXPECT_FALSE(d.SetValue("c", "9"));
  EXPECT_EQ(d.GetValue("a"), "9");
  EXPECT_EQ(d.Count(), 2);
}

struct Captured {
  Log log;
  std::vector<std::pair<LogLevel, std::string>> lines;
  // The sink holds this object's address, so a Captured must stay where it was built while its log
  // is in use.
  Captured() {
    log.SetSink([this](LogLevel l, const std::string& s) { lines.emplace_back(l, s); });
  }
};

TEST(AccountManagement, CustomInfoFieldByName) {
  Captured c;
  KT_AccountInfo account;
  account.fields.emplace_back("Extra", KT_MySQLFieldType::LongText, false, false, "");
  // The field is named "Extra" but asked for as "extra": letter case is ignored, and the message
  // quotes the name as asked.
  EXPECT_EQ(KT_AccountManagement::GetCustomInfo(account, "extra", c.log), KT_CustomInfo{});
  ASSERT_EQ(c.lines.size(), 1u);
  EXPECT_EQ(c.lines[0], std::make_pair(LogLevel::Warning, std::string("Kestrova: Custom info field extra hasn't been set.")));

  KT_CustomInfo record;
  record.playerClass = KT_PlayerClass::Warrior;
  KT_AccountManagement::SetCustomInfo(account, record, "extra", c.log);
  EXPECT_EQ(KT_AccountManagement::GetCustomInfo(account, "extra", c.log), record);

  KT_AccountManagement::SetCustomInfo(account, record, "missing", c.log);
  EXPECT_EQ(KT_AccountManagement::GetCustomInfo(account, "missing", c.log), KT_CustomInfo{});
  // One warning from the first read, then one error each from writing and reading "missing"; the
  // successful write and read between them log nothing.
  ASSERT_EQ(c.lines.size(), 3u);
  EXPECT_EQ(c.lines[1], std::make_pair(LogLevel::Error, std::string("Kestrova: Could not find custom info field missing")));
  EXPECT_EQ(c.lines[2], c.lines[1]);
}

TEST(CustomInfoEditor, RowsAndSliderRanges) {
  KT_CustomInfo info;
  KT_CustomInfoMethods::AddLevel(info);
  // A new record already holds two levels, so the added one is at index 2.
  ASSERT_EQ(info.levels.size(), 3u);
  EXPECT_EQ(info.levels[2], KT_LevelInfo());
  struct Case { int32_t in, score, value; };
  // 11 separates the two ranges: it is cut to 10 as a score but kept as a value.
  const Case cases[] = {{-4, 0, 0}, {0, 0, 0}, {7, 7, 7}, {10, 10, 10}, {11, 10, 11}, {150, 10, 100}};
  for (const Case& c : cases) {
    KT_CustomInfoMethods::SetScore(info.levels[2], c.in);
    KT_CustomInfoMethods::SetValue(info.stats[0], c.in);
    EXPECT_EQ(info.levels[2].score, c.score) << c.in;
    EXPECT_EQ(info.stats[0].value, c.value) << c.in;
  }
  KT_CustomInfoMethods::RemoveLevel(info, 0);
  // Two levels are left here, so index 9 is out of range and must be ignored.
  KT_CustomInfoMethods::RemoveLevel(info, 9);
  EXPECT_EQ(info.levels.front().name, "Spooky Town");
  KT_CustomInfoMethods::AddStat(info);
  KT_CustomInfoMethods::RemoveStat(info, 3);
  EXPECT_EQ(info.stats.size(), 3u);
}

}  // namespace
}  // namespace pool
