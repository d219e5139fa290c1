/*
 * Facebook start-up is queued in later_ and completes in a later Update, which a pump object kept
 * across scenes runs on each frame. Activation events are counted only once that start-up has
 * succeeded.
 */
#include "app/social_clients.h"

#include "engine/engine.h"

namespace pool {

void SocialClients::InitFacebook(std::function<void()> onInitComplete) {
  later_.Post([this, onInitComplete = std::move(onInitComplete)] {
    // The SDK reaches its servers while it starts: offline it stays uninitialised.
    facebookInitialized = !facebook.offline;
    if (onInitComplete) onInitComplete();
  });
}

void SocialClients::ActivateApp() {
  if (facebookInitialized) ++activationEvents;
}

void SocialClients::ActivatePlayGames(bool debugLog) {
  playGames.SetDebugLog(debugLog);
  playGamesActivated = true;
}

void SocialClients::Update() {
  later_.Update();
  facebook.Update();
  playGames.Update();
}

void SocialClientsPump::OnFrame() { engine().Context<SocialClients>().Update(); }

void StartSocialClients(Engine& engine) {
  // The search covers inactive objects too, so a second call never adds another pump that would
  // run Update twice a frame.
  if (engine.FindComponent<SocialClientsPump>(true) != nullptr) return;
  SceneObject& pump = engine.CreateObject("SocialClients");
  pump.Add<SocialClientsPump>();
  engine.KeepAcrossScenes(pump);
}

}  // namespace pool
