#include "services/ad_services.h"

#include "engine/engine.h"
#include "services/ad_overlay.h"
#include "services/device_clock.h"

namespace pool {

AdServices& StartAdServices(Engine& engine, AdServiceOptions options) {
  engine.Context<DeviceClock>();  // made first, so it outlives the stand-in that reads it
  AdServices& s = engine.Context<AdServices>();
  if (!s.ads) {
    auto ads = std::make_unique<LocalAds>(std::move(options.ads), engine.log());
    // Taken before the move below, which leaves `ads` null.
    s.localAds = ads.get();
    s.ads = std::move(ads);
  }
  if (!s.notifications) {
    auto n = std::make_unique<LocalNotifications>(options.notificationsFile, engine.Context<DeviceClock>(), engine.log());
    s.localNotifications = n.get();
    s.notifications = std::move(n);
  }
  if (!s.offerWall) {
    auto w = std::make_unique<LocalOfferWall>(std::move(options.offerWall), engine.log());
    s.localOfferWall = w.get();
    s.offerWall = std::move(w);
  }
  // Made on every call, unlike the ports, so a second call would pump them twice a frame.
  SceneObject& pump = engine.CreateObject("AdServicesPump");
  pump.Add<AdServicesPump>();
  engine.KeepAcrossScenes(pump);
  AdOverlay::Build(engine);
  return s;
}

void AdServicesPump::OnFrame() {
  AdServices& s = engine().Context<AdServices>();
  const double dt = engine().clock().deltaTime();
  if (s.ads) s.ads->Pump(dt);
  if (s.offerWall) s.offerWall->Pump(dt);
  if (s.notifications) s.notifications->Pump();
}

void AdServicesPump::OnAppPause(bool paused) {
  AdServices& s = engine().Context<AdServices>();
  if (s.notifications) s.notifications->AppPaused(paused);
}

}  // namespace pool
