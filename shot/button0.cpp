/*
 * Turns pointer samples into the grab, drag and release of one handle. Update checks the turn and
 * the panel first, then handles press, release and drag in that order, so a press frame that grabs
 * already reports a drag and a release frame does not. What is held lives in isSelected and in the
 * pointer shared between handles.
 */
#include "shot/button0.h"

#include <cmath>

namespace pool {

namespace {

// Pointer positions are measured on the handle's own plane.
Vec3 OnPlane(Vec3 p, float y) { return Vec3(p.x, y, p.z); }

void Raise(std::vector<Button0::ButtonDelegate>& list, Button0& self) {
  // A copy: a handler may subscribe or unsubscribe while it runs.
  auto handlers = list;
  for (auto& f : handlers) f(self);
}

}  // namespace

void Button0::Update(const Host& host, Vec3 pointerWorld, bool pressed, bool released) {
  const bool cueBall = ballindex == 0;
  if (!(host.localToMove && inGameBall)) {
    if (released) Raise(OnButtonUp, *this);
    return;
  }
  // This return comes before the release branch, so a release here raises nothing and leaves
  // isSelected as it was.
  if (host.panelOpen || (cueBall && !host.moveAvailable)) return;
  const Vec3 p = OnPlane(pointerWorld, position.y);
  if (pressed) {
    // Stored before the drag step below, so the grabbing frame has zero movement instead of a jump
    // from the old place.
    mouseWorldOldPosition = p;
    if (Length(p - position) <= radius * radiusMultiplayer) {
      isSelected = true;
      if (host.canUpdate) *host.canUpdate = false;
      if (cueBall) {
        if (host.SetCursorVisible) host.SetCursorVisible(false);
        if (host.ShowHand) host.ShowHand();
        if (host.whiteballmoving) *host.whiteballmoving = true;
      }
      if (currentButton) *currentButton = this;
      Raise(OnButtonDown, *this);
    }
  }
  if (released) {
    if (isSelected && host.canUpdate) *host.canUpdate = true;
    isSelected = false;
    if (cueBall) {
      if (host.SetCursorVisible) host.SetCursorVisible(true);
      if (host.HideHand) host.HideHand();
    }
    if (currentButton) *currentButton = nullptr;
    Raise(OnButtonUp, *this);
  }
  if (isSelected) {
    mouseWorldVelocity = p - mouseWorldOldPosition;
    mouseWorldOldPosition = p;
    Vec3 local = p - position;
    const float len = Length(local);
    // Only the offset is clamped; the velocity keeps the full movement. With radius 0.5, an offset
    // of 2.5 is scaled by 0.2.
    if (len > radius && len > 0) local = local * (radius / len);
    locelPosition = local;
    if (!OnButton.empty() && host.localToMove) {
      if (host.controllerRenderer) *host.controllerRenderer = false;
      Raise(OnButton, *this);
    }
  }
}

}  // namespace pool
