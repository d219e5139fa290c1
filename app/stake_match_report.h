#pragma once
// What the lobby needs to know of a match played for coins when it comes back:
// whether it was won, and whether the stake panel opens again. It sits on the
// app object (kept across scenes) and watches the match scene of the device.
// The entry fee and the result go to the game server from the match scene
// itself (MatchServer), once each per match; this hands it the attribution
// hook for level milestones and sends the level-completed analytics.

#include "engine/component.h"

namespace pool {

class CueController;

class StakeMatchReport : public Component {
 public:
  /// The running match has a result, and the lobby's flags are set for it.
  bool resultSeen() const { return ended_; }

 protected:
  void OnCreate() override;
  void OnRemove() override;
  // After the frame's other updates: the match decided in this frame is seen before any scene change.
  void OnFrameEnd() override;

 private:
  const CueController* match_ = nullptr;
  bool ended_ = false;
};

}  // namespace pool
