#pragma once
// The shop's Avatars tab: 40 built-in avatars to buy and wear. Wearing shows
// at once in the profile; the shop's marks follow the reply, and a refused or
// undelivered wear puts the earlier avatar back.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/component.h"

namespace pool {

class Engine;
class GlobalInfo;
struct ShopPorts;

class AvatarTab : public Component {
 public:
  SceneObject* parentOfAvatars = nullptr;
  /// Card i shows avatar i.
  std::vector<SceneObject*> avatars;
  int32_t scroll = 0;

  /// Builds the 40 cards (avatar 40 is never offered).
  void ShowPage(int32_t page);
  /// (Re)builds the card of avatar `row` in its place; nothing for an avatar without a card.
  void ShowAvatar(int32_t row, bool update);
  void OnBuy(int32_t id);
  void OnUse(int32_t id);
  /// Marks an avatar owned without asking the server (no road of the lobby calls it).
  void OnUseFree(int32_t id);

  static AvatarTab* instance(Engine& engine);
  std::shared_ptr<class AvatarTabLink> link;

 protected:
  void OnCreate() override;
  void OnActivate() override;
  void OnRemove() override;

 private:
  ShopPorts& ports() const;
  GlobalInfo& info() const;
};

}  // namespace pool
