/*
 * Looks up the player's country over HTTP and turns its name into a position in a list. Start
 * sends one request, Update must then be called repeatedly to collect the reply, and GetCountry
 * answers from whatever details are held at that moment. A failed request leaves those details as
 * they were.
 */
#include "server/country_lookup.h"

#include <nlohmann/json.hpp>

#include "core/log.h"

namespace pool {

namespace {
using Json = nlohmann::json;

void Text(const Json& j, const char* key, std::string& out) {
  auto it = j.find(key);
  if (it != j.end() && it->is_string()) out = it->get<std::string>();
}
void Number(const Json& j, const char* key, double& out) {
  auto it = j.find(key);
  if (it != j.end() && it->is_number()) out = it->get<double>();
}
void Integer(const Json& j, const char* key, int32_t& out) {
  auto it = j.find(key);
  if (it != j.end() && it->is_number_integer()) {
    int64_t v = it->get<int64_t>();
    if (v >= INT32_MIN && v <= INT32_MAX) out = static_cast<int32_t>(v);
  }
}
}  // namespace

// Fields that are missing or of the wrong kind keep their defaults; a body that is no JSON object
// gives all defaults.
CountryJson::CountryDetails CountryJson::CountryDetails::FromJson(std::string_view body, Log& log) {
  CountryDetails d;
  Json j = Json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    log.Warning("GetCountry: the lookup reply is not a JSON object");
    return d;
  }
  Text(j, "ip", d.ip);
  Text(j, "country_code", d.country_code);
  Text(j, "country_name", d.country_name);
  Text(j, "region_code", d.region_code);
  Text(j, "region_name", d.region_name);
  Text(j, "city", d.city);
  Text(j, "zip_code", d.zip_code);
  Text(j, "time_zone", d.time_zone);
  Number(j, "latitude", d.latitude);
  Number(j, "longitude", d.longitude);
  Integer(j, "metro_code", d.metro_code);
  return d;
}

// A name not in the list gives 1, while CountryIndex uses -1 for a country that is still unknown.
int32_t CountryJson::findCountryInList(const std::vector<std::string>& countryList, std::string_view name) {
  for (size_t i = 0; i < countryList.size(); ++i)
    if (countryList[i] == name) return static_cast<int32_t>(i);
  return 1;
}

int32_t CountryJson::CountryIndex(const CountryDetails& details, const std::vector<std::string>& countryList) {
  if (details.country_name.empty()) return -1;
  return findCountryInList(countryList, details.country_name);
}

void CountryJson::Start(net::HttpTransport& transport, const std::string& serviceBase, Log& log,
                        double timeoutSeconds) {
  if (started_) return;
  // Set before the address is checked, so even a call without a service uses up the one start and
  // later calls do nothing.
  started_ = true;
  if (serviceBase.empty()) {
    log.Info("GetCountry: no lookup service is set; the country stays unknown");
    return;
  }
  std::string base = serviceBase;
  while (!base.empty() && base.back() == '/') base.pop_back();
  net::HttpRequest request;
  request.url = base + std::string(kLookupPath);
  request.timeoutSeconds = timeoutSeconds;
  lookup_ = transport.Start(std::move(request));
}

void CountryJson::Update(Log& log) {
  if (!lookup_ || !lookup_->finished()) return;
  if (lookup_->ok()) countryDetails = CountryDetails::FromJson(lookup_->body, log);
  else log.Debug("GetCountry: WWW Error:" + lookup_->ErrorText());
  // Dropping the finished request makes later calls return at once, so a reply is handled only
  // once.
  lookup_.reset();
}

void CountryJson::GetCountry(GetCountryCallback cb) {
  callback = std::move(cb);
  // Calls back immediately without waiting for the lookup; with no country name held yet, the
  // callback receives -1.
  if (callback) callback(CountryIndex(countryDetails, *countryList_));
}

}  // namespace pool
