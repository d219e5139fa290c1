#pragma once
// Account-management pieces of the account package that no road of the game
// uses: the login-state enum, a small string dictionary, the custom-info field
// readers and writers, and the demo editor's model of a custom-info record.
// The whole-account transfers are with the account scripts.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/log.h"
#include "server/account_form.h"

namespace pool {

enum class KT_LoginState { LoginPrompt = 0, LoginSuccessful = 1, Registering = 2, RecoverPassword = 3 };

/// Two parallel lists: an entry is a key and the value at the same position.
struct KT_SerializableDictionary {
  std::vector<std::string> keys;
  std::vector<std::string> vals;

  /// The key's value; "" when the key is absent.
  std::string GetValue(std::string_view key) const;
  /// The key's position; -1 when absent.
  int GetIndex(std::string_view key) const;
  /// Sets an existing key's value; false, nothing changed, when the key is absent.
  bool SetValue(std::string_view key, std::string value);
  int Count() const { return static_cast<int>(keys.size()); }
};

struct ObjectDictionaryMethods {
  /// Appends the entry; false, nothing changed, when the key exists.
  static bool Add(KT_SerializableDictionary& dictionary, std::string key, std::string value);
};

struct KT_AccountManagement {
  static constexpr std::string_view getAccountInfoPhp = "/getaccountinfo.php?";
  static constexpr std::string_view setAccountInfoPhp = "/setaccountinfo.php?";

  /// The custom-info record held as XML in the named field; a new record (and an
  /// error or warning in the log) when the field is missing, empty or unreadable.
  static KT_CustomInfo GetCustomInfo(const KT_AccountInfo& account, std::string_view fieldName, Log& log);
  /// Writes the record as XML into the named field; logs an error when there is none.
  static void SetCustomInfo(KT_AccountInfo& account, const KT_CustomInfo& record, std::string_view fieldName,
                            Log& log);
};

/// What the demo editor of a custom-info record does, without its drawing: rows
/// added and removed, and the sliders' ranges.
struct KT_CustomInfoMethods {
  static constexpr int32_t kMaxScore = 10;   ///< a level's score slider runs 0 to 10
  static constexpr int32_t kMaxValue = 100;  ///< a stat's value slider runs 0 to 100

  static void AddLevel(KT_CustomInfo& info) { info.levels.emplace_back(); }
  static void AddStat(KT_CustomInfo& info) { info.stats.emplace_back(); }
  static void RemoveLevel(KT_CustomInfo& info, size_t index);
  static void RemoveStat(KT_CustomInfo& info, size_t index);
  /// Sets the score from the slider or the text field, kept within 0 to 10.
  static void SetScore(KT_LevelInfo& level, int32_t score);
  /// Sets the value, kept within 0 to 100.
  static void SetValue(KT_StatInfo& stat, int32_t value);
};

}  // namespace pool
