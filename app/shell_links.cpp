#include "app/shell_links.h"

#include <memory>

#include "server/net_base.h"
#include "server/user_requests.h"

namespace pool {

void ShellLinks::ConnectHub(Net& net) {
  Net* hub = &net;
  getOnlineStatus = [hub](const std::string& username, const std::string& appguid,
                          std::function<void(int32_t)> onReply) {
    hub->SendMsg(std::make_unique<UserManager::GetOnlineStatus>(
        [onReply = std::move(onReply)](UserManager::GetOnlineStatus& reply) { onReply(reply.status); }, username,
        appguid));
  };
  usernameLogin = [hub] { return hub->usernameLogin; };
}

}  // namespace pool
