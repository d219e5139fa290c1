#pragma once
// The press-and-drag handle of a ball view (Button0): a finger within its
// radius grabs it, each frame's finger movement is reported while it is held,
// and the release lets go. The cue ball's handle moves the ball in hand; the
// spin ball's handle (ball index -1) moves the spin marker; the computer-level
// button presses with it. Plain logic: the owner feeds it the pointer's table
// point each frame and answers its questions through Host.

#include <functional>
#include <vector>

#include "core/math.h"

namespace pool {

class Button0 {
 public:
  using ButtonDelegate = std::function<void(Button0& btn)>;
  std::vector<ButtonDelegate> OnButtonDown, OnButton, OnButtonUp;

  /// What the handle asks of the cue controller.
  struct Host {
    bool localToMove = true;      ///< Player.IsPlayer
    bool panelOpen = false;       ///< the boost or spin panel is open (isOpened)
    bool moveAvailable = true;    ///< ball in hand allowed
    bool* canUpdate = nullptr;    ///< the controller's canUpdate
    bool* whiteballmoving = nullptr;
    std::function<void()> ShowHand;
    std::function<void()> HideHand;
    /// The system cursor: hidden while the cue ball is held.
    std::function<void(bool visible)> SetCursorVisible;
    /// The controller's own renderer, switched off on the first drag frame.
    bool* controllerRenderer = nullptr;
  };

  /// The handle being held, shared by every handle of the device; none when null.
  Button0** currentButton = nullptr;

  bool isSelected = false;
  float radius = 0.5f;              ///< grab and drag radius
  float radiusMultiplayer = 1;      ///< factor on the grab radius
  Vec3 mouseWorldVelocity;          ///< pointer movement this frame
  Vec3 locelPosition;               ///< pointer offset from the handle, clamped to radius
  Vec3 mouseWorldOldPosition;       ///< pointer position of the last frame
  int ballindex = 0;                ///< 0 the cue ball; -1 the spin ball
  bool inGameBall = true;
  Vec3 position;                    ///< the handle's centre (its ball's)

  /// One frame: the pointer's table point, pressed / released this frame.
  void Update(const Host& host, Vec3 pointerWorld, bool pressed, bool released);
};

}  // namespace pool
