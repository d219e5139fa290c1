#pragma once
// The shop's own forms of two requests whose senders change local state
// before the server answers: a refused or undelivered request puts that state
// back, so the device never shows what the server does not hold.

#include <cstdint>
#include <functional>
#include <string>

#include "server/shop_requests.h"

namespace pool {

/// One boost bought on the Powers tab. The count was raised when the button
/// was pressed; a failed request lowers it again.
class BoostPurchase : public ShopNet::SetBoosts {
 public:
  BoostPurchase(RequestContext& ctx, int32_t boostId);
  void Failure() override;

 private:
  RequestContext& ctx_;
  int32_t boostId_;
};

/// A built-in avatar worn from the Avatars tab. The profile took the new
/// avatar at once; a failed request gives back the one worn before, unless
/// another avatar was worn meanwhile.
class AvatarWear : public ShopNet::SetAvatar {
 public:
  AvatarWear(RequestContext& ctx, std::weak_ptr<ShopNet::AvatarTabView> tab, std::string avatar, int32_t newId,
             int32_t oldId, std::string previousAvatar, std::string previousType, std::function<void()> changed);
  void Failure() override;

 private:
  RequestContext& ctx_;
  std::string avatar_, previousAvatar_, previousType_;
  std::function<void()> changed_;
};

}  // namespace pool
