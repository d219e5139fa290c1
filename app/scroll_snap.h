#pragma once
// A carousel of equal panels laid out side by side in its content: a drag
// moves them, the release snaps to the nearest panel (a flick of a quarter
// panel or more goes on to the next one), and the arrow buttons step one
// panel. Panels count from 0. The view clips the panels to itself, as a
// scroll view does.

#include "engine/ui/widgets.h"

namespace pool {

class ScrollSnap : public ScrollView {
 public:
  /// Number of panels in `content`.
  int panelCount = 1;
  /// Distance between two panels' centres, in canvas units.
  float panelSpacing = 300;
  /// The panel shown when the carousel is enabled.
  int startingScreen = 0;
  /// Share of the remaining distance the content covers each frame while it snaps.
  float snapSpeed = 0.35f;

  /// The panel shown (or being snapped to), from 0.
  int CurrentPage() const { return target_; }
  /// Snaps to panel `page` (clamped to the panels).
  void GoToScreen(int page);
  void NextScreen() { GoToScreen(target_ + 1); }
  void PreviousScreen() { GoToScreen(target_ - 1); }
  /// Shows `page` at once, without the snap.
  void JumpToScreen(int page);
  /// The content's x offset that centres panel `page`.
  float OffsetOf(int page) const { return -panelSpacing * static_cast<float>(page); }

  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;

 protected:
  void OnActivate() override;
  void OnFrame() override;

 private:
  int Clamp(int page) const;
  int target_ = 0;
  bool dragging_ = false;
  float dragStartX_ = 0;
};

}  // namespace pool
