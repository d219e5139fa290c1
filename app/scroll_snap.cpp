/*
 * Slides the content's x offset towards a target panel. A drag moves the offset directly, its
 * release picks the target, and the frame update eases towards it whenever no drag is going on.
 */
#include "app/scroll_snap.h"

#include <algorithm>
#include <cmath>

namespace pool {

// The inner max keeps the upper bound at 0 when there are no panels, as std::clamp needs ordered
// bounds.
int ScrollSnap::Clamp(int page) const { return std::clamp(page, 0, std::max(panelCount, 1) - 1); }

void ScrollSnap::GoToScreen(int page) { target_ = Clamp(page); }

void ScrollSnap::JumpToScreen(int page) {
  target_ = Clamp(page);
  if (content != nullptr) content->rect().offset.x = OffsetOf(target_);
}

void ScrollSnap::OnActivate() { JumpToScreen(startingScreen); }

void ScrollSnap::OnDrag(const PointerEventData& e) {
  if (content == nullptr || !enabled()) return;
  float& x = content->rect().offset.x;
  if (!dragging_) {
    dragging_ = true;
    dragStartX_ = x;
  }
  // Past the first and the last panel the content follows no further.
  x = std::clamp(x + e.delta.x, OffsetOf(panelCount - 1), OffsetOf(0));
}

void ScrollSnap::OnEndDrag(const PointerEventData&) {
  if (content == nullptr) return;
  dragging_ = false;
  const float x = content->rect().offset.x;
  const float moved = x - dragStartX_;
  int page = static_cast<int>(std::lround(-x / panelSpacing));
  // A short flick still turns the page it was aimed at.
  const int from = static_cast<int>(std::lround(-dragStartX_ / panelSpacing));
  // With a spacing of 300, a drag of -80 from panel 0 rounds back to 0, but 80 passes the 75
  // needed, so panel 1 is chosen.
  if (page == from && std::fabs(moved) >= panelSpacing * 0.25f) page += moved < 0 ? 1 : -1;
  GoToScreen(page);
}

void ScrollSnap::OnFrame() {
  if (content == nullptr || dragging_) return;
  float& x = content->rect().offset.x;
  const float want = OffsetOf(target_);
  x += (want - x) * snapSpeed;
  // Easing by a share never quite arrives, so the last half unit is closed at once.
  if (std::fabs(want - x) < 0.5f) x = want;
}

}  // namespace pool
