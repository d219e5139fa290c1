#pragma once
// The rewards' ports wired to the lobby, the game server's hub and spin post,
// the sound hub and the OK dialog.

#include <string>
#include <vector>

namespace pool {

class Engine;

/// Points the rewards' ports at this device. Run when the lobby scene is built.
void WireRewardPorts(Engine& engine);
/// The Play Games achievement ids of the 16 trophies, trophy 1 first.
std::vector<std::string> PlayGamesTrophyAchievements();

}  // namespace pool
