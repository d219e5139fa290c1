#pragma once
// The device's Facebook and Google Play Games clients: the local stand-ins of
// the sign-in ports, with the start-up the boot scene gives them (the Facebook
// SDK's initialisation and app-activation event, the Play Games platform's
// activation). Reached as engine.Context<SocialClients>(); their callbacks
// arrive from Update, which the kept pump object calls once a frame.

#include <functional>

#include "engine/component.h"
#include "server/signin_ports.h"

namespace pool {

class Engine;

struct SocialClients {
  LocalFacebook facebook;
  LocalPlayGames playGames;

  /// The Facebook SDK has finished initialising (it fails while offline).
  bool facebookInitialized = false;
  /// App-activation events sent to Facebook.
  int activationEvents = 0;
  /// The Play Games platform is activated with its default configuration.
  bool playGamesActivated = false;

  /// Starts the Facebook SDK; `onInitComplete` follows from a later Update.
  void InitFacebook(std::function<void()> onInitComplete);
  /// Sends the app-activation event (only an initialised SDK sends it).
  void ActivateApp();
  /// Activates Play Games with its default configuration; `debugLog` turns on its log.
  void ActivatePlayGames(bool debugLog);
  /// Delivers the callbacks that are due.
  void Update();

 private:
  LaterQueue later_;
};

/// Calls SocialClients::Update once a frame; kept across scenes.
class SocialClientsPump : public Component {
 protected:
  void OnFrame() override;
};

/// Makes the kept pump object (once).
void StartSocialClients(Engine& engine);

}  // namespace pool
