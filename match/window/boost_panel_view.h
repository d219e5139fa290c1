#pragma once
// The boosts as the window shows them: the boost button that opens the boost
// panel (with its mark while any boost is owned), and the panel's four
// buttons, each with its count in a number frame and its glow while the aid
// is on; and the spin button that opens the spin panel, a large cue ball on
// which a drag sets the tip offset and the release closes the panel, the power
// bar dimmed under it. It draws what the match's panel switcher
// (ShowBoostBtns) holds and sends its presses there; in a match without
// boosts it shows nothing.
// Headless it runs the same: the picture is plain data nobody draws.

#include <array>
#include <functional>
#include <string>

#include "engine/engine.h"
#include "engine/ui/canvas.h"

namespace pool {

class Image;
class Text;

class BoostPanelView : public Component {
 public:
  /// The boost button's corner and size, in layout points.
  static constexpr Vec2 kOpenerAt{1140, 12}, kOpenerSize{120, 48};
  /// The panel over the opener and one boost's slot in it.
  static constexpr Vec2 kPanelAt{570, 66}, kPanelSize{560, 124};
  /// The spin button beside the boost button, and the spin panel's ball: middle and radius.
  static constexpr Vec2 kSpinButtonAt{1010, 12};
  static constexpr Vec2 kSpinBallAt{640, 380};
  static constexpr float kSpinBallRadius = 130;
  static constexpr Vec2 kBoostSize{124, 100};
  /// The labels of the four buttons, in the order of the boost types.
  static const std::array<const char*, 4> kLabels;

  /// The press at this object is the boosts' (not the table's).
  bool TakesPressAt(const SceneObject* hit) const;

 protected:
  void OnCreate() override;
  void OnFrame() override;
  void OnFrameEnd() override;

 private:
  SceneObject& Widget(SceneObject& parent, const std::string& name, Vec2 at, Vec2 size);
  SceneObject* AddButton(SceneObject& parent, const std::string& name, Vec2 at, Vec2 size, const std::string& label,
                         std::function<void()> onClick);
  static void Show(SceneObject* o, bool on);

  SceneObject* canvas_ = nullptr;
  SceneObject* opener_ = nullptr;
  SceneObject* existAlert_ = nullptr;
  SceneObject* panel_ = nullptr;
  SceneObject* spinPanel_ = nullptr;
  SceneObject* spinBall_ = nullptr;
  SceneObject* spinDot_ = nullptr;
  SceneObject* barBlackout_ = nullptr;
  /// A drag on the spin panel's ball is under way.
  bool spinHeld_ = false;
  struct Slot {
    SceneObject* button = nullptr;
    SceneObject* numberFrame = nullptr;
    Text* number = nullptr;
    SceneObject* glow = nullptr;
  };
  std::array<Slot, 4> slots_{};
};

}  // namespace pool
