#pragma once
// The player's country, found once per run by asking a geo-IP lookup service
// for the device's public address, and turned into an index of the built-in
// country list on request.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/http.h"

namespace pool {

class Log;

class CountryJson {
 public:
  /// The lookup service's JSON object, read by key; missing keys keep their defaults.
  struct CountryDetails {
    std::string ip, country_code, country_name, region_code, region_name, city, zip_code, time_zone;
    double latitude = 0, longitude = 0;
    int32_t metro_code = 0;

    /// Reads a reply body; a body that is not a JSON object gives the defaults.
    static CountryDetails FromJson(std::string_view body, Log& log);
  };

  /// Takes the country index: -1 when the country is unknown.
  using GetCountryCallback = std::function<void(int32_t)>;

  /// The lookup's path on the service.
  static constexpr std::string_view kLookupPath = "/json/";

  /// `countryList` is the game state's country list; it outlives this component.
  explicit CountryJson(const std::vector<std::string>& countryList) : countryList_(&countryList) {}

  int32_t setType = 0;         ///< nothing reads it
  GetCountryCallback callback;  ///< the last callback given to GetCountry
  std::string country_name;    ///< nothing reads it
  CountryDetails countryDetails;

  /// Stores the callback and calls it at once, before returning, with the
  /// country index of the lookup's answer (-1 when there is none yet).
  void GetCountry(GetCountryCallback cb);

  /// Starts the lookup, once per run: a GET of `serviceBase` + "/json/".
  /// `serviceBase` is a setting; an empty one means no lookup.
  void Start(net::HttpTransport& transport, const std::string& serviceBase, Log& log, double timeoutSeconds = 10.0);
  /// Once a frame: takes the answer when the transfer has ended. No retry.
  void Update(Log& log);
  /// True once the transfer has ended (or was never started).
  bool done() const { return !lookup_; }

  /// The index of the first name equal to `name` (exact); 1, the list's second
  /// name, when none is.
  static int32_t findCountryInList(const std::vector<std::string>& countryList, std::string_view name);
  /// -1 for an empty country name, else findCountryInList.
  static int32_t CountryIndex(const CountryDetails& details, const std::vector<std::string>& countryList);

 private:
  const std::vector<std::string>* countryList_;
  std::shared_ptr<const net::HttpTransfer> lookup_;
  bool started_ = false;
};

/// A record nothing uses.
struct CountryName {
  std::string country_name;
};

}  // namespace pool
