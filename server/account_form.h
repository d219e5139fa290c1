#pragma once
// Account form records: an account as the account scripts describe it, a list of
// named database fields, with the custom-info record every account carries.
//
//   KT_MySQLField, KT_AccountInfo ........ the records
//   KT_CustomInfo and its parts .......... the custom-info record (XML in a field)
//   KT_MySQLFieldMethods ................. fields by name, custom-info hooks
//   KT_Methods ........................... the two text forms, XML, UppercaseFirst
//   KT_MySQLFieldHelper .................. type texts and the field checks

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/log.h"

namespace pool {

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

/// Column type. The declaration order is also the order type texts are matched in.
enum class KT_MySQLFieldType : int32_t {
  UNSPECIFIED = 0,
  Bool = 1,
  Int = 2,
  Float = 3,
  Double = 4,
  Varchar = 5,
  LongText = 6,
};

/// One database field of an account.
struct KT_MySQLField {
  std::string name;         ///< column name, compared without regard to letter case
  std::string stringValue;  ///< the value as text
  KT_MySQLFieldType type = KT_MySQLFieldType::Varchar;
  bool mustBeUnique = false;  ///< the server keeps the value unique
  bool isRequired = false;    ///< the value may not be empty
  std::string comment;        ///< free text; "" for downloaded fields

  KT_MySQLField() = default;
  KT_MySQLField(std::string name, std::string stringValue, KT_MySQLFieldType type, bool mustBeUnique,
                bool isRequired, std::string comment)
      : name(std::move(name)), stringValue(std::move(stringValue)), type(type),
        mustBeUnique(mustBeUnique), isRequired(isRequired), comment(std::move(comment)) {}
  KT_MySQLField(std::string name, KT_MySQLFieldType type, bool mustBeUnique, bool isRequired,
                std::string comment)
      : KT_MySQLField(std::move(name), "", type, mustBeUnique, isRequired, std::move(comment)) {}

  bool operator==(const KT_MySQLField&) const = default;
};

enum class KT_PlayerClass : int32_t { Warrior = 0, Rogue = 1, Mage = 2, Priest = 3 };

struct KT_LevelInfo {
  bool show = false;
  std::string name;
  int32_t score = 0;

  KT_LevelInfo() = default;
  KT_LevelInfo(std::string name, int32_t score) : name(std::move(name)), score(score) {}
  bool operator==(const KT_LevelInfo&) const = default;
};

struct KT_StatInfo {
  bool show = false;
  std::string name;
  int32_t value = 0;

  KT_StatInfo() = default;
  KT_StatInfo(std::string name, int32_t value) : name(std::move(name)), value(value) {}
  bool operator==(const KT_StatInfo&) const = default;
};

/// The custom-info record. The game never reads it; a registration writes its
/// new-record state into the form's "custominfo" field. A default-made record is
/// the new-record state.
struct KT_CustomInfo {
  /// Name of the referenced scene object; empty for none (written only when set).
  std::string someObject;
  KT_PlayerClass playerClass = KT_PlayerClass::Mage;
  std::vector<KT_LevelInfo> levels{{"Funky Town", 5}, {"Spooky Town", 2}};
  std::vector<KT_StatInfo> stats{{"Stamina", 40}, {"Intelligence", 75}, {"Agility", 20}};

  bool operator==(const KT_CustomInfo&) const = default;
};

/// One account: its fields in the server's order, and its custom-info record
/// (empty when the record has been taken away).
struct KT_AccountInfo {
  std::vector<KT_MySQLField> fields;
  std::optional<KT_CustomInfo> customInfo = KT_CustomInfo{};
};

// ---------------------------------------------------------------------------
// Text forms
// ---------------------------------------------------------------------------

/// Separates field records in both text forms.
inline constexpr std::string_view fieldsSeparator = "$#@(_fields_separator_*&%^";
/// Separates the parts of one field record.
inline constexpr std::string_view fieldNameValueSeparator = "$#@(_field_name_value_separator_*&%^";

// ---------------------------------------------------------------------------
// Fields by name
// ---------------------------------------------------------------------------

struct KT_MySQLFieldMethods {
  /// Position of the first field whose name equals `name` ignoring letter case; -1 when none.
  static int GetIndex(const std::vector<KT_MySQLField>& fields, std::string_view name);
  /// That field's value; "" when there is no such field.
  static std::string GetFieldValue(const std::vector<KT_MySQLField>& fields, std::string_view name);
  /// That field's value; empty when the account has no such field.
  static std::optional<std::string> GetFieldValue(const KT_AccountInfo& account, std::string_view name);
  /// Sets the first matching field's value; false, nothing changed, when there is none.
  static bool SetFieldValue(std::vector<KT_MySQLField>& fields, std::string_view name, std::string value);
  static bool SetFieldValue(KT_AccountInfo& account, std::string_view name, std::string value);

  /// Writes the custom-info record as XML into the "custominfo" field.
  static bool SerializeCustomInfo(KT_AccountInfo& account, Log& log);
  /// Reads the custom-info record back from the "custominfo" field; an empty
  /// value gives a new record. A text that is not a custom-info record is logged
  /// and leaves the record as it was.
  static bool DeSerializeCustomInfo(KT_AccountInfo& account, Log& log);
};

struct KT_Methods {
  /// Reads the download text of the registration-form script. Empty when a field
  /// record has fewer than five parts (the text is then no form at all).
  static std::optional<KT_AccountInfo> ToAccountInfo(std::string_view text, Log& log);
  /// The upload text: name and value of each field. With `checkForOmmit` a
  /// required field left empty is logged and gives no text.
  static std::optional<std::string> AccInfoToString(const KT_AccountInfo& accInfo, bool checkForOmmit,
                                                    Log& log);
  /// SHA-512 of the password's UTF-8 bytes as 128 upper-case hexadecimal digits:
  /// the only form in which a password leaves the device.
  static std::string Hash(std::string_view password);
  /// The text with its first character upper-cased ("" stays "").
  static std::string UppercaseFirst(std::string_view text);
  /// The custom-info record as XML text.
  static std::string XmlSerializeToString(const KT_CustomInfo& record);
  /// A custom-info record read back from XML text. No document type or entity
  /// declarations are accepted, so the text can never reach outside itself.
  static std::optional<KT_CustomInfo> XmlDeserializeFromString(std::string_view xml, std::string* error = nullptr);
};

// ---------------------------------------------------------------------------
// Type texts and checks
// ---------------------------------------------------------------------------

struct KT_MySQLFieldHelper {
  static constexpr std::string_view fieldsSeparator = pool::fieldsSeparator;
  static constexpr std::string_view fieldNameValueSeparator = pool::fieldNameValueSeparator;

  /// SQL type names by field type ("INT", "VARCHAR", ...). Nothing in the game reads it.
  static const std::map<KT_MySQLFieldType, std::string>& mySQLTypes();

  /// The first type, in declaration order, whose lower-cased name occurs in the
  /// lower-cased text: "int(11)" gives Int, "bigint(20)" Int too; none gives UNSPECIFIED.
  static KT_MySQLFieldType GetEnumType(std::string_view typeText);

  /// Checks each field (except "id", "isactive", "custominfo", "username"):
  /// required and empty, then the value against its type. The first failure sets
  /// `errorMessage` and answers false; when all pass `errorMessage` is left alone.
  static bool CheckMySQLFields(const std::vector<KT_MySQLField>& fields, std::string& errorMessage);
};

}  // namespace pool
