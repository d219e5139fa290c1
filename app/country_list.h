#pragma once
// The built-in country names the game state lists at boot: index 0
// "Afghanistan" ... 236 "Zimbabwe", 237 "Unknown".

#include <string>
#include <vector>

namespace pool {

class GlobalInfo;

const std::vector<std::string>& BuiltInCountryNames();
/// Fills GlobalInfo.country_List with the built-in names.
void LoadCountryList(GlobalInfo& info);

}  // namespace pool
