#pragma once
// The shop's ports wired to the lobby and the game server's hub.

namespace pool {

class Engine;

/// Points the shop's ports at this lobby, the device's request hub and its
/// sound hub. Run when the lobby scene is built.
void WireShopPorts(Engine& engine);

}  // namespace pool
