#pragma once
// The range of server ids from which computer opponents are drawn, by the
// player's level: a new player meets the weakest, a strong player the strongest.

#include <cstdint>

namespace pool {

class GlobalInfo;

/// Sets `info.aiMinId` and `info.aiMaxId` (bound excluded) from `info.myProfile.level`;
/// a level of 0 or less leaves them as they are.
void GetAiPlayerIdBasedOnLevel(GlobalInfo& info);

}  // namespace pool
