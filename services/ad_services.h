#pragma once
// The device's outside services of this folder: the ads service, the offer
// wall and the local notifications, with the stand-ins that serve where the
// platform has none, pumped once a frame by an object kept across scenes.
// Reached as engine.Context<AdServices>(); a port left empty is a service
// this device does not have.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/component.h"
#include "services/ad_port.h"
#include "services/local_ads.h"
#include "services/local_notifications.h"
#include "services/local_offer_wall.h"
#include "services/notification_port.h"
#include "services/offer_wall_port.h"

namespace pool {

class Engine;

struct AdServices {
  std::unique_ptr<AdsPort> ads;
  std::unique_ptr<NotificationPort> notifications;
  std::unique_ptr<OfferWallPort> offerWall;
  /// The stand-ins, when they are what serves (null otherwise).
  LocalAds* localAds = nullptr;
  LocalNotifications* localNotifications = nullptr;
  LocalOfferWall* localOfferWall = nullptr;
  /// The ads service's app id (a setting).
  std::string appId;
  /// The device reaches the internet. Default: yes.
  std::function<bool()> internetReachable;
  bool InternetReachable() const { return !internetReachable || internetReachable(); }
};

struct AdServiceOptions {
  LocalAds::Options ads;
  LocalOfferWall::Options offerWall;
  /// The stand-in's pending notifications file; empty keeps them in memory.
  std::filesystem::path notificationsFile;
};

/// Starts the stand-ins for the services the device lacks, the pump and the overlay.
AdServices& StartAdServices(Engine& engine, AdServiceOptions options);

/// Pumps the services once a frame, and tells them when the app goes to the
/// background and comes back.
class AdServicesPump : public Component {
 protected:
  void OnFrame() override;
  void OnAppPause(bool paused) override;
};

}  // namespace pool
