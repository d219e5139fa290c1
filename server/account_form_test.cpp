/*
 * Pins down the text forms, the lookups by name and the field checks with literal inputs and
 * expected results. Tests that need a log use QuietLog, which collects lines in memory so that
 * they can be counted and compared. The field checks run from a table of one-field lists, followed
 * by a test of which failure wins when several fields are wrong.
 */
#include "server/account_form.h"

#include <gtest/gtest.h>

namespace pool {
namespace {

// Held as std::string so that the texts below can be joined with +.
const std::string F(fieldsSeparator);
const std::string S(fieldNameValueSeparator);

// Gathers what the code under test logs. The sink captures this, so the object has to stay where
// it was built while its log is in use.
struct QuietLog {
  Log log;
  std::vector<std::string> lines;
  QuietLog() {
    log.SetSink([this](LogLevel, const std::string& line) { lines.push_back(line); });
  }
};

TEST(AccountForm, SeparatorsAreTheServersTexts) {
  // The texts are spelled out rather than taken from the constants, so an edit to either separator
  // fails here.
  EXPECT_EQ(F, "$#@(_fields_separator_*&%^");
  EXPECT_EQ(S, "$#@(_field_name_value_separator_*&%^");
  EXPECT_EQ(KT_MySQLFieldHelper::fieldsSeparator, fieldsSeparator);
  EXPECT_EQ(KT_MySQLFieldHelper::fieldNameValueSeparator, fieldNameValueSeparator);
}

TEST(AccountForm, DownloadTextReadsFieldsInOrderWithEmptyValuesInPlace) {
  QuietLog q;
  // Each record probes something different: an empty value with an upper-case flag, two true
  // flags, and a "bigint" type with a sixth part. The text also ends in a field separator.
  std::string text = "id" + S + "" + S + "int(11)" + S + "TRUE" + S + "false" + F +  //
                     "email" + S + "" + S + "varchar(255)" + S + "true" + S + "true" + F +
                     "Country" + S + "237" + S + "bigint(20)" + S + "false" + S + "True" + S + "extra" + F;
  std::optional<KT_AccountInfo> info = KT_Methods::ToAccountInfo(text, q.log);
  ASSERT_TRUE(info);
  ASSERT_EQ(info->fields.size(), 3u) << "a trailing field separator gives no extra field";
  EXPECT_EQ(info->fields[0], KT_MySQLField("id", "", KT_MySQLFieldType::Int, true, false, ""));
  EXPECT_EQ(info->fields[1], KT_MySQLField("email", "", KT_MySQLFieldType::Varchar, true, true, ""));
  // "bigint(20)" reads as Int, and the sixth part "extra" is dropped instead of landing in the
  // comment.
  EXPECT_EQ(info->fields[2], KT_MySQLField("Country", "237", KT_MySQLFieldType::Int, false, true, ""));
  // The text has no "custominfo" field; the record present is the default-made one.
  EXPECT_TRUE(info->customInfo.has_value());
}

TEST(AccountForm, DownloadRecordWithFewerThanFivePartsIsNoForm) {
  QuietLog q;
  // The first record is complete with five parts and the second has two, so this shows that one
  // bad record refuses the whole form.
  std::string text = "email" + S + "" + S + "varchar(255)" + S + "true" + S + "true" + F + "nick" + S + "x";
  EXPECT_FALSE(KT_Methods::ToAccountInfo(text, q.log));
  EXPECT_EQ(q.lines.size(), 1u);
}

TEST(AccountForm, UploadTextRoundTripAndEmptyRequiredCheck) {
  QuietLog q;
  KT_AccountInfo info;
  info.fields = {KT_MySQLField("a", "1", KT_MySQLFieldType::Int, false, false, ""),
                 KT_MySQLField("b", "", KT_MySQLFieldType::Varchar, false, true, "")};
  // With the check off, the empty required "b" is written as a name, a separator and nothing more,
  // and no field separator follows the last record.
  EXPECT_EQ(KT_Methods::AccInfoToString(info, false, q.log), "a" + S + "1" + F + "b" + S);
  EXPECT_FALSE(KT_Methods::AccInfoToString(info, true, q.log));
  // Exactly one line also proves that the unchecked call above logged nothing.
  ASSERT_EQ(q.lines.size(), 1u);
  EXPECT_EQ(q.lines[0], "Kestrova: Failed to serialize AccountInfo - b field can not be empty!");
  // No fields gives an empty text, not nullopt, even with the check on; this covers the guard
  // around cutting the last separator.
  EXPECT_EQ(KT_Methods::AccInfoToString(KT_AccountInfo{}, true, q.log), "");

  // Download text written from a form reads back to the same fields.
  std::string download;
  // The five-part text is built by hand because AccInfoToString writes only names and values.
  for (const auto& f : info.fields)
    download += f.name + S + f.stringValue + S + (f.type == KT_MySQLFieldType::Int ? "int(11)" : "varchar(64)") + S +
                (f.mustBeUnique ? "true" : "false") + S + (f.isRequired ? "true" : "false") + F;
  auto back = KT_Methods::ToAccountInfo(download, q.log);
  ASSERT_TRUE(back);
  // Field equality covers every member, so the type and both flags must survive too; the comments
  // are "" on both sides.
  EXPECT_EQ(back->fields, info.fields);
}

TEST(AccountForm, TypeTextsMatchInDeclarationOrder) {
  struct Case { const char* text; KT_MySQLFieldType type; };
  // "TINYINT(1)" shows both the lower-casing and the search inside the text. "text" gives
  // UNSPECIFIED because the whole name "longtext" would have to occur in it, not the reverse.
  const Case cases[] = {
      {"int(11)", KT_MySQLFieldType::Int},          {"varchar(255)", KT_MySQLFieldType::Varchar},
      {"longtext", KT_MySQLFieldType::LongText},    {"bigint(20)", KT_MySQLFieldType::Int},
      {"TINYINT(1)", KT_MySQLFieldType::Int},       {"bool", KT_MySQLFieldType::Bool},
      {"float", KT_MySQLFieldType::Float},          {"double", KT_MySQLFieldType::Double},
      {"text", KT_MySQLFieldType::UNSPECIFIED},     {"", KT_MySQLFieldType::UNSPECIFIED},
  };
  for (const Case& c : cases) EXPECT_EQ(KT_MySQLFieldHelper::GetEnumType(c.text), c.type) << c.text;
  EXPECT_EQ(KT_MySQLFieldHelper::mySQLTypes().at(KT_MySQLFieldType::LongText), "LONGTEXT");
}

TEST(AccountForm, FieldsByNameIgnoreLetterCase) {
  KT_AccountInfo info;
  // Two names that differ only in letter case: lookups must stop at the first, and the second must
  // keep its value when "eMail" is set.
  info.fields = {KT_MySQLField("Email", "a@b.c", KT_MySQLFieldType::Varchar, true, true, ""),
                 KT_MySQLField("email", "second", KT_MySQLFieldType::Varchar, false, false, "")};
  EXPECT_EQ(KT_MySQLFieldMethods::GetIndex(info.fields, "email"), 0);
  EXPECT_EQ(KT_MySQLFieldMethods::GetIndex(info.fields, "nick"), -1);
  EXPECT_EQ(KT_MySQLFieldMethods::GetFieldValue(info.fields, "EMAIL"), "a@b.c");
  // The same missing name gives "" from the list overload and nullopt from the account overload.
  EXPECT_EQ(KT_MySQLFieldMethods::GetFieldValue(info.fields, "nick"), "");
  EXPECT_EQ(KT_MySQLFieldMethods::GetFieldValue(info, "nick"), std::nullopt);
  EXPECT_TRUE(KT_MySQLFieldMethods::SetFieldValue(info, "eMail", "x@y.z"));
  EXPECT_EQ(info.fields[0].stringValue, "x@y.z");
  EXPECT_EQ(info.fields[1].stringValue, "second");
  // A full copy, so that the failed set below is shown to alter no field and to add none.
  auto before = info.fields;
  EXPECT_FALSE(KT_MySQLFieldMethods::SetFieldValue(info, "nick", "n"));
  EXPECT_EQ(info.fields, before);
}

TEST(AccountForm, UppercaseFirst) {
  // The capital inside the name stays, so only the first character is touched.
  EXPECT_EQ(KT_Methods::UppercaseFirst("nickName"), "NickName");
  EXPECT_EQ(KT_Methods::UppercaseFirst("Email"), "Email");
  EXPECT_EQ(KT_Methods::UppercaseFirst(""), "");
}

// Builds a field for the check tables. The unique flag and the comment are fixed because
// CheckMySQLFields reads neither.
KT_MySQLField Typed(const char* name, KT_MySQLFieldType type, const char* value, bool required = false) {
  return KT_MySQLField(name, value, type, false, required, "");
}

TEST(FieldChecks, EachTypeAndItsMessage) {
  using T = KT_MySQLFieldType;
  struct Case { const char* what; KT_MySQLField field; bool ok; const char* message; };
  // The edge values are chosen closely: 2147483648 is one above the largest 32-bit signed integer,
  // and 1e39 overflows a float. The skipped names carry values that would fail under another name,
  // such as "7" for a Bool.
  const Case cases[] = {
      {"required empty", Typed("nickName", T::Varchar, "", true), false, "Please input your NickName."},
      {"optional empty int", Typed("age", T::Int, ""), true, ""},
      {"bool 0", Typed("flag", T::Bool, "0"), true, ""},
      {"bool 1", Typed("flag", T::Bool, "1"), true, ""},
      {"bool 2", Typed("flag", T::Bool, "2"), false, "Flag must be either 0 or 1"},
      {"bool -1", Typed("flag", T::Bool, "-1"), false, "Flag must be either 0 or 1"},
      {"bool text", Typed("flag", T::Bool, "true"), false, "Flag must be either 0 or 1"},
      {"int -5", Typed("score", T::Int, "-5"), true, ""},
      {"int +7 with spaces", Typed("score", T::Int, " +7 "), true, ""},
      {"int too big", Typed("score", T::Int, "2147483648"), false,
       "Score must be a natural number (1, 2, 5, 10, 1439, .. )!"},
      {"int decimal", Typed("score", T::Int, "1.5"), false,
       "Score must be a natural number (1, 2, 5, 10, 1439, .. )!"},
      {"float", Typed("ratio", T::Float, "3.14"), true, ""},
      {"float exponent", Typed("ratio", T::Float, "-1.5e3"), true, ""},
      {"float overflow", Typed("ratio", T::Float, "1e39"), false, "Ratio must be a real number (1.2345, 3.14, .. )!"},
      {"float text", Typed("ratio", T::Float, "abc"), false, "Ratio must be a real number (1.2345, 3.14, .. )!"},
      {"float nan", Typed("ratio", T::Float, "nan"), false, "Ratio must be a real number (1.2345, 3.14, .. )!"},
      {"double big", Typed("mass", T::Double, "1.2345E+123"), true, ""},
      {"double hex", Typed("mass", T::Double, "0x10"), false,
       "Mass must be a real number in scientific format: 1.2345E+123 !"},
      {"varchar anything", Typed("note", T::Varchar, "?!"), true, ""},
      {"skipped id", Typed("id", T::Int, "", true), true, ""},
      {"skipped username", Typed("UserName", T::Varchar, "", true), true, ""},
      {"skipped isactive", Typed("isActive", T::Bool, "7"), true, ""},
      {"skipped custominfo", Typed("CustomInfo", T::Int, "<xml/>", true), true, ""},
  };
  for (const Case& c : cases) {
    // Starting from a non-empty text shows that a passing check leaves the message alone; for
    // passing rows the table's own message is not used.
    std::string message = "earlier";
    EXPECT_EQ(KT_MySQLFieldHelper::CheckMySQLFields({c.field}, message), c.ok) << c.what;
    EXPECT_EQ(message, c.ok ? "earlier" : c.message) << c.what;
  }
}

// Both fields fail, and "a" speaks because it comes first: the list is checked field by field, not
// for missing required values ahead of wrong types.
TEST(FieldChecks, FirstFailingFieldInOrderSpeaks) {
  std::string message;
  EXPECT_FALSE(KT_MySQLFieldHelper::CheckMySQLFields(
      {Typed("a", KT_MySQLFieldType::Int, "x"), Typed("b", KT_MySQLFieldType::Varchar, "", true)}, message));
  EXPECT_EQ(message, "A must be a natural number (1, 2, 5, 10, 1439, .. )!");
}

}  // namespace
}  // namespace pool
