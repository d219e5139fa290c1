#pragma once
// What the stand-ins put on the screen, over everything else: the full-screen
// ad that is playing (an interstitial with its close button, a rewarded video
// with its time left and, once it has paid, its reward), the offer wall with
// its offer and close buttons, and for a few seconds each reminder that comes
// due while the game runs. Built in code on a canvas kept across scenes; the
// window draws it like any other canvas and tests press it by name.

#include <cstddef>
#include <string>

#include "engine/component.h"

namespace pool {

class Button;
class Image;
class Text;

class AdOverlay : public Component {
 public:
  /// Seconds a delivered reminder stays on the screen.
  static constexpr float kToastSeconds = 4.0f;
  /// Drawn above every screen of the game.
  static constexpr int kDrawOrder = 100;

  /// Builds the overlay's objects on a new canvas kept across scenes.
  static AdOverlay& Build(Engine& engine);

  SceneObject *adPanel = nullptr, *offerWallPanel = nullptr, *toast = nullptr, *progressFill = nullptr;
  Text *adTitle = nullptr, *adProgress = nullptr, *wallTitle = nullptr, *toastTitle = nullptr, *toastBody = nullptr;

 protected:
  void OnFrameEnd() override;

 private:
  size_t deliveredSeen_ = 0;
  float toastLeft_ = 0;
};

}  // namespace pool
