#pragma once
// Reply filling: every game-server reply is a JSON object whose keys are written
// into the request record's members of the same names. A record lists its
// members once, in a BindJson function, and the filler does the rest:
//
//   void BindJson(JsonFields& f) { f("coin", coin); f("trophyList", trophyList); }
//
// The member's type decides how its JSON value is read: integers, texts and
// booleans by the conversion table below, records in place, arrays rebuilt
// element by element (existing elements are filled in place, new ones start
// from their default values), std::optional records stay empty once a JSON
// null has emptied them, and a Reported<T> member also notes that its key came.
//
// Conversions (JSON value -> member):
//   integer  -> int: the value (out of range: error); text: its digits; bool: non-zero
//   float    -> int: nearest, halves to even (out of range: error); text: shortest form; bool: non-zero
//   string   -> int: decimal, blanks and a sign allowed (else error); text: as is;
//               bool: "true"/"false" in any case, blanks allowed (else error)
//   true/false -> int: 1/0; text: "True"/"False"; bool: the value
//   ISO 8601 date string -> int, bool: error; text: "MM/dd/yyyy HH:mm:ss"
//   null     -> 0, empty text, false; an empty record or array
// A key that names no member costs a warning " propertyName = key". A body that
// is not JSON, a top-level value that is not an object (or null), a read-only
// key, or a conversion error stops the filling: ReadJsonValue returns false.

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace pool {

class Log;
class JsonAnalysis;

/// The filling stopped; the text says why.
class JsonFillError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Binds a record's member names to its members while one key is being filled.
class JsonFields {
 public:
  /// Offers `member` under `name`; it is filled when `name` is the current key.
  template <class T>
  void operator()(std::string_view name, T& member);
  /// A name that a reply must not carry (a read-only property): filling stops.
  void ReadOnly(std::string_view name);

 private:
  friend class JsonAnalysis;
  JsonFields(JsonAnalysis& filler, std::string_view key, const nlohmann::ordered_json& value)
      : filler_(filler), key_(key), value_(value) {}
  JsonAnalysis& filler_;
  std::string_view key_;
  const nlohmann::ordered_json& value_;
  bool matched_ = false;
};

/// A member that remembers whether the reply carried its key, for values that
/// must stay as they were when the key is missing (balances).
template <class T>
struct Reported {
  T value{};
  bool present = false;
  operator const T&() const { return value; }
};

namespace json_detail {
template <class T>
concept MemberBound = requires(T& t, JsonFields& f) { t.BindJson(f); };
template <class T>
concept FreeBound = requires(T& t, JsonFields& f) { BindJson(t, f); };
template <class T>
concept Record = MemberBound<T> || FreeBound<T>;
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsReported : std::false_type {};
template <class T>
struct IsReported<Reported<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
}  // namespace json_detail

class JsonAnalysis {
 public:
  /// A filler over one reply body; `log` takes the unknown-key warnings (may be null).
  JsonAnalysis(std::string body, Log* log) : body_(std::move(body)), log_(log) {}

  /// Fills `record` from the reply. False when the filling stopped with an
  /// error (logged); members filled before the error keep their new values.
  template <class R>
  bool Fill(R& record);

  /// The reason of the last failed Fill.
  const std::string& error() const { return error_; }

  // The conversions of one scalar JSON value (throw JsonFillError).
  static int64_t ToInteger(const nlohmann::ordered_json& v, int64_t lo, int64_t hi);
  static std::string ToText(const nlohmann::ordered_json& v);
  static bool ToBool(const nlohmann::ordered_json& v);
  /// True for a string in the ISO 8601 date-and-time form (delivered as a date).
  static bool IsDate(std::string_view s);

  /// Fills one member from one JSON value (used by JsonFields).
  template <class T>
  void GetValue(const nlohmann::ordered_json& v, T& target);

 private:
  template <class R>
  void SetProperty(const nlohmann::ordered_json& object, R& record);
  template <class T>
  void SetArray(const nlohmann::ordered_json& array, std::vector<T>& target);
  void SkipUnknownKeys(const nlohmann::ordered_json& object);
  void Warn(std::string_view key);
  void LogFillError();

  std::string body_;
  Log* log_;
  std::string error_;
};

// ---- implementation ------------------------------------------------------------

template <class T>
void JsonFields::operator()(std::string_view name, T& member) {
  if (matched_ || name != key_) return;
  matched_ = true;
  filler_.GetValue(value_, member);
}

inline void JsonFields::ReadOnly(std::string_view name) {
  if (matched_ || name != key_) return;
  matched_ = true;
  throw JsonFillError("key names a read-only property: " + std::string(name));
}

template <class R>
void JsonAnalysis::SetProperty(const nlohmann::ordered_json& object, R& record) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    JsonFields fields(*this, it.key(), it.value());
    if constexpr (json_detail::MemberBound<R>) {
      record.BindJson(fields);
    } else {
      BindJson(record, fields);
    }
    if (!fields.matched_) Warn(it.key());
  }
}

template <class T>
void JsonAnalysis::SetArray(const nlohmann::ordered_json& array, std::vector<T>& target) {
  std::vector<T> result;
  result.reserve(array.size());
  std::size_t i = 0;
  for (const auto& element : array) {
    // Existing elements are filled in place; new ones start from their defaults.
    T item = i < target.size() ? std::move(target[i]) : T{};
    GetValue(element, item);
    result.push_back(std::move(item));
    ++i;
  }
  target = std::move(result);
}

template <class T>
void JsonAnalysis::GetValue(const nlohmann::ordered_json& v, T& target) {
  using nlohmann::ordered_json;
  if constexpr (json_detail::IsReported<T>::value) {
    target.present = true;
    GetValue(v, target.value);
  } else if constexpr (json_detail::IsOptional<T>::value) {
    if (!target.has_value()) return;  // nothing to fill: the value is skipped whole
    if (v.is_null()) {
      target.reset();
      return;
    }
    GetValue(v, *target);
  } else if constexpr (json_detail::IsVector<T>::value) {
    if (v.is_array()) {
      SetArray(v, target);
    } else if (v.is_null()) {
      target.clear();
    } else if (v.is_object()) {
      SkipUnknownKeys(v);
    } else {
      throw JsonFillError("a scalar cannot fill an array");
    }
  } else if constexpr (json_detail::Record<T>) {
    if (v.is_object()) {
      SetProperty(v, target);
    } else if (v.is_null()) {
      target = T{};
    } else {
      throw JsonFillError(v.is_array() ? "an array cannot fill a record" : "a scalar cannot fill a record");
    }
  } else {
    if (v.is_object()) {
      SkipUnknownKeys(v);  // a scalar has no members: every key is unknown
      return;
    }
    if (v.is_array()) throw JsonFillError("an array cannot fill a scalar");
    if constexpr (std::is_same_v<T, bool>) {
      target = ToBool(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
      target = ToText(v);
    } else if constexpr (std::is_integral_v<T>) {
      target = static_cast<T>(ToInteger(v, static_cast<int64_t>(std::numeric_limits<T>::min()),
                                        static_cast<int64_t>(std::numeric_limits<T>::max())));
    } else {
      static_assert(std::is_same_v<T, void>, "no JSON conversion for this member type");
    }
  }
}

template <class R>
bool JsonAnalysis::Fill(R& record) {
  error_.clear();
  try {
    bool blank = body_.find_first_not_of(" \t\r\n") == std::string::npos;
    if (blank) return true;  // an empty body fills nothing
    auto doc = nlohmann::ordered_json::parse(body_);
    if (doc.is_null()) return true;
    if (!doc.is_object()) throw JsonFillError("the reply is not a JSON object");
    SetProperty(doc, record);
    return true;
  } catch (const nlohmann::json::exception& e) {
    error_ = std::string("the reply is not JSON: ") + e.what();
  } catch (const JsonFillError& e) {
    error_ = e.what();
  }
  LogFillError();
  return false;
}

}  // namespace pool
