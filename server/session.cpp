/*
 * Ends a session by stopping the online status before clearing the user id.
 */
#include "server/session.h"

#include "server/global_info.h"
#include "server/net_base.h"

namespace pool {

void EndSession(Net& net, GlobalInfo& info) {
  net.StopOnlineStatus();
  info.myProfile.user_id = 0;
}

}  // namespace pool
