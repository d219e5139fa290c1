/*
 * Turns the POOL_ macros of the compile into one BuildSettings value, made on the first call of
 * Current and handed out by reference from then on.
 */
#include "app/build_settings.h"

#include <sstream>

namespace pool {

namespace {

// "|"-separated, as the build passes the list.
std::vector<std::string> SplitList(const std::string& list) {
  std::vector<std::string> out;
  std::stringstream in(list);
  std::string item;
  // Empty pieces are dropped, so "A||B|" gives just A and B.
  while (std::getline(in, item, '|'))
    if (!item.empty()) out.push_back(item);
  return out;
}

BuildSettings Make() {
  BuildSettings s;
  s.appVersion = POOL_APP_VERSION;
  s.appId = POOL_APP_ID;
  s.helpPage = POOL_HELP_URL;
  s.privacyPolicyPage = POOL_PRIVACY_URL;
  s.termsPage = POOL_TERMS_URL;
  s.creditNames = SplitList(POOL_CREDIT_NAMES);
  s.wheelFolder = POOL_WHEEL_DIR;
  s.atlasFolder = POOL_ATLAS_DIR;
  return s;
}

}  // namespace

const BuildSettings& BuildSettings::Current() {
  static const BuildSettings settings = Make();  // constant for the run
  return settings;
}

}  // namespace pool
