#pragma once
// The boosts on the match scene: the object "ShowBoostBtns" carries the four
// buttons and the panel switcher for the running match, wires them to the
// table, the HUD, the room (the other device's boost messages) and the game
// server (each use outside guest play lowers the count there too).

#include <memory>

#include "engine/component.h"
#include "match/boosts.h"

namespace pool {

class Engine;

/// The boosts of the running match on this device; null outside a match.
struct BoostInstances {
  ShowBoostBtns* panel = nullptr;
  HudBoosts* hud = nullptr;
};

/// The device's receivers of the match scene's views; the first use hangs them
/// on the room manager's calls for other views (when the app has one).
MatchCallRouter& MatchCalls(Engine& engine);

class BoostButtons : public Component {
 public:
  BoostButtons();
  ~BoostButtons() override;

  ShowBoostBtns* panel() { return panel_.get(); }
  HudBoosts* hud() { return hud_.get(); }
  BoostScene& scene() { return scene_; }

 protected:
  void OnFirstFrame() override;
  void OnRemove() override;

 private:
  BoostScene scene_;
  std::unique_ptr<HudBoosts> hud_;
  std::unique_ptr<ShowBoostBtns> panel_;
  int receiverKey_ = 0;
};

}  // namespace pool
