/*
 * Exercises the reply filler at two levels: the static conversions are called directly on parsed
 * values, and whole bodies are run through Fill into a sample record. FillFrom gives each body a
 * fresh record and a log whose lines are collected, so a test can look at the result, the members
 * and the warnings together. The in-place array test builds its own filler, because it has to
 * change the record before filling starts.
 */
#include "server/json_analysis.h"

#include <gtest/gtest.h>

#include "core/log.h"

namespace pool {
namespace {

// The tag default is not empty, so a test can tell a member left at its default from one that was
// filled with an empty text.
struct Item {
  int32_t num = 0;
  std::string tag = "t";
  void BindJson(JsonFields& f) {
    f("num", num);
    f("tag", tag);
  }
};

// Holds one member for each kind of value the filler handles. The items array starts with one
// element so that reuse of an existing element can be seen, and maybe starts with a value because
// GetValue skips an optional that is empty.
struct Reply {
  int32_t coin = 0;
  uint32_t extid = 0;
  int64_t price = 0;
  std::string name;
  bool flag = false;
  Item item;
  std::vector<Item> items{Item{}};
  std::vector<int32_t> numbers{0};
  std::optional<Item> maybe{Item{}};
  void BindJson(JsonFields& f) {
    f("coin", coin);
    f("extid", extid);
    f("price", price);
    f("name", name);
    f("flag", flag);
    f("item", item);
    f("items", items);
    f("numbers", numbers);
    f("maybe", maybe);
    f.ReadOnly("url");
  }
};

struct Filled {
  bool ok;
  Reply reply;
  std::vector<std::string> lines;
};

// The level and the sink are set before Fill runs, so warnings and the final error both land in
// lines, in the order they were written.
Filled FillFrom(const std::string& body) {
  Log log;
  Filled out{};
  log.SetLevel(LogLevel::Debug);
  log.SetSink([&](LogLevel, const std::string& line) { out.lines.push_back(line); });
  JsonAnalysis filler(body, &log);
  out.ok = filler.Fill(out.reply);
  return out;
}

// One row per cell of the conversion table: a JSON value into an integer, text
// or boolean member, and what the member holds afterwards (or an error).
TEST(JsonConversion, FollowsTheTable) {
  // An empty optional means that the conversion must throw; null in the JSON is different and
  // expects 0, an empty text and false.
  struct Case { const char* json; std::optional<int64_t> asInt; std::optional<std::string> asText; std::optional<bool> asBool; };
  // The rows 2.5, 3.5 and -2.5 pin halves to even, giving 2, 4 and -2. The row for "  -7 " shows
  // that blanks are cut for the integer but kept in the text. The string "12" is no boolean,
  // although the number 12 is true.
  const Case cases[] = {
      {"12", 12, "12", true},
      {"-3", -3, "-3", true},
      {"0", 0, "0", false},
      {"2.5", 2, "2.5", true},
      {"3.5", 4, "3.5", true},
      {"-2.5", -2, "-2.5", true},
      {"0.0", 0, "0", false},
      {R"("12")", 12, "12", std::nullopt},
      {R"("  -7 ")", -7, "  -7 ", std::nullopt},
      {R"("+5")", 5, "+5", std::nullopt},
      {R"("12a")", std::nullopt, "12a", std::nullopt},
      {R"("")", std::nullopt, "", std::nullopt},
      {R"("1.5")", std::nullopt, "1.5", std::nullopt},
      {R"(" TRUE ")", std::nullopt, " TRUE ", true},
      {R"("false")", std::nullopt, "false", false},
      {"true", 1, "True", true},
      {"false", 0, "False", false},
      {R"("2024-01-02T03:04:05")", std::nullopt, "01/02/2024 03:04:05", std::nullopt},
      {R"("2024-01-02T03:04:05.123Z")", std::nullopt, "01/02/2024 03:04:05", std::nullopt},
      {"null", 0, "", false},
  };
  for (const auto& c : cases) {
    nlohmann::ordered_json v = nlohmann::ordered_json::parse(c.json);
    // Each conversion catches its own error, so a throw from one does not hide the results of the
    // other two for the same value.
    auto asInt = [&]() -> std::optional<int64_t> {
      try { return JsonAnalysis::ToInteger(v, INT32_MIN, INT32_MAX); } catch (const JsonFillError&) { return std::nullopt; }
    }();
    auto asText = [&]() -> std::optional<std::string> {
      try { return JsonAnalysis::ToText(v); } catch (const JsonFillError&) { return std::nullopt; }
    }();
    auto asBool = [&]() -> std::optional<bool> {
      try { return JsonAnalysis::ToBool(v); } catch (const JsonFillError&) { return std::nullopt; }
    }();
    EXPECT_EQ(asInt, c.asInt) << c.json << " into an integer";
    EXPECT_EQ(asText, c.asText) << c.json << " into a text";
    EXPECT_EQ(asBool, c.asBool) << c.json << " into a boolean";
  }
}

TEST(JsonConversion, RangeOfEachIntegerType) {
  struct Case { const char* body; bool ok; };
  // The rows sit on the edges of each type. 2147483647.6 is rounded before the range test, becomes
  // 2147483648 and fails for int32_t; -1 fails for extid because its lower limit is 0.
  const Case cases[] = {
      {R"({"coin": 2147483647})", true},
      {R"({"coin": 2147483648})", false},
      {R"({"coin": -2147483649})", false},
      {R"({"coin": 2147483647.6})", false},
      {R"({"extid": 4294967295})", true},
      {R"({"extid": -1})", false},
      {R"({"price": 9223372036854775807})", true},
      {R"({"price": 9223372036854775808})", false},
      {R"({"price": 1e30})", false},
  };
  for (const auto& c : cases) EXPECT_EQ(FillFrom(c.body).ok, c.ok) << c.body;
  // 5000000000 needs more than 32 bits, so this fails if the value is narrowed on its way into
  // price.
  EXPECT_EQ(FillFrom(R"({"extid": 4294967295, "price": 5000000000})").reply.price, 5000000000);
}

TEST(JsonFilling, UnknownKeyIsWarnedAndItsValueSkippedWhole) {
  auto f = FillFrom(R"({"other": {"coin": 9, "deep": [1, {"coin": 8}]}, "coin": 5})");
  ASSERT_TRUE(f.ok);
  EXPECT_EQ(f.reply.coin, 5);
  // One line only: the coin and deep keys inside the skipped value are never visited, so they
  // neither warn nor overwrite coin.
  ASSERT_EQ(f.lines.size(), 1u);
  EXPECT_EQ(f.lines[0], " propertyName = other");
}

TEST(JsonFilling, KeysAreCaseSensitive) {
  auto f = FillFrom(R"({"Coin": 5})");
  ASSERT_TRUE(f.ok);
  EXPECT_EQ(f.reply.coin, 0);
  ASSERT_EQ(f.lines.size(), 1u);
  EXPECT_EQ(f.lines[0], " propertyName = Coin");
}

TEST(JsonFilling, ArraysAreRebuiltWithTheFirstElementFilledInPlace) {
  Reply r;
  r.items[0].tag = "prototype";
  // The null log also covers filling without a log.
  JsonAnalysis filler(R"({"items": [{"num": 1}, {"num": 2}, {"num": 3, "tag": "x"}]})", nullptr);
  ASSERT_TRUE(filler.Fill(r));
  ASSERT_EQ(r.items.size(), 3u);
  EXPECT_EQ(r.items[0].num, 1);
  EXPECT_EQ(r.items[0].tag, "prototype") << "a reused record keeps keys the reply does not carry";
  EXPECT_EQ(r.items[1].tag, "t") << "a new record starts from its defaults";
  EXPECT_EQ(r.items[2].tag, "x");
}

TEST(JsonFilling, ShapesOfValues) {
  // A failing case has no check, since its outcome is judged by ok and the log alone.
  struct Case { const char* what; const char* body; bool ok; std::function<bool(const Reply&)> check; };
  const Case cases[] = {
      {"empty array empties the member", R"({"items": []})", true, [](const Reply& r) { return r.items.empty(); }},
      {"scalar array", R"({"numbers": [4, "5", 6.5]})", true,
       [](const Reply& r) { return r.numbers == std::vector<int32_t>{4, 5, 6}; }},
      {"null element gives an empty value", R"({"numbers": [1, null]})", true,
       [](const Reply& r) { return r.numbers == std::vector<int32_t>{1, 0}; }},
      {"nested record filled in place", R"({"item": {"num": 7}})", true,
       [](const Reply& r) { return r.item.num == 7 && r.item.tag == "t"; }},
      {"null record becomes nothing", R"({"maybe": null, "coin": 1})", true,
       [](const Reply& r) { return !r.maybe.has_value() && r.coin == 1; }},
      {"record present is filled", R"({"maybe": {"num": 3}})", true,
       [](const Reply& r) { return r.maybe && r.maybe->num == 3; }},
      {"number into text", R"({"name": 7})", true, [](const Reply& r) { return r.name == "7"; }},
      {"null text is empty", R"({"name": null})", true, [](const Reply& r) { return r.name.empty(); }},
      {"empty body fills nothing", "", true, [](const Reply& r) { return r.coin == 0 && r.items.size() == 1; }},
      {"null body fills nothing", "null", true, [](const Reply& r) { return r.items.size() == 1; }},
      {"object into a scalar changes nothing", R"({"coin": {"a": 1}})", true, [](const Reply& r) { return r.coin == 0; }},
      {"not JSON", "<html>", false, nullptr},
      {"top-level array", "[1]", false, nullptr},
      {"top-level number", "5", false, nullptr},
      {"read-only key", R"({"url": "x"})", false, nullptr},
      {"array into a scalar", R"({"coin": [1]})", false, nullptr},
      {"scalar into a record", R"({"item": 5})", false, nullptr},
      {"scalar into an array", R"({"items": 5})", false, nullptr},
      {"letter in a number", R"({"coin": "1x"})", false, nullptr},
      {"date into a number", R"({"coin": "2024-01-02T03:04:05"})", false, nullptr},
  };
  for (const auto& c : cases) {
    auto f = FillFrom(c.body);
    EXPECT_EQ(f.ok, c.ok) << c.what;
    // Calling an empty std::function would throw, so the check is tested before it is used.
    if (c.ok && c.check) {
      EXPECT_TRUE(c.check(f.reply)) << c.what;
    }
    if (!c.ok) {
      EXPECT_FALSE(f.lines.empty()) << c.what << ": the failure is logged";
    }
  }
}

TEST(JsonFilling, StopsAtTheFirstErrorKeepingWhatCameBefore) {
  // Keys are filled in the order of the body. The text "maybe" is not a boolean, so filling stops
  // at flag: coin already holds 3 and price is not reached.
  auto f = FillFrom(R"({"coin": 3, "flag": "maybe", "price": 9})");
  EXPECT_FALSE(f.ok);
  EXPECT_EQ(f.reply.coin, 3);
  EXPECT_EQ(f.reply.price, 0);
}

}  // namespace
}  // namespace pool
