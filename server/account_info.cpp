/*
 * Looks up and replaces entries in a dictionary kept as two parallel lists, moves a custom-info
 * record in and out of one account field as XML, and edits such a record's rows and numbers.
 * Lookups give a position or a negative number, which is tested before it is used as an index.
 * Reading a record always returns one: the log alone tells a failed read from a stored record that
 * equals a new one.
 */
#include "server/account_info.h"

#include <algorithm>

namespace pool {

std::string KT_SerializableDictionary::GetValue(std::string_view key) const {
  int i = GetIndex(key);
  return i < 0 ? std::string() : vals[static_cast<size_t>(i)];
}

int KT_SerializableDictionary::GetIndex(std::string_view key) const {
  // Exact, case-sensitive comparison; the first match wins.
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == key) return static_cast<int>(i);
  return -1;
}

bool KT_SerializableDictionary::SetValue(std::string_view key, std::string value) {
  int i = GetIndex(key);
  // The lists are public and can differ in length, so a key without a value at its position also
  // gives false instead of a write past the end.
  if (i < 0 || static_cast<size_t>(i) >= vals.size()) return false;
  vals[static_cast<size_t>(i)] = std::move(value);
  return true;
}

bool ObjectDictionaryMethods::Add(KT_SerializableDictionary& dictionary, std::string key, std::string value) {
  // Refusing a known key keeps keys unique, and appending to both lists keeps a key and its value
  // at one position.
  if (dictionary.GetIndex(key) >= 0) return false;
  dictionary.keys.push_back(std::move(key));
  dictionary.vals.push_back(std::move(value));
  return true;
}

KT_CustomInfo KT_AccountManagement::GetCustomInfo(const KT_AccountInfo& account, std::string_view fieldName,
                                                  Log& log) {
  int i = KT_MySQLFieldMethods::GetIndex(account.fields, fieldName);
  if (i < 0) {
    log.Error("Kestrova: Could not find custom info field " + std::string(fieldName));
    return KT_CustomInfo{};
  }
  const std::string& text = account.fields[static_cast<size_t>(i)].stringValue;
  if (text.empty()) {
    log.Warning("Kestrova: Custom info field " + std::string(fieldName) + " hasn't been set.");
    return KT_CustomInfo{};
  }
  std::string why;
  std::optional<KT_CustomInfo> record = KT_Methods::XmlDeserializeFromString(text, &why);
  if (!record) {
    log.Warning("Kestrova: Custom info field " + std::string(fieldName) + " could not be read (" + why + ").");
    return KT_CustomInfo{};
  }
  return *record;
}

void KT_AccountManagement::SetCustomInfo(KT_AccountInfo& account, const KT_CustomInfo& record,
                                         std::string_view fieldName, Log& log) {
  if (!KT_MySQLFieldMethods::SetFieldValue(account, fieldName, KT_Methods::XmlSerializeToString(record)))
    log.Error("Kestrova: Could not find custom info field " + std::string(fieldName));
}

void KT_CustomInfoMethods::RemoveLevel(KT_CustomInfo& info, size_t index) {
  // An index past the end, or an empty list, changes nothing. Later rows move down by one, so
  // positions held for them go stale.
  if (index < info.levels.size()) info.levels.erase(info.levels.begin() + static_cast<std::ptrdiff_t>(index));
}

void KT_CustomInfoMethods::RemoveStat(KT_CustomInfo& info, size_t index) {
  if (index < info.stats.size()) info.stats.erase(info.stats.begin() + static_cast<std::ptrdiff_t>(index));
}

// For example, -4 becomes 0 and 11 becomes 10.
void KT_CustomInfoMethods::SetScore(KT_LevelInfo& level, int32_t score) { level.score = std::clamp(score, 0, kMaxScore); }

void KT_CustomInfoMethods::SetValue(KT_StatInfo& stat, int32_t value) { stat.value = std::clamp(value, 0, kMaxValue); }

}  // namespace pool
