/*
 * Connects the two offer-wall buttons to the offer-wall service and acts as the service's
 * listener. A click goes through Open, which requests content; the wall itself appears later, when
 * OnRequestSucceeded finds that content available. Activation registers the listener and
 * deactivation takes it away, while the button callbacks stay attached until removal. The
 * remaining callbacks write to the log, and purchase and reward requests are also reported as
 * completed.
 */
#include "app/offer_wall_handler.h"

#include "app/analytics_events.h"
#include "app/default_value_for_game.h"
#include "core/log.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "server/global_info.h"
#include "services/ad_services.h"

namespace pool {

// Looked up on each use and null when there is no service, so every caller checks the result. The
// pointer is borrowed; AdServices keeps ownership.
OfferWallPort* OfferWallHandler::Service() const { return engine().Context<AdServices>().offerWall.get(); }

void OfferWallHandler::OnActivate() {
  mOfferWallNameCoins = std::string(DefaultValueForGame::offerwall_Android_Coin);
  mOfferWallNameCash = std::string(DefaultValueForGame::offerwall_Android_Cash);
  OfferWallPort* s = Service();
  // Repeated on each activation because OnDeactivate clears the listener.
  if (s != nullptr) s->SetListener(this);
  // The buttons answer only while the component is live.
  if (!wired_) {
    // Deactivation leaves the button listeners in place, so without this flag a second activation
    // would add them again and one click would open the wall twice.
    wired_ = true;
    if (mOfferWallCoinsButton != nullptr)
      mOfferWallCoinsButton->onClick.Listen([this] {
        if (isLive()) OnShowOfferWallCoinButtonClicked();
      });
    if (mOfferWallCashButton != nullptr)
      mOfferWallCashButton->onClick.Listen([this] {
        if (isLive()) OnShowOfferWallCashButtonClicked();
      });
  }
  // Comes after the wiring, so the buttons respond even without a service; Open then still reports
  // the click to analytics.
  if (s == nullptr) return;
  // A placement that could not be made leaves its flag false and is tried again on the next
  // activation.
  if (!offerwallPlacementCoins) offerwallPlacementCoins = s->CreatePlacement(mOfferWallNameCoins);
  if (!offerwallPlacementCash) offerwallPlacementCash = s->CreatePlacement(mOfferWallNameCash);
}

void OfferWallHandler::OnDeactivate() {
  engine().log().Debug("offer wall: removing the listeners");
  if (OfferWallPort* s = Service()) s->SetListener(nullptr);
}

// The button callbacks capture this component, so they must go before it does. The call clears the
// button's whole listener list, not just the one added here.
void OfferWallHandler::OnRemove() {
  if (mOfferWallCoinsButton != nullptr) mOfferWallCoinsButton->onClick.RemoveAllListeners();
  if (mOfferWallCashButton != nullptr) mOfferWallCashButton->onClick.RemoveAllListeners();
}

// Sets the user id before requesting, so the request is made for the current profile. Without a
// service or a placement nothing is requested, yet the click event is sent as long as analytics
// exists.
void OfferWallHandler::Open(bool cash) {
  OfferWallPort* s = Service();
  if (s != nullptr) {
    s->SetUserId(std::to_string(engine().Context<GlobalInfo>().myProfile.user_id));
    if (cash ? offerwallPlacementCash : offerwallPlacementCoins)
      s->RequestContent(cash ? mOfferWallNameCash : mOfferWallNameCoins);
  }
  if (PromoStandardEvents* a = PromoStandardEvents::pInstance(engine()))
    a->SendCustomEvent(cash ? "CashOfferWallButtonClicked" : "CoinOfferWallButtonClicked");
}

void OfferWallHandler::OnShowOfferWallCoinButtonClicked() { Open(false); }
void OfferWallHandler::OnShowOfferWallCashButtonClicked() { Open(true); }

void OfferWallHandler::OnRequestSucceeded(const std::string& placement) {
  engine().log().Debug("offer wall: request succeeded for " + placement);
  OfferWallPort* s = Service();
  // A successful request can still come back without content; in that case nothing is shown.
  if (s == nullptr || !s->IsContentAvailable(placement)) return;
  // Only the two placements owned here are shown; success for another name is ignored.
  if (placement == mOfferWallNameCoins || placement == mOfferWallNameCash) s->ShowContent(placement);
}

void OfferWallHandler::OnRequestFailed(const std::string& placement, const std::string& error) {
  engine().log().Debug("offer wall: request failed for " + placement + ": " + error);
}

void OfferWallHandler::OnContentReady(const std::string& placement) {
  OfferWallPort* s = Service();
  engine().log().Debug("offer wall: content ready for " + placement +
                       (s != nullptr && s->IsContentAvailable(placement) ? " (available)" : ""));
}

void OfferWallHandler::OnContentShown(const std::string& placement) {
  engine().log().Debug("offer wall: content shown for " + placement);
}

void OfferWallHandler::OnContentDismissed(const std::string& placement) {
  engine().log().Debug("offer wall: content dismissed for " + placement);
}

void OfferWallHandler::OnClicked(const std::string& placement) {
  engine().log().Debug("offer wall: clicked " + placement);
}

void OfferWallHandler::OnPurchaseRequest(const std::string& placement, OfferWallActionRequest request,
                                         const std::string& productId) {
  engine().log().Debug("offer wall: purchase request " + productId + " from " + placement);
  if (OfferWallPort* s = Service()) s->CompleteActionRequest(request);
}

void OfferWallHandler::OnRewardRequest(const std::string& placement, OfferWallActionRequest request,
                                       const std::string& itemId, int32_t quantity) {
  // The service credits completed offers on the game server; nothing is granted here.
  engine().log().Debug("offer wall: reward request " + std::to_string(quantity) + " " + itemId + " from " +
                       placement);
  if (OfferWallPort* s = Service()) s->CompleteActionRequest(request);
}

}  // namespace pool
