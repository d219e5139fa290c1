#pragma once
// The tutorials on the match scene: the first-match hints of the device's
// TutorialScript follow the running match, and in the one-ball rack the
// overlay leads through its steps to the completion popup, whose button plays
// a real match against the computer.

#include <optional>

#include "engine/component.h"
#include "match/tutorial_script.h"

namespace pool {

class Engine;

/// The device's first-match tutorial; made at first use, its one-ball flag
/// restored from the one-ball preference.
TutorialScript& TutorialScriptOf(Engine& engine);

class TutorialComponent : public Component {
 public:
  static constexpr const char* kOneBallKey = "OneBallTutorial";

  /// The one-ball overlay; null outside the one-ball rack.
  OneBallTutorial* oneBall() { return oneBall_ ? &*oneBall_ : nullptr; }
  /// The tutorial's ball dropped while the lines show (GamePlayUI.TutorialCompleted).
  void TutorialCompleted();
  /// The completion popup's button (GameUIHandler.ReloadGame).
  void ReloadGame();
  /// The table takes touches: always, but in the one-ball rack only while the
  /// overlay holds the cue's touch area on (mCueBoxCollider).
  bool CueTakesTouches() const { return !oneBall_ || oneBall_->mCueBoxCollider; }
  /// The aiming gesture's demo, moved every frame of the one-ball rack.
  AimingDemo demo;

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnRemove() override;

 private:
  std::optional<OneBallTutorial> oneBall_;
  bool completed_ = false;
  float demoTime_ = 0;
  /// The match's result was seen (its analytics sent once).
  bool endSeen_ = false;
  int strikesSeen_ = 0;
};

}  // namespace pool
