/*
 * Covers the custom-info record in both directions and the hooks that move it in and out of an
 * account form's field. The XML tests write a record, read it back and compare, then feed in
 * hand-written layouts and texts that must be refused. The hook tests build a form with FormWith,
 * run SerializeCustomInfo or DeSerializeCustomInfo, and look at the field, the record and the log
 * lines QuietLog collected.
 */
#include <gtest/gtest.h>

#include "server/account_form.h"

namespace pool {
namespace {

// Collects log lines instead of showing them. The sink holds this object's address, so an instance
// must stay where it was built and not be copied.
struct QuietLog {
  Log log;
  std::vector<std::string> lines;
  QuietLog() {
    log.SetSink([this](LogLevel, const std::string& line) { lines.push_back(line); });
  }
};

TEST(CustomInfoXml, NewRecordHasTheRegistrationDefaults) {
  KT_CustomInfo info;
  EXPECT_EQ(info.playerClass, KT_PlayerClass::Mage);
  ASSERT_EQ(info.levels.size(), 2u);
  EXPECT_EQ(info.levels[0], KT_LevelInfo("Funky Town", 5));
  EXPECT_EQ(info.levels[1], KT_LevelInfo("Spooky Town", 2));
  ASSERT_EQ(info.stats.size(), 3u);
  EXPECT_EQ(info.stats[0], KT_StatInfo("Stamina", 40));
  EXPECT_EQ(info.stats[1], KT_StatInfo("Intelligence", 75));
  EXPECT_EQ(info.stats[2], KT_StatInfo("Agility", 20));
  EXPECT_FALSE(info.levels[0].show);
}

TEST(CustomInfoXml, WrittenTextReadsBackToTheSameRecord) {
  KT_CustomInfo info;
  info.playerClass = KT_PlayerClass::Priest;
  info.someObject = "Lamp";
  // The name holds all five characters that the writer escapes, and the score is negative to cover
  // the sign.
  info.levels.push_back(KT_LevelInfo("<Tom & \"Jerry's\">", -3));
  info.levels.back().show = true;
  // An emptied list must come back empty; if the reader kept its defaults, the three stats of a
  // new record would reappear and the comparison would fail.
  info.stats.clear();
  std::string xml = KT_Methods::XmlSerializeToString(info);
  EXPECT_NE(xml.find("<KT_CustomInfo>"), std::string::npos);
  EXPECT_NE(xml.find("<playerClass>Priest</playerClass>"), std::string::npos);
  std::string error;
  auto back = KT_Methods::XmlDeserializeFromString(xml, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, info);

  auto fresh = KT_Methods::XmlDeserializeFromString(KT_Methods::XmlSerializeToString(KT_CustomInfo{}));
  ASSERT_TRUE(fresh);
  EXPECT_EQ(*fresh, KT_CustomInfo{});
}

TEST(CustomInfoXml, ReadsTheUsualSerializerLayout) {
  // The declaration claims utf-16, but the reader skips it and takes the bytes as they are. The
  // text also has attributes on the root, a comment, a self-closing list and a numeric reference,
  // 233, which must arrive as the bytes C3 A9.
  const char* xml =
      "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n"
      "<KT_CustomInfo xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
      "  <!-- saved -->\n"
      "  <playerClass>Rogue</playerClass>\n"
      "  <levels><KT_LevelInfo><show>true</show><name>A&amp;B &#233;</name><score>9</score></KT_LevelInfo>"
      "</levels>\n"
      "  <stats />\n"
      "</KT_CustomInfo>";
  std::string error;
  auto info = KT_Methods::XmlDeserializeFromString(xml, &error);
  ASSERT_TRUE(info) << error;
  EXPECT_EQ(info->playerClass, KT_PlayerClass::Rogue);
  ASSERT_EQ(info->levels.size(), 1u);
  EXPECT_TRUE(info->levels[0].show);
  EXPECT_EQ(info->levels[0].name, "A&B \xC3\xA9");
  EXPECT_EQ(info->levels[0].score, 9);
  EXPECT_TRUE(info->stats.empty());
}

TEST(CustomInfoXml, RefusesDocumentTypesEntitiesAndBrokenText) {
  struct Case { const char* what; const char* xml; };
  // The deep nesting case also lacks end tags, but the depth check comes first: with the root at
  // depth 0, the seventeenth inner element is at depth 17, one past the limit of 16.
  const Case cases[] = {
      {"external entity",
       "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
       "<KT_CustomInfo><playerClass>&x;</playerClass></KT_CustomInfo>"},
      {"entity expansion",
       "<!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;\">]><KT_CustomInfo>&lol2;</KT_CustomInfo>"},
      {"declaration inside", "<KT_CustomInfo><!ENTITY x \"y\"></KT_CustomInfo>"},
      {"undeclared entity", "<KT_CustomInfo><someObject>&nbsp;</someObject></KT_CustomInfo>"},
      {"unknown class", "<KT_CustomInfo><playerClass>Bard</playerClass></KT_CustomInfo>"},
      {"bad score", "<KT_CustomInfo><levels><KT_LevelInfo><score>high</score></KT_LevelInfo></levels></KT_CustomInfo>"},
      {"other root", "<Profile/>"},
      {"unclosed", "<KT_CustomInfo><levels>"},
      {"mismatched", "<KT_CustomInfo></levels>"},
      {"empty", ""},
      {"deep nesting", "<KT_CustomInfo><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a>"},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that a message from an earlier case can't satisfy the check for
    // a later one.
    std::string error;
    EXPECT_FALSE(KT_Methods::XmlDeserializeFromString(c.xml, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

// Builds a form of empty Varchar fields with the given names. The customInfo record is left as
// KT_AccountInfo creates it, and the tests rely on it being set.
KT_AccountInfo FormWith(std::vector<std::string> names) {
  KT_AccountInfo info;
  for (auto& n : names) info.fields.emplace_back(n, KT_MySQLFieldType::Varchar, false, false, "");
  return info;
}

TEST(CustomInfoHooks, SerializeWritesTheNewRecordIntoTheField) {
  QuietLog q;
  // The name is in mixed case here and in lower case in the tests below; the hooks must find the
  // field either way. The email field in front shows that it is found by name, not by position.
  KT_AccountInfo info = FormWith({"email", "CustomInfo"});
  ASSERT_TRUE(KT_MySQLFieldMethods::SerializeCustomInfo(info, q.log));
  EXPECT_EQ(info.fields[1].stringValue, KT_Methods::XmlSerializeToString(KT_CustomInfo{}));
  EXPECT_TRUE(q.lines.empty());
}

TEST(CustomInfoHooks, MissingFieldOrRecordIsRefusedWithItsLog) {
  QuietLog q;
  KT_AccountInfo noField = FormWith({"email"});
  EXPECT_FALSE(KT_MySQLFieldMethods::SerializeCustomInfo(noField, q.log));
  EXPECT_FALSE(KT_MySQLFieldMethods::DeSerializeCustomInfo(noField, q.log));
  KT_AccountInfo noRecord = FormWith({"custominfo"});
  noRecord.customInfo.reset();
  EXPECT_FALSE(KT_MySQLFieldMethods::SerializeCustomInfo(noRecord, q.log));
  // A refused write must leave the field's text untouched.
  EXPECT_EQ(noRecord.fields[0].stringValue, "");
  ASSERT_EQ(q.lines.size(), 3u);
  // rfind from position 0 makes this a prefix test, so whatever the log adds after the sentence
  // doesn't matter.
  EXPECT_EQ(q.lines[0].rfind("Kestrova: There is no custom info field in account info.", 0), 0u);
  EXPECT_EQ(q.lines[1], q.lines[0]);
  EXPECT_EQ(q.lines[2].rfind("Kestrova: The custom info field of Account Info has not been set.", 0), 0u);
}

TEST(CustomInfoHooks, DeserializeReadsBackOrStartsFresh) {
  QuietLog q;
  KT_AccountInfo info = FormWith({"custominfo"});
  info.customInfo->playerClass = KT_PlayerClass::Warrior;
  ASSERT_TRUE(KT_MySQLFieldMethods::SerializeCustomInfo(info, q.log));
  // Dropping the record makes sure that the Warrior below comes from the field's text and not from
  // the old object.
  info.customInfo.reset();
  ASSERT_TRUE(KT_MySQLFieldMethods::DeSerializeCustomInfo(info, q.log));
  EXPECT_EQ(info.customInfo->playerClass, KT_PlayerClass::Warrior);

  // An empty field is not an error: it succeeds and replaces the record, which was a Warrior until
  // now, with a new one.
  info.fields[0].stringValue = "";
  ASSERT_TRUE(KT_MySQLFieldMethods::DeSerializeCustomInfo(info, q.log));
  EXPECT_EQ(*info.customInfo, KT_CustomInfo{});

  // Set to something other than the default Mage, so that a record reset by the failed read would
  // show.
  info.customInfo->playerClass = KT_PlayerClass::Rogue;
  info.fields[0].stringValue = "<!DOCTYPE x><KT_CustomInfo/>";
  EXPECT_FALSE(KT_MySQLFieldMethods::DeSerializeCustomInfo(info, q.log));
  EXPECT_EQ(info.customInfo->playerClass, KT_PlayerClass::Rogue) << "a bad text leaves the record as it was";
}

}  // namespace
}  // namespace pool
