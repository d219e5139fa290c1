#pragma once
// Reply filling of the profile record: the members a server reply may carry
// under their own names (friends in the login reply, a search result).

#include "server/json_analysis.h"
#include "server/profile.h"

namespace pool {

void BindJson(Profile& profile, JsonFields& f);
/// The table look has plain fields only: a reply cannot fill them.
inline void BindJson(Profile::TableInfo&, JsonFields&) {}

}  // namespace pool
