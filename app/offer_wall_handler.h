#pragma once
// The lobby's two offer walls, one paying coins and one cash: a button opens
// its wall through the offer-wall service when the service has content for
// it. The client grants nothing for completed offers (the service credits
// them); its purchase and reward requests are only marked completed.

#include <string>

#include "engine/component.h"
#include "services/offer_wall_port.h"

namespace pool {

class Button;

class OfferWallHandler : public Component, public OfferWallListener {
 public:
  /// The two placements are made once and kept while the component lives.
  bool offerwallPlacementCoins = false, offerwallPlacementCash = false;
  std::string mOfferWallNameCoins, mOfferWallNameCash;
  Button *mOfferWallCoinsButton = nullptr, *mOfferWallCashButton = nullptr;

  void OnShowOfferWallCoinButtonClicked();
  void OnShowOfferWallCashButtonClicked();

  void OnRequestSucceeded(const std::string& placement) override;
  void OnRequestFailed(const std::string& placement, const std::string& error) override;
  void OnContentReady(const std::string& placement) override;
  void OnContentShown(const std::string& placement) override;
  void OnContentDismissed(const std::string& placement) override;
  void OnClicked(const std::string& placement) override;
  void OnPurchaseRequest(const std::string& placement, OfferWallActionRequest request,
                         const std::string& productId) override;
  void OnRewardRequest(const std::string& placement, OfferWallActionRequest request, const std::string& itemId,
                       int32_t quantity) override;

 protected:
  void OnActivate() override;
  void OnDeactivate() override;
  void OnRemove() override;

 private:
  OfferWallPort* Service() const;
  void Open(bool cash);
  bool wired_ = false;
};

}  // namespace pool
