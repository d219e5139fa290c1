#pragma once
// The bottom message bar (HandleBottomMessage): it slides up to show a text
// and down again, each slide 0.5 s on an ease-in cubic; a text shown with
// hiding slides out 4 s later. A second text within those 4 s keeps the first
// one's timer, so it goes out with it.

#include <string>

namespace pool {

class HandleBottomMessage {
 public:
  /// The bar's local y when shown and when hidden.
  static constexpr float kShownY = 0, kHiddenY = -200;
  static constexpr float kSlideSeconds = 0.5f;
  static constexpr float kHideAfterSeconds = 4.0f;

  /// Slides the bar in; with `isShouldHide` it slides out 4 s later.
  void ShowMessagePopup(bool isShouldHide);
  /// Slides the bar out now.
  void HideMessagePopup();
  /// Slides the bar out after 4 s.
  void HidePopup();
  /// Advances the slides and the timer by the frame time.
  void Update(float dt);

  /// The bar is in or sliding in.
  bool shown() const { return target_ == kShownY; }

  std::string mPopupText;
  float y = kHiddenY;  ///< the bar's local y now (mPopup)

 private:
  void SlideTo(float to);
  float from_ = kHiddenY, target_ = kHiddenY, slideTime_ = kSlideSeconds;
  float hideIn_ = -1;  // seconds until the timed slide-out; < 0 none
};

}  // namespace pool
