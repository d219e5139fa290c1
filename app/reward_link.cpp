/*
 * Fills the RewardPorts context with small functions through which the rewards reach the server,
 * sound, store, menus and achievements. Most of them look up their target when called, so they
 * follow managers that appear or disappear with a scene. A missing target makes the call a no-op,
 * sometimes with a warning, or yields null or an empty string. The share address and the
 * achievement ids are the exception: they are plain values worked out once during wiring.
 */
#include "app/reward_link.h"

#include "app/account_services.h"
#include "app/analytics_events.h"
#include "app/purchaser.h"
#include "app/rewarded_videos.h"
#include "app/audio_souces_manager.h"
#include "app/game_manager.h"
#include "app/main_menu_manager.h"
#include "app/social_clients.h"
#include "engine/engine.h"
#include "engine/text/localization.h"
#include "engine/ui/canvas.h"
#include "server/global_info.h"
#include "shop/free_spin_handler.h"
#include "shop/prize_wheels.h"
#include "shop/reward_ports.h"

namespace pool {

// The functions keep the engine's address, so the engine must outlive any call through the ports.
// Running this again overwrites the earlier functions.
void WireRewardPorts(Engine& engine) {
  RewardPorts& p = engine.Context<RewardPorts>();
  Engine* e = &engine;
  // Fetched again on each call instead of being captured, so a port does not hold on to services
  // that were since replaced or removed. The result can be null.
  auto services = [e] { return e->Context<AccountHub>().services.get(); };
  // The port takes ownership of the request. Without a server it is destroyed on return, neither
  // queued nor sent later.
  p.send = [e, services](std::unique_ptr<NetDataAnalysisBase> request) {
    if (AccountServices* s = services()) {
      s->net().SendMsg(std::move(request));
    } else {
      e->log().Warning("rewards: no game server; the request is dropped");
    }
  };
  // The pointer refers into the account services and is null without them, so a caller should ask
  // again instead of keeping it.
  p.context = [services]() -> RequestContext* {
    AccountServices* s = services();
    return s ? &s->context() : nullptr;
  };
  p.SetSpin = [e, services] {
    if (AccountServices* s = services()) {
      s->UploadSpins(e->Context<GlobalInfo>().myProfile);
    } else {
      e->log().Warning("rewards: no game server; the wheel flags stay on this device");
    }
  };
  auto audio = [e] { return AudioSoucesManager::Instance(*e); };
  p.click = [audio] {
    if (AudioSoucesManager* a = audio()) a->PlayButtonClickAudio();
  };
  p.pageFlip = [audio] {
    if (AudioSoucesManager* a = audio()) a->PlayWheelFlipSpind();
  };
  p.coinCollect = [audio] {
    if (AudioSoucesManager* a = audio()) a->Play(a->CoinCollectSound);
  };
  p.wheelSpin = [audio](bool on) {
    if (AudioSoucesManager* a = audio()) {
      if (on) a->PlayWheelSpinAudio();
      else a->StopWheelSpinAudio();
    }
  };
  p.message = [e](const std::string& text) {
    if (GameManager* m = GameManager::instance(*e)) m->PopupMessage(text);
  };
  p.loggedIn = [e] { return GameManager::statics(*e).loggedIn; };
  p.levelUp = [e](int32_t level) {
    if (PromoStandardEvents* a = PromoStandardEvents::pInstance(*e)) a->LevelUP(level);
  };
  p.openWheel = [e](int32_t page) {
    MainMenuManager* m = MainMenuManager::Instance(*e);
    if (m == nullptr) return;
    // The page is set before the wheel opens, so the opening code already finds it.
    if (m->spinWheelManager != nullptr) m->spinWheelManager->index = page;
    m->OpenFortuneWheel();
  };
  // The paid wheels' spins come from the store; the purchase grants the flag.
  p.buyProduct = [e](const std::string& productId) {
    Purchaser* store = Purchaser::instance(*e);
    if (store == nullptr) {
      e->log().Warning("rewards: no store; " + productId + " is not bought");
      return;
    }
    store->BuyProduct(productId);
    // Reached only when a store exists, so a purchase that could not begin is not reported as
    // started.
    if (KochavaEventSender* k = KochavaEventSender::instance(*e)) k->SendPurchaseStartedEvent(productId);
  };
  p.localizedPrice = [e](const std::string& productId) {
    Purchaser* store = Purchaser::instance(*e);
    return store != nullptr ? store->GetPrice(productId) : std::string();
  };
  p.moneyText = [](int32_t v) { return MainMenuManager::normalizeMoney(std::to_string(v)); };
  p.language = [e] { return text::CurrentLanguage(e->prefs()); };
  p.freeSpinCheck = [e] {
    if (PopUpHandler* h = PopUpHandler::instance(*e)) h->GetData();
  };
  // Shared by the coin and cash effects, which both switch the camera before turning their
  // particles on.
  auto coinCamera = [e] {
    if (MainMenuManager* m = MainMenuManager::Instance(*e)) m->ChangeCameraForCoinEffect();
  };
  p.coinEffect = [e, coinCamera] {
    coinCamera();
    if (MainMenuManager* m = MainMenuManager::Instance(*e); m != nullptr && m->particleEffect != nullptr)
      m->particleEffect->SetActive(true);
  };
  p.cashEffect = [e, coinCamera] {
    coinCamera();
    if (MainMenuManager* m = MainMenuManager::Instance(*e); m != nullptr && m->cashEffect != nullptr)
      m->cashEffect->SetActive(true);
  };
  p.menuCanvasCameraSpace = [e](bool camera) {
    MainMenuManager* m = MainMenuManager::Instance(*e);
    if (m != nullptr && m->menuCanvas != nullptr)
      m->menuCanvas->renderMode = camera ? Canvas::RenderMode::ScreenSpaceCamera : Canvas::RenderMode::ScreenSpaceOverlay;
  };
  // The cash video's own reward restarts the gift and sends the cash; the gift's callback is not needed.
  p.showCashVideo = [e](std::function<void()>) {
    if (CashAdSccript* video = CashAdSccript::instance(*e)) {
      video->OnButtonClickedShowCashAds();
    } else {
      e->log().Warning("rewards: no cash video in this scene");
    }
  };
  // Read once, now. If the services do not exist yet, the base address keeps its previous value
  // until the ports are wired again.
  if (AccountServices* s = services()) p.shareAssetsBaseUrl = s->settings().root() + "Corvello/assets/share/";
  // Trophies unlock their Play Games achievements through the device's client.
  p.playGamesSignedIn = [e] { return e->Context<SocialClients>().playGames.IsAuthenticated(); };
  p.reportAchievement = [e](const std::string& id, double progress) {
    e->Context<SocialClients>().playGames.ReportProgress(id, progress);
  };
  p.googleAchievments = PlayGamesTrophyAchievements();
}

std::vector<std::string> PlayGamesTrophyAchievements() {
  // The game's Play Games account: one 18-character id per trophy, trophy 1 first.
  std::vector<std::string> ids;
  // The number is padded to four digits behind a 14-character prefix, which gives the 18
  // characters: trophy 3 ends in 0003 and trophy 16 in 0016. Trophy n sits at index n - 1, so the
  // order must not change.
  for (int id = 1; id <= 16; ++id) {
    std::string n = std::to_string(id);
    ids.push_back("CorvelloTrophy" + std::string(4 - n.size(), '0') + n);
  }
  return ids;
}

}  // namespace pool
