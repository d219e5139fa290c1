/*
 * Two requests that carry what they need to undo a change already made: each keeps the context and
 * the old or changed value, and Failure edits the live data through that context.
 */
#include "shop/shop_requests_local.h"

#include "core/log.h"
#include "server/global_info.h"

namespace pool {

BoostPurchase::BoostPurchase(RequestContext& ctx, int32_t boostId)
    : ShopNet::SetBoosts(ctx, boostId, 1), ctx_(ctx), boostId_(boostId) {}

// An id outside the list changes nothing, and a count of 0 stays 0.
void BoostPurchase::Failure() {
  if (boostId_ < 0 || static_cast<size_t>(boostId_) >= ctx_.info.boosts.size()) return;
  int32_t& count = ctx_.info.boosts[static_cast<size_t>(boostId_)];
  if (count > 0) --count;
  ctx_.log.Warning("boost " + std::to_string(boostId_) + " was not bought; its count is " + std::to_string(count) +
                   " again");
}

// The base is initialised before the members, so it reads avatar before the move into avatar_
// empties it.
AvatarWear::AvatarWear(RequestContext& ctx, std::weak_ptr<ShopNet::AvatarTabView> tab, std::string avatar,
                       int32_t newId, int32_t oldId, std::string previousAvatar, std::string previousType,
                       std::function<void()> changed)
    : ShopNet::SetAvatar(ctx, std::move(tab), avatar, newId, oldId),
      ctx_(ctx),
      avatar_(std::move(avatar)),
      previousAvatar_(std::move(previousAvatar)),
      previousType_(std::move(previousType)),
      changed_(std::move(changed)) {}

// With 3 worn, then 12, a failure restores 3; if 5 followed, 5 stays.
void AvatarWear::Failure() {
  Profile& me = ctx_.info.myProfile;
  if (me.avatar != avatar_ || me.avatar_type != "i") return;  // worn over since: that one stands
  me.avatar = previousAvatar_;
  me.avatar_type = previousType_;
  ctx_.log.Warning("avatar " + avatar_ + " was not worn; back to the one before");
  if (changed_) changed_();
}

}  // namespace pool
