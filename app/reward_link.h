#pragma once
// The rewards' ports wired to the lobby, the game server's hub and spin post,
// the sound hub and the OK dialog.

namespace pool {

class Engine;

/// Points the rewards' ports at this device. Run when the lobby scene is built.
void WireRewardPorts(Engine& engine);

}  // namespace pool
