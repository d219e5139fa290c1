#pragma once
// The end of a logged-in session on the client side of the game server.

namespace pool {

class GlobalInfo;
class Net;

/// At logout: the presence heartbeat stops and the user id is 0 again, so no
/// request after the logout goes out in the previous account's name.
void EndSession(Net& net, GlobalInfo& info);

}  // namespace pool
