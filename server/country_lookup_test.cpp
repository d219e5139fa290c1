#include "server/country_lookup.h"

#include <gtest/gtest.h>

#include "engine/log.h"

namespace pool {
namespace {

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

}  // namespace
}  // namespace pool
