/*
 * Moves the bar over time: a show or hide call only records where a slide starts and ends, and the
 * frame update then moves y and counts down the timed hide.
 */
#include "match/bottom_message_bar.h"

#include <algorithm>

#include "engine/tween/ease.h"

namespace pool {

void HandleBottomMessage::SlideTo(float to) {
  from_ = y;
  target_ = to;
  slideTime_ = 0;
}

void HandleBottomMessage::ShowMessagePopup(bool isShouldHide) {
  SlideTo(kShownY);
  if (isShouldHide && hideIn_ < 0) hideIn_ = kHideAfterSeconds;
}

void HandleBottomMessage::HideMessagePopup() {
  hideIn_ = -1;
  SlideTo(kHiddenY);
}

void HandleBottomMessage::HidePopup() {
  if (hideIn_ < 0) hideIn_ = kHideAfterSeconds;
}

void HandleBottomMessage::Update(float dt) {
  if (hideIn_ >= 0) {
    hideIn_ -= dt;
    if (hideIn_ <= 1e-6f) HideMessagePopup();
  }
  if (slideTime_ < kSlideSeconds) {
    slideTime_ = std::min(kSlideSeconds, slideTime_ + dt);
    // Halfway through a show from -200 to 0 the cubic gives 0.125, so y is -175.
    y = from_ + (target_ - from_) * tween::Evaluate(tween::Ease::InCubic, slideTime_ / kSlideSeconds);
  }
}

}  // namespace pool
