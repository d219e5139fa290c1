/*
 * Fills the shop's ports, a set of callbacks, with calls to the account services, the lobby
 * controller, audio, purchasing and analytics. Each callback keeps only the engine pointer and
 * looks its target up when called. A missing target makes the call do nothing or return an empty,
 * false or null answer, so the shop needs no checks of its own for that.
 */
#include "app/shop_link.h"

#include "app/account_services.h"
#include "app/analytics_events.h"
#include "app/audio_souces_manager.h"
#include "app/main_menu_manager.h"
#include "app/purchaser.h"
#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "shop/shop_ports.h"

namespace pool {

// The engine must outlive the ports, as the callbacks hold it by plain pointer. Calling this again
// simply replaces them.
void WireShopPorts(Engine& engine) {
  ShopPorts& p = engine.Context<ShopPorts>();
  Engine* e = &engine;
  p.send = [e](std::unique_ptr<NetDataAnalysisBase> request) {
    // Without services the request is destroyed unsent, and none of its reply handling runs.
    if (AccountServices* s = e->Context<AccountHub>().services.get()) {
      s->net().SendMsg(std::move(request));
    } else {
      e->log().Warning("shop: no game server; the request is dropped");
    }
  };
  p.context = [e]() -> RequestContext* {
    AccountServices* s = e->Context<AccountHub>().services.get();
    return s ? &s->context() : nullptr;
  };
  // The lobby lives as long as its scene, and the shop with it; the ports
  // look the controller up so that none outlives the other.
  p.openNotEnough = [e](PRICE_TYPE type) {
    // CASH maps to noCash; every other price type counts as a coin shortage.
    if (MainMenuManager* m = MainMenuManager::Instance(*e))
      m->OpenNotEnoughtPanel(type == PRICE_TYPE::CASH ? NotEnoughType::noCash : NotEnoughType::noCoin);
  };
  p.click = [e] {
    if (AudioSoucesManager* a = AudioSoucesManager::Instance(*e)) a->PlayButtonClickAudio();
  };
  p.onlyOneShop = [e] {
    MainMenuManager* m = MainMenuManager::Instance(*e);
    return m != nullptr && m->OnlyOneShop;
  };
  p.showLobbyBackButton = [e](bool on) {
    MainMenuManager* m = MainMenuManager::Instance(*e);
    if (m != nullptr && m->shopBackButton != nullptr) m->shopBackButton->SetActive(on);
  };
  p.menuCanvasCameraSpace = [e](bool camera) {
    MainMenuManager* m = MainMenuManager::Instance(*e);
    if (m != nullptr && m->menuCanvas != nullptr)
      m->menuCanvas->renderMode = camera ? Canvas::RenderMode::ScreenSpaceCamera : Canvas::RenderMode::ScreenSpaceOverlay;
  };
  p.buyCoins = [e](int index) {
    if (Purchaser* purchaser = Purchaser::instance(*e)) purchaser->BuyCoinsConsumable(index);
  };
  p.buyCash = [e](int index) {
    if (Purchaser* purchaser = Purchaser::instance(*e)) purchaser->BuyCashConsumable(index);
  };
  // Returns the local price of the first entry with this id, or an empty string when there is no
  // purchaser or no match.
  p.price = [e](const std::string& id) -> std::string {
    Purchaser* purchaser = Purchaser::instance(*e);
    if (purchaser == nullptr) return "";
    for (const PriceClass& c : purchaser->priceClasses)
      if (c.idName == id) return c.localPrice;
    return "";
  };
  p.tabOpened = [e] {
    if (PromoStandardEvents* a = PromoStandardEvents::pInstance(*e)) a->OnShowOpen();
  };
  // A cue paid in cash is reported in the premium currency, not as coins.
  p.cueBought = [e](const TableItem& cue, int32_t cueId) {
    if (PromoStandardEvents* a = PromoStandardEvents::pInstance(*e))
      a->AcquireItem(cue.price_type == PRICE_TYPE::CASH ? ItemCurrency::Premium : ItemCurrency::Soft, "Cue", cue.price,
                     std::to_string(cueId));
  };
  // Entering the 3D view hides the shop popup and the logged-in view and puts the menu canvas in
  // overlay mode. Leaving shows both again but does not touch the canvas mode, which
  // menuCanvasCameraSpace can set.
  p.show3dView = [e](bool in) {
    MainMenuManager* m = MainMenuManager::Instance(*e);
    if (m == nullptr) return;
    if (m->shopPopUp != nullptr) m->shopPopUp->SetActive(!in);
    if (m->MMLoggedIN_ != nullptr) m->MMLoggedIN_->SetActive(!in);
    if (m->menuCanvas != nullptr && in) m->menuCanvas->renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
  };
}

}  // namespace pool
