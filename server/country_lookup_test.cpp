/*
 * Checks how a country name becomes a list index and how the lookup fetches that name. The fake
 * transport sends nothing: a test calls Start, finishes the transfer itself with Reply or Fail,
 * then calls Update, since the answer is taken only there. GetCountry then reports the index
 * through its callback before it returns. The log sinks swallow lines so that the expected
 * failures stay quiet.
 */
#include "server/country_lookup.h"

#include <gtest/gtest.h>

#include "core/log.h"
#include "server/fake_http_transport.h"

namespace pool {
namespace {

// Order matters, as the tests expect positions: Albania at 1 is what an unmatched name gives, not
// the last entry, Unknown.
const std::vector<std::string> kList = {"Afghanistan", "Albania", "Germany", "United States", "Zimbabwe", "Unknown"};

TEST(CountryLookup, NameToIndex) {
  struct Case { const char* what; const char* name; int32_t index; };
  const Case cases[] = {
      {"listed", "United States", 3},
      {"first", "Afghanistan", 0},
      {"spelled differently gives the second name", "United States of America", 1},
      {"case matters", "germany", 1},
      {"no country", "", -1},
  };
  for (const Case& c : cases) {
    CountryJson::CountryDetails d;
    d.country_name = c.name;
    EXPECT_EQ(CountryJson::CountryIndex(d, kList), c.index) << c.what;
  }
}

TEST(CountryLookup, ReplyReadByKey) {
  Log log;
  log.SetSink([](LogLevel, const std::string&) {});
  // The null city must stay empty and the unlisted key must be passed over without spoiling the
  // other fields.
  auto d = CountryJson::CountryDetails::FromJson(
      R"({"ip":"203.0.113.9","country_code":"DE","country_name":"Germany","latitude":52.5,"metro_code":7,
          "city":null,"extra":[1]})",
      log);
  EXPECT_EQ(d.country_name, "Germany");
  EXPECT_EQ(d.country_code, "DE");
  EXPECT_DOUBLE_EQ(d.latitude, 52.5);
  EXPECT_EQ(d.metro_code, 7);
  EXPECT_EQ(d.city, "");
  EXPECT_EQ(CountryJson::CountryDetails::FromJson("<html>", log).country_name, "");
  EXPECT_EQ(CountryJson::CountryDetails::FromJson("[\"Germany\"]", log).country_name, "");
}

TEST(CountryLookup, GetCountryAnswersAtOnce) {
  CountryJson lookup(kList);
  std::vector<int32_t> got;
  lookup.GetCountry([&](int32_t i) { got.push_back(i); });
  lookup.countryDetails.country_name = "Germany";
  lookup.GetCountry([&](int32_t i) { got.push_back(i); });
  EXPECT_EQ(got, (std::vector<int32_t>{-1, 2}));
  EXPECT_TRUE(lookup.callback);
}

TEST(CountryLookup, LooksUpOnceAndKeepsTheAnswer) {
  Log log;
  log.SetSink([](LogLevel, const std::string&) {});
  FakeHttpTransport transport;
  CountryJson lookup(kList);
  // The base ends in a slash here and has none in the failure test; the joined address must still
  // hold a single slash before json.
  lookup.Start(transport, "http://127.0.0.1:9000/", log);
  lookup.Start(transport, "http://127.0.0.1:9000/", log);
  ASSERT_EQ(transport.sent.size(), 1u) << "once per run";
  EXPECT_EQ(transport.sent[0].request.url, "http://127.0.0.1:9000/json/");
  int32_t got = 0;
  // The transfer is still pending, so this Update must leave the country empty.
  lookup.Update(log);
  lookup.GetCountry([&](int32_t i) { got = i; });
  EXPECT_EQ(got, -1) << "before the answer";
  transport.Reply(0, R"({"country_name":"United States"})");
  lookup.Update(log);
  EXPECT_TRUE(lookup.done());
  lookup.GetCountry([&](int32_t i) { got = i; });
  EXPECT_EQ(got, 3);
}

TEST(CountryLookup, FailedLookupLeavesTheCountryUnknown) {
  Log log;
  log.SetSink([](LogLevel, const std::string&) {});
  for (bool httpError : {false, true}) {
    FakeHttpTransport transport;
    CountryJson lookup(kList);
    lookup.Start(transport, "http://127.0.0.1:9000", log);
    // The 503 carries a well-formed body on purpose: the status alone must make the answer
    // unusable.
    if (httpError) transport.Reply(0, R"({"country_name":"Germany"})", 503);
    else transport.Fail(0, "Couldn't connect");
    lookup.Update(log);
    int32_t got = 0;
    lookup.GetCountry([&](int32_t i) { got = i; });
    EXPECT_EQ(got, -1);
  }
  CountryJson none(kList);
  FakeHttpTransport transport;
  none.Start(transport, "", log);
  EXPECT_TRUE(transport.sent.empty());
}

}  // namespace
}  // namespace pool
