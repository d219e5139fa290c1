/*
 * Turns account records into text and back, and judges field values before they are sent.
 * ToAccountInfo splits download text into fields, callers read and set values by name,
 * CheckMySQLFields tests them against their types, and AccInfoToString joins names and values into
 * upload text. The custom-info record exists both as the customInfo member and as XML in the
 * "custominfo" field. AccInfoToString reads only the fields, so a changed record has to go through
 * SerializeCustomInfo first to be included.
 */
#include "server/account_form.h"

#include <array>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <type_traits>

#include "server/account_text.h"

namespace pool {

using account_text::EqualsIgnoreCase;
using account_text::ToLower;

// ---------------------------------------------------------------------------
// Fields by name
// ---------------------------------------------------------------------------

int KT_MySQLFieldMethods::GetIndex(const std::vector<KT_MySQLField>& fields, std::string_view name) {
  // A linear scan from the front: with duplicate names, including ones that differ only in case,
  // the later fields cannot be reached by name.
  for (size_t i = 0; i < fields.size(); ++i)
    if (EqualsIgnoreCase(fields[i].name, name)) return static_cast<int>(i);
  return -1;
}

std::string KT_MySQLFieldMethods::GetFieldValue(const std::vector<KT_MySQLField>& fields, std::string_view name) {
  int i = GetIndex(fields, name);
  // A missing field and a field holding "" look the same here; the account overload tells them
  // apart with nullopt.
  return i < 0 ? std::string() : fields[static_cast<size_t>(i)].stringValue;
}

std::optional<std::string> KT_MySQLFieldMethods::GetFieldValue(const KT_AccountInfo& account, std::string_view name) {
  int i = GetIndex(account.fields, name);
  if (i < 0) return std::nullopt;
  return account.fields[static_cast<size_t>(i)].stringValue;
}

bool KT_MySQLFieldMethods::SetFieldValue(std::vector<KT_MySQLField>& fields, std::string_view name, std::string value) {
  int i = GetIndex(fields, name);
  if (i < 0) return false;
  fields[static_cast<size_t>(i)].stringValue = std::move(value);
  return true;
}

bool KT_MySQLFieldMethods::SetFieldValue(KT_AccountInfo& account, std::string_view name, std::string value) {
  return SetFieldValue(account.fields, name, std::move(value));
}

namespace {
constexpr std::string_view kNoCustomInfoField =
    "Kestrova: There is no custom info field in account info. Is there one in your database? If not try "
    "setting up your database again or contact customer support.";
}  // namespace

bool KT_MySQLFieldMethods::SerializeCustomInfo(KT_AccountInfo& account, Log& log) {
  if (!account.customInfo) {
    log.Warning(
        "Kestrova: The custom info field of Account Info has not been set. Uploading a null field will erase the "
        "previously stored value of custom info from the database!\nAborting. Feel free to change this.");
    return false;
  }
  // Looking the field up before the XML is built means SetFieldValue below is sure to find it, so
  // its result needs no check.
  if (GetIndex(account.fields, "custominfo") < 0) {
    log.Warning(kNoCustomInfoField);
    return false;
  }
  SetFieldValue(account, "custominfo", KT_Methods::XmlSerializeToString(*account.customInfo));
  return true;
}

bool KT_MySQLFieldMethods::DeSerializeCustomInfo(KT_AccountInfo& account, Log& log) {
  // The optional overload matters here: a missing field is a failure, while a field that is
  // present but empty resets the record.
  std::optional<std::string> text = GetFieldValue(account, "custominfo");
  if (!text) {
    log.Warning(kNoCustomInfoField);
    return false;
  }
  if (text->empty()) {
    account.customInfo = KT_CustomInfo{};
    return true;
  }
  std::string error;
  // Parsing goes into a separate record, and account.customInfo is assigned only after success, so
  // unreadable text cannot leave it half replaced.
  std::optional<KT_CustomInfo> record = KT_Methods::XmlDeserializeFromString(*text, &error);
  if (!record) {
    log.Warning("Kestrova: The custom info field does not hold a custom info record (" + error + "); kept as it was.");
    return false;
  }
  account.customInfo = std::move(*record);
  return true;
}

// ---------------------------------------------------------------------------
// Text forms
// ---------------------------------------------------------------------------

std::optional<KT_AccountInfo> KT_Methods::ToAccountInfo(std::string_view text, Log& log) {
  KT_AccountInfo info;
  // Records are split with true and parts with false. A record separator at the end therefore adds
  // no field, while an empty value between two part separators keeps its place, on which the
  // indexes below depend.
  for (const std::string& record : account_text::Split(text, fieldsSeparator, true)) {
    std::vector<std::string> parts = account_text::Split(record, fieldNameValueSeparator, false);
    // One short record discards the whole form, including fields already read. Parts after the
    // fifth are ignored.
    if (parts.size() < 5) {
      log.Warning("Kestrova: A registration form record has " + std::to_string(parts.size()) +
                  " parts instead of five; the form is not read.");
      return std::nullopt;
    }
    // The parts are, in order, name, value, type text, unique flag and required flag. A flag is
    // true only for "true" in any letter case; other text, such as "1", reads as false.
    info.fields.emplace_back(parts[0], parts[1], KT_MySQLFieldHelper::GetEnumType(parts[2]),
                             ToLower(parts[3]) == "true", ToLower(parts[4]) == "true", "");
  }
  // The account still carries a default-made custom-info record; text in a "custominfo" field is
  // not parsed until DeSerializeCustomInfo is called.
  return info;
}

std::optional<std::string> KT_Methods::AccInfoToString(const KT_AccountInfo& accInfo, bool checkForOmmit, Log& log) {
  std::string out;
  for (const KT_MySQLField& field : accInfo.fields) {
    // No name is exempt, unlike in CheckMySQLFields: a required "id" or "username" left empty also
    // stops the text.
    if (checkForOmmit && field.isRequired && field.stringValue.empty()) {
      log.Warning("Kestrova: Failed to serialize AccountInfo - " + field.name + " field can not be empty!");
      return std::nullopt;
    }
    // Each record has two parts, not the five ToAccountInfo wants, so this text cannot be read
    // back by it.
    out += field.name;
    out += fieldNameValueSeparator;
    out += field.stringValue;
    out += fieldsSeparator;
  }
  // The loop ends every record with a separator, and the last one is cut off here. Without fields
  // the subtraction would wrap below zero, hence the guard.
  if (!accInfo.fields.empty()) out.resize(out.size() - fieldsSeparator.size());
  return out;
}

std::string KT_Methods::UppercaseFirst(std::string_view text) {
  std::string out(text);
  // Only ASCII a to z changes, so a name starting with a digit or a multi-byte UTF-8 character
  // stays as it is.
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

// ---------------------------------------------------------------------------
// Type texts and checks
// ---------------------------------------------------------------------------

const std::map<KT_MySQLFieldType, std::string>& KT_MySQLFieldHelper::mySQLTypes() {
  // Built once, on the first call. UNSPECIFIED has no entry, so at() throws for it.
  static const std::map<KT_MySQLFieldType, std::string> kTypes{
      {KT_MySQLFieldType::Bool, "BOOL"},     {KT_MySQLFieldType::Int, "INT"},
      {KT_MySQLFieldType::Float, "FLOAT"},   {KT_MySQLFieldType::Double, "DOUBLE"},
      {KT_MySQLFieldType::Varchar, "VARCHAR"}, {KT_MySQLFieldType::LongText, "LONGTEXT"},
  };
  return kTypes;
}

KT_MySQLFieldType KT_MySQLFieldHelper::GetEnumType(std::string_view typeText) {
  // Declaration order matters: "bigint" must be found as "int" before anything longer.
  static constexpr std::array<std::pair<std::string_view, KT_MySQLFieldType>, 7> kOrder{{
      {"unspecified", KT_MySQLFieldType::UNSPECIFIED},
      {"bool", KT_MySQLFieldType::Bool},
      {"int", KT_MySQLFieldType::Int},
      {"float", KT_MySQLFieldType::Float},
      {"double", KT_MySQLFieldType::Double},
      {"varchar", KT_MySQLFieldType::Varchar},
      {"longtext", KT_MySQLFieldType::LongText},
  }};
  std::string lower = ToLower(typeText);
  // The name is searched for inside the text, so "TINYINT(1)" gives Int and its values are checked
  // as whole numbers, not as 0 or 1.
  for (const auto& [name, type] : kOrder)
    if (lower.find(name) != std::string::npos) return type;
  return KT_MySQLFieldType::UNSPECIFIED;
}

namespace {

// Compares against fixed characters instead of calling isspace, so the locale plays no part.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A decimal real: sign, digits with an optional point, an optional exponent,
// white space around it. No hexadecimal, no "inf" or "nan".
template <typename T>
bool ParseReal(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && IsSpace(text[b])) ++b;
  while (e > b && IsSpace(text[e - 1])) --e;
  std::string_view s = text.substr(b, e - b);
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  // Counts digits on both sides of the point together: "5." and ".5" pass, while ".", "-" and
  // blank text end with zero and fail.
  int digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    int expDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++expDigits;
    // An exponent mark needs at least one digit after it, so "1e" and "1e+" fail.
    if (expDigits == 0) return false;
  }
  // Everything must be consumed: "0x10" stops at the "x" after one digit and is refused here.
  if (i != s.size()) return false;
  // strto*_l with the "C" locale: the decimal mark is "." whatever the device's
  // locale. Overflow does not fit the type; underflow reads as (almost) zero.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  // A string_view need not end in a null character, which the strto functions rely on, so the
  // trimmed text is copied.
  std::string copy(s);
  errno = 0;
  char* end = nullptr;
  T value;
  // The type picks the range: "1e39" is finite as a double but becomes infinity as a float, whose
  // largest value is about 3.4e38.
  if constexpr (std::is_same_v<T, float>)
    value = strtof_l(copy.c_str(), &end, cLocale);
  else
    value = strtod_l(copy.c_str(), &end, cLocale);
  if (end != copy.c_str() + copy.size()) return false;
  return std::isfinite(value);
}

}  // namespace

bool KT_MySQLFieldHelper::CheckMySQLFields(const std::vector<KT_MySQLField>& fields, std::string& errorMessage) {
  for (const KT_MySQLField& field : fields) {
    // These four are passed over whatever they hold, even when required and empty, so a caller
    // learns nothing about them from a true result.
    if (EqualsIgnoreCase(field.name, "id") || EqualsIgnoreCase(field.name, "isactive") ||
        EqualsIgnoreCase(field.name, "custominfo") || EqualsIgnoreCase(field.name, "username"))
      continue;
    const std::string shown = KT_Methods::UppercaseFirst(field.name);
    if (field.isRequired && field.stringValue.empty()) {
      errorMessage = "Please input your " + shown + ".";
      return false;
    }
    // Comes after the required check and before the type checks, since the parsers would reject an
    // empty optional value.
    if (field.stringValue.empty()) continue;
    int asInt = 0;
    switch (field.type) {
      case KT_MySQLFieldType::Bool:
        // asInt is compared only once parsing has succeeded, so "true" fails on the first test and
        // "2" on the second.
        if (!account_text::ParseInt32(field.stringValue, asInt) || (asInt != 0 && asInt != 1)) {
          errorMessage = shown + " must be either 0 or 1";
          return false;
        }
        break;
      case KT_MySQLFieldType::Int:
        if (!account_text::ParseInt32(field.stringValue, asInt)) {
          errorMessage = shown + " must be a natural number (1, 2, 5, 10, 1439, .. )!";
          return false;
        }
        break;
      case KT_MySQLFieldType::Float:
        if (!ParseReal<float>(field.stringValue)) {
          errorMessage = shown + " must be a real number (1.2345, 3.14, .. )!";
          return false;
        }
        break;
      case KT_MySQLFieldType::Double:
        if (!ParseReal<double>(field.stringValue)) {
          errorMessage = shown + " must be a real number in scientific format: 1.2345E+123 !";
          return false;
        }
        break;
      // Varchar, LongText and UNSPECIFIED take any text. The length in a type text such as
      // "varchar(255)" is not kept by GetEnumType, so it is not checked.
      default:
        break;
    }
  }
  return true;
}

}  // namespace pool
