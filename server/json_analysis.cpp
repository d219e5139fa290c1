/*
 * Turns one JSON value into an integer, a text or a boolean by switching on the value's JSON type,
 * so the same member can be filled from a number, a string or null. The templates in the header
 * choose the conversion from the member's type. A value that does not fit throws JsonFillError,
 * which Fill catches, keeps in error_ and reports through LogFillError. Strings are tested with
 * IsDate before they are read, because a date follows its own rule in each conversion.
 */
#include "server/json_analysis.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/log.h"

namespace pool {
namespace {

std::string_view Trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The length test comes first, so a string that is too short gives false instead of a read past
// its end.
bool IsDigits(std::string_view s, std::size_t from, std::size_t count) {
  if (s.size() < from + count) return false;
  for (std::size_t i = from; i < from + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

// Call this only on positions that IsDigits has accepted, since other characters would be folded
// into the number. "2024" builds up as 2, 20, 202, 2024.
int Digits(std::string_view s, std::size_t from, std::size_t count) {
  int v = 0;
  for (std::size_t i = from; i < from + count; ++i) v = v * 10 + (s[i] - '0');
  return v;
}

[[noreturn]] void Fail(const std::string& why) { throw JsonFillError(why); }

}  // namespace

bool JsonAnalysis::IsDate(std::string_view s) {
  // yyyy-MM-ddTHH:mm:ss, then optional fraction, then optional Z or +hh:mm.
  if (s.size() < 19 || !IsDigits(s, 0, 4) || s[4] != '-' || !IsDigits(s, 5, 2) || s[7] != '-' ||
      !IsDigits(s, 8, 2) || s[10] != 'T' || !IsDigits(s, 11, 2) || s[13] != ':' || !IsDigits(s, 14, 2) ||
      s[16] != ':' || !IsDigits(s, 17, 2)) {
    return false;
  }
  std::size_t i = 19;
  if (i < s.size() && s[i] == '.') {
    ++i;
    std::size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == start) return false;
  }
  if (i < s.size() && s[i] == 'Z') {
    ++i;
  } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    // With the sign at i, the hour is at i+1 and i+2, the colon at i+3 and the minutes at i+4 and
    // i+5, hence the step of six.
    if (!IsDigits(s, i + 1, 2) || s.size() < i + 6 || s[i + 3] != ':' || !IsDigits(s, i + 4, 2)) return false;
    i += 6;
  }
  return i == s.size();
}

int64_t JsonAnalysis::ToInteger(const nlohmann::ordered_json& v, int64_t lo, int64_t hi) {
  auto inRange = [&](auto x) {
    if (x < lo || x > hi) Fail("value out of range for its property: " + v.dump());
    return static_cast<int64_t>(x);
  };
  switch (v.type()) {
    case nlohmann::json::value_t::number_integer:
      return inRange(v.get<int64_t>());
    case nlohmann::json::value_t::number_unsigned: {
      auto u = v.get<uint64_t>();
      // Tested before the cast: 9223372036854775808 would turn negative as int64_t and then pass a
      // range that reaches down to the int64_t minimum.
      if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) Fail("value out of range: " + v.dump());
      return inRange(static_cast<int64_t>(u));
    }
    case nlohmann::json::value_t::number_float: {
      double d = std::nearbyint(v.get<double>());  // the default rounding: halves to the even neighbour
      // As a double, the int64_t maximum rounds up to 9223372036854775808, so comparing with hi
      // alone would let that value through to an overflowing cast; the last test stops it. NaN and
      // the infinities fail isfinite.
      if (!std::isfinite(d) || d < static_cast<double>(lo) || d > static_cast<double>(hi) ||
          d >= 9223372036854775808.0) {
        Fail("value out of range for its property: " + v.dump());
      }
      return inRange(static_cast<int64_t>(d));
    }
    case nlohmann::json::value_t::string: {
      const auto& text = v.get_ref<const std::string&>();
      if (IsDate(text)) Fail("a date cannot fill a number");
      std::string_view s = Trim(text);
      // from_chars accepts a leading minus but no plus, so the plus is dropped by hand.
      if (!s.empty() && s.front() == '+') s.remove_prefix(1);
      int64_t out = 0;
      auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
      // Parsing must reach the end of the text: for "12a" it stops at the letter, and the 12 read
      // so far is not used.
      if (s.empty() || ec != std::errc() || end != s.data() + s.size()) Fail("not a decimal integer: " + v.dump());
      return inRange(out);
    }
    case nlohmann::json::value_t::boolean:
      return v.get<bool>() ? 1 : 0;
    case nlohmann::json::value_t::null:
      return 0;
    default:
      Fail("no number in " + v.dump());
  }
}

std::string JsonAnalysis::ToText(const nlohmann::ordered_json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::number_integer:
      return std::to_string(v.get<int64_t>());
    case nlohmann::json::value_t::number_unsigned:
      return std::to_string(v.get<uint64_t>());
    case nlohmann::json::value_t::number_float: {
      char buf[64];
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v.get<double>());
      return ec == std::errc() ? std::string(buf, end) : v.dump();
    }
    case nlohmann::json::value_t::string: {
      const auto& s = v.get_ref<const std::string&>();
      if (!IsDate(s)) return s;
      // A date comes back in the device's date format.
      char buf[64];
      // Only the first 19 characters count: a fraction is dropped and a zone shifts nothing, so
      // 2024-01-02T03:04:05.123Z gives 01/02/2024 03:04:05.
      std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", Digits(s, 5, 2), Digits(s, 8, 2),
                    Digits(s, 0, 4), Digits(s, 11, 2), Digits(s, 14, 2), Digits(s, 17, 2));
      return buf;
    }
    case nlohmann::json::value_t::boolean:
      return v.get<bool>() ? "True" : "False";
    case nlohmann::json::value_t::null:
      return {};
    default:
      Fail("no text in " + v.dump());
  }
}

bool JsonAnalysis::ToBool(const nlohmann::ordered_json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::number_integer:
      return v.get<int64_t>() != 0;
    case nlohmann::json::value_t::number_unsigned:
      return v.get<uint64_t>() != 0;
    case nlohmann::json::value_t::number_float:
      return v.get<double>() != 0.0;
    case nlohmann::json::value_t::string: {
      const auto& text = v.get_ref<const std::string&>();
      if (IsDate(text)) Fail("a date cannot fill a boolean");
      std::string s(Trim(text));
      for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (s == "true") return true;
      if (s == "false") return false;
      Fail("not a boolean: " + v.dump());
    }
    case nlohmann::json::value_t::boolean:
      return v.get<bool>();
    case nlohmann::json::value_t::null:
      return false;
    default:
      Fail("no boolean in " + v.dump());
  }
}

// Reached when an object arrives for a scalar or array member. That member keeps its value, and
// only the object's own keys are warned about, not those nested deeper.
void JsonAnalysis::SkipUnknownKeys(const nlohmann::ordered_json& object) {
  for (auto it = object.begin(); it != object.end(); ++it) Warn(it.key());
}

void JsonAnalysis::Warn(std::string_view key) {
  if (log_) log_->Warning(" propertyName = " + std::string(key));
}

void JsonAnalysis::LogFillError() {
  if (log_) log_->Error("reply not filled: " + error_);
}

}  // namespace pool
